/*
 * Builds the sorted list of a document's blocks, each entry holding a display text, the block's
 * number and a separate sort key. The document's block list is walked once, and the type code
 * sends a block down one of three paths: function blocks are named by their number, ladder
 * elements by the operand they refer to, and connectors through a table of formats. Types that fit
 * none of these get no entry. Keys mostly pad their numbers with zeros so that comparing them as
 * text follows numeric order, and a stable sort on the key comes last. The document is only read.
 */
#include "editor/blocklist.h"

#include "blocks/blockobj.h"
#include "document/names.h"
#include "document/zoreldoc.h"

#include <algorithm>
#include <string_view>

namespace {

// The format in text must match group: with a group it receives two numbers and the name, without
// one a single number and the name. The key always receives the whole n and the name.
struct ConnectorRow {
    int type;
    int base;
    const char16_t* text; // display format
    const char16_t* key;  // sort key format; null: the display format
    int group;            // n / group and n mod group in the display (0: n alone)
};

// The number shown is the block number less the base, split by the group. Block 135 of type 600
// has n = 35, shown as I103 (35 / 32 = 1, remainder 3) with key I0035; block 4009 of type 608
// shows as AI101 with key AI0009. The kind name follows in both.
constexpr ConnectorRow kConnectors[] = {
    {600, 100, u"I%d%02d%s", u"I%04d%s", 32},      {602, 1000, u"S%d.%d%s", u"S%04d%s", 16},
    {603, 1870, u"Low%d%s", u"Low%04d%s", 0},      {604, 2900, u"High%d%s", u"High%04d%s", 0},
    {605, 600, u"Q%d%02d%s", u"Q%04d%s", 16},      {606, 4800, u"X%d%s", u"X%04d%s", 0},
    {607, 1316, u"M%d%s", u"M%04d%s", 0},          {608, 4000, u"AI%d%02d%s", u"AI%04d%s", 8},
    {609, 4230, u"AQ%d%02d%s", u"AQ%04d%s", 4},    {610, 4288, u"AM%d%s", u"AM%04d%s", 0},
    {611, 1300, u"F%d%s", nullptr, 0},             {612, 23000, u"RM%d%s", nullptr, 0},
    {613, 24000, u"RAM%d%s", nullptr, 0},
};

bool IsFunctionType(int type)
{
    return InRange(type, kLogicTypeFirst, kTimeBandLast) || InRange(type, kSpecialTypeFirst, kSpecialTypeLast);
}

bool AnyOf(int type, std::initializer_list<int> types) { return std::find(types.begin(), types.end(), type) != types.end(); }

// A ladder element is listed by the operand it reads or drives.
SelectBlockEntry LadderEntry(CZorelDoc* doc, const CBlockObj* b, const CString& name)
{
    // The type first gives a default prefix and base; the operand number then refines them below.
    const int type = b->m_nType;
    CString prefix;
    int base = 0;
    switch (type) {
    case kMakeContactType:
    case kBreakContactType: prefix = u"I", base = 100; break;
    case kAnalogContactType: prefix = u"AI", base = 4000; break;
    case kRelayCoilType:
    case kInvertedOutputType: prefix = u"Q", base = 600; break;
    default: prefix = u"AQ", base = 4230; break;
    }
    // Chooses the output form at the end: above 0 the number is split into n / g and n % g, 0
    // shows it whole, and below 0 only prefix and name appear.
    int g = 0;
    bool shiftBits = false;
    int R = b->m_nRefNumber;
    // Changes prefix and base together, and only if the element's type is listed, so an unlisted
    // type keeps its defaults. The result tells the caller whether R may be replaced as well;
    // prefix, base and R have to match for n to come out right.
    const auto set = [&](std::initializer_list<int> types, const char16_t* p, int newBase) {
        if (AnyOf(type, types)) {
            prefix = p;
            base = newBase;
            return true;
        }
        return false;
    };
    // The branches test lower bounds only and depend on running from the highest number range to
    // the lowest. A new range has to go in at its place in that order, or an earlier branch will
    // catch it.
    if (R >= kLadderAnalogOutputFirst) {
        // An operand in this range is itself a ladder output block. The element is listed under
        // what that block drives, so R becomes the target's own operand. If the target is missing,
        // prefix, base and R stay as they were.
        const CBlockObj* target = doc->GetBlockByNumber(R);
        if (target && target->m_nRefNumber >= kAnalogFlagFirst) {
            if (set({702}, u"AM", kAnalogFlagFirst))
                R = target->m_nRefNumber;
        } else if (target && target->m_nRefNumber >= kAnalogOutputFirst) {
            g = 4;
            if (set({702}, u"AQ", kAnalogOutputFirst))
                R = target->m_nRefNumber;
        }
    } else if (R >= kCoilFirst) {
        // The same step for coils: a contact reading a coil is listed under the flag or output the
        // coil drives. Flags are tested before outputs, as in the chain as a whole.
        const CBlockObj* target = doc->GetBlockByNumber(R);
        if (target && target->m_nRefNumber >= kFlagFirst) {
            if (set({700, 701}, u"M", kFlagFirst))
                R = target->m_nRefNumber;
        } else if (target && target->m_nRefNumber >= kOutputFirst) {
            g = 16;
            if (set({700, 701}, u"Q", kOutputFirst))
                R = target->m_nRefNumber;
        }
    } else if (R >= kFunctionBlockFirst) {
        set({700, 701, 702}, u"B", kFunctionBlockFirst);
    } else if (R >= kOpenConnectorFirst) {
        set({703}, u"X", kOpenConnectorFirst);
    } else if (R >= kAnalogFlagFirst) {
        set({702, 705}, u"AM", kAnalogFlagFirst);
    } else if (R >= kAnalogOutputFirst) {
        set({702, 705}, u"AQ", kAnalogOutputFirst), g = 4;
    } else if (R >= kAnalogInputFirst) {
        set({702}, u"AI", kAnalogInputFirst), g = 8;
    } else if (R >= kStatusHighFirst) {
        set({700, 701}, u"High", base), g = -1;
    } else if (R >= kStatusLowFirst) {
        set({700, 701}, u"Low", base), g = -1;
    } else if (R >= kFlagFirst) {
        set({700, 701, 703, 704}, u"M", kFlagFirst);
    } else if (R >= kFunctionKeyFirst) {
        set({700, 701, 703, 704}, u"F", kFunctionKeyFirst);
    } else if (R >= kShiftBitFirst) {
        set({700, 701}, u"S", kShiftBitFirst), g = 16, shiftBits = true;
    } else if (R >= kOutputFirst) {
        set({700, 701, 703, 704}, u"Q", kOutputFirst), g = 16;
    } else if (R >= kInputFirst) {
        set({700, 701, 703}, u"I", kInputFirst), g = 32;
    }
    // With g = 16, n = 20 gives Q104 for an output; a shift bit with n = 17 is shown with a dot,
    // as S1.01.
    const int n = R - base;
    const int own = b->m_nNumber;
    const char16_t* p = prefix.GetString();
    const char16_t* nm = name.GetString();
    SelectBlockEntry e{{}, own, {}};
    if (g > 0) {
        e.text.Format(shiftBits ? u"%s%d.%02d%s" : u"%s%d%02d%s", p, n / g, n % g, nm);
        // The element's own number, padded to five digits, ends each key, so that elements of one
        // kind on the same operand are listed in the order of their block numbers.
        e.key.Format(u"%s%d%02d%s%05d", p, n / g, n % g, nm, own);
    } else if (g < 0) {
        e.text.Format(u"%s%s", p, nm);
        e.key.Format(u"%s%s%05d", p, nm, own);
    } else {
        // Tests the original operand, not R. Function block operands get four digits, the same
        // form as the function blocks' own entries.
        const bool function = InRange(b->m_nRefNumber, kFunctionBlockFirst, kFunctionBlockLast);
        e.text.Format(function ? u"%s%04d%s" : u"%s%d%s", p, n, nm);
        e.key.Format(u"%s%04d%s%05d", p, n, nm, own);
    }
    return e;
}

} // namespace

std::vector<SelectBlockEntry> BuildSelectBlockEntries(CZorelDoc* doc)
{
    std::vector<SelectBlockEntry> entries;
    if (!doc)
        return entries;
    for (CObject* o : doc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        const int type = b->m_nType;
        // Types above the last special type are left out of the list.
        if (type > kSpecialTypeLast)
            continue;
        const CString name = GetBlockKindName(type);
        const int nr = b->m_nNumber;
        if (IsFunctionType(type)) {
            SelectBlockEntry e{{}, nr, {}};
            // Block 9012 is shown as B0012. The number is already padded, so the text serves as
            // the key too.
            e.text.Format(u"B%04d%s", nr - 9000, name.GetString());
            e.key = e.text;
            entries.push_back(e);
        } else if (InRange(type, kLadderTypeFirst, kLadderTypeLast)) {
            entries.push_back(LadderEntry(doc, b, name));
        } else {
            // Each type has one row in the table, so a block yields at most one entry; a type
            // without a row yields none.
            for (const ConnectorRow& row : kConnectors) {
                if (row.type != type)
                    continue;
                const int n = nr - row.base;
                SelectBlockEntry e{{}, nr, {}};
                if (row.group)
                    e.text.Format(row.text, n / row.group, n % row.group, name.GetString());
                else
                    e.text.Format(row.text, n, name.GetString());
                if (row.key)
                    e.key.Format(row.key, n, name.GetString());
                else
                    e.key = e.text;
                entries.push_back(e);
            }
        }
    }
    // Equal keys keep their block-list order.
    std::stable_sort(entries.begin(), entries.end(), [](const SelectBlockEntry& a, const SelectBlockEntry& b) {
        // Compares by UTF-16 code units, with no regard to language or case rules, so the order is
        // the same on every system.
        return std::u16string_view(a.key.GetString()) < std::u16string_view(b.key.GetString());
    });
    return entries;
}

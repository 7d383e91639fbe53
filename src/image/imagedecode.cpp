/*
 * Rebuilds a document's blocks, wiring and settings from the bytes of a program image. Decode runs
 * the steps in a fixed order and stops at the first failure, whose reason stays in m_strError.
 * Blocks are known by number: NewBlock enters each in m_index, and DecodeInput wires a pin by
 * storing the number of its source. A function block can therefore be named before its entry has
 * been read; such numbers gather in m_functionSources and are checked once the count of entries is
 * known. Reference pointers are filled in last, when all blocks exist.
 */
#include "image/imagedecode.h"
#include "image/decodeentry.h"

#include "blocks/blockobj.h"
#include "blocks/parwords.h"
#include "document/docshell.h"
#include "document/zoreldoc.h"
#include "image/imagecodes.h"

#include <algorithm>
#include <cstring>

namespace image {

namespace {

bool IsKnownSeries(BYTE s)
{
    for (BYTE k : {0x11, 0x21, 0x51, 0x52, 0x53, 0x61})
        if (s == k)
            return true;
    return false;
}

// One settings region that holds an input operand for each connector of a kind. Entry i belongs to
// the connector with number first + i, so entry 3 of region F is block 1319. Where a kind is also
// an operand source, first must agree with kOperandKinds, or the same connector would get two
// numbers.
struct RegionKind {
    const char* region;
    int type;
    int first;
    int entries;
};
// In the order the connectors are rebuilt.
constexpr RegionKind kRegionKinds[] = {
    {"E", 605, 600, 128},  {"F", 607, 1316, 512},    {"G1", 609, 4230, 32},     {"G2", 610, 4288, 512},
    {"H", 606, 4800, 128}, {"RM", 612, 23000, 256}, {"RAM", 613, 24000, 256},
};

bool IsSinkType(int type)
{
    return type == kOutputType || type == kFlagType || type == kAnalogOutputType || type == kAnalogFlagType ||
           type == kRetentiveFlagType || type == kRetentiveAnalogFlagType || type == kOpenConnectorType ||
           type == kDataLogType;
}

// The code-word key of a code byte and flags byte.
int CodeKey(BYTE c, BYTE f, BYTE series)
{
    // The flags byte stays in the key for these codes. Their table values all end in 0x00, so an
    // entry with a nonzero flags byte matches no kind and is refused.
    if (c >= 1 && c <= 8)
        return c * 256 + f;
    // The table values of these two codes, 0x29C0 and 0x43C0, end in 0xC0.
    if (c == 41 || c == 67)
        return c * 256 + 0xC0;
    switch (c) {
    case 0: case 9: case 10: case 28: case 35: case 37: case 38: case 55: case 56: case 59: case 60: case 63:
    case 71: case 99:
        return c * 256;
    case 100:
        // The WiFi digital read (824) and the constant (890) share code byte
        // 100, and the constant's flags byte can be 0x40 like the read's: the
        // series tells them apart, as only the WiFi series offers the read and
        // only the network series from 0x53 the constant.
        return series >= NETWORK_SERIES ? c * 256 : c * 256 + 0x40;
    // The flags vary from block to block, so they are replaced by the 0x40 of the table value:
    // code byte 0x21 with flags 0xE0 gives the key 0x2140, which is type 400.
    default: return c * 256 + 0x40;
    }
}

// The type of a code-word key, 0 with none.
int TypeOfKey(int key)
{
    // Built once, from the same table the code words are made from. The whole word is the key, not
    // just the function number, which keeps 0x6440 (824) and 0x6400 (890) apart.
    static const std::unordered_map<int, int> map = [] {
        std::unordered_map<int, int> m;
        for (int t = kLogicTypeFirst; t <= kSpecialTypeLast; ++t)
            if (HasCodeWord(t))
                m.emplace(CodeWordTableValue(t), t);
        // The two MQTT kinds have keys but no entries the compiler writes.
        m.emplace(0x1C00, 885);
        m.emplace(0x2600, 886);
        return m;
    }();
    auto it = map.find(key);
    return it == map.end() ? 0 : it->second;
}

// The older series' name bytes back to characters (0: none).
char16_t LcdChar(BYTE code)
{
    // The reverse of LcdCharCode for the characters 0x20 to 0x7E. Where two characters share a
    // code the lower one is kept, and a code that no character has stays 0.
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (char16_t ch = 0x20; ch < 0x7F; ++ch) {
            const BYTE c = CZorelCoreRule::LcdCharCode(ch);
            if (c && !t[c])
                t[c] = ch;
        }
        return t;
    }();
    return table[code];
}

} // namespace

CImageDecoder::CImageDecoder(CZorelCoreRule& rule, BlockFactory factory) : m_rule(rule), m_factory(std::move(factory)) {}

// Keeps the first reason and ignores later ones, so a caller higher up can report its own failure
// without hiding the cause. The result is false in every case, which lets callers return it
// directly. A negative offset leaves out the byte position, and a null region leaves out the place
// altogether.
bool CImageDecoder::Fail(const char* region, int offset, const CString& what)
{
    if (!m_strError.IsEmpty())
        return false;
    CString where;
    if (region && offset >= 0)
        where.Format(u"region %s, byte %d: ", CString(region).GetString(), offset);
    else if (region)
        where.Format(u"region %s: ", CString(region).GetString());
    m_strError = where + what;
    return false;
}

// Asks the document, not the image. CheckImage runs before the machine words are stored there and
// so takes the series from region M1 itself.
BYTE CImageDecoder::Series() const { return m_rule.m_pDoc->GetSeriesByte(); }

int CImageDecoder::TypeOfCodeByte(BYTE code) const { return TypeOfKey(CodeKey(code, 0, Series())); }

// Null means that no block with this number has been made so far, which DecodeInput and
// DecodeConnectorRegions take as the sign to make one.
CBlockObj* CImageDecoder::FindBlock(int number) const
{
    auto it = m_index.find(number);
    return it == m_index.end() ? nullptr : it->second;
}

// Appended as the loader appends: the block keeps its number.
CBlockObj* CImageDecoder::NewBlock(int type, int number, int index)
{
    // A missing factory and a factory that returns null end the same way: the reason is recorded
    // here, so callers only need to pass the failure on.
    CBlockObj* b = m_factory ? m_factory(type) : nullptr;
    if (!b) {
        CString why;
        why.Format(u"no block of type %d can be made", type);
        Fail(nullptr, -1, why);
        return nullptr;
    }
    // The number has to be set before AddSink, which sorts by it.
    b->m_nNumber = number;
    b->m_nRefNumber = index;
    m_rule.m_pDoc->AppendBlock(b);
    m_index[number] = b;
    // Open connectors count as a sink type but are left out of m_Sinks at this point.
    if (IsSinkType(type) && type != kOpenConnectorType)
        AddSink(b);
    return b;
}

void CImageDecoder::AddSink(CBlockObj* block)
{
    // Finds the place by number, so m_Sinks stays in ascending order whatever order the blocks are
    // made in, and adding the same block twice has no effect.
    auto at = std::lower_bound(m_Sinks.begin(), m_Sinks.end(), block,
                               [](const CBlockObj* a, const CBlockObj* b) { return a->m_nNumber < b->m_nNumber; });
    if (at == m_Sinks.end() || *at != block)
        m_Sinks.insert(at, block);
}

// ---------------------------------------------------------------- checks

BOOL CImageDecoder::CheckImage()
{
    CZorelCoreRule& r = m_rule;
    if (!r.m_pDoc)
        return Fail(nullptr, -1, u"no document to receive the program");
    // Comes before any region is read, because the region offsets used below are only valid in a
    // segment of the full size.
    if (r.m_Settings.size() != static_cast<size_t>(SETTINGS_BYTES)) {
        CString why;
        why.Format(u"the settings segment has %d bytes instead of %d", static_cast<int>(r.m_Settings.size()),
                   SETTINGS_BYTES);
        return Fail(nullptr, -1, why);
    }
    const int size = r.m_nCodeSize;
    // The stated size must also equal the bytes received, since the code region is later walked by
    // m_nCodeSize alone.
    if (size < 0 || size % CODE_STEP_BYTES != 0 || size > CODE_MAX_BYTES ||
        r.m_Code.size() != static_cast<size_t>(size)) {
        CString why;
        why.Format(u"a code size of %d bytes (%d received) is not a multiple of 128 up to 24576", size,
                   static_cast<int>(r.m_Code.size()));
        return Fail("J", -1, why);
    }
    const BYTE* settings = r.m_Settings.data();
    // The series is the high byte of the word, which is byte 1 of the region; the failure below
    // reports that offset.
    const BYTE series = static_cast<BYTE>(GetWord(settings + RegionOffset("M1")) >> 8);
    if (!IsKnownSeries(series)) {
        CString why;
        why.Format(u"series byte 0x%02X names no series", series);
        return Fail("M1", 1, why);
    }
    // The size is stored twice, in LC and in PS, and both copies must match the code received.
    const WORD words = ProgramSizeWords(size);
    if (GetWord(settings + RegionOffset("LC") + lc::SIZE_WORD) != words)
        return Fail("LC", lc::SIZE_WORD, u"the program size disagrees with the code size");
    if (GetWord(settings + RegionOffset("PS")) != words)
        return Fail("PS", 0, u"the program size disagrees with the code size");
    // A negative count is taken as 0, so that the conversion to size_t cannot turn it into a huge
    // number.
    const size_t texts = static_cast<size_t>(std::max(r.m_nMsgTexts, 0));
    if (r.m_MsgText.size() != texts * MSG_TEXT_BLOCK_BYTES)
        return Fail(nullptr, -1, u"the message-text buffer is not a whole number of texts");
    // The expected size and sum are worked out in a copy, so the received settings stay untouched
    // for the comparison and for the checksum below. Series before NEWER_SERIES are worked out
    // with 0 texts.
    std::vector<BYTE> copy(settings, settings + SETTINGS_BYTES);
    PlaceMessageTextSum(copy.data(), r.m_MsgText.data(), series >= NEWER_SERIES ? static_cast<int>(texts) : 0);
    const int lcAt = RegionOffset("LC");
    if (std::memcmp(copy.data() + lcAt + lc::MSG_TEXT_WORDS, settings + lcAt + lc::MSG_TEXT_WORDS, 6) != 0)
        return Fail("LC", lc::MSG_TEXT_WORDS, u"the message-text size or sum disagrees with the texts received");
    if (GetDword(settings + lcAt + lc::CHECKSUM) != ImageChecksum(settings, r.m_Code.data(), size))
        return Fail("LC", lc::CHECKSUM, u"the checksum disagrees with the image");
    return TRUE;
}

// ---------------------------------------------------------------- settings

BOOL CImageDecoder::DecodeSystemSettings()
{
    CZorelDoc& d = *m_rule.m_pDoc;
    ProgramSettings& s = d.m_Settings;
    auto at = [this](const char* name) { return m_rule.m_Settings.data() + RegionOffset(name); };

    const BYTE* lcr = at("LC");
    s.bHasLogo = GetWord(lcr + lc::LOGO_FLAG);
    if (s.bHasLogo)
        s.pLogo.assign(lcr + lc::LOGO, lcr + lc::LOGO + LOGO_BYTES);
    else
        s.pLogo.clear();

    const BYTE* cm = at("CM");
    for (int port = 0; port < 3; ++port) {
        const BYTE* p = cm + 22 * port;
        int* v = d.m_ComPorts[port].nValues;
        v[0] = GetWord(p);
        v[1] = GetWord(p + 2);
        v[2] = GetWord(p + 4);
        if (v[0] == 0 && v[2] == 0)
            v[0] = 2; // "ATP" is written as a slave at address 0
        v[3] = GetWord(p + 6);
        // Words 4 to 9 go to v[5] to v[10]. v[4] has no word in the image and keeps the value it
        // had.
        for (int w = 4; w <= 9; ++w)
            v[w + 1] = GetWord(p + 2 * w);
    }
    s.nProtect[0] = GetWord(at("PR"));
    s.nProtect[1] = GetWord(at("RD"));
    s.nProtect[2] = static_cast<int>(GetDword(at("RD") + 2));
    // The cast brings the sign back: 0xFFF6 is stored as -10, not as 65526.
    s.nProtect[3] = static_cast<int16_t>(GetWord(at("HT")));
    s.nProtect[4] = static_cast<int16_t>(GetWord(at("LT")));
    d.m_Machine.MachineType = GetWord(at("M1"));
    d.m_Machine.wReserved1 = GetWord(at("M2"));
    d.m_Machine.MachineVersion = GetWord(at("V1"));
    d.m_Machine.wReserved2 = GetWord(at("V2"));
    // Read only after MachineType has been stored, as Series() asks the document.
    const BYTE series = Series();
    const int fast = series >= NETWORK_SERIES ? 8 : 4;
    // The array is only ever made larger, so entries past the fast inputs of this series are left
    // as they are.
    if (s.HighSpeedInputs.GetSize() < fast)
        s.HighSpeedInputs.SetSize(fast);
    for (int i = 0; i < fast; ++i)
        s.HighSpeedInputs[i] = at("PW")[i];
    WORD version = 0;
    GetDocumentShell().GetSeriesName(d.m_Machine.MachineType, &d.m_Machine.strSeriesName, &version);

    // The regions read from here on, the data log's among them, are used only from NEWER_SERIES
    // on.
    if (series < NEWER_SERIES)
        return TRUE;
    const BYTE* c = at("C");
    int* mt = d.m_MsgTextSettings;
    switch (GetWord(c)) {
    case 100: mt[5] = 0; break;
    case 200: mt[5] = 1; break;
    case 400: mt[5] = 2; break;
    case 800: mt[5] = 3; break;
    default: mt[5] = 4; break;
    }
    mt[3] = GetWord(c + 2);
    mt[4] = 10 * mt[3];
    mt[0] = GetWord(c + 4);
    mt[1] = GetWord(c + 6);
    mt[2] = GetWord(c + 8);
    s.nNewerInt = GetWord(at("KV"));
    s.byteTable.SetSize(32);
    for (int i = 0; i < 32; ++i)
        s.byteTable[i] = at("QT")[i];
    s.pointTable.SetSize(32);
    for (int i = 0; i < 32; ++i) {
        // The word is a signed count of hundredths, so 250 stands for 2.5. The point is just a
        // holder for the 8 bytes of the double, split into two 32-bit halves; its x and y mean
        // nothing as coordinates and must be joined again to get the value.
        const double value = static_cast<int16_t>(GetWord(at("FV") + 2 * i)) * 0.01;
        int32_t xy[2];
        std::memcpy(xy, &value, sizeof xy);
        s.pointTable[i] = CPoint(xy[0], xy[1]);
    }
    const BYTE* rv = at("RV");
    s.nParam[0] = rv[6];
    s.nParam[1] = rv[7];
    // Undoes a scale of 3 with an offset of 32: a byte of 47 gives (47 - 32) / 3 = 5. The division
    // drops any remainder.
    s.nParam[2] = (rv[8] - 32) / 3;
    s.nParam[3] = rv[9];
    s.nParamFlag1[0] = rv[16];
    s.nParamFlag1[1] = rv[17];
    s.nParamFlag3[0] = rv[18];
    s.nParamFlag3[1] = rv[19];

    return DecodeDataLogBlock();
}

void CImageDecoder::DecodeNameRegions()
{
    CZorelDoc& d = *m_rule.m_pDoc;
    for (const char* name : {"K", "L"}) {
        const BYTE* p = m_rule.m_Settings.data() + RegionOffset(name);
        CString text;
        // A text ends at the first 0x00 or 0xFF or at the end of its region, so a text that fills
        // the region needs no end mark.
        for (int i = 0; i < RegionSize(name) && p[i] != 0xFF && p[i] != 0; ++i)
            text += static_cast<char16_t>(p[i]);
        (name[0] == 'K' ? d.m_strProgramName : d.m_strProgramPassword) = text;
    }
}

// ---------------------------------------------------------------- operands

bool CImageDecoder::DecodeInput(CBlockObj* b, int pin, WORD v, bool connector, const char* region, int offset)
{
    // Both unwired codes must be dealt with before the checks below: 0xFFFF has the bit that is
    // refused there, and the top four bits of 0xF400 name no kind.
    if (v == OPERAND_UNWIRED)
        return true;
    if (v == OPERAND_UNWIRED_INVERTED) {
        if (!connector)
            b->m_bInvert[pin] = 1;
        return true;
    }
    const BYTE hi = static_cast<BYTE>(v >> 8);
    // The index has 10 bits, two of them in the high byte. For 0x6505 the kind is 6 and the index
    // 1 * 256 + 5 = 261, which is block 1316 + 261 = 1577, and the 0x04 in the high byte marks the
    // input as inverted.
    const int index = (hi & 3) * 256 + (v & 0xFF);
    const int nibble = hi >> 4;
    if (hi & 0x08) {
        CString why;
        why.Format(u"operand 0x%04X has a bit no operand sets", v);
        return Fail(region, offset, why);
    }
    int number = 0;
    if (nibble == OPERAND_FUNCTION) {
        // The block may belong to an entry that has not been read yet, so it is not looked up
        // here. CheckReferences tests the number after the code region.
        number = FIRST_FUNCTION_NUMBER + index;
        m_functionSources.insert(number);
    } else {
        const OperandKind* kind = OperandKindByCode(nibble);
        if (!kind || kind->type == 0) {
            CString why;
            why.Format(u"operand 0x%04X names no kind of source", v);
            return Fail(region, offset, why);
        }
        if (nibble == 3 || nibble == 4) {
            number = kind->first; // every status source is one block
        } else if (index >= kind->size) {
            CString why;
            why.Format(u"operand 0x%04X names index %d of a kind with %d", v, index, kind->size);
            return Fail(region, offset, why);
        } else {
            number = kind->first + index;
        }
        // Connectors that serve as sources are made when an operand first names them. Later
        // operands find the same block, so its first output keeps the number of the first
        // consumer.
        if (!FindBlock(number)) {
            CBlockObj* src = NewBlock(kind->type, number, number - kind->first);
            if (!src)
                return false;
            src->m_nSource[BLOCK_FIRST_OUTPUT] = b->m_nNumber;
        }
    }
    b->m_nSource[pin] = number;
    if (!connector && (v & OPERAND_INVERTED))
        b->m_bInvert[pin] = 1;
    // -1 stands for no wired input yet. Unwired pins have returned earlier and never count.
    if (b->m_nFirstWiredInput == -1)
        b->m_nFirstWiredInput = pin;
    return true;
}

BOOL CImageDecoder::DecodeConnectorRegions()
{
    for (const RegionKind& k : kRegionKinds) {
        const BYTE* p = m_rule.m_Settings.data() + RegionOffset(k.region);
        // Bounded by the region's own size as well, so the table can not lead the reads past its
        // end.
        const int entries = std::min(k.entries, RegionSize(k.region) / 2);
        for (int i = 0; i < entries; ++i) {
            const WORD v = GetWord(p + 2 * i);
            if (v == OPERAND_UNWIRED)
                continue;
            // The connector may exist already, made by DecodeInput as the source of one rebuilt
            // earlier.
            CBlockObj* c = FindBlock(k.first + i);
            if (!c && !(c = NewBlock(k.type, k.first + i, i)))
                return FALSE;
            if (c->m_nType != k.type)
                return Fail(k.region, 2 * i, u"a connector's number is taken by another kind");
            // Unlike 0xFFFF, this code says that the connector is there but has nothing on its
            // input, so the block is kept without a source.
            if (v == OPERAND_UNWIRED_INVERTED)
                continue;
            if (!DecodeInput(c, 0, v, true, k.region, 2 * i))
                return FALSE;
            // A connector has its operand on pin 0, so this is set outright, whatever value the
            // block began with.
            c->m_nFirstWiredInput = 0;
        }
    }
    return TRUE;
}

// ---------------------------------------------------------------- code region

CString CImageDecoder::DecodeBlockName(int entry)
{
    const BYTE* a = m_rule.m_Settings.data() + RegionOffset("A");
    const BYTE* names = m_rule.m_Settings.data() + RegionOffset("B");
    const int rows = std::min(RegionSize("A") / 2, RegionSize("B") / NAME_BYTES);
    const bool newer = Series() >= NEWER_SERIES;
    for (int i = 0; i < rows; ++i) {
        const WORD v = GetWord(a + 2 * i);
        // Region A lists entry numbers in ascending order and 0xFFFF ends the list, so a larger
        // number means that this entry has no name. Row i of region A goes with the NAME_BYTES
        // bytes at row i of region B.
        if (v == 0xFFFF || v > entry)
            break;
        if (v != entry)
            continue;
        CString name;
        for (int k = 0; k < NAME_BYTES && names[NAME_BYTES * i + k] != 0; ++k) {
            const BYTE c = names[NAME_BYTES * i + k];
            const char16_t ch = newer ? static_cast<char16_t>(c) : LcdChar(c);
            // A byte without a character ends the name and keeps what was read before it.
            if (!ch)
                break;
            name += ch;
        }
        name.TrimRight();
        return name;
    }
    return CString();
}

BOOL CImageDecoder::DecodeCodeRegion()
{
    const int size = m_rule.m_nCodeSize;
    const BYTE series = Series();
    int pos = 0, entry = 0;
    // Entries lie end to end with no directory: the code word gives the kind, the kind gives the
    // length, and the length gives the next entry. The condition makes sure that both bytes of a
    // code word are there.
    while (pos + 2 <= size) {
        const BYTE* at = m_rule.m_Code.data() + pos;
        // Marks the end of the entries; the rest of the region is not looked at.
        if (at[0] == 0xFF && at[1] == 0xFF)
            break;
        const int key = CodeKey(at[0], at[1], series);
        const int type = TypeOfKey(key);
        if (!type) {
            CString why;
            why.Format(u"entry %d has code word 0x%02X%02X, which names no kind", entry, at[0], at[1]);
            return Fail("J", pos, why);
        }
        if (entry >= MAX_FUNCTION_BLOCKS)
            return Fail("J", pos, u"more than 1024 entries");
        const int length = CZorelCoreRule::CodeLengthOf(type, series);
        // Besides marking a kind that cannot be rebuilt, a length of 0 would leave pos where it is
        // and the walk would not move on.
        if (length == 0) {
            CString why;
            why.Format(u"entry %d is of kind %d, which the upload cannot rebuild", entry, type);
            return Fail("J", pos, why);
        }
        // Tested before DecodeEntry, which takes its fields straight from the code buffer.
        if (pos + length > size) {
            CString why;
            why.Format(u"entry %d runs past the code size", entry);
            return Fail("J", pos, why);
        }
        if (!DecodeEntry(type, entry, pos, at[1], length))
            return FALSE;
        pos += length;
        ++entry;
    }
    // Set only when the whole region has been read; CheckReferences uses it as the limit for block
    // numbers.
    m_nEntries = entry;
    return TRUE;
}

bool CImageDecoder::DecodeEntry(int t, int entry, int pos, BYTE f, int length)
{
    CBlockObj* b = NewBlock(t, FIRST_FUNCTION_NUMBER + entry, entry);
    if (!b)
        return false;
    b->m_strName = DecodeBlockName(entry);
    const bool newer = Series() >= NEWER_SERIES;
    (void)newer;
    // The reverse of MakeCodeWord. Flags 0xA0 on a Full kind mean protected (0x80), retentive
    // (0x40 is clear) and the first reference in use (0x20).
    switch (FlagGroupOf(t)) {
    case FlagGroup::Unchanged:
        break;
    case FlagGroup::Full:
        for (int k = 0; k < 4; ++k)
            b->m_nPar[11 + k] = (f & (0x20 >> k)) ? 1 : 0;
        [[fallthrough]];
    case FlagGroup::ProtectRetain:
        b->m_bProtect = (f & 0x80) ? 1 : 0;
        b->m_bRetentive = (f & 0x40) ? 0 : 1;
        break;
    case FlagGroup::Mem:
        b->m_nPar[kParRefInUse] = (f & 0x20) ? 1 : 0;
        b->m_bProtect = (f & 0x80) ? 1 : 0;
        b->m_bRetentive = (f & 0x40) ? 0 : 1;
        break;
    case FlagGroup::Pulse:
        b->m_nPar[kParRefInUse + 1] = (f & 0x20) ? 1 : 0;
        b->m_nPar[kParRefInUse] = (f & 0x10) ? 1 : 0;
        b->m_bProtect = (f & 0x80) ? 1 : 0;
        b->m_bRetentive = (f & 0x40) ? 0 : 1;
        break;
    case FlagGroup::RetainOnly:
        b->m_bRetentive = (f & 0x40) ? 0 : 1;
        break;
    }
    // A reference the program file would drop is read as the plain value its
    // word holds, so that the uploaded program saves and opens unchanged.
    for (int k = CZorelDoc::StoredReferenceCount(b, Series()); k < 4; ++k)
        b->m_nPar[11 + k] = 0;
    // Reading starts two bytes into the entry, just behind the code word.
    Entry e{*this, b, m_rule.m_Code.data() + pos + 2, pos + 2, f};
    e.type = t, e.entry = entry, e.start = pos;

    // Each branch names the fields of its kinds in the order they have in the image. The comma
    // operator runs its parts from left to right, so changing their order changes which bytes go
    // to which field.
    if (InRange(t, kLogicTypeFirst, kFourInputGateLast)) {
        e.Ins(4), e.Skip(2);
    } else if (t == kXorType) {
        e.Ins(2), e.Skip(2);
    } else if (t == kNotType) {
        e.In(0);
    } else if (t == kBooleanType) {
        e.Ins(4), e.X(10) = e.W(), e.Skip(4);
    } else if (t == kTriggerDateTimeType || t == kGcdType || t == kLcmType) {
        e.Ins(2), e.Skip(2);
    } else if (t == kBcdType || t == kBinaryType || t == kOddType || t == kEvenType || t == kNotMaskType ||
               t == kAbsoluteType) {
        e.In(0), e.Skip(4);
    } else if (t == kSegmentDisplayType) {
        e.Ins(2), e.Skip(4);
    } else if (t == kOnDelayType || t == kWipingRelayType) {
        e.In(0), e.Time(1), e.Own();
    } else if (t == kOffDelayType || t == kRetentiveOnDelayType) {
        e.Ins(2), e.Time(1), e.Own(), e.Skip(2);
    } else if (t == kOnOffDelayType || t == kRandomGeneratorType) {
        e.In(0), e.Time(1), e.Time(2), e.Own(), e.Skip(2);
    } else if (t == kAsyncPulseGeneratorType) {
        e.Ins(2), e.Time(1), e.Time(2), e.Own();
    } else if (t == kStairwayLightingType) {
        e.In(0), e.Time(2), e.Time(3), e.Time(4), e.Own();
    } else if (t == kMultipleFunctionSwitchType) {
        e.Ins(2), e.Time(1), e.Time(2), e.Time(3), e.Time(4), e.Own();
    } else if (t == kLatchingRelayType) {
        e.Ins(2), e.Own();
    } else if (t == kPulseRelayType) {
        // Kinds not named above are offered to the two family readers in turn, and the second is
        // asked only when the first returns false.
        e.Ins(3), e.X(11) = e.W() ? 1 : 0, e.Own();
    } else if (!DecodeFunctionKinds(e, t) && !DecodeWordKinds(e, t)) {
        CString why;
        why.Format(u"entry %d is of kind %d, which the upload cannot rebuild yet", entry, t);
        return Fail("J", pos, why);
    }
    // A failure while fields are read shows only in this flag, so it is tested once after the
    // whole chain and before the length.
    if (!e.ok)
        return false;
    // The fields read must add up to exactly the length that DecodeCodeRegion steps by, or the
    // next entry would be read from the wrong place.
    if (e.offset - pos != length)
        return Fail("J", pos, u"an entry's fields do not fill its code length"); // a table fault
    return true;
}

// ---------------------------------------------------------------- references

BOOL CImageDecoder::CheckReferences()
{
    // With 5 entries the indexes 0 to 4 are valid and 5 is refused. The set is sorted, so the
    // reason names the lowest number that is out of range.
    for (int n : m_functionSources)
        if (n >= FIRST_FUNCTION_NUMBER + m_nEntries) {
            CString why;
            why.Format(u"an operand or reference names entry %d of %d", n - FIRST_FUNCTION_NUMBER, m_nEntries);
            return Fail("J", -1, why);
        }
    return TRUE;
}

// Needs all blocks in m_index, because a reference can point to an entry that comes later in the
// code region. Only function blocks are looked at.
void CImageDecoder::ResolveBlockReferences()
{
    for (CObject* o : m_rule.m_pDoc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        if (CZorelDoc::ClassifyTypeCode(static_cast<unsigned>(b->m_nType)) != 2)
            continue;
        for (int k = 0; k < 4; ++k) {
            if (!b->m_nPar[11 + k])
                continue;
            b->m_pRefBlock[k] = FindBlock(b->m_nRefBlock[k]);
            // A flag whose entry carries no block number (the first of a
            // stairway switch, a second the kind's entry has no word for)
            // names nothing.
            if (!b->m_pRefBlock[k])
                b->m_nPar[11 + k] = 0;
        }
    }
}

// ---------------------------------------------------------------- driver

BOOL CImageDecoder::Decode()
{
    // Clears what an earlier run left, so the same decoder can be used again.
    m_strError.Empty();
    m_Sinks.clear();
    m_index.clear();
    m_functionSources.clear();
    m_nEntries = 0;
    m_pDataLog = nullptr;
    m_nTextOrdinal = 0;
    CZorelDoc* doc = m_rule.m_pDoc;
    // The chain stops at the first step that fails, and the order matters. CheckImage comes first
    // because it refuses a missing document, which later steps use without a test, and
    // CheckReferences needs the entry count from DecodeCodeRegion.
    bool ok = CheckImage() && m_rule.TransferNetworkRegion(doc, 0) && DecodeSystemSettings() &&
              DecodeConnectorRegions() && DecodeCodeRegion() && CheckReferences() &&
              DecodeDataLogRecords();
    // The decoder's own pointers to blocks are dropped along with the document's contents, so none
    // is left pointing at a deleted block. The document can be null here, as that is one of the
    // reasons CheckImage refuses.
    if (!ok) {
        m_Sinks.clear();
        m_index.clear();
        m_pDataLog = nullptr;
        if (doc)
            doc->DeleteContents();
        return FALSE;
    }
    // From here on no step reports a failure, so names are set and references linked only for an
    // image that was accepted.
    DecodeNameRegions();
    RelinkMessageTextWidgets();
    ResolveBlockReferences();
    // Done for every block, connectors included, after the wiring and the references are final.
    for (CObject* o : doc->m_blockList)
        static_cast<CBlockObj*>(o)->ResetPinKinds(doc);
    doc->UpdateCodeLengths();
    return TRUE;
}

} // namespace image

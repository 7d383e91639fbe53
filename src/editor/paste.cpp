// Copy and Paste of the selection through the clipboard. Copy writes the
// selection with the record of its program; Paste reads both back, checks the
// clip against the target (language, limits), numbers the pasted blocks anew,
// drops references into the source program, rewires the pasted lines and
// places the result at the last click.
#include "blocks/ladder.h"
#include "blocks/parwords.h"
#include "blocks/storedranges.h"
#include "document/kindseams.h"
#include "document/zoreldoc.h"
#include "editor/blocktypes.h"
#include "editor/clipdata.h"
#include "editor/viewbase.h"
#include "editor/zoom.h"
#include "editor/zorelview_ids.h"
#include "platform/clipboard.h"

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

namespace {

bool IsContact(const CBlockObj* b) { return InRange(b->m_nType, kContactTypeFirst, kContactTypeLast); }

// Message-text blocks take one of 16 slots, shift registers one of 4.
constexpr int kFirstMsgTextSlot = 0, kLastMsgTextSlot = 15, kFirstShiftRegister = 0, kLastShiftRegister = 3;

template <class T> T* At(CObject* o) { return static_cast<T*>(o); }

// Deletes the objects and then empties the list, which holds bare pointers. Without the final
// RemoveAll the list would keep pointers to freed objects. The flag picks the pointer type for the
// delete, because a CObList entry says no more than CObject.
void DeleteListed(CObList& list, bool blocks)
{
    for (CObject* o : list)
        if (blocks)
            delete At<CBlockObj>(o);
        else
            delete o;
    list.RemoveAll();
}

// ---- the reference table of a paste: per class, the words a slot in use falls back to

using Words = std::vector<std::pair<int, int>>;
// A row applies when the block is one of its classes. The index into slots is the slot index
// counted from 0, and a row may list fewer than four; slots past its end are left as they are.
struct SlotRow {
    std::vector<const char*> classes;
    std::vector<Words> slots; // slot 1 to 4; an empty entry leaves the slot
};

// Each pair is a parameter word and the value it gets when the slot is cleared: here words 6, 7
// and 9 become 0 and word 8 becomes 2.
const Words kTimer1{{6, 0}, {7, 0}, {9, 0}, {8, 2}};
const Words kTimer2{{15, 0}, {16, 0}, {10, 0}, {17, 2}};
const Words kSls3{{20, 0}, {21, 0}};
const Words kSls4{{22, 0}, {23, 0}};

// Tested top-down; a class takes the first row naming it or one of its bases.
const std::vector<SlotRow>& PasteSlotTable()
{
    // Built once, on the first call. In the CBlockSLS row the first entry is empty, so slot 0 of
    // such a block keeps its reference, while slots 1 to 3 fall back to kTimer2, kSls3 and kSls4.
    static const std::vector<SlotRow> rows = {
        {{"CBlockCOUNTER"}, {{{7, 0}}, {{16, 0}}}},
        {{"CBlockARRMXIV", "CBlockENCODER"}, {{{7, 0}}, {{16, 1}}}},
        {{"CBlockHCOUNTER"}, {{{6, 0}, {7, 0}}}},
        {{"CBlockTHTRG"}, {{{15, 0}, {16, 0}}}},
        {{"CBlockPWM", "CBlockDPR", "CBlockDDR", "CBlockPLR", "CBlockCPG"}, {kTimer1}},
        {{"CBlockMPLR", "CBlockRPR", "CBlockAPG", "CBlockRG"}, {kTimer1, kTimer2}},
        {{"CBlockSLS"}, {{}, kTimer2, kSls3, kSls4}},
        {{"CBlockMFS"}, {kTimer1, kTimer2, kSls3, kSls4}},
        {{"CBlockMATHERR", "CBlockMEM"}, {{{6, 0}, {7, 0}}}},
        {{"CBlockROL", "CBlockROR", "CBlockSHL", "CBlockSHR", "CBlockRAND"}, {{{7, 1}}}},
        {{"CBlockANDM", "CBlockORM", "CBlockNOTM", "CBlockNANDM", "CBlockNORM", "CBlockXORM", "CBlockACMXIV",
          "CBlockMOD", "CBlockREM", "CBlockWORD2BIT"},
         {{{7, 0}}}},
        {{"CBlockLOG", "CBlockFIX", "CBlockROUND"}, {{{8, 0}}}},
        {{"CBlockPTO", "CBlockPTOE"}, {{{21, 0}}, {{16, 0}}}},
        {{"CBlockSMC", "CBlockSMCE"}, {{{21, 0}}, {{16, 20}}}},
    };
    return rows;
}

// Gives up the references of a pasted block: every slot in use that the
// table lists is cleared and its words set back.
void DropPastedReferences(CBlockObj* b)
{
    // RefInUse yields a reference, so the same call reads the flag here and clears it in
    // clearSlot.
    const auto inUse = [b](int k) { return b->RefInUse(k) != 0; };
    // Flag and pointer go together, so that no cleared slot still points to a block of the source
    // program.
    const auto clearSlot = [b](int k) {
        b->RefInUse(k) = 0;
        b->m_pRefBlock[k] = nullptr;
    };
    // The analog kinds have a row of their own, after the PWM's.
    const bool analog = b->IsKindOfName("CBlockAnalog") && !b->IsKindOfName("CBlockPWM");
    if (analog) {
        // AMUX and AMATH keep the fallback values of slots 0 and 1 in parameter words, MAXMIN that
        // of slot 0. The other analog kinds set theirs through IAnalogSetValues, if they implement
        // it.
        const bool wordKinds = b->IsKindOfName("CBlockAMUX") || b->IsKindOfName("CBlockAMATH");
        auto* own = dynamic_cast<IAnalogSetValues*>(b);
        for (int k = 0; k < 4; ++k) {
            // A slot without a reference is skipped, so a value entered there by hand comes
            // through the paste unchanged.
            if (!inUse(k))
                continue;
            // The order of the tests below matters. For a MAXMIN block slot 0 writes its parameter
            // word, but slot 1 falls through to SetOwnSetValue. A block without that interface
            // just has slot 0 or 1 cleared, with no value written.
            clearSlot(k);
            if (k == 0 && (wordKinds || b->IsKindOfName("CBlockMAXMIN")))
                b->m_nPar[kParValueWhole[0]] = 0;
            else if (k == 1 && wordKinds)
                b->m_nPar[kParValueWhole[1]] = 0;
            else if (k <= 1 && own)
                own->SetOwnSetValue(k, 0);
            else if (k == 2)
                b->m_nPar[kParValueWhole[2]] = 0;
            else if (k == 3)
                b->m_nPar[kParValueWhole[3]] = 0;
        }
        // Analog blocks end here and are not looked up in the table.
        return;
    }
    for (const SlotRow& row : PasteSlotTable()) {
        // IsKindOfName also accepts base classes, so a row for a derived class has to stand above
        // a row for its base.
        const bool named = std::any_of(row.classes.begin(), row.classes.end(),
                                       [b](const char* c) { return b->IsKindOfName(c) != FALSE; });
        if (!named)
            continue;
        for (int k = 0; k < static_cast<int>(row.slots.size()); ++k) {
            if (row.slots[static_cast<size_t>(k)].empty() || !inUse(k))
                continue;
            // Example: a CBlockCOUNTER with slot 1 in use and slot 0 not gets word 16 set to 0,
            // while word 7 keeps its value.
            clearSlot(k);
            for (const auto& [word, value] : row.slots[static_cast<size_t>(k)])
                b->m_nPar[word] = value;
        }
        // The first matching row ends the search, even if none of its slots was in use.
        return;
    }
}

// The type codes whose counts Paste checks, in the order it checks them.
std::vector<int> LimitedTypes()
{
    // The order decides which refusal the user sees when several types pass their limits, because
    // PasteWithinLimits stops at the first.
    std::vector<int> t;
    for (int c = kConnectorTypeFirst; c <= kConnectorTypeLast; ++c)
        t.push_back(c);
    for (int c = kLadderTypeFirst; c <= kLadderTypeLast; ++c)
        t.push_back(c);
    for (int c : {810, 812, 820, 911, 885, 886})
        t.push_back(c);
    return t;
}

} // namespace

// ------------------------------------------------------------------ copy

BOOL CDiagramViewBase::CopySelection()
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return FALSE;
    // Ignores null and duplicates. Both ends of a jump pair may be selected, and a block listed
    // twice would be written to the clip twice.
    const auto addOnce = [](CObList& list, CObject* o) {
        if (o && !list.Find(o))
            list.AddTail(o);
    };
    // The two connectors of a jump pair are 2000 apart, the female having the higher number:
    // female 2007 looks for 7, male 7 for 2007. The result is null when the document has no such
    // block.
    const auto partnerOf = [doc](const CBlockObj* c) {
        return doc->GetBlockByNumber(IsFemaleConnector(c) ? c->m_nNumber - 2000 : c->m_nNumber + 2000);
    };
    // A jump pair travels whole when both blocks it joins are copied, else not at all.
    std::vector<CBlockObj*> blocks;
    // The loops below add to and remove from the selection lists, so they walk these copies. Lines
    // that the block loop adds are therefore not visited by the line loop.
    for (CObject* o : m_selBlocks)
        blocks.push_back(At<CBlockObj>(o));
    std::vector<CConnectLineObj*> lines;
    for (CObject* o : m_selLines)
        lines.push_back(At<CConnectLineObj>(o));
    for (CBlockObj* b : blocks) {
        if (!IsJumpConnector(b))
            continue;
        // A covered pair brings its partner and the lines of both connectors. An uncovered
        // connector is taken out of the selection itself, not just out of the clip, so its flag is
        // cleared too.
        if (IsConnectorPairCovered(b)) {
            CBlockObj* partner = partnerOf(b);
            addOnce(m_selBlocks, partner);
            addOnce(m_selLines, doc->FindLineForConnector(b));
            if (partner)
                addOnce(m_selLines, doc->FindLineForConnector(partner));
        } else if (POSITION pos = m_selBlocks.Find(b)) {
            m_selBlocks.RemoveAt(pos);
            b->m_bSelected = 0;
        }
    }
    // Handles pairs reached through a selected line whose connector is not itself selected. The
    // test looks at the second end of the line.
    for (CConnectLineObj* l : lines) {
        CBlockObj* c = l->m_pBlock2;
        if (!IsJumpConnector(c))
            continue;
        if (IsConnectorPairCovered(c)) {
            CBlockObj* partner = partnerOf(c);
            if (partner)
                addOnce(m_selLines, doc->FindLineForConnector(partner));
            addOnce(m_selBlocks, c);
            addOnce(m_selBlocks, partner);
        } else if (POSITION pos = m_selLines.Find(l)) {
            m_selLines.RemoveAt(pos);
            l->m_bSelected = 0;
        }
    }
    // Blocks that joined the lists are selected like the others.
    for (CObject* o : m_selBlocks)
        At<CBlockObj>(o)->m_bSelected = 1;
    for (CObject* o : m_selLines)
        At<CConnectLineObj>(o)->m_bSelected = 1;

    // Both formats go out in one call because paste needs both: PasteFromClipboard refuses a
    // diagram that comes without its source record.
    std::vector<IClipboard::Item> items;
    items.emplace_back(DiagramClipFormat(), WriteClip(m_selBlocks, m_selLines, m_selComments));
    items.emplace_back(ClipSourceFormat(), WriteClipSource(ClipSourceOf(doc, m_selBlocks)));
    // Redrawn before the clipboard is tried, since the selection may have changed above even if
    // SetItems fails.
    InvalidateDiagram();
    if (!AfxGetClipboard()->SetItems(items)) {
        AfxMessageBox(u"The selection could not be put on the clipboard.", MB_ICONERROR | MB_OK);
        return FALSE;
    }
    return TRUE;
}

// ------------------------------------------------------------------ paste

CBlockObj* CDiagramViewBase::FindPastedBlock(int number)
{
    // Compares current numbers. Until AddPastedBlocks runs these are the numbers of the source
    // program, so code that looks up old references has to call this before then.
    for (CObject* o : m_selBlocks)
        if (At<CBlockObj>(o)->m_nNumber == number)
            return At<CBlockObj>(o);
    return nullptr;
}

BOOL CDiagramViewBase::CanPaste()
{
    // Tests the diagram format alone; a missing source record is reported by PasteFromClipboard.
    return AfxGetClipboard()->IsFormatAvailable(DiagramClipFormat());
}

BOOL CDiagramViewBase::PasteFromClipboard()
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return FALSE;
    InvalidateDiagram();
    IClipboard* clipboard = AfxGetClipboard();
    if (!clipboard->IsFormatAvailable(DiagramClipFormat()))
        return FALSE;
    std::vector<BYTE> clip, record;
    // Clip content is read into local lists first, so a failure up to the end of the try block
    // leaves the selection lists untouched.
    CObList blocks, lines, comments;
    ClipSource source;
    try {
        if (!clipboard->GetItem(DiagramClipFormat(), kMaxClipBytes, &clip))
            AfxThrowArchiveException(CArchiveException::badIndex);
        // Refused with its own message, because without the record PasteSelection would have no
        // source to convert from or to compare character sets with.
        if (!clipboard->GetItem(ClipSourceFormat(), 64 * 1024, &record)) {
            AfxMessageBox(u"The diagram on the clipboard does not say which program it was copied from, so it "
                          u"cannot be pasted.\nCopy it again.",
                          MB_ICONERROR | MB_OK);
            return FALSE;
        }
        ReadClipSource(record, &source);
        ReadClip(clip, blocks, lines, comments);
    } catch (const CException&) {
        AfxMessageBox(u"The diagram on the clipboard is damaged or was not copied from a program of this kind; "
                      u"nothing was pasted.",
                      MB_ICONERROR | MB_OK);
        return FALSE;
    }
    // The pasted objects are the selection from here on; the previous
    // selection keeps its flags and comes back when the paste is refused.
    m_selBlocks.RemoveAll();
    // RemoveAll drops the pointers, not the objects. The previously selected objects remain in the
    // document's lists, where refuse in PasteSelection finds them again by m_bSelected.
    m_selLines.RemoveAll();
    m_selComments.RemoveAll();
    for (CObject* o : blocks)
        m_selBlocks.AddTail(o);
    for (CObject* o : lines)
        m_selLines.AddTail(o);
    for (CObject* o : comments)
        m_selComments.AddTail(o);
    // From here the selection lists hold the sole pointers to the pasted objects that outlast this
    // function, so PasteSelection must either add them to the document or delete them.
    return PasteSelection(source);
}

namespace {

// ---- the steps of a paste, in order

// A jump connector whose partner did not come along would stand alone.
void DropLoneJumpConnectors(CDiagramViewBase& v)
{
    // GetNext has already moved pos on when the entry at the old position is removed, so the walk
    // survives the removal. Dropping a connector cannot strand another, since it had no partner in
    // the list.
    for (POSITION pos = v.m_selBlocks.GetHeadPosition(); pos;) {
        const POSITION at = pos;
        auto* b = At<CBlockObj>(v.m_selBlocks.GetNext(pos));
        if (CDiagramViewBase::IsJumpConnector(b) &&
            !v.FindPastedBlock(CDiagramViewBase::IsMaleConnector(b) ? b->m_nNumber + 2000 : b->m_nNumber - 2000)) {
            v.m_selBlocks.RemoveAt(at);
            delete b;
        }
    }
}

// Limits. FALSE with the refusal text when the paste would pass one.
BOOL PasteWithinLimits(CDiagramViewBase& v, CZorelDoc* doc, CString* refusal)
{
    refusal->Empty();
    // Reaching the limit exactly is allowed; one block more is refused.
    if (v.CountSelectedFunctionBlocks() + doc->CountFunctionBlocks() > kMaxFunctionBlocks) {
        CString format;
        format.LoadString(IDS_BLOCK_LIMIT);
        refusal->Format(format, kMaxFunctionBlocks);
        return FALSE;
    }
    // The two tests differ at the edge: 256 named blocks in total still pass, but a code length
    // equal to kCodeBudgetBytes is refused.
    if (v.CountSelectedNamedBlocks() + doc->CountNamedFunctionBlocks() > 256 ||
        v.GetSelectedCodeLength() + doc->GetTotalCodeLength() >= kCodeBudgetBytes) {
        refusal->LoadString(IDS_INSUFFICIENT_RESOURCES);
        return FALSE;
    }
    for (int type : LimitedTypes()) {
        CDiagramViewBase::TypeCount count{type, 0};
        v.CountSelectedOfType(&count);
        if (count.count == 0)
            continue;
        // The request carries the number to add into CanAddBlockOfType, and its nCounts are used
        // afterwards as the counts the pasted blocks are added to.
        BlockAddRequest request;
        request.nToAdd = count.count;
        bool refused = !doc->CanAddBlockOfType(type, &request);
        if (!refused && (type == kRelayCoilType || type == kInvertedOutputType || type == kLadderAnalogOutputType)) {
            // These types share their limits by range of reference number. InRange counts as 1
            // when it holds, so each band ends up with the number of pasted blocks referring into
            // it.
            int bands[3] = {};
            for (CObject* o : v.m_selBlocks) {
                const int r = At<CBlockObj>(o)->m_nRefNumber;
                if (type == kLadderAnalogOutputType) {
                    bands[0] += InRange(r, kAnalogOutputFirst, kAnalogOutputLast);
                    bands[1] += InRange(r, kAnalogFlagFirst, kAnalogFlagLast);
                } else {
                    bands[0] += InRange(r, kOutputFirst, kOutputLast);
                    bands[1] += InRange(r, kFlagFirst, kFlagLast);
                    bands[2] += InRange(r, kOpenConnectorFirst, kOpenConnectorLast);
                }
            }
            // Example: with 20 analog outputs counted already, 12 pasted ones give 32 and pass,
            // while 13 give 33 and are refused.
            if (type == kLadderAnalogOutputType)
                refused = bands[0] + request.nCounts[0] > 32 || bands[1] + request.nCounts[1] > 512;
            else
                refused = bands[0] + request.nCounts[0] > 128 || bands[1] + request.nCounts[1] > 512 ||
                          bands[2] + request.nCounts[2] > 128;
        }
        if (refused) {
            refusal->LoadString(KindLimitStringId(type));
            return FALSE;
        }
    }
    return TRUE;
}

// Where the pasted objects land: their top-left corner at the last click,
// or where they were before the first click. Nothing may land outside
// the coordinates a program file can hold.
BOOL PasteLandsInDiagram(CDiagramViewBase& v, CZorelDoc* doc)
{
    // Starting at the opposite extremes makes the first point replace both corners.
    CPoint corner(INT_MAX, INT_MAX);
    CPoint far(INT_MIN, INT_MIN);
    // A damaged clip may give an object a negative size: both corners count.
    const auto widen = [&](CPoint a, CPoint b) {
        corner.x = std::min({corner.x, a.x, b.x}), corner.y = std::min({corner.y, a.y, b.y});
        far.x = std::max({far.x, a.x, b.x}), far.y = std::max({far.y, a.y, b.y});
    };
    for (CObject* o : v.m_selBlocks)
        widen(At<CBlockObj>(o)->m_ptPos, At<CBlockObj>(o)->m_ptPos + At<CBlockObj>(o)->m_size);
    for (CObject* o : v.m_selComments)
        widen(At<CBlockComment>(o)->m_ptPos, At<CBlockComment>(o)->m_ptPos + At<CBlockComment>(o)->m_size);
    // With neither blocks nor comments the corner is still INT_MAX and no shift can be worked out
    // from it. Lines alone need no check, because AddPastedLinesAndComments drops them when no
    // block was pasted.
    if (v.m_selBlocks.IsEmpty() && v.m_selComments.IsEmpty())
        return TRUE;
    // A last click of (0, 0) stands for no click, as in PlacePasted. Example: corner (300, 200)
    // and click (500, 260) give a shift of (200, 60).
    const CPoint shift = v.m_ptLastClick == CPoint(0, 0) ? CPoint(0, 0) : v.m_ptLastClick - corner;
    // Lines are rebuilt between their pins, so the blocks bound them.
    const long long margin = 64;
    // The pages grow to hold the paste, and whole pages must stay within
    // what a program file can hold.
    const auto withinPages = [](long long value, LONG page) {
        // The division rounds down to whole pages. If the largest coordinate were 10000 and the
        // page 3000, three pages would end at 9000, so 8999 passes and 9000 does not. A page size
        // of 0 or less passes without dividing.
        return page <= 0 || value < static_cast<long long>(kMaxDiagramCoord / page) * page;
    };
    // Widened to long long before adding, so extreme coordinates from a clip cannot overflow and
    // slip through the range test. With far.x 420 and a shift of 200, right is 420 + 200 + 64 =
    // 684.
    const long long right = static_cast<long long>(far.x) + shift.x + margin;
    const long long bottom = static_cast<long long>(far.y) + shift.y + margin;
    return IsDiagramCoord(static_cast<long long>(corner.x) + shift.x - margin) &&
           IsDiagramCoord(static_cast<long long>(corner.y) + shift.y - margin) && IsDiagramCoord(right) &&
           IsDiagramCoord(bottom) && withinPages(right, doc->m_sizeScreen.cx) &&
           withinPages(bottom, doc->m_sizeScreen.cy);
}

// Ladder contacts follow the pasted block they read: each contact with the
// pasted block it refers to.
std::vector<std::pair<CBlockObj*, CBlockObj*>> ContactsOfPastedTargets(CDiagramViewBase& v)
{
    // Holds pointers instead of numbers because AddPastedBlocks is about to change the numbers. It
    // has to run before that, while references and block numbers still both come from the source
    // program.
    std::vector<std::pair<CBlockObj*, CBlockObj*>> bound;
    for (CObject* o : v.m_selBlocks) {
        auto* c = At<CBlockObj>(o);
        const int r = c->m_nRefNumber;
        if (IsContact(c) &&
            (InRange(r, kCoilFirst, kCoilLast) || InRange(r, kLadderAnalogOutputFirst, kLadderAnalogOutputLast) ||
             InRange(r, kFunctionBlockFirst, kFunctionBlockLast)))
            if (CBlockObj* target = v.FindPastedBlock(r))
                bound.emplace_back(c, target);
    }
    return bound;
}

// The top-left corner of everything pasted, before it is moved.
struct PasteCorner {
    // The first point is taken as it is. Without this flag the starting (0, 0) would win against
    // positive coordinates. Points (300, 200) and (120, 450) give (120, 200).
    bool set = false;
    CPoint at{0, 0};
    void Widen(CPoint p)
    {
        if (!set) {
            at = p;
            set = true;
        }
        at.x = std::min(at.x, p.x);
        at.y = std::min(at.y, p.y);
    }
};

// Blocks: each takes a free message-text slot or shift register, drops its
// references into the source program and gets a number of this program;
// one that finds no number stays out. renumbered maps old numbers to new.
void AddPastedBlocks(CDiagramViewBase& v, CZorelDoc* doc, const ClipSource& source, bool ladder,
                     std::map<int, int>* renumbered, PasteCorner* pasteCorner)
{
    const BYTE series = doc->GetSeriesByte();
    for (POSITION pos = v.m_selBlocks.GetHeadPosition(); pos;) {
        const POSITION at = pos;
        auto* b = At<CBlockObj>(v.m_selBlocks.GetNext(pos));
        pasteCorner->Widen(b->m_ptPos);
        // Kept because adding the block may change m_nNumber, while the lines and the partner
        // connector still name the old number.
        const int oldNumber = b->m_nNumber;
        if (b->m_nType == kMessageTextType) {
            // A reference into the block, so assigning index below changes the block's own
            // parameter.
            int& index = b->m_nPar[kParMessageTextSlot];
            // A pasted message keeps its slot if that is valid and free, otherwise it takes the
            // lowest free one: with slots 0 to 4 in use, slot 3 becomes 5. The range is tested
            // first because index comes from the clip and is used as an array index.
            const bool taken = index < 0 || index > 15 || v.m_bMsgTextSlotUsed[index];
            if (taken) {
                for (int i = 0; i < 16; ++i)
                    if (!v.m_bMsgTextSlotUsed[i]) {
                        index = i;
                        break;
                    }
            }
            // If no slot was free, index may still be out of range and must not be used to mark
            // one.
            if (InRange(index, kFirstMsgTextSlot, kLastMsgTextSlot))
                v.m_bMsgTextSlotUsed[index] = 1;
        } else if (b->IsKindOfName("CBlockSREG")) {
            // Collected anew for each register from the document. Registers pasted earlier in this
            // loop are already in it, so two of them do not get the same index.
            bool used[4] = {};
            for (CObject* o : doc->m_blockList) {
                auto* other = At<CBlockObj>(o);
                if (other->IsKindOfName("CBlockSREG") &&
                    InRange(other->m_nPar[kParShiftRegisterIndex], kFirstShiftRegister, kLastShiftRegister))
                    used[other->m_nPar[kParShiftRegisterIndex]] = true;
            }
            // The lowest free index is taken even if the block's own would be free. With all four
            // in use the block keeps the index it came with.
            for (int i = 0; i < 4; ++i)
                if (!used[i]) {
                    b->m_nPar[kParShiftRegisterIndex] = i;
                    break;
                }
        } else {
            DropPastedReferences(b);
        }
        b->m_bSelected = 1;

        BOOL added = FALSE;
        if (CZorelDoc::ClassifyTypeCode(static_cast<unsigned>(b->m_nType)) == 1) {
            added = doc->AddPastedBlock(b);
        } else {
            if (!b->IsKindOfName("CBlockDataLog") && !b->IsKindOfName("CBlockWIFIOut") &&
                !b->IsKindOfName("CBlockWIFIAOut")) {
                // Adapts the first output to the language of the target: none in a ladder, digital
                // in a function block diagram when the clip had none. Another kind, such as
                // analog, is left alone in a function block diagram.
                int& kind = b->m_nPinKind[BLOCK_FIRST_OUTPUT];
                if (ladder && kind != PIN_NONE)
                    kind = PIN_NONE;
                else if (!ladder && kind == PIN_NONE)
                    kind = PIN_DIGITAL;
            }
            // A pair keeps its distance of 2000 when its partner is in already.
            const int partnerOld = CDiagramViewBase::IsMaleConnector(b) ? oldNumber + 2000 : oldNumber - 2000;
            // The connector of a pair that comes first is numbered by AddBlock; the second follows
            // it. If male 7 became 12, female 2007 finds it under 7 and asks for 2012.
            const auto partner = renumbered->find(partnerOld);
            if (CDiagramViewBase::IsJumpConnector(b) && partner != renumbered->end()) {
                const int mine = CDiagramViewBase::IsMaleConnector(b) ? partner->second - 2000 : partner->second + 2000;
                // If that number is taken, added stays FALSE and AddBlock below handles the
                // connector like an ordinary block.
                if (!doc->GetBlockByNumber(mine)) {
                    b->m_nNumber = mine;
                    // The number is already settled here, so the block is appended directly
                    // instead of going through AddBlock.
                    doc->AppendBlock(b);
                    doc->SetModifiedFlag();
                    added = TRUE;
                }
            }
            if (!added)
                added = doc->AddBlock(b);
        }
        if (!added) {
            // No number of its range is left: the block stays out, with its lines.
            v.m_selBlocks.RemoveAt(at);
            if (b->m_nType == kMessageTextType &&
                InRange(b->m_nPar[kParMessageTextSlot], kFirstMsgTextSlot, kLastMsgTextSlot))
                v.m_bMsgTextSlotUsed[b->m_nPar[kParMessageTextSlot]] = 0;
            // The block is in no list by now and can be freed. Because it gets no entry in
            // renumbered, AddPastedLinesAndComments finds no end for its lines and drops them.
            delete b;
            continue;
        }
        (*renumbered)[oldNumber] = b->m_nNumber;
        // An input on the rail names it (-1) too, and a clip holds no rail line.
        for (int pin = 0; pin < b->m_nInputs && pin < BLOCK_MAX_INPUTS; ++pin)
            if (b->IsWiredSource(pin))
                b->m_nSource[pin] = SRC_UNWIRED;
        // The old sources are numbers of the other program and must go before the lines are
        // rebuilt. The second bound keeps a pin count read from a clip within the array.
        for (int pin = BLOCK_FIRST_OUTPUT; pin < BLOCK_FIRST_OUTPUT + b->m_nOutputs && pin < BLOCK_PIN_COUNT; ++pin)
            b->m_nSource[pin] = 0;
        if (series >= 0x51)
            if (auto* cells = dynamic_cast<IMessageTextCells*>(b))
                for (int set = 0; set < 2; ++set) {
                    // Where source and target use the same character set the texts mean the same
                    // in both, and this set is kept whole.
                    if (source.nCharSet[set] == doc->m_MsgTextSettings[set])
                        continue;
                    for (int line = 0; line < 4; ++line)
                        for (int cell = 0; cell < 24; ++cell) {
                            // The first character decides: a cell starting below 0x80 is ASCII and
                            // stays, others are emptied because their codes may show different
                            // characters in the target's set.
                            CString& t = cells->GetTextCell(set, line, cell);
                            if (!t.IsEmpty() && t[0] >= 0x80)
                                t.Empty();
                        }
                }
    }
}

// Lines between pasted blocks, rebuilt between their pins; then the comments.
void AddPastedLinesAndComments(CDiagramViewBase& v, CZorelDoc* doc, bool ladder, BOOL takeLines,
                               const std::map<int, int>& renumbered, PasteCorner* pasteCorner)
{
    // Taken before the loop; when no block came in, the lines are all deleted and just the
    // comments are added.
    const bool anyBlock = !v.m_selBlocks.IsEmpty();
    // The input pins already wired by this paste, as block and pin. In a function block diagram
    // the first line to an input wins and later ones are dropped.
    std::vector<std::pair<CBlockObj*, int>> fedInputs;
    for (POSITION pos = v.m_selLines.GetHeadPosition(); pos;) {
        const POSITION at = pos;
        auto* l = At<CConnectLineObj>(v.m_selLines.GetNext(pos));
        CBlockObj* ends[2] = {nullptr, nullptr};
        const int pins[2] = {l->m_nPin1, l->m_nPin2};
        bool keep = anyBlock && takeLines;
        for (int e = 0; e < 2 && keep; ++e) {
            // Goes from old number to new number to block. A line is dropped if an end is missing
            // or if its pin is not in use on the block as pasted.
            const auto it = renumbered.find(e == 0 ? l->m_nBlock1 : l->m_nBlock2);
            ends[e] = it == renumbered.end() ? nullptr : v.FindBlock(it->second);
            keep = ends[e] && ends[e]->IsPinInUse(pins[e]);
        }
        // A function block diagram wires an output to an input, one line to an input.
        if (keep && !ladder) {
            // Picks the end that should be the input. Two inputs give in = 0 and fail because the
            // other end is no output; two outputs give in = 1 and fail because that end is no
            // input.
            const int in = pins[0] < BLOCK_FIRST_OUTPUT ? 0 : 1;
            const std::pair<CBlockObj*, int> input(ends[in], pins[in]);
            keep = pins[1 - in] >= BLOCK_FIRST_OUTPUT && pins[in] < BLOCK_FIRST_OUTPUT &&
                   std::find(fedInputs.begin(), fedInputs.end(), input) == fedInputs.end();
            if (keep)
                fedInputs.push_back(input);
        }
        if (!keep) {
            v.m_selLines.RemoveAt(at);
            delete l;
            continue;
        }
        // A line names its ends both by pointer and by number, so the two are replaced together.
        l->m_pBlock1 = ends[0], l->m_pBlock2 = ends[1];
        l->m_nBlock1 = ends[0]->m_nNumber, l->m_nBlock2 = ends[1]->m_nNumber;
        CRect ra, rb;
        // GetPinPoint returns a rectangle; the line runs from the centre of one to the centre of
        // the other.
        doc->GetPinPoint(&ra, ends[0], pins[0]);
        doc->GetPinPoint(&rb, ends[1], pins[1]);
        const CPoint a((ra.left + ra.right) / 2, (ra.top + ra.bottom) / 2);
        const CPoint b((rb.left + rb.right) / 2, (rb.top + rb.bottom) / 2);
        l->m_ptStart = a;
        l->m_ptEnd = b;
        v.SetElbowRoute(l);
        // The route counts towards the corner because its bends may lie outside the blocks it
        // joins.
        for (const CPoint& p : l->m_route.Vector())
            pasteCorner->Widen(p);
        v.StoreLinkNumbers(l);
        l->m_bSelected = 1;
        doc->AddLine(l);
    }
    for (CObject* o : v.m_selComments) {
        auto* c = At<CBlockComment>(o);
        pasteCorner->Widen(c->m_ptPos);
        c->m_bSelected = 1;
        doc->AddComment(c);
    }
}

// Placement at the last click.
void PlacePasted(CDiagramViewBase& v, CPoint corner)
{
    // Without an earlier click the objects stay where they were: the corner becomes the click and
    // the move below is zero. The value is stored, so a following paste is placed at this point.
    if (v.m_ptLastClick == CPoint(0, 0))
        v.m_ptLastClick = corner;
    v.m_ptLastMouse = v.m_ptLastClick;
    v.MoveSelection(v.m_ptLastClick.x - corner.x, v.m_ptLastClick.y - corner.y, nullptr);
    v.RevertMoveIfOutside(v.m_ptLastClick.x, v.m_ptLastClick.y);
    // Pin centres are halved: a move from negative coordinates may shift them by one.
    for (CObject* o : v.m_selLines) {
        auto* l = At<CConnectLineObj>(o);
        // Integer halving rounds towards zero. Edges -3 and -2 give the centre -2; moved by 10
        // they are 7 and 8 with the centre 7, not 8. The ends are therefore read from the pins
        // again.
        l->m_ptStart = v.PinPoint(l->m_pBlock1, l->m_nPin1, 0);
        l->m_ptEnd = v.PinPoint(l->m_pBlock2, l->m_nPin2, 0);
        v.SetElbowRoute(l);
        v.ResetJunctionMarks(l);
    }
}

// The pages grow to hold what was pasted.
void GrowPagesToPasted(CDiagramViewBase& v, CZorelDoc* doc)
{
    const CPoint extent = ObjectsReach(v.m_selBlocks, v.m_selLines, v.m_selComments);
    const CSize page = doc->m_sizeScreen;
    // A page size of 0 or less leaves the layout alone, since page counts cannot be worked out
    // from it.
    if (page.cx > 0 && page.cy > 0 && (extent.x > page.cx || extent.y > page.cy)) {
        // The larger value wins, so a paste can add pages but not take them away: a layout 3 pages
        // wide stays so when the paste needs 2.
        doc->m_nPageLayout[0] = std::max(doc->m_nPageLayout[0], PagesToReach(extent.x, page.cx));
        doc->m_nPageLayout[1] = std::max(doc->m_nPageLayout[1], PagesToReach(extent.y, page.cy));
        // Scroll size and diagram rectangle are both derived from the page layout and have to
        // change along with it.
        v.m_sizeScroll = CSize(page.cx * doc->m_nPageLayout[0], page.cy * doc->m_nPageLayout[1]);
        doc->m_rectDiagram.right = v.m_sizeScroll.cx;
        doc->m_rectDiagram.bottom = v.m_sizeScroll.cy;
        v.ApplyScrollSize();
    }
}

} // namespace

// Expects the pasted objects in the selection lists, not yet in the document, and the previous
// selection still marked by m_bSelected. Every check that can refuse comes before the document is
// touched; after the flags are cleared there is no way back through refuse.
BOOL CDiagramViewBase::PasteSelection(const ClipSource& source)
{
    CZorelDoc* doc = GetZorelDoc();
    const bool ladder = doc->m_nMode == DOC_MODE_LAD;
    // Deletes the pasted objects and rebuilds the previous selection from the flags in the
    // document. It works just as long as those flags have not been cleared. An empty text refuses
    // without a message.
    const auto refuse = [this, doc](const CString& text, UINT icon) {
        if (!text.IsEmpty())
            AfxMessageBox(text, icon | MB_OK);
        DeleteListed(m_selBlocks, true);
        DeleteListed(m_selLines, false);
        DeleteListed(m_selComments, false);
        for (CObject* o : doc->m_blockList)
            if (At<CBlockObj>(o)->m_bSelected)
                m_selBlocks.AddTail(o);
        for (CObject* o : doc->m_lineList)
            if (At<CConnectLineObj>(o)->m_bSelected)
                m_selLines.AddTail(o);
        for (CObject* o : doc->m_commentList)
            if (At<CBlockComment>(o)->m_bSelected)
                m_selComments.AddTail(o);
        InvalidateDiagram();
        return FALSE;
    };

    // Done before the checks, so that connectors which will not be pasted do not count towards the
    // limits.
    DropLoneJumpConnectors(*this);
    FitSelectedCodeLengths();
    CString text;
    // PasteConvert may set this to FALSE; the pasted lines are then deleted while the blocks still
    // go in.
    BOOL takeLines = TRUE;
    if (!PasteConvert(source, &text, &takeLines))
        return refuse(text, MB_ICONINFORMATION);
    // Checked after PasteConvert, so that the blocks are counted as they will be added.
    if (!PasteWithinLimits(*this, doc, &text))
        return refuse(text, MB_ICONERROR);
    if (!PasteLandsInDiagram(*this, doc))
        return refuse(u"The diagram on the clipboard reaches beyond the largest diagram; nothing was pasted.",
                      MB_ICONERROR);

    ClearCurrentObjects();
    // Only now is the old selection given up. Afterwards the flag marks just the pasted objects,
    // which set it as they are added.
    for (CObject* o : doc->m_blockList)
        At<CBlockObj>(o)->m_bSelected = 0;
    for (CObject* o : doc->m_lineList)
        At<CConnectLineObj>(o)->m_bSelected = 0;
    for (CObject* o : doc->m_commentList)
        At<CBlockComment>(o)->m_bSelected = 0;

    std::vector<std::pair<CBlockObj*, CBlockObj*>> bound;
    if (ladder)
        bound = ContactsOfPastedTargets(*this);
    std::map<int, int> renumbered;
    PasteCorner pasteCorner;
    AddPastedBlocks(*this, doc, source, ladder, &renumbered, &pasteCorner);
    // Waits for AddPastedBlocks because the targets get their new numbers there. A contact that
    // read block 5 names 12 if that block became 12. A target that stayed out is no longer in
    // m_selBlocks, and its number is not read.
    if (ladder)
        for (auto& [contact, target] : bound)
            if (m_selBlocks.Find(target))
                contact->m_nRefNumber = target->m_nNumber;
    AddPastedLinesAndComments(*this, doc, ladder, takeLines, renumbered, &pasteCorner);
    // Comes after both adding steps, since blocks, line routes and comments all contribute to the
    // corner.
    PlacePasted(*this, pasteCorner.at);
    // Measures the objects where they finally lie, so it has to follow the placement.
    GrowPagesToPasted(*this, doc);

    // Taken last, when blocks, lines, positions and pages are complete, so the snapshot does not
    // hold a half-finished paste.
    SaveUndoSnapshot();
    doc->SetModifiedFlag(TRUE);
    InvalidateDiagram();
    return TRUE;
}

/*
 * Steps ladder contacts, coils, analog elements and jump connectors during simulation, and draws
 * the jump connectors. A contact passes its input to Q() while closed; a coil stores its input,
 * inverted for an inverted output, in Q() and then has the linked contacts updated. Contacts and
 * coils recompute when an input changes or when m_nDisplayState lies outside -1..3, which they
 * consume by setting it back to -1. Jump connectors find each other by number alone, and the
 * receiver reads the block behind the sender directly. Destroying a contact, coil or analog
 * element may also drop its number from the document's name map.
 */
#include "blocks/ladder.h"

#include "blocks/connectline.h"
#include "blocks/connectors.h"
#include "blocks/drawhelpers.h"
#include "blocks/parwords.h"

// MFC creates these objects through their default constructors when loading, so each class needs
// one. VERSIONABLE_SCHEMA lets Serialize see a differing schema number instead of the archive
// throwing on it. The base class named here also forms the runtime chain that IsKindOf follows in
// CBlockRelayCoil::Simulate.
IMPLEMENT_SERIAL(CBlockMake, CBlockObj, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockBreak, CBlockMake, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockAContact, CBlockObj, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockRelayCoil, CBlockObj, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockInvOut, CBlockRelayCoil, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockAOutLAD, CBlockObj, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockMale, CBlockObj, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CBlockFemale, CBlockObj, VERSIONABLE_SCHEMA | 2)

namespace {

// The bounds are inclusive: -1 and 3 are quiet, while -2 or 4 makes a contact or coil recompute
// even though its input is unchanged.
BOOL OutsideQuietStates(int displayState) { return displayState < -1 || displayState > 3; }

struct Range {
    int lo, hi;
};

// Must stay an aggregate. Brace initialization then extends the life of the arrays behind the
// initializer lists to that of the object; a constructor taking the lists would leave them
// dangling.
struct NameGroup {
    std::initializer_list<int> types;  // element types of the group
    std::initializer_list<Range> ranges; // numbers whose names the group keeps
};

const NameGroup* NameGroupOf(int type)
{
    // Static because callers get a pointer to the group. The number ranges of the four groups do
    // not overlap, so a number belongs to one group at most.
    static const NameGroup contacts{{700, 701}, {{100, 355}, {1000, 1063}, {1870, 2869}, {2900, 3899}}};
    static const NameGroup analogContacts{{702}, {{4000, 4127}}};
    static const NameGroup coils{{703, 704}, {{600, 727}, {1316, 1827}, {4800, 4927}, {23000, 23255}}};
    static const NameGroup analogOutputs{{705}, {{4230, 4261}, {4288, 4799}, {24000, 24255}}};
    switch (type) {
    case kMakeContactType:
    case kBreakContactType:
        return &contacts;
    case kAnalogContactType:
        return &analogContacts;
    case kRelayCoilType:
    case kInvertedOutputType:
        return &coils;
    case kLadderAnalogOutputType:
        return &analogOutputs;
    default:
        return nullptr;
    }
}

// A ladder element is being destroyed: the name-map entry of its number goes
// when no other element of its group in its own document refers to that
// number. A document that deletes everything keeps its map.
void TidyNameMapOnDestroy(CBlockObj* element)
{
    IBlockDocument* doc = element->GetOwnerDocument();
    // Skipping a document in teardown also matters for the loop below, which dereferences each
    // listed block and so needs all of them to be alive.
    const NameGroup* group = doc && !doc->IsTearingDown() ? NameGroupOf(element->m_nType) : nullptr;
    if (!group)
        return;
    const int r = element->m_nRefNumber;
    BOOL kept = FALSE;
    // Both ends count: for a make contact 1063 is in range, but 1064 is not and leaves the map
    // untouched.
    for (const Range& range : group->ranges)
        kept |= r >= range.lo && r <= range.hi;
    if (!kept)
        return;
    for (CObject* o : doc->GetBlockList()) {
        auto* b = static_cast<CBlockObj*>(o);
        // The dying element may still be in the list and must not count as a user of its own
        // number.
        if (b == element || b->m_nRefNumber != r)
            continue;
        // Make and break contacts share a group, so deleting make contact 1005 keeps the name
        // while a break contact 1005 remains. A block of another group with that number does not
        // keep it.
        for (int t : group->types)
            if (b->m_nType == t)
                return; // another element still shows this name
    }
    CMapUIntToString& names = doc->GetNameMap();
    names.RemoveKey(static_cast<UINT>(r));
    if (names.IsEmpty())
        names.RemoveAll();
}

// Operand name of a block, with its block name after a blank.
CString NameWithBlockName(IBlockDocument* doc, CBlockObj* block)
{
    CString s = doc->GetOperandName(block);
    if (!block->m_strName.IsEmpty())
        s += u" " + block->m_strName;
    return s;
}

// The line that holds the given connector at its second end.
CConnectLineObj* LineInto(IBlockDocument* doc, int connectorNumber)
{
    CBlockObj* connector = doc ? doc->GetBlockByNumber(connectorNumber) : nullptr;
    return connector ? doc->FindLineForConnector(connector) : nullptr;
}

void DrawConnectorLabel(CDC* dc, int x, int y, const CString& label)
{
    if (label.IsEmpty())
        return;
    // The local font must be deselected before it is destroyed at return; the same holds for the
    // pens and the brush in the next two helpers.
    CFont font;
    CreateFixedFont(&font, 10, 5);
    CFont* old = dc->SelectObject(&font);
    dc->TextOut(x, y - 10, label);
    dc->SelectObject(old);
}

void DrawStub(CDC* dc, int x1, int y, int x2, COLORREF color)
{
    CPen pen(PS_SOLID, 1, color);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(x1, y);
    // GDI leaves out the end point, so a stub from x to x - 5 covers x down to x - 4.
    dc->LineTo(x2, y);
    dc->SelectObject(old);
}

void DrawFilledOutline(CDC* dc, const POINT* pts, int count)
{
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush brush(RGB(64, 192, 64));
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    const int oldFill = dc->SetPolyFillMode(ALTERNATE);
    dc->Polygon(pts, count);
    dc->SetPolyFillMode(oldFill);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

} // namespace

// ------------------------------------------------------------------ contacts

CBlockMake::CBlockMake() { m_nDisplayState = -1; }
CBlockMake::CBlockMake(int type) : CBlockObj(type, 1) { m_nDisplayState = -1; }
// Runs while the CBlockObj part is still intact, so type and number can be read. Break contacts
// are tidied through this destructor too.
CBlockMake::~CBlockMake() { TidyNameMapOnDestroy(this); }

// Returns TRUE when Q() was recomputed or a new value went to the Inputs bar, else FALSE. A
// changed m_nContactState does not reach Q() by itself; it takes a changed input or a display
// state outside -1..3.
BOOL CBlockMake::Simulate(IBlockView* view)
{
    ReadInputs(view);
    if (!m_bPinChanged[0] && !OutsideQuietStates(m_nDisplayState)) {
        IBlockDocument* doc = GetDocument(view);
        const SimInputRecord* rec = doc ? doc->GetRecordMap().Find(static_cast<UINT>(m_nRefNumber)) : nullptr;
        // This is compared on quiet steps only. A record that changes together with the input is
        // still picked up on a later quiet step, because m_nBarValue keeps the old value until
        // then.
        if (rec && rec->nBehaviour == 3 && rec->nValue != m_nBarValue) {
            m_nBarValue = rec->nValue;
            if (view)
                view->RefreshInputBar(this);
            return TRUE;
        }
        return FALSE;
    }
    if (OutsideQuietStates(m_nDisplayState)) {
        m_nDisplayState = -1;
        if (view)
            view->RefreshInputBar(this);
    }
    Q() = m_nContactState ? m_nPinValue[0] : 0;
    m_bPinChanged[0] = 0;
    return TRUE;
}

// Simulate is inherited unchanged, so the inversion must already be in m_nContactState.
CBlockBreak::CBlockBreak() = default;
CBlockBreak::CBlockBreak(int type) : CBlockMake(type) {}

CBlockAContact::CBlockAContact()
{
    m_byFlags = BLOCKCAP_ANALOG_DEFAULT;
    m_nPar[kParSimBehaviour] = 3;
}

CBlockAContact::CBlockAContact(int type) : CBlockObj(type, 1)
{
    m_byFlags = BLOCKCAP_ANALOG_DEFAULT;
    m_nPar[kParSimBehaviour] = 3;
}

CBlockAContact::~CBlockAContact() { TidyNameMapOnDestroy(this); }

// No input pin is read: the simulation record for the reference number decides alone. With 200
// stored and 250 in the record, the first call stores 250 and returns TRUE, the next returns
// FALSE.
BOOL CBlockAContact::Simulate(IBlockView* view)
{
    IBlockDocument* doc = GetDocument(view);
    const SimInputRecord* rec = doc ? doc->GetRecordMap().Find(static_cast<UINT>(m_nRefNumber)) : nullptr;
    if (rec && rec->nValue != m_nBarValue) {
        m_nBarValue = rec->nValue;
        if (view)
            view->RefreshInputBar(this);
        return TRUE;
    }
    return FALSE;
}

// ------------------------------------------------------------------ coils

namespace {
void NoOutputs(CBlockObj* b)
{
    b->m_nOutputs = 0;
    b->m_nSource[BLOCK_FIRST_OUTPUT] = SRC_NONE;
    b->m_nPinKind[BLOCK_FIRST_OUTPUT] = PIN_NONE;
}
} // namespace

CBlockRelayCoil::CBlockRelayCoil() { m_nDisplayState = -1; }
CBlockRelayCoil::CBlockRelayCoil(int type) : CBlockObj(type, 1)
{
    m_nDisplayState = -1;
    NoOutputs(this);
}
CBlockRelayCoil::~CBlockRelayCoil() { TidyNameMapOnDestroy(this); }

// Returns TRUE even when nothing changed. An inverted output whose input simply stays 0 is not
// computed here, so its initial 1 needs a forced step or must be set beforehand.
BOOL CBlockRelayCoil::Simulate(IBlockView* view)
{
    if (InRange(m_nRefNumber, kOpenConnectorFirst, kOpenConnectorLast))
        return TRUE; // an open connector drives nothing
    ReadInputs(view);
    if (m_bPinChanged[0] || OutsideQuietStates(m_nDisplayState)) {
        m_nDisplayState = -1;
        const BOOL inverted = IsKindOf(RUNTIME_CLASS(CBlockInvOut));
        // A relay coil keeps the input value as it is; an inverted output gives 0 for any nonzero
        // input and 1 for 0.
        Q() = inverted ? (m_nPinValue[0] ? 0 : 1) : m_nPinValue[0];
        if (view)
            view->RefreshOutputBar(this);
        // Must follow the assignment to Q(), so that the contacts are updated from the new value.
        UpdateLinkedContactsIn(GetDocument(view));
        m_bPinChanged[0] = 0;
    }
    return TRUE;
}

CBlockInvOut::CBlockInvOut() = default;
CBlockInvOut::CBlockInvOut(int type) : CBlockRelayCoil(type) {}

CBlockAOutLAD::CBlockAOutLAD() { m_byFlags = BLOCKCAP_ANALOG_DEFAULT; }
CBlockAOutLAD::CBlockAOutLAD(int type) : CBlockObj(type, 1) { m_byFlags = BLOCKCAP_ANALOG_DEFAULT; }
CBlockAOutLAD::~CBlockAOutLAD() { TidyNameMapOnDestroy(this); }
BOOL CBlockAOutLAD::Simulate(IBlockView* view) { return StepAnalogOutput(this, view); }

// ------------------------------------------------------------------ jump connectors

CBlockMale::CBlockMale() = default;
CBlockMale::CBlockMale(int type) : CBlockObj(type, 1)
{
    m_nRefNumber = 0;
    NoOutputs(this);
}

// An input without a source block reads 0. The receiver does not use these values, so it does not
// matter which of the pair is stepped first.
BOOL CBlockMale::Simulate(IBlockView* view)
{
    IBlockDocument* doc = GetDocument(view);
    for (int i = 0; i < m_nInputs; ++i) {
        CBlockObj* src = GetSourceBlock(i, doc);
        m_nPinValue[i] = src ? src->Q() : 0;
    }
    return TRUE;
}

void CBlockMale::DrawShape(CDC* dc, int)
{
    const int x = m_ptPos.x, y = m_ptPos.y, w = m_size.cx, h = m_size.cy;
    // The shoulders sit a third of the width before the tip: at width 30 they are at x + 20 and
    // the tip at x + 30, half way down.
    const POINT pts[5] = {{x, y}, {x, y + h}, {x + w - w / 3, y + h}, {x + w, y + h / 2}, {x + w - w / 3, y}};
    DrawFilledOutline(dc, pts, 5);
}

CString CBlockMale::GetLabel(IBlockDocument* doc)
{
    // Sender 5003 looks up connector 7003 and the line ending there.
    CConnectLineObj* line = LineInto(doc, m_nNumber + JUMP_PARTNER_OFFSET);
    if (!line || !line->m_pBlock1)
        return CString();
    return CString::Formatted(u"%s/%d", NameWithBlockName(doc, line->m_pBlock1), line->m_nPin1);
}

void CBlockMale::Draw(IBlockView* view, CDC* dc, int, COLORREF color, BOOL)
{
    DrawShape(dc, 0);
    const int y = m_ptPos.y + m_size.cy / 2;
    DrawStub(dc, m_ptPos.x, y, m_ptPos.x - 5, color);
    DrawConnectorLabel(dc, m_ptPos.x, m_ptPos.y, GetLabel(GetDocument(view)));
    if (m_bSelected)
        DrawSelectionHandles(dc);
}

void CBlockMale::DrawSimState(IBlockView* view, CDC* dc, BOOL)
{
    // Exactly 1 gives a red stub; any other value, even a nonzero one, gives blue. The outline
    // keeps its own colours.
    Draw(view, dc, 1, m_nPinValue[0] == 1 ? RGB(255, 0, 0) : RGB(0, 0, 255), FALSE);
}

CBlockFemale::CBlockFemale() = default;
CBlockFemale::CBlockFemale(int type) : CBlockObj(type, 0) { m_nRefNumber = 0; }

BOOL CBlockFemale::Simulate(IBlockView* view)
{
    IBlockDocument* doc = GetDocument(view);
    for (int pin = BLOCK_FIRST_OUTPUT; pin < BLOCK_FIRST_OUTPUT + m_nOutputs; ++pin) {
        // Every wired output gets the same feeder's Q(); an unwired output or a missing feeder
        // gives 0.
        CBlockObj* feeder = IsWiredSource(pin) ? GetFeedingBlock(doc) : nullptr;
        m_nPinValue[pin] = feeder ? feeder->Q() : 0;
    }
    return TRUE;
}

void CBlockFemale::DrawShape(CDC* dc, int)
{
    const int x = m_ptPos.x, y = m_ptPos.y, w = m_size.cx, h = m_size.cy;
    const POINT pts[5] = {{x, y}, {x + w / 3, y + h / 2}, {x, y + h}, {x + w, y + h}, {x + w, y}};
    DrawFilledOutline(dc, pts, 5);
}

CBlockObj* CBlockFemale::GetFeedingBlock(IBlockDocument* doc) const
{
    // Receiver 7003 looks up sender 5003. The result is null when the sender, its line or the
    // line's first block is missing, so callers must check it.
    CConnectLineObj* line = LineInto(doc, m_nNumber - JUMP_PARTNER_OFFSET);
    return line ? line->m_pBlock1 : nullptr;
}

CString CBlockFemale::GetLabel(IBlockDocument* doc)
{
    CBlockObj* feeder = GetFeedingBlock(doc);
    return feeder ? NameWithBlockName(doc, feeder) : CString();
}

// The colour passed in is ignored: the stub is drawn black.
void CBlockFemale::Draw(IBlockView* view, CDC* dc, int, COLORREF, BOOL)
{
    DrawShape(dc, 0);
    const int y = m_ptPos.y + m_size.cy / 2;
    DrawStub(dc, m_ptPos.x + m_size.cx, y, m_ptPos.x + m_size.cx + 5, RGB(0, 0, 0));
    DrawConnectorLabel(dc, m_ptPos.x, m_ptPos.y, GetLabel(GetDocument(view)));
    if (m_bSelected)
        DrawSelectionHandles(dc);
}

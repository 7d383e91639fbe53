/*
 * Shows the inputs and outputs of a diagram as rows of lamp buttons and value fields, one for each
 * matching block found. Rebuild runs the whole path: it deletes the old controls, has the derived
 * class collect the items and make their controls, refreshes each and places them in lines. Later
 * a Refresh with a block updates just its control, while the input bar also carries clicks and
 * typed numbers back into the diagram. In a ladder document items stand for connector numbers, and
 * input values and behaviours come from the document's record map instead of the block. Items only
 * point to blocks and controls, so a changed block list needs a Rebuild.
 */
#include "simulation/iobars.h"

#include "app/controls/imagebutton.h"
#include "app/controls/validatingedit.h"
#include "blocks/connectors.h"
#include "blocks/ladder.h"
#include "blocks/parwords.h"
#include "document/zoreldoc.h"
#include "editor/viewbase.h"
#include "platform/ui/frame.h"
#include "simulation/simulation_ids.h"

namespace {

// Widths in pixels. ItemRects and NextRect must use the same ones, or new controls would first
// appear in the wrong place.
constexpr int kButtonWidth = 27;
constexpr int kInputFieldWidth = 57;
constexpr int kOutputFieldWidth = 86;
constexpr int kRightMargin = 4;

// A value field's place: the label in the lower half, the edit in the upper.
struct FieldRects {
    // For a field 57 wide and 30 high at the origin, the edit takes (2, 1) to (55, 15) and the
    // label (0, 15) to (57, 30).
    explicit FieldRects(const CRect& r)
        : label(r.left, r.top + r.Height() / 2, r.right, r.bottom),
          edit(r.left + 2, r.top + 1, r.right - 2, r.top + r.Height() / 2)
    {
    }
    CRect label, edit;
};

bool IsLadder(const CZorelDoc* doc) { return doc && doc->m_nMode == DOC_MODE_LAD; }

// The ladder element of one of the classes whose connector number is n, first in the list.
CBlockObj* ElementFor(CZorelDoc* doc, int n, std::initializer_list<const CRuntimeClass*> classes)
{
    // Several ladder elements may share a number. The order of the document's list decides which
    // one is taken, not the order of the classes.
    for (CObject* o : doc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        if (b->m_nRefNumber != n)
            continue;
        for (const CRuntimeClass* c : classes)
            if (b->IsKindOf(c))
                return b;
    }
    return nullptr;
}

// Appends the blocks numbered lo..hi of a class (ladder: the elements referring to them).
void AddRange(CZorelDoc* doc, std::vector<IoBarItem>* items, int lo, int hi, const char16_t* prefix,
              std::initializer_list<const CRuntimeClass*> fbd, std::initializer_list<const CRuntimeClass*> lad)
{
    for (int n = lo; n <= hi; ++n) {
        CBlockObj* b = nullptr;
        if (IsLadder(doc)) {
            b = ElementFor(doc, n, lad);
        } else {
            // Outside ladder the number is the block's own. It may be free or belong to a block of
            // another class, and in both cases the number is skipped without leaving a gap in the
            // bar.
            b = doc->GetBlockByNumber(n);
            bool match = false;
            for (const CRuntimeClass* c : fbd)
                match = match || (b && b->IsKindOf(c));
            if (!match)
                b = nullptr;
        }
        if (!b)
            continue;
        IoBarItem item;
        item.block = b;
        item.number = n;
        // Captions count from zero within the range: the block numbered lo + 2 becomes "I2" with
        // the prefix "I". Skipped numbers keep their place in the count.
        item.caption = CString::Formatted(u"%s%d", prefix, n - lo);
        items->push_back(item);
    }
}

// The analog inputs and outputs the bars show, and the numbers between them.
bool IsAnalogItem(const IoBarItem& item) { return InRange(item.number, kAnalogInputFirst, kBarAnalogOutputLast); }

// The simulation record of an input in a ladder document; zeros without one.
SimInputRecord RecordOf(CZorelDoc* doc, int number)
{
    SimInputRecord rec{0, 0, 0, 0, 0};
    // A failed Lookup leaves rec untouched. The zeros mean behaviour 0, so such an input gets a
    // lamp switched by clicks.
    if (doc)
        doc->m_RecordMap.Lookup(static_cast<UINT>(number), rec);
    return rec;
}

} // namespace

// ------------------------------------------------------------------ common

CIoBarDlg::~CIoBarDlg() { DeleteControls(); }

BOOL CIoBarDlg::Create(CWnd* parent, CDiagramViewBase* view)
{
    // Has to be set before the window is made, because creation runs OnInitDialog, whose Rebuild
    // collects from this view.
    m_pView = view;
    if (!CDialog::Create(m_nIDTemplate, parent))
        return FALSE;
    ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CIoBarDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CRect client;
    GetClientRect(&client);
    // The height the template gives becomes the height of one line. It is taken once, before the
    // bar grows to several lines, and before Rebuild, which places by it.
    m_nLineHeight = client.Height();
    Rebuild();
    return TRUE;
}

void CIoBarDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    PlaceControls(cx);
}

void CIoBarDlg::DeleteControls()
{
    // The items go first because they point into the controls. Each window is destroyed while its
    // object is still whole.
    m_items.clear();
    for (auto& c : m_controls)
        if (c->GetSafeHwnd())
            c->DestroyWindow();
    m_controls.clear();
    m_nFields = m_nButtons = 0;
}

void CIoBarDlg::Rebuild()
{
    // While this is set, change notices from the edits are not taken for typed values.
    m_bRebuilding = TRUE;
    DeleteControls();
    m_nLeft = 0;
    // The row starts at the right edge of this button, or at 0 when the dialog has none.
    if (CWnd* more = GetDlgItem(IDC_BAR_MORE)) {
        CRect r;
        more->GetWindowRect(&r);
        ScreenToClient(&r);
        m_nLeft = r.right;
    }
    std::vector<IoBarItem> items;
    if (m_pView && m_pView->GetZorelDoc())
        Collect(&items);
    // The list is complete before any control is made, since MakeControl stores its pointers in
    // the elements and Refresh searches them. Nothing may be added or removed afterwards without
    // another Rebuild.
    m_items = std::move(items);
    for (IoBarItem& item : m_items)
        MakeControl(item);
    for (IoBarItem& item : m_items)
        Refresh(item.block);
    m_bRebuilding = FALSE;
    CRect client;
    GetClientRect(&client);
    PlaceControls(client.Width());
    // The bar asks for the width of its new controls.
    if (CFrameWnd* frame = GetParentFrame())
        frame->RecalcLayout();
}

// The pointer is good only until the next Rebuild.
const IoBarItem* CIoBarDlg::FindItem(const CString& caption) const
{
    for (const IoBarItem& item : m_items)
        if (item.caption == caption)
            return &item;
    return nullptr;
}

IoBarItem* CIoBarDlg::ItemOf(HWND control)
{
    // A null handle matches nothing. Without that test, a command that comes from no control could
    // match an item whose window is missing.
    for (IoBarItem& item : m_items)
        if (control && item.control && item.control->GetSafeHwnd() == control)
            return &item;
    return nullptr;
}

IoBarItem* CIoBarDlg::ItemOfBlock(const CBlockObj* block)
{
    // An exact match is tried first. In ladder, any other element with the same connector number
    // then finds the item too, although the item stores just one of them.
    for (IoBarItem& item : m_items)
        if (item.block == block)
            return &item;
    // A ladder element is shown by its connector number.
    CZorelDoc* doc = m_pView ? m_pView->GetZorelDoc() : nullptr;
    if (block && IsLadder(doc))
        for (IoBarItem& item : m_items)
            if (item.number == block->m_nRefNumber)
                return &item;
    return nullptr;
}

// The controls are disabled when they are made, so a change of edit mode takes effect only with
// the next Rebuild.
BOOL CIoBarDlg::IsShowOnly() const
{
    return m_bInputs && m_pView && m_pView->GetEditMode() == EDIT_MODE_ONLINE_TEST;
}

CRect CIoBarDlg::NextRect(int cx) const
{
    // Places a new control as if everything stood on one line; PlaceControls wraps them
    // afterwards. With m_nLeft 20, two fields of 57 and one button, the next starts at 20 + 114 +
    // 27 = 161.
    const int left = m_nLeft + m_nFields * m_nFieldWidth + m_nButtons * kButtonWidth;
    return CRect(left, 0, left + cx, m_nLineHeight);
}

// Left to right after the "<<" button, a control that does not fit beside
// the ones before it starting the next line below, each whole.
std::vector<CRect> CIoBarDlg::ItemRects(int cx) const
{
    std::vector<CRect> rects;
    int left = m_nLeft, top = 0;
    for (const IoBarItem& item : m_items) {
        const int width = item.lamp ? kButtonWidth : m_nFieldWidth;
        // With m_nLeft 20, a width of 100 and fields of 57, the first takes 20 to 77; the second
        // would need 77 + 57 + 4 = 138 and starts the next line at 20. The first control of a line
        // stays there even when it is too wide, so no line is left empty.
        if (left > m_nLeft && left + width + kRightMargin > cx) {
            left = m_nLeft;
            top += m_nLineHeight;
        }
        rects.emplace_back(left, top, left + width, top + m_nLineHeight);
        left += width;
    }
    return rects;
}

CSize CIoBarDlg::GetContentSize(int cx) const
{
    // Never less than one line, even without items. The two wrapped fields of 57 in a width of 100
    // give 77 + 4 = 81 by two line heights.
    CSize size(m_nLeft + kRightMargin, m_nLineHeight);
    for (const CRect& r : ItemRects(cx))
        size = CSize(std::max<int>(size.cx, r.right + kRightMargin), std::max<int>(size.cy, r.bottom));
    return size;
}

void CIoBarDlg::PlaceControls(int cx)
{
    const std::vector<CRect> rects = ItemRects(cx);
    for (size_t i = 0; i < rects.size(); ++i) {
        IoBarItem& item = m_items[i];
        // The lamp flag is set only together with a control, so no null test is needed here,
        // unlike for fields.
        if (item.lamp) {
            item.control->MoveWindow(&rects[i]);
            continue;
        }
        const FieldRects field(rects[i]);
        if (item.label)
            item.label->MoveWindow(&field.label);
        if (item.control)
            item.control->MoveWindow(&field.edit);
    }
}

void CIoBarDlg::MakeLamp(IoBarItem& item, UINT id)
{
    auto button = std::make_unique<CImageButton>();
    const CRect r = NextRect(kButtonWidth);
    // On failure the item stays in the list without a control or lamp flag, takes no place in the
    // button count, and Refresh passes it over.
    if (!button->Create(item.caption, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, r, this, id))
        return;
    button->SetAlignment(CImageButton::ST_ALIGN_VERT);
    if (IsShowOnly())
        button->EnableWindow(FALSE);
    item.control = button.get();
    item.lamp = TRUE;
    m_controls.push_back(std::move(button));
    ++m_nButtons;
}

void CIoBarDlg::MakeValueField(IoBarItem& item, UINT id, int width, BOOL readOnly)
{
    const FieldRects field(NextRect(width));
    auto label = std::make_unique<CStatic>();
    if (label->Create(item.caption, WS_CHILD | WS_VISIBLE | SS_CENTER, field.label, this))
        item.label = label.get();
    // The object is kept even when its window could not be made; the item then holds no pointer to
    // it. The field is counted in either case, so the next one does not move into its place.
    m_controls.push_back(std::move(label));
    auto edit = std::make_unique<CIntegerEdit>(5);
    if (edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_RIGHT | ES_AUTOHSCROLL, field.edit, this, id)) {
        edit->SetNegativeAllowed(true);
        edit->ChangeFlags(NF_AUTO_DECIMAL_POINT, 0);
        if (readOnly)
            edit->SetReadOnly(TRUE);
        if (IsShowOnly())
            edit->EnableWindow(FALSE);
        item.control = edit.get();
    }
    m_controls.push_back(std::move(edit));
    ++m_nFields;
}

void CIoBarDlg::SetLamp(IoBarItem& item, BOOL on)
{
    auto* button = static_cast<CImageButton*>(item.control);
    const int icon = on ? IDI_LAMP_ON : IDI_LAMP_OFF;
    // The icon is the only record of what the lamp shows. An unchanged state returns early and
    // saves a repaint.
    if (!button || button->GetIconId() == icon)
        return;
    button->SetIconId(icon);
    button->SetIcons(icon);
    Invalidate();
}

void CIoBarDlg::SetValueText(IoBarItem& item, int value)
{
    auto* edit = static_cast<CIntegerEdit*>(item.control);
    const CString text = CString::Formatted(u"%d", value);
    // Leaving equal text alone also spares the caret while the user is typing.
    if (!edit || edit->GetText() == text)
        return;
    // The program's own change: no value entry.
    const BOOL rebuilding = m_bRebuilding;
    m_bRebuilding = TRUE;
    edit->SetText(text);
    // Restored rather than cleared, because Rebuild reaches this through Refresh and needs the
    // flag until all its items are done.
    m_bRebuilding = rebuilding;
    Invalidate();
}

// ------------------------------------------------------------------ inputs

CInputBarDlg::CInputBarDlg() : CIoBarDlg(IDD_INPUT_BAR)
{
    m_nFieldWidth = kInputFieldWidth;
    m_bInputs = TRUE;
}

// The order of these calls is the order on the bar: analog inputs, function keys, then inputs.
void CInputBarDlg::Collect(std::vector<IoBarItem>* items)
{
    CZorelDoc* doc = m_pView->GetZorelDoc();
    const CRuntimeClass* contacts[] = {RUNTIME_CLASS(CBlockMake)};
    AddRange(doc, items, kAnalogInputFirst, kBarAnalogInputLast, u"AI", {RUNTIME_CLASS(CBlockAnalogIn)},
             {RUNTIME_CLASS(CBlockAContact)});
    AddRange(doc, items, kFunctionKeyFirst, kFunctionKeyLast, u"F", {RUNTIME_CLASS(CBlockFKey)}, {contacts[0]});
    AddRange(doc, items, kInputFirst, kBarInputLast, u"I", {RUNTIME_CLASS(CBlockIn)}, {contacts[0]});
}

// Behaviour 3 gives a value field, 1 and 2 a push button that acts while held, and any other value
// a switch that changes with each click.
int CInputBarDlg::BehaviourOf(const IoBarItem& item) const
{
    CZorelDoc* doc = m_pView ? m_pView->GetZorelDoc() : nullptr;
    if (IsLadder(doc))
        return RecordOf(doc, item.number).nBehaviour;
    return item.block->m_nPar[kParSimBehaviour];
}

void CInputBarDlg::MakeControl(IoBarItem& item)
{
    if (IsAnalogItem(item))
        MakeValueField(item, IDC_BAR_ANALOG_INPUT, kInputFieldWidth, FALSE);
    else if (BehaviourOf(item) == 3)
        MakeValueField(item, item.number >= kFunctionKeyFirst ? IDC_BAR_FKEY : IDC_BAR_INPUT, kInputFieldWidth, FALSE);
    else
        MakeLamp(item, item.number >= kFunctionKeyFirst ? IDC_BAR_FKEY : IDC_BAR_INPUT);
}

BOOL CInputBarDlg::IsOn(const IoBarItem& item) const
{
    CZorelDoc* doc = m_pView ? m_pView->GetZorelDoc() : nullptr;
    if (!IsLadder(doc))
        return item.block->Q() != 0;
    const BOOL closed = item.block->m_nContactState != 0;
    // A break contact is open while its input is on, so a closed one means off.
    return item.block->IsKindOf(RUNTIME_CLASS(CBlockBreak)) ? !closed : closed;
}

void CInputBarDlg::Refresh(CBlockObj* block)
{
    IoBarItem* item = ItemOfBlock(block);
    if (!item || !item->control)
        return;
    if (item->lamp) {
        SetLamp(*item, IsOn(*item));
        return;
    }
    CZorelDoc* doc = m_pView->GetZorelDoc();
    SetValueText(*item, IsLadder(doc) ? RecordOf(doc, item->number).nValue : item->block->m_nSimValue);
}

// Prefers a make contact wherever it stands in the list and falls back to the first break contact.
// Null when the number has neither.
CBlockObj* CInputBarDlg::ContactOf(int number) const
{
    CZorelDoc* doc = m_pView->GetZorelDoc();
    for (CObject* o : doc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        if (b->m_nRefNumber == number && b->IsKindOf(RUNTIME_CLASS(CBlockMake)) && !b->IsKindOf(RUNTIME_CLASS(CBlockBreak)))
            return b;
    }
    return ElementFor(doc, number, {RUNTIME_CLASS(CBlockBreak)});
}

void CInputBarDlg::SetInput(IoBarItem& item, BOOL on)
{
    CZorelDoc* doc = m_pView->GetZorelDoc();
    if (IsLadder(doc)) {
        CBlockObj* contact = ContactOf(item.number);
        if (!contact)
            return;
        contact->m_nDisplayState = 4;
        // The make contact is closed while the input is on, the break contact open.
        const int closed = contact->IsKindOf(RUNTIME_CLASS(CBlockBreak)) ? !on : on;
        // ToggleContactGroup flips the state, so it is called only when the contact is not yet as
        // wanted. Switching on an input with a closed break contact gives closed = 0 against a
        // state of 1 and toggles; doing it again changes nothing.
        if ((contact->m_nContactState != 0) != (closed != 0))
            m_pView->ToggleContactGroup(contact, item.number, contact->m_nType);
    } else {
        CBlockObj* b = item.block;
        b->m_nDisplayState = 4;
        // The output, the stored pin value and the change mark are set together, so that they
        // agree about the new level.
        b->Q() = on ? 1 : 0;
        b->m_nPinValue[0] = b->Q();
        b->m_bPinChanged[BLOCK_FIRST_OUTPUT] = 1;
    }
    SetLamp(item, on);
    m_pView->InvalidateDiagram();
}

// Turns the input to the opposite of what its lamp shows. For ladder it flips the contact group
// without comparing states, unlike SetInput, which aims at a given state.
void CInputBarDlg::OnSwitch(IoBarItem& item)
{
    auto* button = static_cast<CImageButton*>(item.control);
    const BOOL turnOn = button->GetIconId() != IDI_LAMP_ON;
    CZorelDoc* doc = m_pView->GetZorelDoc();
    if (IsLadder(doc)) {
        CBlockObj* contact = ContactOf(item.number);
        if (!contact)
            return;
        contact->m_nDisplayState = 4;
        m_pView->ToggleContactGroup(contact, item.number, contact->m_nType);
        SetLamp(item, turnOn);
        m_pView->InvalidateDiagram();
        return;
    }
    SetInput(item, turnOn);
}

void CInputBarDlg::OnValueEntry(IoBarItem& item)
{
    auto* edit = static_cast<CIntegerEdit*>(item.control);
    const int value = edit->GetInt();
    CZorelDoc* doc = m_pView->GetZorelDoc();
    CBlockObj* b = item.block;
    if (!IsLadder(doc)) {
        if (value == b->m_nSimValue)
            return;
        b->m_nSimValue = value;
        // Besides the simulation value, a function key keeps its number in m_nWorkA and the other
        // inputs in m_nWorkC.
        if (b->IsKindOf(RUNTIME_CLASS(CBlockFKey)))
            b->m_nWorkA = value;
        else
            b->m_nWorkC = value;
        m_pView->SyncInputSimSettings(b);
        return;
    }
    SimInputRecord rec = RecordOf(doc, item.number);
    if (rec.nValue == value)
        return;
    if (b->IsKindOf(RUNTIME_CLASS(CBlockAContact)) ||
        (b->IsKindOf(RUNTIME_CLASS(CBlockMake)) && !b->IsKindOf(RUNTIME_CLASS(CBlockBreak)))) {
        b->m_nWorkA = value;
        rec.nValue = value;
        // The record is a copy, so the new value counts only once it is written back to the map. A
        // break contact leaves both untouched.
        doc->m_RecordMap.SetAt(static_cast<UINT>(item.number), rec);
    }
    // With limits of 0 and 100, an entry of 150 is stored first and then handed to the view.
    if (rec.nValue < rec.nMin || rec.nValue > rec.nMax)
        m_pView->SyncInputSimSettings(b);
}

BOOL CInputBarDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    IoBarItem* item = ItemOf(reinterpret_cast<HWND>(lParam));
    if (item && m_pView && m_pView->GetZorelDoc()) {
        if (code == BN_CLICKED && item->lamp && (id == IDC_BAR_INPUT || id == IDC_BAR_FKEY)) {
            OnSwitch(*item);
            return TRUE;
        }
        // The focus test lets through only changes in the field the user is in; m_bRebuilding
        // shuts out the text the program itself sets there.
        if (code == EN_CHANGE && !item->lamp && !m_bRebuilding && CWnd::GetFocus() == item->control) {
            OnValueEntry(*item);
            return TRUE;
        }
    }
    return CIoBarDlg::OnCommand(wParam, lParam);
}

BOOL CInputBarDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_LBUTTONUP) {
        IoBarItem* item = ItemOf(pMsg->hwnd);
        if (item && item->lamp && m_pView && m_pView->GetZorelDoc() && item->control->IsWindowEnabled()) {
            const int behaviour = BehaviourOf(*item);
            if (behaviour == 1 || behaviour == 2) {
                const BOOL down = pMsg->message == WM_LBUTTONDOWN;
                // Behaviour 1 is on while the button is held, behaviour 2 is off while it is held.
                // The message is swallowed, so the button reports no click that would make
                // OnSwitch change the input a second time.
                SetInput(*item, behaviour == 1 ? down : !down);
                return TRUE;
            }
        }
    }
    return CIoBarDlg::PreTranslateMessage(pMsg);
}

// ------------------------------------------------------------------ outputs

COutputBarDlg::COutputBarDlg() : CIoBarDlg(IDD_OUTPUT_BAR) { m_nFieldWidth = kOutputFieldWidth; }

void COutputBarDlg::Collect(std::vector<IoBarItem>* items)
{
    CZorelDoc* doc = m_pView->GetZorelDoc();
    AddRange(doc, items, kAnalogOutputFirst, kBarAnalogOutputLast, u"AQ", {RUNTIME_CLASS(CBlockAnalogOut)},
             {RUNTIME_CLASS(CBlockAOutLAD)});
    // In ladder either kind of coil can stand for the output; the first in the document's list
    // with that number is shown.
    AddRange(doc, items, kOutputFirst, kBarOutputLast, u"Q", {RUNTIME_CLASS(CBlockOut)},
             {RUNTIME_CLASS(CBlockRelayCoil), RUNTIME_CLASS(CBlockInvOut)});
}

void COutputBarDlg::MakeControl(IoBarItem& item)
{
    if (IsAnalogItem(item))
        MakeValueField(item, IDC_BAR_ANALOG_OUTPUT, kOutputFieldWidth, TRUE);
    else
        MakeLamp(item, IDC_BAR_OUTPUT);
}

void COutputBarDlg::Refresh(CBlockObj* block)
{
    IoBarItem* item = ItemOfBlock(block);
    if (!item || !item->control)
        return;
    // Reads the item's own block, not the one passed in: in ladder that may be another element
    // with the same number. Only a value of exactly 1 lights the lamp.
    if (item->lamp)
        SetLamp(*item, item->block->Q() == 1);
    else
        SetValueText(*item, item->block->m_nAnalogValue);
}

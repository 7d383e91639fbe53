/*
 * Edits how an input block behaves in simulation, with its value and range. The block type, set
 * before the page opens, picks the layout: digital types get four radios and value controls that
 * behaviour 3 enables, while analog types get the value group alone, moved up into the radios'
 * place. Clicks write m_nBehaviour and m_bAutoRange at once and then call ApplyEnabling; the
 * numbers in the edits reach their members through DoDataExchange. The change handlers wait for
 * m_bInitialised, since notifications can arrive while the dialog is still being filled.
 */
#include "simulation/simpage.h"

#include "app/appglobals.h"
#include "document/zoreldoc.h"
#include "editor/viewbase.h"
#include "simulation/simulation_ids.h"

#include "platform/ui/ddx.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CSimulation, CPropertyPage)

BEGIN_MESSAGE_MAP(CSimulation, CPropertyPage)
    ON_COMMAND_RANGE(IDC_SIM_SWITCH, IDC_SIM_SWITCH, &CSimulation::OnBehaviour)
    ON_COMMAND_RANGE(IDC_SIM_MAKE, IDC_SIM_MAKE, &CSimulation::OnBehaviour)
    ON_COMMAND_RANGE(IDC_SIM_BREAK, IDC_SIM_BREAK, &CSimulation::OnBehaviour)
    ON_COMMAND_RANGE(IDC_SIM_FREQUENCY, IDC_SIM_FREQUENCY, &CSimulation::OnBehaviour)
    ON_BN_CLICKED(IDC_SIM_AUTO_RANGE, &CSimulation::OnAutoRange)
    ON_EN_CHANGE(IDC_SIM_VALUE, &CSimulation::OnValueChange)
    ON_EN_CHANGE(IDC_SIM_MIN, &CSimulation::OnRangeChange)
    ON_EN_CHANGE(IDC_SIM_MAX, &CSimulation::OnRangeChange)
END_MESSAGE_MAP()

namespace {

// Applied with both signs, so an analog value runs from -32767 to 32767 and -32768 is out of
// range.
constexpr int kAnalogLimit = 32767;
constexpr int kDigitalLimit = 9999;
constexpr UINT kRadios[4] = {IDC_SIM_SWITCH, IDC_SIM_MAKE, IDC_SIM_BREAK, IDC_SIM_FREQUENCY};
// The value group, moved into the radios' place for analog blocks.
constexpr UINT kValueGroup[] = {IDC_SIM_AUTO_RANGE, IDC_SIM_VALUE_LABEL, IDC_SIM_VALUE, IDC_SIM_VALUE_SPIN,
                                IDC_SIM_MIN_LABEL,  IDC_SIM_MIN,         IDC_SIM_MIN_SPIN, IDC_SIM_MAX_LABEL,
                                IDC_SIM_MAX,        IDC_SIM_MAX_SPIN};
constexpr int kRadioSpace = 60;

CString Between(int lo, int hi) { return CString::Formatted(u"Number between %d and %d", lo, hi); }

} // namespace

CSimulation::CSimulation() : CPropertyPage(IDD_SIM_PAGE) {}

bool CSimulation::IsDigitalType(int type)
{
    return type == kInputType || type == kCursorKeyType || type == kFunctionKeyType || type == kMakeContactType ||
           type == kBreakContactType;
}
bool CSimulation::IsAnalogType(int type) { return type == kAnalogInputType || type == kAnalogContactType; }

// The radios have no entry here: ApplyEnabling checks them from m_nBehaviour and OnBehaviour
// writes it back. The three edits are attached first because the change handlers and HintOf read
// numbers through those objects.
void CSimulation::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_SIM_VALUE, m_editValue);
    DDX_Control(pDX, IDC_SIM_MIN, m_editMin);
    DDX_Control(pDX, IDC_SIM_MAX, m_editMax);
    DDX_Check(pDX, IDC_SIM_AUTO_RANGE, m_bAutoRange);
    DDX_Text(pDX, IDC_SIM_VALUE, m_nValue);
    DDX_Text(pDX, IDC_SIM_MIN, m_nMin);
    DDX_Text(pDX, IDC_SIM_MAX, m_nMax);
}

BOOL CSimulation::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    const bool analog = IsAnalogType(m_nType);
    const int limit = analog ? kAnalogLimit : kDigitalLimit;
    if (IsDigitalType(m_nType) || analog) {
        // Analog spins run from -32767 to 32767, digital ones from 0 to 9999; other block types
        // keep the spins' own range.
        for (UINT spin : {IDC_SIM_VALUE_SPIN, IDC_SIM_MIN_SPIN, IDC_SIM_MAX_SPIN})
            if (auto* s = static_cast<CSpinButtonCtrl*>(GetDlgItem(spin)))
                s->SetRange32(analog ? -limit : 0, limit);
    }
    if (analog) {
        for (UINT id : kRadios)
            GetDlgItem(id)->ShowWindow(SW_HIDE);
        if (CWnd* group = GetDlgItem(0xFFFF))
            group->ShowWindow(SW_HIDE);
        for (UINT id : kValueGroup) {
            CWnd* w = GetDlgItem(id);
            CRect r;
            // GetWindowRect answers in screen coordinates but MoveWindow wants the page's client
            // coordinates, hence the conversion before the shift.
            w->GetWindowRect(&r);
            ScreenToClient(&r);
            r.OffsetRect(0, -kRadioSpace);
            w->MoveWindow(&r);
        }
    }
    for (CIntegerEdit* edit : {&m_editValue, &m_editMin, &m_editMax}) {
        edit->SetWholeDigits(analog ? 5 : -4);
        edit->SetNegativeAllowed(analog);
    }
    // Set only after the edits are filled and configured. Earlier, OnValueChange and OnRangeChange
    // would mark the page modified without any input from the user.
    m_bInitialised = TRUE;
    ApplyEnabling();
    // The callback text makes the tooltip ask for its hint when it is needed, so the hint can
    // follow a range that is still being typed.
    if (m_tip.Create(this))
        for (CIntegerEdit* edit : {&m_editValue, &m_editMin, &m_editMax})
            m_tip.AddTool(edit, LPSTR_TEXTCALLBACK);
    if (g_nLanguage == 1) {
        const std::pair<UINT, const char16_t*> captions[] = {
            {IDC_SIM_SWITCH, u"Switch"},
            {IDC_SIM_MAKE, u"Momentary PushButton(make)"},
            {IDC_SIM_BREAK, u"Momentary PushButton(break)"},
            {IDC_SIM_FREQUENCY, u"Frequency"},
            {IDC_SIM_AUTO_RANGE, u"Automatic Range Of Values"},
            {IDC_SIM_VALUE_LABEL, u"Current Value"},
            {IDC_SIM_MIN_LABEL, u"Minimum Value"},
            {IDC_SIM_MAX_LABEL, u"Maximum Value"},
        };
        for (const auto& [id, english] : captions)
            SetDlgItemText(id, ChineseTextOr(static_cast<WORD>(id), english));
    }
    return TRUE;
}

// The range controls need behaviour 3 and automatic range off: 3 with m_bAutoRange 0 enables them,
// 3 with 1 does not. This holds for analog types too, whose radios are hidden, so their
// m_nBehaviour stays as it was set before the page opened.
void CSimulation::ApplyEnabling()
{
    if (!m_bInitialised)
        return;
    const bool analog = IsAnalogType(m_nType);
    const bool frequency = m_nBehaviour == 3;
    if (IsDigitalType(m_nType)) {
        for (int k = 0; k < 4; ++k)
            CheckDlgButton(kRadios[k], m_nBehaviour == k ? BST_CHECKED : BST_UNCHECKED);
        for (UINT id : {IDC_SIM_VALUE_LABEL, IDC_SIM_VALUE, IDC_SIM_VALUE_SPIN, IDC_SIM_AUTO_RANGE})
            GetDlgItem(id)->EnableWindow(frequency);
    } else if (!analog) {
        return;
    }
    const BOOL range = frequency && !m_bAutoRange;
    for (UINT id : {IDC_SIM_MIN_LABEL, IDC_SIM_MIN, IDC_SIM_MIN_SPIN, IDC_SIM_MAX_LABEL, IDC_SIM_MAX, IDC_SIM_MAX_SPIN})
        GetDlgItem(id)->EnableWindow(range);
}

CString CSimulation::HintOf(UINT id)
{
    if (id == IDC_SIM_VALUE) {
        // Reads the limits as they stand in the edits, or the members while the edits have no
        // window. Limits entered the wrong way round are put in order: minimum 500 and maximum 20
        // give "Number between 20 and 500".
        const int a = m_editMin.GetSafeHwnd() ? m_editMin.GetInt() : m_nMin;
        const int b = m_editMax.GetSafeHwnd() ? m_editMax.GetInt() : m_nMax;
        return Between(std::min(a, b), std::max(a, b));
    }
    if (!IsAnalogType(m_nType))
        return Between(0, kDigitalLimit);
    // These bounds stand when the view, its document or the block cannot be found; otherwise
    // GetAnalogInputRange receives them and may replace them.
    int upper = kAnalogLimit, lower = -kAnalogLimit;
    auto* view = dynamic_cast<CDiagramViewBase*>(GetActiveBlockView());
    CZorelDoc* doc = view ? view->GetZorelDoc() : nullptr;
    if (CBlockObj* block = doc ? doc->GetBlockByNumber(m_nNumber) : nullptr)
        view->GetAnalogInputRange(block, &upper, &lower);
    return Between(lower, upper);
}

BOOL CSimulation::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
    if (info && info->hdr.code == TTN_NEEDTEXTW) {
        // The tooltip gets a bare pointer, so the text is kept in a member that outlives this
        // handler.
        m_strHint = HintOf(static_cast<UINT>(info->hdr.idFrom));
        info->lpszText = m_strHint.GetString();
        return TRUE;
    }
    return CPropertyPage::OnNotify(wParam, lParam, pResult);
}

void CSimulation::OnBehaviour(UINT id)
{
    SetModified();
    // The position in kRadios is the behaviour number, so the order of that array must match the
    // values of m_nBehaviour; IDC_SIM_BREAK, for example, gives 2.
    for (int k = 0; k < 4; ++k)
        if (kRadios[k] == id)
            m_nBehaviour = k;
    ApplyEnabling();
}

void CSimulation::OnAutoRange()
{
    SetModified();
    m_bAutoRange = IsDlgButtonChecked(IDC_SIM_AUTO_RANGE) ? 1 : 0;
    ApplyEnabling();
}

// Works for kAnalogInputType only, not for analog contacts. Typing 40000 turns into 32767. Text is
// written only for a number out of range, so a change notification raised by the rewrite finds
// nothing more to correct.
void CSimulation::ClampAnalogEdit(CIntegerEdit& edit)
{
    if (m_nType != kAnalogInputType)
        return;
    const int v = edit.GetInt();
    if (v > kAnalogLimit || v < -kAnalogLimit)
        edit.SetText(CString::Formatted(u"%d", std::clamp(v, -kAnalogLimit, kAnalogLimit)));
}

void CSimulation::OnValueChange()
{
    if (!m_bInitialised)
        return;
    ClampAnalogEdit(m_editValue);
    // The flag is set here but not taken back: going from 5 to 7 and again to 5 leaves it at 1.
    if (m_editValue.GetInt() != m_nValue)
        m_bValueChanged = 1;
    SetModified();
}

void CSimulation::OnRangeChange()
{
    if (!m_bInitialised)
        return;
    ClampAnalogEdit(m_editMin);
    ClampAnalogEdit(m_editMax);
    SetModified();
}

void CSimulation::OnOK()
{
    m_bValueChanged = 0;
    CPropertyPage::OnOK();
}

BOOL CSimulation::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip sees the mouse only through messages relayed here, before normal dispatch; the
    // check covers a tooltip whose creation failed.
    if (m_tip.GetSafeHwnd())
        m_tip.RelayEvent(pMsg);
    return CPropertyPage::PreTranslateMessage(pMsg);
}

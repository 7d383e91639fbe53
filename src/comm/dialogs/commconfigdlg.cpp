/*
 * Turns the link members into lists, address fields and a radio choice, and turns the user's
 * choice back into them. While the dialog is open, the handlers write mode, port, list positions
 * and framing straight into the members. OnOK copies the link values, completes the copy with
 * TakeControls, checks it and puts it back in one step. Because the handlers have already written
 * by then, the members are the user's choice only after IDOK, not after a cancel.
 */
#include "comm/dialogs/commconfigdlg.h"

#include "app/appglobals.h"
#include "comm/comports.h"
#include "platform/stringtable.h"
#include "platform/ui/ddx.h"
#include "resources/link_ids.h"

#include <string>

namespace {

// m_nBaudIndex and m_nIoBaudIndex are positions in this table, and TakeControls turns a position
// back into a rate, so the lists must keep this order: 2 is 9600.
const char16_t* const kBauds[] = {u"2400",  u"4800",  u"9600",   u"14400",  u"19200",  u"28800",
                                  u"38400", u"57600", u"115200", u"230400", u"460800", u"921600"};
const char16_t* const kParityNames[] = {u"None", u"Odd", u"Even"};

// Gathers the digits and skips everything else: "COM12" gives 12, a text without digits 0. The
// loop ends once n reaches 100000, which keeps the result at 999999 or less and the int from
// overflowing.
int NumberIn(const CString& text)
{
    int n = 0;
    for (int i = 0; i < text.GetLength() && n < 100000; ++i)
        if (text[i] >= u'0' && text[i] <= u'9')
            n = n * 10 + (text[i] - u'0');
    return n;
}

// The position of the first of the texts found in s (-1 when none), by where it stands.
int FirstOf(const CString& s, std::initializer_list<const char16_t*> texts)
{
    int best = -1, bestAt = s.GetLength() + 1;
    int index = 0;
    for (const char16_t* t : texts) {
        const int at = s.Find(t);
        if (at >= 0 && at < bestAt) {
            best = index;
            bestAt = at;
        }
        ++index;
    }
    return best;
}

// The three address controls, the top of their first field and their value.
const struct {
    UINT id;
    int top;
    DWORD CommLinkValues::*value;
} kAddresses[] = {{IDC_LINK_IP, 223, &CommLinkValues::m_dwIpAddress},
                  {IDC_LINK_MASK, 255, &CommLinkValues::m_dwSubnetMask},
                  {IDC_LINK_GATEWAY, 223, &CommLinkValues::m_dwGateway}};

CString DetectText() { return ChineseTextOr(static_cast<WORD>(IDC_LINK_DETECT), u"Automatic Detection"); }

} // namespace

IMPLEMENT_DYNAMIC(CCommConfigDlg, CDialog)

BEGIN_MESSAGE_MAP(CCommConfigDlg, CDialog)
    ON_BN_CLICKED(IDC_LINK_COM_RADIO, &CCommConfigDlg::OnComPortRadio)
    ON_BN_CLICKED(IDC_LINK_ETHERNET_RADIO, &CCommConfigDlg::OnEthernetRadio)
    ON_CBN_SELCHANGE(IDC_LINK_PORT_LIST, &CCommConfigDlg::OnSelectPort)
    ON_CBN_SELCHANGE(IDC_LINK_IO_BAUD, &CCommConfigDlg::OnSelectIoBaud)
    ON_CBN_SELCHANGE(IDC_LINK_BAUD, &CCommConfigDlg::OnSelectBaud)
    ON_CBN_SELCHANGE(IDC_LINK_FRAMING, &CCommConfigDlg::OnSelectFraming)
    ON_EN_CHANGE(IDC_LINK_DEVID, &CCommConfigDlg::OnChangeDeviceId)
    ON_EN_CHANGE(IDC_LINK_TIMEOUT, &CCommConfigDlg::OnChangeTimeout)
    ON_BN_CLICKED(IDC_LINK_DETECT, &CCommConfigDlg::OnAutomaticDetection)
    ON_BN_CLICKED(IDC_LINK_CONNECT, &CCommConfigDlg::OnOK)
    ON_BN_CLICKED(IDC_LINK_CANCEL, &CCommConfigDlg::OnCancelButton)
END_MESSAGE_MAP()

CCommConfigDlg::CCommConfigDlg(CWnd* pParentWnd) : CDialog(IDD_LINK_COMM_CONFIG, pParentWnd) {}

// Exchanges only the external I/O module's two fields. Their limits hold in the module link form
// too, where the fields are hidden but still read, so the caller's values must lie within them or
// OnOK returns without closing.
void CCommConfigDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_LINK_TIMEOUT, m_nIoReplyTimeout);
    DDV_MinMaxInt(pDX, m_nIoReplyTimeout, 200, 65535);
    DDX_Text(pDX, IDC_LINK_DEVID, m_nIoDeviceId);
    DDV_MinMaxInt(pDX, m_nIoDeviceId, 0, 255);
}

BOOL CCommConfigDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (g_nLanguage == 1) {
        SetWindowText(ChineseTextOr(static_cast<WORD>(IDD_LINK_COMM_CONFIG), u"Communication Configuration"));
        for (UINT id : {IDC_LINK_PORT_GROUP, IDC_LINK_DETECT, IDC_LINK_CONNECT}) {
            CString english;
            GetDlgItemText(static_cast<int>(id), english);
            SetDlgItemText(static_cast<int>(id), ChineseTextOr(static_cast<WORD>(id), english));
        }
        SetDlgItemText(IDC_LINK_CANCEL, ChineseTextOr(IDCANCEL, u"Cancel"));
        SetDlgItemText(IDHELP, ChineseTextOr(IDHELP, u"Help"));
    }

    // The ports: listed without opening them (opening raises DTR, which resets some adapters).
    auto* ports = dynamic_cast<CComboBox*>(GetDlgItem(IDC_LINK_PORT_LIST));
    int select = 0;
    for (int com : ListComPorts(m_comBindings, m_strSysRoot)) {
        CString name;
        name.Format(u"COM%d", com);
        const int at = ports->AddString(name);
        if (com == m_nComPort)
            select = at;
    }
    if (ports->GetCount() > 0)
        ports->SetCurSel(select);

    auto* ioBaud = dynamic_cast<CComboBox*>(GetDlgItem(IDC_LINK_IO_BAUD));
    if (m_nIoBaudIndex == -1) {
        for (UINT id : {IDC_LINK_IO_BAUD, IDC_LINK_DEVID, IDC_LINK_DEVID_LABEL, IDC_LINK_TIMEOUT_LABEL, IDC_LINK_TIMEOUT,
                        IDC_LINK_MS_LABEL})
            GetDlgItem(static_cast<int>(id))->ShowWindow(SW_HIDE);
    } else {
        for (const char16_t* b : kBauds)
            ioBaud->AddString(CString(b) + u" Baud");
        ioBaud->SetCurSel(m_nIoBaudIndex);
    }

    for (const auto& a : kAddresses) {
        auto* ctl = dynamic_cast<CIPAddressCtrl*>(GetDlgItem(static_cast<int>(a.id)));
        // Only the first of the four fields is narrowed, to 1-223 for address and gateway and
        // 1-255 for the mask. OnOK tests the same limits.
        ctl->SetFieldRange(0, 1, static_cast<BYTE>(a.top));
        ctl->SetAddress(this->*a.value);
    }

    auto* bauds = dynamic_cast<CComboBox*>(GetDlgItem(IDC_LINK_BAUD));
    for (const char16_t* b : kBauds)
        bauds->AddString(b);
    if (bauds->SetCurSel(m_nBaudIndex) == CB_ERR)
        bauds->SetCurSel(2);

    auto* framing = dynamic_cast<CComboBox*>(GetDlgItem(IDC_LINK_FRAMING));
    for (const char16_t* entry : {u"None,8,1", u"None,8,2", u"Odd,8,1", u"Odd,8,2", u"Even,8,1", u"Even,8,2"})
        framing->AddString(entry);
    // The entry is found by a text built from parity, data bits and stop bits, not by m_nFraming:
    // 2, 1, 1 gives "Even,8,2", position 5. A parity outside 0-2 reads as None, and a text the
    // list lacks, such as one with 7 data bits, selects "None,8,1".
    CString current;
    current.Format(u"%s,%s,%s", kParityNames[m_nParity >= 0 && m_nParity <= 2 ? m_nParity : 0],
                   m_bEightDataBits ? u"8" : u"7", m_bTwoStopBits ? u"2" : u"1");
    const int at = framing->FindStringExact(-1, current);
    framing->SetCurSel(at == CB_ERR ? 0 : at);

    const BOOL ethernet = m_nLinkMode == 1 && !m_bComOnly;
    CheckRadioButton(IDC_LINK_COM_RADIO, IDC_LINK_ETHERNET_RADIO,
                     ethernet ? IDC_LINK_ETHERNET_RADIO : IDC_LINK_COM_RADIO);
    EnableForMode(ethernet);
    // Taken last, once the lists have their selections: a fallback made above, such as the first
    // port in place of an unlisted one, is then part of m_opened and does not count as the user's
    // change.
    m_opened = *this;
    TakeControls(&m_opened);
    return TRUE;
}

void CCommConfigDlg::EnableForMode(BOOL ethernet)
{
    for (UINT id : {IDC_LINK_PORT_LIST, IDC_LINK_DETECT, IDC_LINK_BAUD, IDC_LINK_FRAMING})
        GetDlgItem(static_cast<int>(id))->EnableWindow(!ethernet);
    for (UINT id : {IDC_LINK_IP, IDC_LINK_MASK, IDC_LINK_GATEWAY})
        GetDlgItem(static_cast<int>(id))->EnableWindow(ethernet);
}

void CCommConfigDlg::OnComPortRadio()
{
    m_nLinkMode = 0;
    EnableForMode(FALSE);
}

void CCommConfigDlg::OnEthernetRadio()
{
    m_nLinkMode = 1;
    EnableForMode(TRUE);
}

// Reads the number from the entry's text, since the position in the list says nothing about it.
int CCommConfigDlg::SelectedPort() const
{
    auto* ports = dynamic_cast<CComboBox*>(GetDlgItem(IDC_LINK_PORT_LIST));
    const int sel = ports->GetCurSel();
    if (sel < 0)
        return 0;
    CString text;
    ports->GetLBText(sel, text);
    return NumberIn(text);
}

void CCommConfigDlg::OnSelectPort() { m_nComPort = SelectedPort(); }

void CCommConfigDlg::OnSelectIoBaud()
{
    m_nIoBaudIndex = dynamic_cast<CComboBox*>(GetDlgItem(IDC_LINK_IO_BAUD))->GetCurSel();
}

void CCommConfigDlg::OnSelectBaud() { m_nBaudIndex = dynamic_cast<CComboBox*>(GetDlgItem(IDC_LINK_BAUD))->GetCurSel(); }

// Each list of texts stands in the order of its member's values, so the position FirstOf returns
// is the value itself: "Odd,8,2" gives parity 1, m_bEightDataBits 1, m_bTwoStopBits 1. A result of
// -1 keeps the old value.
void CCommConfigDlg::OnSelectFraming()
{
    auto* framing = dynamic_cast<CComboBox*>(GetDlgItem(IDC_LINK_FRAMING));
    const int sel = framing->GetCurSel();
    if (sel < 0)
        return;
    m_nFraming = sel;
    CString text;
    framing->GetLBText(sel, text);
    if (const int parity = FirstOf(text, {u"None", u"Odd", u"Even"}); parity >= 0)
        m_nParity = parity;
    if (const int bits = FirstOf(text, {u"7", u"8"}); bits >= 0)
        m_bEightDataBits = bits;
    if (const int stops = FirstOf(text, {u"1", u"2"}); stops >= 0)
        m_bTwoStopBits = stops;
}

// Runs on each change of the text, so half-typed numbers arrive here. The range is checked only
// when OnOK calls UpdateData.
void CCommConfigDlg::OnChangeDeviceId()
{
    CString text;
    GetDlgItemText(IDC_LINK_DEVID, text);
    m_nIoDeviceId = NumberIn(text);
}

void CCommConfigDlg::OnChangeTimeout()
{
    CString text;
    GetDlgItemText(IDC_LINK_TIMEOUT, text);
    m_nIoReplyTimeout = NumberIn(text);
}

// Waits for the probe inside this handler. The same hint serves for no port and for no answer; an
// answer brings no message.
void CCommConfigDlg::OnAutomaticDetection()
{
    const CString cableHint = AfxLookupString(IDS_LINK_CHECK_CABLE);
    const int port = SelectedPort();
    if (port <= 0) {
        AfxMessageBox(cableHint, MB_ICONQUESTION);
        return;
    }
    CWnd* button = GetDlgItem(IDC_LINK_DETECT);
    CString busy;
    busy.Format(u"COM%d", port);
    button->SetWindowText(busy);
    button->EnableWindow(FALSE);
    // Painted at once, because the probe holds up the message loop and the caption would otherwise
    // not show while it runs.
    button->UpdateWindow();
    const BOOL answered = m_probe ? m_probe(port) : FALSE;
    if (!answered)
        AfxMessageBox(cableHint, MB_ICONQUESTION);
    button->EnableWindow(TRUE);
    button->SetWindowText(DetectText());
}

// Overwrites only part of v, so the caller fills it first, as OnInitDialog and OnOK do with a copy
// of the dialog's values. In Modbus TCP mode v keeps its port and baud rate; the addresses are
// read in both modes.
void CCommConfigDlg::TakeControls(CommLinkValues* v) const
{
    if (m_bComOnly)
        v->m_nLinkMode = 0;
    if (v->m_nLinkMode == 0) {
        v->m_nComPort = SelectedPort();
        const int index = dynamic_cast<CComboBox*>(GetDlgItem(IDC_LINK_BAUD))->GetCurSel();
        // An empty baud selection is -1 and must not index kBauds. Without a port the old rate
        // stays as well.
        if (v->m_nComPort > 0 && index >= 0)
            v->m_nBaudRate = NumberIn(kBauds[index]);
    }
    for (const auto& a : kAddresses)
        dynamic_cast<CIPAddressCtrl*>(GetDlgItem(static_cast<int>(a.id)))->GetAddress(v->*a.value);
}

void CCommConfigDlg::OnOK()
{
    // The checks work on a copy, so a return below leaves the link members as they were.
    CommLinkValues chosen = *this;
    TakeControls(&chosen);
    if (chosen.m_nLinkMode == 0 && chosen.m_nComPort <= 0)
        AfxMessageBox(AfxLookupString(IDS_LINK_CHECK_CABLE), MB_ICONQUESTION);
    if (!UpdateData(TRUE))
        return;
    // The addresses are checked whichever link is chosen.
    for (const auto& a : kAddresses) {
        const int first = static_cast<int>(chosen.*a.value >> 24);
        if (first < 1 || first > a.top) {
            CString text;
            text.Format(u"%d is not a valid entry.Specify a value between 1 and %d", first, a.top);
            AfxMessageBox(text, MB_ICONSTOP);
            GetDlgItem(static_cast<int>(a.id))->SetFocus();
            return;
        }
    }
    // The cast limits the assignment to the link values, so m_opened remains as the state to
    // compare with.
    static_cast<CommLinkValues&>(*this) = chosen;
    EndDialog(IDOK);
}

void CCommConfigDlg::OnCancelButton() { EndDialog(IDCANCEL); }

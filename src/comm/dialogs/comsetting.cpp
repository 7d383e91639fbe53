/*
 * Edits one COM port's record of the document: LoadFromDocument copies it into members,
 * OnInitDialog builds the lists the machine series allows, and StoreToDocument writes the members
 * back. ApplyModelRule decides from the model which protocols, address and controls the port has.
 * ApplyProtocolRule then decides from the protocol which framings exist. The framing's text in
 * m_strFraming carries a choice from one framing list to the other, and TakeFraming splits it into
 * parity, data bits and stop bits.
 */
#include "comm/dialogs/comsetting.h"

#include "app/appglobals.h"
#include "app/settingsfile.h"
#include "comm/comports.h"
#include "comm/dialogs/netpagecommon.h"
#include "document/zoreldoc.h"
#include "platform/ui/app.h"
#include "platform/ui/ddx.h"
#include "resources/netprops_ids.h"

IMPLEMENT_DYNAMIC(CComSetting, CPropertyPage)

BEGIN_MESSAGE_MAP(CComSetting, CPropertyPage)
    ON_CBN_SELCHANGE(IDC_COM_MODEL, &CComSetting::OnModelChange)
    ON_CBN_SELCHANGE(IDC_COM_PROTOCOL, &CComSetting::OnProtocolChange)
    ON_CBN_CLOSEUP(IDC_COM_FRAMING, &CComSetting::OnFramingCloseUp)
    ON_EN_UPDATE(IDC_COM_DELAY, &CComSetting::OnDelayUpdate)
    ON_EN_UPDATE(IDC_COM_ADDRESS, &CComSetting::OnAddressUpdate)
    ON_CBN_CLOSEUP(IDC_COM_PC_PORT, &CComSetting::OnPcPortCloseUp)
END_MESSAGE_MAP()

namespace {

// The stored value is the position here, so 3 is 9600 and the order must stay. The first
// kOlderBauds entries, up to 115200 at position 9, are offered to every series, the last three
// from series 0x51 on.
constexpr const char16_t* kBauds[] = {u"1200",  u"2400",  u"4800",  u"9600",   u"14400",  u"19200", u"28800",
                                      u"38400", u"57600", u"115200", u"230400", u"460800", u"921600"};
constexpr int kOlderBauds = 10;
// The two lists give the same framing different positions: "Even,8,1" is 8 here and 4 in
// kBinaryFramings. A position therefore means something only together with the protocol.
constexpr const char16_t* kAsciiFramings[] = {u"None,8,1", u"None,8,2", u"Odd,7,1",  u"Odd,7,2",  u"Odd,8,1",
                                              u"Odd,8,2",  u"Even,7,1", u"Even,7,2", u"Even,8,1", u"Even,8,2"};
constexpr const char16_t* kBinaryFramings[] = {u"None,8,1", u"None,8,2", u"Odd,8,1",
                                               u"Odd,8,2",  u"Even,8,1", u"Even,8,2"};
constexpr int kProtocolUdc = 2;
constexpr int kModelSlave = 0, kModelMaster = 1, kModelAtp = 2;

// Every control the model rule shows or hides besides the model combo.
constexpr std::initializer_list<UINT> kPortControls = {
    IDC_COM_ADDRESS,  IDC_COM_ADDRESS_LABEL, IDC_COM_ADDRESS_NOTE, IDC_COM_PC_PORT,     IDC_COM_PC_PORT_NOTE,
    IDC_COM_PC_PORT_LABEL, IDC_COM_PROTOCOL, IDC_COM_PROTOCOL_LABEL, IDC_COM_BAUD,      IDC_COM_BAUD_LABEL,
    IDC_COM_BPS,      IDC_COM_FRAMING,       IDC_COM_FRAMING_LABEL, IDC_COM_TIMEOUT,    IDC_COM_TIMEOUT_LABEL,
    IDC_COM_TIMEOUT_MS, IDC_COM_DELAY,       IDC_COM_DELAY_LABEL,   IDC_COM_DELAY_MS,   IDC_COM_ORDER,
    IDC_COM_ORDER_LABEL};

std::vector<CString> ListPcPorts()
{
    std::vector<CString> names;
    for (int com : ListComPorts(CComSetting::LoadComPortBindings()))
        names.push_back(CString::Formatted(u"COM%d", com));
    return names;
}

} // namespace

std::function<std::vector<CString>()> CComSetting::s_listPcPorts = &ListPcPorts;

std::map<int, CString> CComSetting::LoadComPortBindings()
{
    // The same "COMn=<device>" lines the module link reads, so both lists agree.
    return ReadModuleLinkSetting(GetSettingsFilePath()).comBindings;
}

// The series is the high byte of the machine type, taken from the current machine until
// LoadFromDocument puts the document's in its place.
CComSetting::CComSetting(int port)
    : CPropertyPage(IDD_PROG_COM), m_nPort(port), m_nSeries(g_wCurrentMachineType >> 8)
{
    m_psp.dwFlags |= PSP_HASHELP | PSP_USETITLE;
    m_strCaption = CString::Formatted(u"COM%d", port);
}

// Must run before the page's window is created, since OnInitDialog fills and selects from these
// members. The slot numbers match those in StoreToDocument, and both have to change together.
void CComSetting::LoadFromDocument(const CZorelDoc& doc)
{
    m_nSeries = doc.m_Machine.MachineType >> 8;
    const CommPortRecord& r = doc.m_ComPorts[m_nPort];
    m_nModel = r.nValues[0];
    m_nProtocol = r.nValues[1];
    m_nDeviceId = r.nValues[2];
    m_nBaudIndex = r.nValues[3];
    m_nFraming = r.nValues[4];
    m_nParity = r.nValues[5];
    m_bEightDataBits = r.nValues[6];
    m_bTwoStopBits = r.nValues[7];
    m_nTimeout = r.nValues[8];
    m_nPollDelay = r.nValues[9];
    m_nRegisterOrder = r.nValues[10];
    m_strPcPort = r.strPort;
}

// Writes the members, not the controls, so the page's data must have been exchanged before. A
// series below 0x51 gets position 3 for a newer rate: 11 (460800) is stored as 9600.
void CComSetting::StoreToDocument(CZorelDoc& doc)
{
    CommPortRecord& r = doc.m_ComPorts[m_nPort];
    r.nValues[0] = m_nModel;
    r.nValues[1] = m_nProtocol;
    r.nValues[2] = m_nDeviceId;
    // The older series know the first ten rates only.
    r.nValues[3] = m_nSeries < 0x51 && m_nBaudIndex > 9 ? 3 : m_nBaudIndex;
    r.nValues[4] = m_nFraming;
    r.nValues[5] = m_nParity;
    r.nValues[6] = m_bEightDataBits;
    r.nValues[7] = m_bTwoStopBits;
    r.nValues[8] = m_nTimeout;
    r.nValues[9] = m_nPollDelay;
    r.nValues[10] = m_nRegisterOrder;
    r.strPort = m_strPcPort;
}

CComboBox* CComSetting::Combo(UINT id) { return static_cast<CComboBox*>(GetDlgItem(static_cast<int>(id))); }

// Parity, data bits, stop bits and the PC port are not exchanged here because TakeFraming and
// TakePcPort set them. The address may be 0, as a master and the ATP port carry that value.
void CComSetting::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_CBIndex(pDX, IDC_COM_MODEL, m_nModel);
    DDX_CBIndex(pDX, IDC_COM_PROTOCOL, m_nProtocol);
    DDX_Text(pDX, IDC_COM_ADDRESS, m_nDeviceId);
    DDV_MinMaxInt(pDX, m_nDeviceId, 0, 255);
    DDX_CBIndex(pDX, IDC_COM_BAUD, m_nBaudIndex);
    DDX_CBIndex(pDX, IDC_COM_FRAMING, m_nFraming);
    DDX_Text(pDX, IDC_COM_TIMEOUT, m_nTimeout);
    DDV_MinMaxInt(pDX, m_nTimeout, 200, 65535);
    DDX_Text(pDX, IDC_COM_DELAY, m_nPollDelay);
    DDV_MinMaxInt(pDX, m_nPollDelay, 0, 65535);
    DDX_CBIndex(pDX, IDC_COM_ORDER, m_nRegisterOrder);
}

BOOL CComSetting::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    CComboBox* baud = Combo(IDC_COM_BAUD);
    CComboBox* protocol = Combo(IDC_COM_PROTOCOL);
    baud->ResetContent();
    for (int i = 0; i < (m_nSeries >= 0x51 ? static_cast<int>(std::size(kBauds)) : kOlderBauds); ++i)
        baud->AddString(kBauds[i]);
    protocol->ResetContent();
    protocol->AddString(u"RTU");
    protocol->AddString(u"ASC");
    if (m_nSeries >= 0x51)
        protocol->AddString(u"UDC");
    // Selected again, because emptying the lists dropped any selection the base class had made.
    protocol->SetCurSel(m_nProtocol);
    baud->SetCurSel(m_nBaudIndex);
    Combo(IDC_COM_MODEL)->SetCurSel(m_nModel);

    // Needed before ApplyProtocolRule, which looks this text up in the new list: 1, 0, 0 gives
    // "Odd,7,1", position 2 for ASC and not offered for RTU.
    m_strFraming = CString::Formatted(u"%s,%s,%s", m_nParity == 0 ? u"None" : (m_nParity == 1 ? u"Odd" : u"Even"),
                                      m_bEightDataBits ? u"8" : u"7", m_bTwoStopBits ? u"2" : u"1");
    ApplyProtocolRule();
    ApplyModelRule();

    CComboBox* pc = Combo(IDC_COM_PC_PORT);
    pc->ResetContent();
    pc->AddString(u"");
    for (const CString& name : s_listPcPorts())
        pc->AddString(name);
    const int stored = m_strPcPort.IsEmpty() ? CB_ERR : pc->FindStringExact(-1, m_strPcPort);
    // A stored port that is not present leaves the list without a selection, but m_strPcPort keeps
    // its name; apart from ATP, OnOK replaces only an empty name.
    pc->SetCurSel(stored);

    m_TipWnd.Create(this);
    const auto hint = [](int low, int high) { return CString::Formatted(u"Number between %d and %d", low, high); };
    m_TipWnd.AddTool(GetDlgItem(IDC_COM_DELAY), hint(0, 65535));
    m_TipWnd.AddTool(GetDlgItem(IDC_COM_ADDRESS), hint(1, 255));
    m_TipWnd.AddTool(GetDlgItem(IDC_COM_TIMEOUT), hint(200, 65535));

    TranslatePageTexts(this, {IDC_NET_TRANSFER_NOTE, IDC_COM_MODEL_LABEL, IDC_COM_ADDRESS_LABEL, IDC_COM_PROTOCOL_LABEL,
                              IDC_COM_BAUD_LABEL, IDC_COM_BPS, IDC_COM_FRAMING_LABEL, IDC_COM_TIMEOUT_LABEL,
                              IDC_COM_DELAY_LABEL, IDC_COM_ORDER_LABEL, IDC_COM_ADDRESS_NOTE, IDC_COM_TIMEOUT_MS});
    // Follows the translation, so that the delay's unit takes over the translated text of the
    // time-out's.
    if (g_nLanguage == 1) {
        CString ms;
        GetDlgItem(IDC_COM_TIMEOUT_MS)->GetWindowText(ms);
        GetDlgItem(IDC_COM_DELAY_MS)->SetWindowText(ms);
    }
    // Comes last, because ApplyModelRule enables a slave's address field, which run mode has to
    // disable again.
    ApplyRunModeRule();
    return TRUE;
}

BOOL CComSetting::PreTranslateMessage(MSG* pMsg)
{
    m_TipWnd.RelayEvent(pMsg);
    return CPropertyPage::PreTranslateMessage(pMsg);
}

void CComSetting::OnModelChange() { ApplyModelRule(); }

void CComSetting::ApplyModelRule()
{
    CComboBox* protocol = Combo(IDC_COM_PROTOCOL);
    // Deleting the selected entry leaves none selected, so RTU takes over. The framing list needs
    // no refill, as UDC and RTU share kBinaryFramings.
    const auto removeUdc = [&] {
        const int udc = protocol->FindStringExact(-1, u"UDC");
        if (udc != CB_ERR)
            protocol->DeleteString(static_cast<UINT>(udc));
        if (protocol->GetCurSel() == CB_ERR)
            protocol->SetCurSel(0);
    };
    CWnd* address = GetDlgItem(IDC_COM_ADDRESS);
    switch (Combo(IDC_COM_MODEL)->GetCurSel()) {
    case kModelSlave:
        if (EditNumber(this, IDC_COM_ADDRESS) == 0)
            SetEditNumber(this, IDC_COM_ADDRESS, 1);
        removeUdc();
        ShowControls(this, kPortControls, TRUE);
        address->EnableWindow(TRUE);
        break;
    case kModelMaster:
        // A master has no address of its own: 0, also for a record that stored one.
        SetEditNumber(this, IDC_COM_ADDRESS, 0);
        address->EnableWindow(FALSE);
        // Appended after RTU and ASC, so UDC stands at kProtocolUdc again; the search prevents a
        // second entry.
        if (m_nSeries >= 0x51 && protocol->FindStringExact(-1, u"UDC") == CB_ERR)
            protocol->AddString(u"UDC");
        ShowControls(this, kPortControls, TRUE);
        break;
    case kModelAtp:
        removeUdc();
        SetEditNumber(this, IDC_COM_ADDRESS, 0);
        // The ATP port's settings are fixed.
        protocol->SetCurSel(0);
        // Refills the framing list for RTU before its first entry, "None,8,1", is selected;
        // TakeFraming then brings the members in line.
        ApplyProtocolRule();
        Combo(IDC_COM_BAUD)->SetCurSel(Combo(IDC_COM_BAUD)->FindStringExact(-1, u"115200"));
        Combo(IDC_COM_FRAMING)->SetCurSel(0);
        TakeFraming();
        SetEditNumber(this, IDC_COM_TIMEOUT, 200);
        SetEditNumber(this, IDC_COM_DELAY, 0);
        Combo(IDC_COM_ORDER)->SetCurSel(0);
        ShowControls(this, kPortControls, FALSE);
        break;
    default:
        break;
    }
}

void CComSetting::OnProtocolChange() { ApplyProtocolRule(); }

void CComSetting::FillFraming(int protocol)
{
    CComboBox* framing = Combo(IDC_COM_FRAMING);
    framing->ResetContent();
    if (protocol == 1)
        for (const char16_t* f : kAsciiFramings)
            framing->AddString(f);
    else if (protocol == 0 || protocol == kProtocolUdc)
        for (const char16_t* f : kBinaryFramings)
            framing->AddString(f);
}

void CComSetting::ApplyProtocolRule()
{
    const int protocol = Combo(IDC_COM_PROTOCOL)->GetCurSel();
    FillFraming(protocol);
    ShowControls(this, {IDC_COM_ORDER, IDC_COM_ORDER_LABEL}, protocol != kProtocolUdc);
    CComboBox* framing = Combo(IDC_COM_FRAMING);
    // Looks for the old framing by text: from ASC to RTU "Even,8,1" moves from position 8 to 4,
    // while "Even,7,1" is missing there and becomes "None,8,1". TakeFraming then overwrites
    // m_strFraming, so going back to ASC does not restore it.
    int entry = framing->FindStringExact(-1, m_strFraming);
    if (entry == CB_ERR)
        entry = 0;
    framing->SetCurSel(entry);
    m_nFraming = framing->GetCurSel();
    TakeFraming();
}

void CComSetting::OnFramingCloseUp() { TakeFraming(); }

// Plain searches suffice, since 7 or 8 occurs only as data bits and 1 or 2 only as stop bits:
// "Even,7,2" gives parity 2, m_bEightDataBits 0, m_bTwoStopBits 1.
void CComSetting::TakeFraming()
{
    CComboBox* framing = Combo(IDC_COM_FRAMING);
    const int entry = framing->GetCurSel();
    if (entry == CB_ERR)
        return;
    CString text;
    framing->GetLBText(entry, text);
    if (text.Find(u"None") >= 0)
        m_nParity = 0;
    else if (text.Find(u"Odd") >= 0)
        m_nParity = 1;
    else if (text.Find(u"Even") >= 0)
        m_nParity = 2;
    if (text.Find(u"7") >= 0)
        m_bEightDataBits = 0;
    else if (text.Find(u"8") >= 0)
        m_bEightDataBits = 1;
    if (text.Find(u"1") >= 0)
        m_bTwoStopBits = 0;
    else if (text.Find(u"2") >= 0)
        m_bTwoStopBits = 1;
    m_strFraming = text;
}

void CComSetting::OnDelayUpdate()
{
    // Writes only above the limit, so an update caused by the correction itself finds 65535 and
    // ends there.
    if (EditNumber(this, IDC_COM_DELAY) > 65535)
        SetEditNumber(this, IDC_COM_DELAY, 65535);
}

void CComSetting::OnAddressUpdate()
{
    const int value = EditNumber(this, IDC_COM_ADDRESS);
    if (value > 255) {
        SetEditNumber(this, IDC_COM_ADDRESS, 255);
        return;
    }
    const int model = Combo(IDC_COM_MODEL)->GetCurSel();
    // Master and ATP need the 0 that ApplyModelRule writes; a minimum of 1 would replace it. No
    // selected model counts as slave.
    const int minimum = model == kModelSlave || model == CB_ERR ? 1 : 0;
    if (value < minimum)
        SetEditNumber(this, IDC_COM_ADDRESS, minimum);
}

void CComSetting::OnPcPortCloseUp() { TakePcPort(); }

void CComSetting::TakePcPort()
{
    CComboBox* pc = Combo(IDC_COM_PC_PORT);
    const int entry = pc->GetCurSel();
    if (entry == CB_ERR) {
        m_strPcPort.Empty();
        return;
    }
    pc->GetLBText(entry, m_strPcPort);
    if (m_strPcPort.IsEmpty())
        return;
    // The other pages are compared by their members, not their controls; pages of another type
    // drop out in the cast.
    CPropertySheet* sheet = GetSheet();
    for (int i = 0; sheet && i < sheet->GetPageCount(); ++i) {
        auto* other = dynamic_cast<CComSetting*>(sheet->GetPage(i));
        if (other && other != this && other->m_strPcPort == m_strPcPort) {
            AfxMessageBox(m_strPcPort + u" had been selected, choose other COMPORT.", MB_OK);
            pc->SetCurSel(0);
            m_strPcPort.Empty();
            return;
        }
    }
}

// An m_nEditMode of 0 or more overrides the active view's mode. The address field needs both
// conditions: no run mode and the slave model.
void CComSetting::ApplyRunModeRule()
{
    const int mode = m_nEditMode >= 0 ? m_nEditMode : ActiveViewEditMode();
    const BOOL atp = Combo(IDC_COM_MODEL)->GetCurSel() == kModelAtp;
    const BOOL enable = !IsRunMode(mode);
    if (atp) {
        EnableControls(this, {IDC_COM_MODEL}, enable);
        return;
    }
    EnableControls(this, {IDC_COM_MODEL, IDC_COM_PC_PORT, IDC_COM_PROTOCOL, IDC_COM_BAUD, IDC_COM_FRAMING}, enable);
    EnableControls(this, {IDC_COM_ADDRESS},
                   enable && Combo(IDC_COM_MODEL)->GetCurSel() == kModelSlave);
}

// The ATP port gives up its PC port. Otherwise an empty name is filled from the list here, with
// the same duplicate check as when the list closes.
void CComSetting::OnOK()
{
    if (Combo(IDC_COM_MODEL)->GetCurSel() == kModelAtp)
        m_strPcPort.Empty();
    else if (m_strPcPort.IsEmpty())
        TakePcPort();
    CPropertyPage::OnOK();
}

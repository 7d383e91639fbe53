/*
 * Edits a block's Modbus request on a property page, with a TCP variant that adds the remote
 * server and the protection flag. ModbusRules holds the page-independent tables: areas, count
 * limits, function codes and the masking of typed data. FillFromBlock loads the members,
 * DoDataExchange and InitRequestControls bring them to the controls, and the handlers keep count,
 * address and enabled fields in step with command, area and writing mode. On OK the function code
 * is derived first and the two data words after it, because the words depend on the code;
 * CopyToBlock and PackRecord then carry the members out. The command position m_nCommand is the
 * shared key: the limits and area lists are looked up by it, so it has to be current before
 * anything is clamped.
 */
#include "properties/pages/modbuspage.h"

#include "blocks/kinds/comm.h"
#include "document/zoreldoc.h"
#include "platform/bitword.h"
#include "properties/pages/pagetext.h"
#include "resources/property_ids.h"

IMPLEMENT_DYNAMIC(CSetCoilStateDlg, CDialog)
IMPLEMENT_DYNAMIC(CModbusPropPage, CParamPage)
IMPLEMENT_DYNAMIC(CModbusTCPPropPage, CModbusPropPage)

namespace {

// The position in this list is the command number used throughout; for reads the function code is
// that position plus one.
const char16_t* const kReadCommands[4] = {u"01 Read Coils(0x)", u"02 Read Discrete Input(1x)",
                                          u"03 Read Holding Registers(4x)", u"04 Read Input Registers(3x)"};
// Same order as kWrites in FunctionCode: position 2 is code 15. Reordering one without the other
// would send a different function than the list shows.
const char16_t* const kWriteCommands[4] = {u"05 Write Single Coil", u"06 Write Single Register",
                                           u"15 Write Multiple Coils", u"16 Write Multiple Registers"};
const char16_t* const kHexHint = u"Number(Hex) between 0x0000 and 0xFFFF";
// Two 16-bit data words hold the coil states, hence 32 boxes; MaxCount gives the same 32 for a
// multiple-coil write.
constexpr int kCoils = 32;

// A command outside 0 to 3 is treated as command 0, so the tables below always have a row to
// answer with.
int KnownCommand(int command) { return command >= 0 && command <= 3 ? command : 0; }

// The result is not checked here and callers use it at once, so the page window and the control
// must exist.
CComboBox* List(const CWnd* page, UINT id)
{
    return static_cast<CComboBox*>(page->GetDlgItem(static_cast<int>(id)));
}

// An id the page lacks is passed over, which lets shared code name controls such as the server
// list for both pages.
void Enable(CWnd* page, UINT id, BOOL enable)
{
    if (CWnd* w = page->GetDlgItem(static_cast<int>(id)))
        w->EnableWindow(enable);
}

// A missing button reads as not checked.
BOOL IsChecked(const CWnd* page, UINT id)
{
    auto* b = static_cast<CButton*>(page->GetDlgItem(static_cast<int>(id)));
    return b && b->GetCheck() == 1;
}

CString EditText(const CWnd* page, UINT id)
{
    CString text;
    if (CWnd* w = page->GetDlgItem(static_cast<int>(id)))
        w->GetWindowText(text);
    return text;
}

} // namespace

// ------------------------------------------------------------------ the rules

BOOL ModbusRules::IsCoilCommand(int kind, int command)
{
    // Coil commands sit at positions 0 and 2 for writes (05, 15) but at 0 and 1 for reads (01,
    // 02), so the kind has to be known before the position means anything.
    const int c = KnownCommand(command);
    return IsWriteKind(kind) ? (c == 0 || c == 2) : (c == 0 || c == 1);
}

std::vector<ModbusArea> ModbusRules::Areas(int kind, int command, BYTE series)
{
    std::vector<ModbusArea> areas;
    const BOOL coil = IsCoilCommand(kind, command);
    if (IsWriteKind(kind))
        areas = coil ? std::vector<ModbusArea>{{u"M", 384, 511}, {u"Q", 256, 127}, {u"I", 0, 255}, {u"RM", 7000, 255}}
                     : std::vector<ModbusArea>{{u"AM", 596, 511}, {u"AQ", 564, 31}, {u"AI", 500, 63}, {u"RAM", 7000, 255}};
    else
        areas = coil ? std::vector<ModbusArea>{{u"M", 384, 511}, {u"Q", 256, 127}, {u"RM", 7000, 255}}
                     : std::vector<ModbusArea>{{u"AM", 596, 511}, {u"AQ", 564, 31}, {u"RAM", 7000, 255}};
    // RM and RAM are offered from series 0x53 on. They must stay the last row of each list for
    // this to drop the right one; at least two rows remain, so SelectedArea can rely on a first
    // row.
    if (series < 0x53)
        areas.pop_back();
    return areas;
}

// The largest count of one request. Manual register writes stop at 2 because the typed data fills
// two words; a TCP register write in automatic mode takes its data from an area and may reach 120.
int ModbusRules::MaxCount(int kind, int command, BOOL manual)
{
    const int c = KnownCommand(command);
    if (IsWriteKind(kind)) {
        switch (c) {
        case 2: return 32;
        case 3: return kind == kModbusTcpWriteType && !manual ? 120 : 2;
        default: return 1;
        }
    }
    return c <= 1 ? 128 : 32;
}

BYTE ModbusRules::FunctionCode(int kind, int command)
{
    // Write command 2 gives 15, while read command 2 gives 3. A position outside the list gives 0,
    // which UpdateFunctionCode takes as "keep the stored code".
    static const BYTE kWrites[4] = {5, 6, 15, 16};
    if (command < 0 || command > 3)
        return 0;
    return IsWriteKind(kind) ? kWrites[command] : static_cast<BYTE>(command + 1);
}

// The reverse of FunctionCode without needing the kind, because read and write codes do not
// overlap: 3 and 15 both lead to position 2. An unlisted code gives -1.
int ModbusRules::CommandOf(BYTE functionCode)
{
    switch (functionCode) {
    case 1:
    case 5: return 0;
    case 2:
    case 6: return 1;
    case 3:
    case 15: return 2;
    case 4:
    case 16: return 3;
    default: return -1;
    }
}

// Keeps the low 16 bits, the size of one data word.
WORD ModbusRules::HexValue(const CString& text) { return static_cast<WORD>(CHexEdit::HexTextValue(text) & 0xFFFF); }

// Turns the two typed constants into the request's data words, cutting bits and words beyond the
// count. For a code not listed here, the read codes included, word1 and word2 keep the values the
// caller passed in.
void ModbusRules::ManualWords(BYTE functionCode, int count, WORD h1, WORD h2, WORD& word1, WORD& word2)
{
    // The low n bits of a word, n from 0 to 16.
    auto low = [](WORD w, int n) { return n <= 0 ? WORD(0) : n >= 16 ? w : static_cast<WORD>(w & ((1u << n) - 1)); };
    switch (functionCode) {
    case 5:
    case 15:
        // With 20 coils the first word is taken whole and the second keeps its low 4 bits (h2 &
        // 0xF); with 5 coils the first keeps its low 5 bits (h1 & 0x1F) and the second is 0.
        if (count > 16) {
            word1 = h1;
            word2 = low(h2, count - 16);
        } else {
            word1 = low(h1, count);
            word2 = 0;
        }
        break;
    case 6:
        word1 = h1;
        word2 = 0;
        break;
    case 16:
        word1 = h1;
        word2 = count >= 2 ? h2 : WORD(0);
        break;
    default: break;
    }
}

// ------------------------------------------------------------------ Set Coil State

CSetCoilStateDlg::CSetCoilStateDlg(CWnd* pParent) : CDialog(IDD_SET_COIL_STATE, pParent) {}

// The caller sets the command, the count and both hexadecimal texts before DoModal, as they are
// read here.
BOOL CSetCoilStateDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const WORD low = ModbusRules::HexValue(m_strData1), high = ModbusRules::HexValue(m_strData2);
    for (int k = 0; k < kCoils; ++k) {
        auto* box = static_cast<CButton*>(GetDlgItem(static_cast<int>(IDC_COIL_FIRST) + k));
        if (!box)
            continue;
        // A single-coil command frees just the first box whatever the count says; otherwise the
        // first m_nCount boxes are free.
        box->EnableWindow(m_nCommand == 0 ? k == 0 : k < m_nCount);
        // Coils 0 to 15 come from the first word and 16 to 31 from the second, so coil 20 is bit 4
        // of the second word.
        box->SetCheck(k < 16 ? IsBitSet(low, k) : IsBitSet(high, k - 16));
    }
    return TRUE;
}

void CSetCoilStateDlg::OnOK()
{
    WORD low = 0, high = 0;
    // Boxes past the count are not collected, so their bits come back as 0. With a count of 4 and
    // boxes 0 and 2 checked the texts become "5" and "0".
    for (int k = 0; k < m_nCount && k < kCoils; ++k) {
        auto* box = static_cast<CButton*>(GetDlgItem(static_cast<int>(IDC_COIL_FIRST) + k));
        const int on = box && box->GetCheck() == 1 ? 1 : 0;
        if (k < 16)
            low = OrBit(low, k, on);
        else
            high = OrBit(high, k - 16, on);
    }
    m_strData1.Format(u"%X", low);
    m_strData2.Format(u"%X", high);
    EndDialog(IDOK);
}

// ------------------------------------------------------------------ the RTU page

BEGIN_MESSAGE_MAP(CModbusPropPage, CParamPage)
    ON_CBN_SELCHANGE(IDC_MODBUS_COMMAND, &CModbusPropPage::OnSelchangeCommand)
    ON_CBN_SELCHANGE(IDC_MODBUS_AREA, &CModbusPropPage::OnSelchangeArea)
    ON_EN_UPDATE(IDC_MODBUS_COUNT, &CModbusPropPage::ClampCount)
    ON_EN_UPDATE(IDC_MODBUS_DATA_ADDRESS, &CModbusPropPage::ClampDataAddress)
    ON_BN_CLICKED(IDC_MODBUS_AUTO, &CModbusPropPage::OnAuto)
    ON_BN_CLICKED(IDC_MODBUS_MANUAL, &CModbusPropPage::OnManual)
    ON_BN_CLICKED(IDC_MODBUS_CONFIG, &CModbusPropPage::OnConfig)
    ON_EN_CHANGE(IDC_MODBUS_CYCLE, &CModbusPropPage::OnValueChanged)
    ON_EN_CHANGE(IDC_MODBUS_SLAVE, &CModbusPropPage::OnValueChanged)
    ON_EN_CHANGE(IDC_MODBUS_REGISTER, &CModbusPropPage::OnValueChanged)
    ON_EN_CHANGE(IDC_MODBUS_DATA1, &CModbusPropPage::OnValueChanged)
    ON_EN_CHANGE(IDC_MODBUS_DATA2, &CModbusPropPage::OnValueChanged)
    ON_CBN_SELCHANGE(IDC_MODBUS_PORT, &CModbusPropPage::OnValueChanged)
END_MESSAGE_MAP()

CModbusPropPage::CModbusPropPage() : CParamPage(IDD_PAGE_MODBUS) {}
CModbusPropPage::CModbusPropPage(UINT nIDTemplate) : CParamPage(nIDTemplate) {}

// Name and cycle are taken from whatever block is given; the request fields need one of the two
// request block types. With another type the remaining members stay as they were.
void CModbusPropPage::FillFromBlock(CBlockObj* block)
{
    m_strBlockName = block->m_strName;
    // A negative stored cycle becomes 0 first; converted to unsigned directly it would turn into a
    // huge number.
    m_nCycle = static_cast<UINT>(std::max(block->Par1Base(), 0));
    const CModbusRequest* r = dynamic_cast<CBlockMR*>(block);
    if (!r)
        r = dynamic_cast<CBlockTCPMR*>(block);
    if (!r)
        return;
    m_nSlaveAddress = r->m_nSlaveAddress;
    m_nCommand = r->m_nArea;
    m_byFunctionCode = r->m_nFunction;
    m_nWritingMode = r->m_nWriteMode;
    m_nPort = r->m_nPort;
    m_nRegisterAddress = r->m_wRegister;
    m_nCount = r->m_wCount;
    m_wDataWord1 = r->m_wDeviceAddress;
    m_wDataWord2 = r->m_wConstant2;
    m_nDataAddress = r->m_wLocalOffset;
    m_nDataArea = r->m_nLocalArea;
    // A file's texts keep to what the edits hold: hexadecimal digits, four at most.
    m_strData1 = CHexEdit::ValidHexText(r->m_strConstant1, 4);
    m_strData2 = CHexEdit::ValidHexText(r->m_strConstant2, 4);
}

// The counterpart of FillFromBlock. Function code and data words are copied as they stand, so
// UpdateFunctionCode and ApplyDataMapping must have run if the controls changed.
void CModbusPropPage::CopyToBlock(CBlockObj* block)
{
    block->m_strName = m_strBlockName;
    block->Par1Base() = static_cast<int>(m_nCycle);
    CModbusRequest* r = dynamic_cast<CBlockMR*>(block);
    if (!r)
        r = dynamic_cast<CBlockTCPMR*>(block);
    if (!r)
        return;
    r->m_nSlaveAddress = static_cast<BYTE>(m_nSlaveAddress);
    r->m_nArea = static_cast<BYTE>(m_nCommand);
    r->m_nFunction = m_byFunctionCode;
    r->m_nWriteMode = static_cast<BYTE>(m_nWritingMode);
    r->m_nPort = m_nPort;
    r->m_wRegister = static_cast<WORD>(m_nRegisterAddress);
    r->m_wCount = static_cast<WORD>(m_nCount);
    r->m_wDeviceAddress = m_wDataWord1;
    r->m_wConstant2 = m_wDataWord2;
    r->m_wLocalOffset = static_cast<WORD>(m_nDataAddress);
    r->m_nLocalArea = m_nDataArea;
    r->m_strConstant1 = m_strData1;
    r->m_strConstant2 = m_strData2;
}

// Writes the same members into the communication record, cut to the width of its fields; the
// exchange has already held address, register and count to their ranges.
void CModbusPropPage::PackRecord(ParamRecordSet& records)
{
    CommParamRecord& r = records.comm;
    r.m_strBlockName = m_strBlockName;
    r.m_nCycle = static_cast<int>(m_nCycle);
    r.m_nPort = m_nPort;
    r.m_nDataArea = m_nDataArea;
    r.m_strData1 = m_strData1;
    r.m_strData2 = m_strData2;
    r.m_bySlaveAddress = static_cast<BYTE>(m_nSlaveAddress & 0xFF);
    r.m_byCommand = static_cast<BYTE>(m_nCommand);
    r.m_byFunctionCode = m_byFunctionCode;
    r.m_byWritingMode = static_cast<BYTE>(m_nWritingMode);
    r.m_wRegisterAddress = static_cast<WORD>(m_nRegisterAddress & 0xFFFF);
    r.m_wCount = static_cast<WORD>(m_nCount & 0xFFFF);
    r.m_wDataAddress = static_cast<WORD>(m_nDataAddress & 0xFFFF);
    r.m_wDataWord1 = m_wDataWord1;
    r.m_wDataWord2 = m_wDataWord2;
}

// The order matters when saving: the command is read before the count and the area before the data
// address, because each limit is looked up from the value read just before.
void CModbusPropPage::DoDataExchange(CDataExchange* pDX)
{
    CParamPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MODBUS_DATA1, m_editData1);
    DDX_Control(pDX, IDC_MODBUS_DATA2, m_editData2);
    DDX_BlockName(pDX);
    DDX_Text(pDX, IDC_MODBUS_CYCLE, m_nCycle);
    DDV_MinMaxUInt(pDX, m_nCycle, 0, 9999);
    DDX_Text(pDX, IDC_MODBUS_SLAVE, m_nSlaveAddress);
    DDV_MinMaxInt(pDX, m_nSlaveAddress, 0, 255);
    DDX_KeptIndex(pDX, IDC_MODBUS_PORT, m_nPort);
    DDX_KeptIndex(pDX, IDC_MODBUS_COMMAND, m_nCommand);
    DDX_Text(pDX, IDC_MODBUS_REGISTER, m_nRegisterAddress);
    DDV_MinMaxInt(pDX, m_nRegisterAddress, 0, 65535);
    DDX_Text(pDX, IDC_MODBUS_COUNT, m_nCount);
    // Checked when saving alone, since the limit depends on the command and the writing mode
    // chosen on the page.
    if (pDX->m_bSaveAndValidate)
        DDV_MinMaxUInt(pDX, m_nCount, 1, static_cast<UINT>(ModbusRules::MaxCount(m_nKind, m_nCommand, IsManual())));
    DDX_KeptIndex(pDX, IDC_MODBUS_AREA, m_nDataArea);
    DDX_Text(pDX, IDC_MODBUS_DATA_ADDRESS, m_nDataAddress);
    // The address lies inside the area: below 0 it would name another area's elements.
    if (pDX->m_bSaveAndValidate)
        DDV_MinMaxInt(pDX, m_nDataAddress, 0, SelectedArea().largest);
    DDX_Text(pDX, IDC_MODBUS_DATA1, m_strData1);
    DDV_MaxChars(pDX, m_strData1, 4);
    DDX_Text(pDX, IDC_MODBUS_DATA2, m_strData2);
    DDV_MaxChars(pDX, m_strData2, 4);
    // DDX_Radio yields -1 when neither button is checked. Going through a local keeps the stored
    // mode in that case.
    int mode = m_nWritingMode;
    DDX_Radio(pDX, IDC_MODBUS_AUTO, mode);
    if (pDX->m_bSaveAndValidate && mode >= 0)
        m_nWritingMode = mode;
}

// Without a document the page acts as series 0x53, so the RM and RAM areas and the cycle field are
// offered.
BYTE CModbusPropPage::Series() const { return m_pDoc ? m_pDoc->GetSeriesByte() : 0x53; }

// Once the window exists the radio button decides, so the answer follows a click even before
// m_nWritingMode is updated; before that the stored mode is used.
BOOL CModbusPropPage::IsManual() const { return GetSafeHwnd() ? IsChecked(this, IDC_MODBUS_MANUAL) : m_nWritingMode == 1; }

int CModbusPropPage::SelectedCommand() const
{
    const int i = List(this, IDC_MODBUS_COMMAND)->GetCurSel();
    return i >= 0 ? i : m_nCommand;
}

// The rows are looked up by m_nCommand, not by the command list's selection, so m_nCommand must be
// updated before this is asked for a new command.
ModbusArea CModbusPropPage::SelectedArea() const
{
    const std::vector<ModbusArea> areas = ModbusRules::Areas(m_nKind, m_nCommand, Series());
    const int i = List(this, IDC_MODBUS_AREA)->GetCurSel();
    // No entry chosen (a stored position outside the list): the first row.
    return i >= 0 && i < static_cast<int>(areas.size()) ? areas[static_cast<size_t>(i)] : areas.front();
}

// An edit without a leading number counts as 0, which the callers treat as too few for a second
// constant.
int CModbusPropPage::CountInEdit() const
{
    int count = 0;
    return ReadLeadingInt(EditText(this, IDC_MODBUS_COUNT), count) ? count : 0;
}

BOOL CModbusPropPage::OnInitDialog()
{
    CParamPage::OnInitDialog();
    GetDlgItem(IDC_PAGE_BLOCK_NAME)->EnableWindow(TRUE);
    InitRequestControls();
    SetModified(TRUE);
    return TRUE;
}

// Shared by both pages' OnInitDialog, after the base class has exchanged the data. It also creates
// the tip window, so a page adds its own tips afterwards.
void CModbusPropPage::InitRequestControls()
{
    static_cast<CEdit*>(GetDlgItem(IDC_MODBUS_SLAVE))->SetLimitText(3);
    static_cast<CEdit*>(GetDlgItem(IDC_MODBUS_REGISTER))->SetLimitText(5);
    static_cast<CEdit*>(GetDlgItem(IDC_MODBUS_COUNT))->SetLimitText(3);
    static_cast<CEdit*>(GetDlgItem(IDC_MODBUS_DATA_ADDRESS))->SetLimitText(3);
    // A stored function code overrides the stored position: code 16 selects position 3. Code 0 or
    // an unlisted one leaves the position alone.
    if (m_byFunctionCode != 0) {
        if (const int command = ModbusRules::CommandOf(m_byFunctionCode); command >= 0)
            m_nCommand = command;
    }
    CComboBox* commands = List(this, IDC_MODBUS_COMMAND);
    commands->ResetContent();
    const BOOL write = ModbusRules::IsWriteKind(m_nKind);
    for (const char16_t* text : write ? kWriteCommands : kReadCommands)
        commands->AddString(text);
    commands->SetCurSel(m_nCommand);
    // The area list shows the stored position in the list of the command's group.
    FillAreaList(m_nCommand);
    // Selected before ChangeCommand runs, because that reads the current selection and restores it
    // after refilling the list.
    List(this, IDC_MODBUS_AREA)->SetCurSel(m_nDataArea);
    ChangeCommand(m_nCommand);

    const BOOL manual = m_nWritingMode == 1;
    Enable(this, IDC_MODBUS_AREA, !manual);
    Enable(this, IDC_MODBUS_DATA_ADDRESS, !manual);
    Enable(this, IDC_MODBUS_DATA1, manual);
    Enable(this, IDC_MODBUS_DATA2, manual);
    // The coil dialog makes sense for typed coil data alone: positions 0 and 2 of the write
    // commands.
    Enable(this, IDC_MODBUS_CONFIG, write && manual && (m_nCommand == 0 || m_nCommand == 2));
    Enable(this, IDC_MODBUS_AUTO, write);
    Enable(this, IDC_MODBUS_MANUAL, write);

    // While simulating, the target of the request and its command are locked; the other fields
    // keep the state set above.
    const BOOL simulating = m_bSimulating;
    for (UINT id : {IDC_MODBUS_SLAVE, IDC_MODBUS_PORT, IDC_MODBUS_COMMAND, IDC_MODBUS_SERVER})
        Enable(this, id, !simulating);

    // Below series 0x51 the cycle fields are hidden, yet their value still takes part in the
    // exchange and is kept.
    const BOOL cycleShown = Series() >= 0x51;
    if (!cycleShown) {
        for (UINT id : {IDC_MODBUS_CYCLE_LABEL, IDC_MODBUS_CYCLE, IDC_MODBUS_CYCLE_NOTE})
            GetDlgItem(static_cast<int>(id))->ShowWindow(SW_HIDE);
    }
    if (m_wndTip.Create(this)) {
        if (cycleShown)
            m_wndTip.AddTool(GetDlgItem(IDC_MODBUS_CYCLE), NumberHint(0, 9999));
        m_wndTip.AddTool(GetDlgItem(IDC_MODBUS_SLAVE), NumberHint(0, 255));
        m_wndTip.AddTool(GetDlgItem(IDC_MODBUS_REGISTER), NumberHint(0, 65535));
        m_wndTip.AddTool(GetDlgItem(IDC_MODBUS_DATA1), kHexHint);
        m_wndTip.AddTool(GetDlgItem(IDC_MODBUS_DATA2), kHexHint);
        // These two limits change with command, mode and area, so the text is asked for when the
        // tip appears and OnNotify supplies it.
        m_wndTip.AddTool(GetDlgItem(IDC_MODBUS_COUNT), LPSTR_TEXTCALLBACK);
        m_wndTip.AddTool(GetDlgItem(IDC_MODBUS_DATA_ADDRESS), LPSTR_TEXTCALLBACK);
    }
}

// Refilling drops the selection, so the caller has to set it again.
void CModbusPropPage::FillAreaList(int command)
{
    CComboBox* list = List(this, IDC_MODBUS_AREA);
    list->ResetContent();
    for (const ModbusArea& a : ModbusRules::Areas(m_nKind, command, Series()))
        list->AddString(a.name);
}

void CModbusPropPage::OnSelchangeCommand()
{
    const int command = List(this, IDC_MODBUS_COMMAND)->GetCurSel();
    if (command >= 0)
        ChangeCommand(command);
}

// Also called from InitRequestControls with the command unchanged, to bring the dependent controls
// into line. m_nCommand must still hold the old command until the groups have been compared.
void CModbusPropPage::ChangeCommand(int command)
{
    CComboBox* areas = List(this, IDC_MODBUS_AREA);
    // Read before FillAreaList empties the list; afterwards there would be no selection to
    // remember.
    const int remembered = areas->GetCurSel();
    // Within a group the area rows are the same, so the position can stay: 15 to 05 keeps Q
    // selected. From 15 to 16 the list changes from coil to register areas and the first row is
    // chosen.
    const BOOL sameGroup = ModbusRules::IsCoilCommand(m_nKind, command) == ModbusRules::IsCoilCommand(m_nKind, m_nCommand);
    FillAreaList(command);
    const BOOL manual = IsManual();
    if (ModbusRules::IsWriteKind(m_nKind)) {
        const BOOL coil = ModbusRules::IsCoilCommand(m_nKind, command);
        Enable(this, IDC_MODBUS_CONFIG, coil && manual);
        // Codes 05 and 06 write one element, so the count is set to 1 and locked. The count
        // handler may run on this text while m_nCommand is still the old one; 1 lies within the
        // limits of any command and stays.
        const BOOL single = command == 0 || command == 1;
        if (single)
            GetDlgItem(IDC_MODBUS_COUNT)->SetWindowText(u"1");
        Enable(this, IDC_MODBUS_COUNT, !single);
    }
    // A stored position outside the list stays shown as none until the user picks one.
    areas->SetCurSel(sameGroup ? (remembered >= 0 ? remembered : command == m_nCommand ? m_nDataArea : 0) : 0);
    // From here on the new command counts: the three calls below look up their limits and rows by
    // it.
    m_nCommand = command;
    EnableSecondConstant();
    ClampCount();
    ClampDataAddress();
    SetModified(TRUE);
}

// Leaves the field alone for reads and in automatic mode, where OnAuto has already disabled it.
void CModbusPropPage::EnableSecondConstant()
{
    if (!ModbusRules::IsWriteKind(m_nKind) || !IsManual())
        return;
    const int count = CountInEdit();
    // The first constant covers 16 coils or one register, so the second is needed from 17 coils or
    // 2 registers on.
    const BOOL needed = (m_nCommand == 2 && count > 16) || (m_nCommand == 3 && count > 1);
    Enable(this, IDC_MODBUS_DATA2, needed);
}

void CModbusPropPage::OnSelchangeArea()
{
    // The new area may be smaller: address 400 fits M (up to 511) but is cut to 127 when Q is
    // chosen.
    ClampDataAddress();
    SetModified(TRUE);
}

void CModbusPropPage::ClampCount()
{
    // Single writes are left out because ChangeCommand has already fixed their count at 1. Reads
    // are held to their limit whatever the command.
    const BOOL clamped = ModbusRules::IsWriteKind(m_nKind) ? (m_nCommand == 2 || m_nCommand == 3) : TRUE;
    if (clamped)
        ClampEditText(this, IDC_MODBUS_COUNT, 1, ModbusRules::MaxCount(m_nKind, m_nCommand, IsManual()));
    // Comes after the clamping because it reads the count back from the edit.
    EnableSecondConstant();
    SetModified(TRUE);
}

void CModbusPropPage::ClampDataAddress()
{
    // Just the upper end is held while typing; a negative address is refused later by the range
    // check in DoDataExchange.
    ClampEditText(this, IDC_MODBUS_DATA_ADDRESS, INT_MIN, SelectedArea().largest);
    SetModified(TRUE);
}

void CModbusPropPage::OnAuto()
{
    m_nWritingMode = 0;
    Enable(this, IDC_MODBUS_AREA, TRUE);
    Enable(this, IDC_MODBUS_DATA_ADDRESS, TRUE);
    Enable(this, IDC_MODBUS_DATA1, FALSE);
    Enable(this, IDC_MODBUS_DATA2, FALSE);
    Enable(this, IDC_MODBUS_CONFIG, FALSE);
    // The limit can depend on the mode. The second constant stays disabled, as
    // EnableSecondConstant returns at once in automatic mode.
    ClampCount();
    SetModified(TRUE);
}

// Typed data replaces the area: the two constants take over from area and address, and the coil
// dialog is opened up for coil writes.
void CModbusPropPage::OnManual()
{
    m_nWritingMode = 1;
    Enable(this, IDC_MODBUS_AREA, FALSE);
    Enable(this, IDC_MODBUS_DATA_ADDRESS, FALSE);
    Enable(this, IDC_MODBUS_DATA1, TRUE);
    Enable(this, IDC_MODBUS_DATA2, TRUE);
    const int command = SelectedCommand();
    Enable(this, IDC_MODBUS_CONFIG, ModbusRules::IsWriteKind(m_nKind) && (command == 0 || command == 2));
    if (ModbusRules::IsWriteKind(m_nKind)) {
        const int count = CountInEdit();
        if (command == 0 || command == 1 || (command == 2 && count <= 16) || (command == 3 && count <= 1))
            Enable(this, IDC_MODBUS_DATA2, FALSE);
    }
    // Manual mode can lower the limit: a TCP register write with a count of 50 drops to 2, and the
    // second constant is then enabled for the new count.
    ClampCount();
    SetModified(TRUE);
}

// Works on the texts in the edits, so values typed but not yet saved are seen. Cancelling leaves
// both edits as they were.
void CModbusPropPage::OnConfig()
{
    CSetCoilStateDlg dlg(this);
    dlg.m_nCommand = SelectedCommand();
    dlg.m_nCount = CountInEdit();
    dlg.m_strData1 = EditText(this, IDC_MODBUS_DATA1);
    dlg.m_strData2 = EditText(this, IDC_MODBUS_DATA2);
    if (dlg.DoModal() == IDOK) {
        GetDlgItem(IDC_MODBUS_DATA1)->SetWindowText(dlg.m_strData1);
        GetDlgItem(IDC_MODBUS_DATA2)->SetWindowText(dlg.m_strData2);
    }
}

CString CModbusPropPage::CountHint()
{
    return NumberHint(1, ModbusRules::MaxCount(m_nKind, m_nCommand, IsManual()));
}

BOOL CModbusPropPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
    if (info && info->hdr.code == TTN_NEEDTEXTW) {
        if (info->hdr.idFrom == IDC_MODBUS_COUNT) {
            // The tooltip reads the text through a pointer after this returns, so it is kept in a
            // member; a local string would be gone by then.
            m_strHint = CountHint();
            info->lpszText = m_strHint.GetString();
        } else if (info->hdr.idFrom == IDC_MODBUS_DATA_ADDRESS) {
            m_strHint = NumberHint(0, SelectedArea().largest);
            info->lpszText = m_strHint.GetString();
        }
    }
    return CParamPage::OnNotify(wParam, lParam, pResult);
}

void CModbusPropPage::UpdateFunctionCode()
{
    // A command position outside the list keeps the stored code.
    const int command = List(this, IDC_MODBUS_COMMAND)->GetCurSel();
    if (const BYTE code = ModbusRules::FunctionCode(m_nKind, command); code != 0)
        m_byFunctionCode = code;
}

// Computes the two data words from the controls, ahead of the exchange. It needs a current
// m_byFunctionCode, since ManualWords chooses its masking by it.
void CModbusPropPage::ApplyDataMapping()
{
    if (!IsManual()) {
        int address = 0;
        ReadLeadingInt(EditText(this, IDC_MODBUS_DATA_ADDRESS), address);
        // In automatic mode the first word is the area's base plus the address inside it: Q with
        // address 5 gives 256 + 5 = 261, AM with address 10 gives 606. The second word is unused
        // and set to 0.
        m_wDataWord1 = static_cast<WORD>((address + SelectedArea().base) & 0xFFFF);
        m_wDataWord2 = 0;
        return;
    }
    const WORD h1 = ModbusRules::HexValue(EditText(this, IDC_MODBUS_DATA1));
    const WORD h2 = ModbusRules::HexValue(EditText(this, IDC_MODBUS_DATA2));
    ModbusRules::ManualWords(m_byFunctionCode, CountInEdit(), h1, h2, m_wDataWord1, m_wDataWord2);
}

void CModbusPropPage::OnOK()
{
    // Must precede ApplyDataMapping: after a change from 06 to 16 the old code would set the
    // second word to 0 even for two registers.
    UpdateFunctionCode();
    ApplyDataMapping();
    CParamPage::OnOK();
}

// ------------------------------------------------------------------ the TCP page

BEGIN_MESSAGE_MAP(CModbusTCPPropPage, CModbusPropPage)
    ON_CBN_SELCHANGE(IDC_MODBUS_PORT, &CModbusTCPPropPage::OnSelchangeConnection)
    ON_CBN_SELCHANGE(IDC_MODBUS_SERVER, &CModbusTCPPropPage::OnSelchangeServer)
END_MESSAGE_MAP()

CModbusTCPPropPage::CModbusTCPPropPage() : CModbusPropPage(IDD_PAGE_MODBUS_TCP) {}

// The protection flag is taken from whatever block is given, the remote server from a TCP request
// block alone.
void CModbusTCPPropPage::FillFromBlock(CBlockObj* block)
{
    CModbusPropPage::FillFromBlock(block);
    m_bProtection = block->m_bProtect;
    if (auto* tcp = dynamic_cast<CBlockTCPMR*>(block))
        m_nRemoteServer = tcp->m_nRemote;
}

void CModbusTCPPropPage::CopyToBlock(CBlockObj* block)
{
    CModbusPropPage::CopyToBlock(block);
    block->m_bProtect = m_bProtection;
    if (auto* tcp = dynamic_cast<CBlockTCPMR*>(block))
        tcp->m_nRemote = m_nRemoteServer;
}

// The base class fills the shared fields of the same record; server and protection are added to
// it.
void CModbusTCPPropPage::PackRecord(ParamRecordSet& records)
{
    CModbusPropPage::PackRecord(records);
    records.comm.m_nRemoteServer = m_nRemoteServer;
    records.comm.m_bProtected = m_bProtection;
}

void CModbusTCPPropPage::DoDataExchange(CDataExchange* pDX)
{
    // Attaches the address control during the first exchange; ShowServer writes through it and
    // would otherwise have no window.
    DDX_Control(pDX, IDC_MODBUS_SERVER_IP, m_ctlRemoteIp);
    CModbusPropPage::DoDataExchange(pDX);
    DDX_KeptIndex(pDX, IDC_MODBUS_SERVER, m_nRemoteServer);
    DDX_Check(pDX, IDC_PAGE_PROTECTION, m_bProtection);
}

BOOL CModbusTCPPropPage::OnInitDialog()
{
    // Calls CParamPage directly, passing over CModbusPropPage::OnInitDialog, which would run
    // InitRequestControls a second time.
    CParamPage::OnInitDialog();
    GetDlgItem(IDC_PAGE_BLOCK_NAME)->EnableWindow(TRUE);
    FillServers();
    InitRequestControls();
    // The tip window comes from InitRequestControls; if it could not be created, these tips are
    // left out.
    if (m_wndTip.GetSafeHwnd()) {
        m_wndTip.AddTool(GetDlgItem(IDC_MODBUS_SERVER_ALIAS), u"IP Alias Name");
        m_wndTip.AddTool(GetDlgItem(IDC_MODBUS_SERVER_IP), u"IP Address");
        m_wndTip.AddTool(GetDlgItem(IDC_MODBUS_SERVER_PORT), u"Port(Default:502)");
    }
    SetModified(TRUE);
    return TRUE;
}

// Rebuilds the seven entries from the table of the chosen connection, so m_nPort must be current.
// Without a document the list stays empty.
void CModbusTCPPropPage::FillServers()
{
    CComboBox* list = List(this, IDC_MODBUS_SERVER);
    list->ResetContent();
    if (!m_pDoc)
        return;
    const ProgramSettings& s = m_pDoc->m_Settings;
    const BOOL ethernet = m_nPort != 1; // another stored connection: the first table
    for (int i = 0; i < 7; ++i) {
        const CString& alias = ethernet ? s.Ethernet.strAlias[i] : s.Wifi.strAlias[i];
        const auto ip = static_cast<DWORD>(ethernet ? s.Ethernet.nRemoteIp[i] : s.Wifi.nRemoteIp[i]);
        const WORD port = ethernet ? s.Ethernet.wRemotePort[i] : s.Wifi.wRemotePort[i];
        CString entry;
        // The address is stored with its first number in the highest byte, so the shifts run from
        // 24 down to 0.
        entry.Format(u"%s / [%d.%d.%d.%d] / %d", alias.GetString(), static_cast<int>((ip >> 24) & 0xFF),
                     static_cast<int>((ip >> 16) & 0xFF), static_cast<int>((ip >> 8) & 0xFF),
                     static_cast<int>(ip & 0xFF), static_cast<int>(port));
        list->AddString(entry);
    }
    ShowServer();
}

void CModbusTCPPropPage::ShowServer()
{
    // The selection follows m_nRemoteServer; a position outside the list shows none, while the
    // fields below still need a valid row.
    List(this, IDC_MODBUS_SERVER)->SetCurSel(m_nRemoteServer);
    if (!m_pDoc)
        return;
    // A stored server outside the seven shows the first one's address and stays.
    const int i = m_nRemoteServer >= 0 && m_nRemoteServer < 7 ? m_nRemoteServer : 0;
    const ProgramSettings& s = m_pDoc->m_Settings;
    const BOOL ethernet = m_nPort != 1; // another stored connection: the first table
    GetDlgItem(IDC_MODBUS_SERVER_ALIAS)->SetWindowText(ethernet ? s.Ethernet.strAlias[i] : s.Wifi.strAlias[i]);
    // SetAddress expects the first number in the highest byte too, so the stored value passes
    // through without reordering.
    m_ctlRemoteIp.SetAddress(static_cast<DWORD>(ethernet ? s.Ethernet.nRemoteIp[i] : s.Wifi.nRemoteIp[i]));
    CString port;
    port.Format(u"%d", static_cast<int>(ethernet ? s.Ethernet.wRemotePort[i] : s.Wifi.wRemotePort[i]));
    GetDlgItem(IDC_MODBUS_SERVER_PORT)->SetWindowText(port);
}

void CModbusTCPPropPage::OnSelchangeConnection()
{
    // Connection 1 uses the Wifi table, the others the Ethernet one. The server position is kept
    // and now points into the new table.
    const int connection = List(this, IDC_MODBUS_PORT)->GetCurSel();
    if (connection >= 0)
        m_nPort = connection;
    FillServers();
}

void CModbusTCPPropPage::OnSelchangeServer()
{
    const int server = List(this, IDC_MODBUS_SERVER)->GetCurSel();
    // Stored before ShowServer, which selects and displays by this member and would otherwise jump
    // back to the previous server.
    if (server >= 0)
        m_nRemoteServer = server;
    ShowServer();
}

CString CModbusTCPPropPage::CountHint()
{
    // The mode is named because it can change the limit: for a TCP register write the range ends
    // at 2 in manual and at 120 in automatic mode.
    return CModbusPropPage::CountHint() + (IsManual() ? u"(Manual)" : u"(Auto)");
}

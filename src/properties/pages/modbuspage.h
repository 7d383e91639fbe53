// The pages of the Modbus masters: RTU read and write (813, 814) and their
// twins over TCP (828, 829). One request: slave, port or connection, command,
// register address and count, cycle, and where the data comes from or goes
// to: a local data area and address ("Auto") or two hexadecimal constant
// words ("Manual"), which "Config" sets coil by coil.
#pragma once

#include "app/controls/ctrltipwnd.h"
#include "app/controls/hexedit.h"
#include "blocks/typecodes.h"
#include "platform/ui/dialog.h"
#include "properties/parampage.h"

#include <vector>

// One entry of a local data area list: its name, the module-local address
// of its first element and its largest data address.
struct ModbusArea {
    const char16_t* name;
    int base;
    int largest;
};

// The rules of the request, for a kind (813, 814, 828, 829) and a command
// index 0 to 3 (another index stands for 0).
struct ModbusRules {
    static BOOL IsWriteKind(int kind) { return kind == kModbusWriteType || kind == kModbusTcpWriteType; }
    // Coil (bit) commands against register (word) commands.
    static BOOL IsCoilCommand(int kind, int command);
    // The area list of the command's group; "RM" and "RAM" from series 0x53.
    static std::vector<ModbusArea> Areas(int kind, int command, BYTE series);
    // The largest count (the least is 1); Manual matters to 829's command 3 only.
    static int MaxCount(int kind, int command, BOOL manual);
    // The Modbus function code of a command index: 5, 6, 15, 16 for the write
    // kinds, index + 1 for the read kinds; 0 for an index outside 0..3.
    static BYTE FunctionCode(int kind, int command);
    // The command index of a stored function code, or -1 for another code.
    static int CommandOf(BYTE functionCode);
    // A hexadecimal text's value kept to 16 bits; characters other than
    // hexadecimal digits count for nothing.
    static WORD HexValue(const CString& text);
    // The two data words of a Manual request from the count and the two constants.
    static void ManualWords(BYTE functionCode, int count, WORD h1, WORD h2, WORD& word1, WORD& word2);
};

// "Set Coil State": coil k of the two hexadecimal words is bit k.
class CSetCoilStateDlg : public CDialog {
    DECLARE_DYNAMIC(CSetCoilStateDlg)
public:
    explicit CSetCoilStateDlg(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    int m_nCommand = 0;
    int m_nCount = 0;
    CString m_strData1;
    CString m_strData2;
};

class CModbusPropPage : public CParamPage {
    DECLARE_DYNAMIC(CModbusPropPage)
public:
    CModbusPropPage();

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // The function code of the selected command.
    void UpdateFunctionCode();
    // The two data words from what the controls show.
    void ApplyDataMapping();

    UINT m_nCycle = 0;
    int m_nSlaveAddress = 1; // the TCP page's slave ID
    int m_nPort = 0;         // the TCP page's connection
    int m_nCommand = 0;
    int m_nRegisterAddress = 0;
    UINT m_nCount = 1;
    int m_nDataArea = 0;
    int m_nDataAddress = 0;
    CString m_strData1 = u"0";
    CString m_strData2 = u"0";
    int m_nWritingMode = 0;
    BYTE m_byFunctionCode = 0;
    WORD m_wDataWord1 = 0;
    WORD m_wDataWord2 = 0;
    CHexEdit m_editData1{4};
    CHexEdit m_editData2{4};
    CCtrlTipWnd m_wndTip;

protected:
    explicit CModbusPropPage(UINT nIDTemplate);
    BOOL IsManual() const;
    BYTE Series() const;
    int SelectedCommand() const;
    ModbusArea SelectedArea() const;
    int CountInEdit() const;

    void OnSelchangeCommand();
    void ChangeCommand(int command);
    void OnSelchangeArea();
    void OnAuto();
    void OnManual();
    void OnConfig();
    void ClampCount();
    void ClampDataAddress();
    void FillAreaList(int command);
    // The second constant is needed by the count: 814 and 829 in Manual mode only.
    void EnableSecondConstant();
    // The count's hint; the TCP page adds the writing mode.
    virtual CString CountHint();
    void InitRequestControls();

    CString m_strHint;

    DECLARE_MESSAGE_MAP()
};

class CModbusTCPPropPage : public CModbusPropPage {
    DECLARE_DYNAMIC(CModbusTCPPropPage)
public:
    CModbusTCPPropPage();

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    int m_nRemoteServer = 0;
    CIPAddressCtrl m_ctlRemoteIp;

protected:
    CString CountHint() override;
    void OnSelchangeConnection();
    void OnSelchangeServer();
    // Fills the server list from the table of the connection and shows the chosen server.
    void FillServers();
    void ShowServer();

    DECLARE_MESSAGE_MAP()
};

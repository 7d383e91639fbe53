// Dialog data exchange: DDX_ routines move values between members and
// controls, DDV_ routines check them. A refused value shows the class
// library's prompt, puts the focus on the control and stops the exchange
// (CUserException, caught by UpdateData).
#pragma once

#include "platform/ui/wnd.h"

// The class library's prompts (string table, English in both languages).
constexpr UINT AFX_IDP_PARSE_INT = 0xF110;          // "Please enter an integer."
constexpr UINT AFX_IDP_PARSE_REAL = 0xF111;         // "Please enter a number."
constexpr UINT AFX_IDP_PARSE_INT_RANGE = 0xF112;    // "Please enter an integer between %1 and %2."
constexpr UINT AFX_IDP_PARSE_REAL_RANGE = 0xF113;   // "Please enter a number between %1 and %2."
constexpr UINT AFX_IDP_PARSE_STRING_SIZE = 0xF114;  // "Please enter no more than %1 characters."
constexpr UINT AFX_IDP_PARSE_RADIO_BUTTON = 0xF115; // "Please select a button."
constexpr UINT AFX_IDP_PARSE_BYTE = 0xF116;         // "Please enter an integer between 0 and 255."
constexpr UINT AFX_IDP_PARSE_UINT = 0xF117;         // "Please enter a positive integer."

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate; // TRUE: controls to members, with checks
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;

    // The control with the id (the last one for the DDV_ that follow); a missing control
    // is a program error: it is reported and the exchange stops.
    CWnd* PrepareCtrl(int nIDC);
    CWnd* PrepareEditCtrl(int nIDC);
    // Puts the focus on the last control (selecting an edit's text) and stops the exchange.
    [[noreturn]] void Fail();
};

// ---- exchange
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, unsigned long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, short& value);
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value);
void DDX_Text(CDataExchange* pDX, int nIDC, float& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
// Check box state 0, 1 or 2.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// nIDC is the first button of the group (WS_GROUP); value is the index of the checked one, -1 for none.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value);
// Binds a member control object to the template's control (once).
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
void DDX_Slider(CDataExchange* pDX, int nIDC, int& value);
void DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, SYSTEMTIME& value);
// The address of an IP address control, first number in the most significant byte.
void DDX_IPAddress(CDataExchange* pDX, int nIDC, DWORD& value);

// ---- validation (when saving only)
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
void DDV_MinMaxDWord(CDataExchange* pDX, unsigned long value, unsigned long minVal, unsigned long maxVal);
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal);
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal);
void DDV_MinMaxFloat(CDataExchange* pDX, float value, float minVal, float maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minVal, double maxVal);
void DDV_MinMaxSlider(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal);
// Saving: a longer text is refused. Loading: limits what the user can type into the edit.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);

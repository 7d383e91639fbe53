// The parameter records: what a modeless block property sheet hands to the
// diagram view (WM_BLOCKPARAMS, sent, never posted) when the user applies
// values to a running block. One record type per kind group; the type code
// alone picks it. The record lives in the sender's frame for the send only.
#pragma once

#include "platform/afx.h"

class CBlockObj;
class CObList;

// What the view reads of a message-text page when a running block takes its
// values: the page's cell texts and widget copies per character set. The
// older series' page has set 0 only.
class IMessageTextPageValues {
public:
    virtual ~IMessageTextPageValues() = default;
    // The cells that travel back: rows [first, end), columns [first, end).
    virtual void GetTextWindow(int* firstRow, int* endRow, int* firstColumn, int* endColumn) const = 0;
    // Cell (row, column) of set 0 or 1, header cells included.
    virtual CString GetPageText(int set, int row, int column) const = 0;
    // The CWidget copies the page keeps for set 0 or 1, line 0 to 3 (the page owns them).
    virtual const CObList& GetPageWidgets(int set, int line) const = 0;
};

// wParam: the block's type code; lParam: the record's address.
constexpr UINT WM_BLOCKPARAMS = 0x0400 + 256;

enum class ParamRecordKind { Io, Function, WeeklyTimer, Analog, Misc, MessageText, Comm };

// The record type of a type code (every code not listed travels as Io).
ParamRecordKind RecordKindOf(int type);

struct IoParamRecord {
    int m_nBlockNumber = 0;
    CString m_strComment;
    CString m_strNumber;
    CString m_strBlockName;
    BOOL m_bAutoRange = 0;
    int m_nCurrentValue = 0;
    int m_nMinValue = 0;
    int m_nMaxValue = 0;
    int m_nBehaviour = 0;
    BOOL m_bHighSpeed = 0;
    CString m_strModule;
    int m_nOperand = 0;
};

struct FunctionParamRecord {
    CString m_strComment;
    CString m_strBlockName;
    BOOL m_bMonthly = 0;
    BOOL m_bPulseOutput = 0;
    BOOL m_bYearly = 0;
    int m_nOffYear = 0;
    int m_nOnYear = 0;
    int m_nStartValue = 0;
    BOOL m_bProtected = 0;
    BOOL m_bRetentive = 0;
    int m_nTime1Fraction = 0;
    int m_nTime1Whole = 0;
    int m_nTime1Base = 0;
    int m_nTime2Fraction = 0;
    int m_nTime2Whole = 0;
    int m_nTime2Base = 0;
    int m_nPulseCycles = 0;
    int m_nBlockNumber = 0;
    BOOL m_bStandardWarning = 0;
    int m_nTime3Fraction = 0;
    int m_nTime3Whole = 0;
    int m_nTime4Fraction = 0;
    int m_nTime4Whole = 0;
    int m_nTime1RefUnit = 0;
    BOOL m_bReference1 = 0;
    CBlockObj* m_pRefBlock1 = nullptr;
    int m_nTime2RefUnit = 0;
    BOOL m_bReference2 = 0;
    CBlockObj* m_pRefBlock2 = nullptr;
    BOOL m_bReference3 = 0;
    CBlockObj* m_pRefBlock3 = nullptr;
    BOOL m_bReference4 = 0;
    CBlockObj* m_pRefBlock4 = nullptr;
    CString m_strParamText;
    double m_dAmplification = 0;
};

struct WeeklyTimerParamRecord {
    int m_nBlockNumber = 0;
    CString m_strComment;
    CString m_strBlockName;
    BOOL m_bProtected = 0;
    BOOL m_bDay[3][7] = {};
    int m_nOnTime[3][2] = {};
    BOOL m_bOnDisabled[3] = {};
    int m_nOffTime[3][2] = {};
    BOOL m_bOffDisabled[3] = {};
    // "Pulse Output" of the general page, which a modeless sheet would lose otherwise.
    BOOL m_bPulseOutput = 0;
};

struct AnalogParamRecord {
    int m_nBlockNumber = 0;
    CString m_strBlockName;
    int m_nSensor = 0;
    int m_nMinimum = 0;
    int m_nMaximum = 0;
    double m_dGain = 0;
    int m_nOffset = 0;
    int m_nUnit = 0;
    int m_nResolution = 0;
    int m_nValue1 = 0;
    int m_nValue2 = 0;
    int m_nDecimals = 0;
    BOOL m_bProtected = 0;
    int m_nResult1 = 0;
    int m_nResult2 = 0;
    CString m_strComment;
    BOOL m_bReference1 = 0;
    CBlockObj* m_pRefBlock1 = nullptr;
    BOOL m_bReference2 = 0;
    CBlockObj* m_pRefBlock2 = nullptr;
    BOOL m_bReference3 = 0;
    CBlockObj* m_pRefBlock3 = nullptr;
    BOOL m_bReference4 = 0;
    CBlockObj* m_pRefBlock4 = nullptr;
    int m_nExtra1 = 0, m_nExtra2 = 0, m_nExtra3 = 0;
    BOOL m_bRetentive = 0;
    int m_nParameterSet = 0;
    double m_dKC = 0;
    BOOL m_bIntegration = 0;
    int m_nTIMinutes = 0;
    int m_nTISeconds = 0;
    int m_nDirection = 0;
    int m_nPwmTimeFraction = 0;
    int m_nPwmTimeWhole = 0;
    int m_nPwmTimeBase = 0;
    int m_nPwmRefUnit = 0;
};

struct MiscParamRecord {
    int m_nBlockNumber = 0;
    CString m_strBlockName;
    int m_nValue1 = 0;
    int m_nValue2 = 0;
    int m_nValue3 = 0, m_nValue4 = 0, m_nValue5 = 0;
    BOOL m_bRetentive = 0;
    BOOL m_bProtected = 0;
    CString m_strComment;
    int m_nValue6 = 0;
};

struct MessageTextParamRecord {
    int m_nBlockNumber = 0;
    CString m_strBlockName;
    int m_nPriority = 0;
    BOOL m_bAcknowledge = 0;
    BOOL m_bProtected = 0;
    CString m_strComment;
    // The page itself: below series 0x51 in m_pPage, from 0x51 on in m_pPageNew.
    IMessageTextPageValues* m_pPage = nullptr;
    IMessageTextPageValues* m_pPageNew = nullptr;
    int m_nTextSettings[14] = {};
};

struct CommParamRecord {
    int m_nBlockNumber = 0;
    CString m_strBlockName;
    int m_nCycle = 0;
    BYTE m_bySlaveAddress = 0;
    BYTE m_byCommand = 0;
    BYTE m_byFunctionCode = 0;
    WORD m_wRegisterAddress = 0;
    WORD m_wCount = 0;
    WORD m_wDataWord1 = 0;
    int m_nDataArea = 0;
    WORD m_wDataAddress = 0;
    WORD m_wDataWord2 = 0;
    CString m_strData1;
    CString m_strData2;
    int m_nPort = 0;
    BYTE m_byWritingMode = 0;
    int m_nRemoteServer = 0;
    int m_nABPO1 = 0;
    int m_nPM1 = 0, m_nPM2 = 0, m_nPM3 = 0, m_nPM4 = 0;
    BOOL m_bRetentive = 0;
    BOOL m_bProtected = 0;
    CString m_strComment;
};

// The index a connector's number text names ("I5" 5, "AQ3" 3, "RAM12" 12,
// "S1.7" 23), without the module; -1 when the text is not a number text of
// the block's kind.
int ConnectorIndexFromText(const CBlockObj* block, const CString& text);
// The first block number of a connector's kind (I 100, Q 600 ...), or -1.
int ConnectorFirstNumber(const CBlockObj* block);
// Indexes per module of the connectors that are counted by module (I 32,
// Q 16, AI 8, AQ 4), 0 for the others.
int ConnectorModuleSpan(const CBlockObj* block);

// The block object: every element of a diagram that has pins (connectors,
// gates, function blocks, ladder elements, jump connectors, the power rail).
// It carries the type code, number, rectangle, pins with their wiring and
// values, parameters, references, program-image size and run-time state, and
// the simulation primitives every kind is built from.
#pragma once

#include "blocks/blockiface.h"
#include "blocks/numberranges.h"
#include "blocks/selectedflag.h"
#include "platform/afx.h"

#include <initializer_list>
#include <vector>

class CDC;

// HitTest answer for the body.
constexpr int BLOCK_HIT_BODY = 20;

// Pin kinds.
constexpr int PIN_NONE = 0;
constexpr int PIN_DIGITAL = 1;
constexpr int PIN_ANALOG = 2;
constexpr int PIN_PARAMETER = 3;

// Capability bits of m_byFlags.
constexpr BYTE BLOCKCAP_REFERENCE = 0x01; // may serve as a parameter reference
constexpr BYTE BLOCKCAP_TEXT_LOG = 0x08;  // value shown in message texts, logged
constexpr BYTE BLOCKCAP_VALUE = 0x10;     // value readable through GetValue
constexpr BYTE BLOCKCAP_ANALOG = 0x20;    // carries an analog value
// What the constructors set, and what analog connectors and ladder elements set.
constexpr BYTE BLOCKCAP_DEFAULT = 0x0F;
constexpr BYTE BLOCKCAP_ANALOG_DEFAULT = BLOCKCAP_DEFAULT | BLOCKCAP_ANALOG;

// Time bases: 0 hours:minutes, 1 minutes:seconds, 2 seconds:hundredths. A
// value referenced from another block means minutes, seconds or milliseconds.
struct TimeBaseInfo {
    int divisorMs;       // milliseconds per minor unit
    int modulus;         // minor units per major unit
    int displayDivisor;  // turns a referenced millisecond-scaled value back into minor units
    int maxReferenced;   // largest value taken from a referenced block
    int msPerReferenced; // milliseconds per referenced unit
    const char16_t* unit; // letter appended to every time text
};
constexpr int TIME_BASE_COUNT = 3;
extern const TimeBaseInfo g_TimeBases[TIME_BASE_COUNT];
// The row of a time base; a base outside 0..2 (from a damaged file) is null.
const TimeBaseInfo* TimeBaseRow(int base);

// Values the block kinds keep for other blocks to read. The block model asks
// the kind through CBlockObj::GetKindValue; a kind answers those it has.
enum class KindValue {
    R0, R1, R2, R3,                         // analog run values; R0 is the analog output
    H1, H2,                                 // hours counter: time left MN, operating time OT (minutes)
    M1, M2,                                 // max/min
    T,                                      // threshold trigger: measured value
    D1, D2,                                 // analog differential trigger
    L,                                      // stopwatch lap value (real)
    P, P0,                                  // power meter: real and integer value
    MovTargetKind, MovTargetIndex,          // MOV: 0 analog flag / 1 retentive analog flag, 0-based index
    Phase,                                  // on/off-delay, wiping relay, pulse generator: timing the second time
    MfsMode,                                // multiple function switch mode 0..4
    Operand0, Operand1, Operand2, Operand3, // mathematic instruction: current operand values
    Gain, Offset, Decimals,                 // analog kinds: scaling and decimal places
    SetA, SetB,                             // analog kinds: set values A and B
    Kc, TiMinutes, TiSeconds, Direction,    // PI controller
    PwmOutput,                              // PWM: high-speed output 0..3, 4 none
    SlaveAddress, FunctionIndex, Port,      // Modbus masters: function 0..3 of the kind's four; slot or connection
    WifiSource, WifiId, WifiBlockType, WifiBlockNumber, // WiFi kinds
    OutputPin, PulseMode, PulseWidth, PulseCycle,       // AB-phase output
    PrimaryCurrent, Voltage, Amplifier, Interval, DataArea, DataOffset, // power meter
    Constant,                               // constant
    Sensor, RangeMin, RangeMax,             // analog kinds: sensor kind and measuring range
};

// One cam of the weekly timer: days from Sunday, on and off hour and minute.
struct WeeklyCam {
    int days[7] = {};
    int on[2] = {};
    int off[2] = {};
    int onUnset = 1;
    int offUnset = 1;
};

// What a message-text block keeps for its enable-time and enable-date fields:
// the marks that ask for new texts and the texts of the first drawing after
// the message was enabled.
struct MessageEnableTexts {
    int* timeMark = nullptr;
    int* dateMark = nullptr;
    CString* cellTime = nullptr;
    CString* date = nullptr;
    CString* proportionalTime = nullptr;
};

class CBlockObj : public CObject {
    DECLARE_SERIAL(CBlockObj)
public:
    CBlockObj();
    CBlockObj(int type, int inputs);
    ~CBlockObj() override;
    CBlockObj(const CBlockObj&) = delete;
    CBlockObj& operator=(const CBlockObj&) = delete;

    // ---- virtual operations (the kinds override some of them)
    void Serialize(CArchive& ar) override;
    virtual void GetValue(int which, double* out);
    virtual BOOL Simulate(IBlockView* view);
    virtual BOOL IsTimeReached(void* ignored, double limitMs);
    virtual BOOL IsWithinTime(void* ignored, int ms);
    virtual void ReadInputs(IBlockView* view);
    virtual void SetInputValue(int pin, int value);
    virtual int CombineInputs(int* acc, int mode);
    virtual void TraceFeedback(IBlockView* view, CBlockObj* block, int pin, int* count);
    virtual void CopyTo(CBlockObj* dst, BOOL withGeometry);
    // Drawing (blockdraw.cpp).
    virtual void Draw(IBlockView* view, CDC* dc, int onScreen, COLORREF color, BOOL noLiveColours);
    virtual void DrawSimState(IBlockView* view, CDC* dc, BOOL paused);
    virtual void DrawOnlineState(IBlockView* view, CDC* dc);
    virtual void DrawValueBox(CDC* dc, IBlockView* view);
    // Texts beside blocks (blocktext.cpp); the window is the diagram view.
    virtual void GetTimeValueText(IBlockView* view, CString* out);
    virtual void UpdateLinkedContacts();
    // Make and break contacts of doc that refer to this block follow its Q; those
    // with power at their input also take it as their own Q.
    void UpdateLinkedContactsIn(IBlockDocument* doc);
    virtual void DrawBody(CDC* dc, COLORREF color, BOOL outline);
    virtual void GetReferencedValue(CBlockObj* source, double* out);

    // ---- simulation start and stop
    // Simulation start, after the walker has set m_nFirstWiredInput: the
    // block's run-time state for a new run. The default (every block without
    // a reset of its own) zeroes the run values and presets the display caches
    // from the first time parameter; a kind's override replaces it.
    virtual void ResetAtSimStart(IBlockView* view);
    // Simulation stop: clears the value text, the first wired input, the input
    // values up to the first parameter marker, Q and their changed flags (and
    // in a ladder document the ladder state). Kinds call it first, then clear
    // their own.
    virtual void ResetAtSimStop(IBlockView* view);

    // ---- seams the block kinds fill
    // A value the kind keeps for others (R0, H1, ...); FALSE, *out untouched, when it has none.
    virtual BOOL GetKindValue(KindValue which, double* out) const;
    // Sets a value the kind keeps itself (SetA, SetB; the time kinds' phase flag); FALSE when it has none.
    virtual BOOL SetKindValue(KindValue which, double value);
    // Cam 0..2 of a weekly timer; FALSE for every other kind.
    virtual BOOL GetWeeklyCam(int cam, WeeklyCam* out) const;
    // The enable marks and texts of a message-text block; FALSE for every other kind.
    virtual BOOL GetMessageEnableTexts(MessageEnableTexts* out);
    // Live text 1..3 that the value box shows beside the value text; FALSE when the kind has none.
    virtual BOOL GetLiveText(int which, CString* out) const
    {
        (void)which, (void)out;
        return FALSE;
    }
    // Class test by class name: this class or one of its bases is named so.
    // Used for the kind classes, which live above the block model.
    BOOL IsKindOfName(const char* className) const;

    // ---- construction, geometry and hit tests
    BOOL GetRect(CRect* out) const;
    BOOL GetPinRect(CRect* out, int pin, int lineWidth) const;
    int HitTest(CPoint pt) const;
    void GetHandleRects(CRect out[4]) const;
    void DrawSelectionHandles(CDC* dc) const;
    // Refills m_nPinKind for the pins in use; the document's mode decides the
    // ladder rule (no document: no ladder rule).
    void ResetPinKinds(IBlockDocument* doc);
    int GetPinKind(int pin) const;
    // Table entry for a type code and pin (0 for unknown codes and pins).
    static int PinKindOf(int type, int pin);
    void DrawConnectorName(CDC* dc, int* lineHeight);

    // ---- wiring
    // Is pin in use (an input below m_nInputs or an output below 10 + m_nOutputs)?
    BOOL IsPinInUse(int pin) const;
    // Does the pin's source entry name a block? Only a pin in use that is not a
    // parameter pseudo-input can, and only with -1 (the power rail) or a number
    // from 100 on; every marker (52..75 and the kinds' operand markers, some of
    // which equal input numbers) is refused by pin kind or value. Every walk over
    // pin sources asks this.
    BOOL IsWiredSource(int pin) const;
    static BOOL IsMarkerValue(int source) { return InRange(source, SRC_MARKER_FIRST, SRC_MARKER_LAST); }
    // First input (below m_nInputs) with a wired source, or -1.
    int FindFirstWiredInput() const;
    // For the kinds' typed constructors: writes pseudo-input and end markers
    // into m_nSource from firstPin on (pins past 19 are ignored).
    void SetSourceMarkers(int firstPin, std::initializer_list<int> markers);

    // ---- simulation primitives
    // The limit of time 1 or time 2 (which; any other value gives 0) in
    // milliseconds: the constant parts in their base, or the value of the
    // referenced block (0 when negative, at most the base's largest referenced
    // value) in referenced units. A base outside 0..2 gives 0.
    double GetTimeLimitMs(int which);
    CBlockObj* GetSourceBlock(int pin, IBlockDocument* doc) const;
    void GetSourceValue(CBlockObj* source, double* out);
    int ReadAnalogInput(short* out, int pin);
    void TakeMovValue(int flagKind);
    void TakeMovValue(int flagKind, IBlockDocument* doc);
    void GetFormulaTokens(CString* text, CStringArray& tokens);
    static int BinToBcd(int value);
    static int BcdToBin(int bcd);

    // ---- texts and drawing of later layers (blockdraw.cpp, blocktext.cpp)
    void DrawSymbol(CDC* dc);
    BOOL IsCursorOverPin(IBlockView* view, int pin, CDC* dc);
    void DrawParamTexts(IBlockDocument* doc, CDC* dc, int pin, int pitch, int charWidth, int fontHeight);
    void GetPeriodText(IBlockView* view, CString* out);
    void GetFieldText(IBlockView* view, CString* out, int itemId, int selector);
    void GetFieldCellText(IBlockView* view, CString* out, int itemId, int selector);

    // ---- the document
    // The document that owns the block (set when it enters a document's lists),
    // else the active view's document.
    IBlockDocument* GetDocument() const;
    // The document a step or drawing works in: the view's, else GetDocument().
    IBlockDocument* GetDocument(IBlockView* view) const;
    void SetOwnerDocument(IBlockDocument* doc) { m_pDoc = doc; }
    IBlockDocument* GetOwnerDocument() const { return m_pDoc; }

    // Output value Q.
    int& Q() { return m_nPinValue[BLOCK_FIRST_OUTPUT]; }
    int Q() const { return m_nPinValue[BLOCK_FIRST_OUTPUT]; }
    // Switches Q to value; when it changes in a ladder document, the contacts
    // that refer to this block follow.
    void SwitchQ(int value, IBlockView* view);

    // The parameter words of m_nPar by the names the kinds give them.
#define QF_PARAMETER_WORD(name, index)                                                                    \
    int& name() { return m_nPar[index]; }                                                                  \
    int name() const { return m_nPar[index]; }
    QF_PARAMETER_WORD(ParMonthly, 0)
    QF_PARAMETER_WORD(ParPulse, 1)
    QF_PARAMETER_WORD(ParYearly, 2)
    QF_PARAMETER_WORD(ParOffYear, 3)
    QF_PARAMETER_WORD(ParOnYear, 4)
    QF_PARAMETER_WORD(StartValue, 5)
    QF_PARAMETER_WORD(Par1Minor, 6)
    QF_PARAMETER_WORD(Par1Major, 7)
    QF_PARAMETER_WORD(Par1Base, 8)
    QF_PARAMETER_WORD(Ref1Base, 9)
    QF_PARAMETER_WORD(Ref2Base, 10)
    QF_PARAMETER_WORD(Par2Minor, 15)
    QF_PARAMETER_WORD(Par2Major, 16)
    QF_PARAMETER_WORD(Par2Base, 17)
    QF_PARAMETER_WORD(Par2Count, 18)
    QF_PARAMETER_WORD(ParOption, 19)
    QF_PARAMETER_WORD(Par3Minor, 20)
    QF_PARAMETER_WORD(Par3Major, 21)
    QF_PARAMETER_WORD(Par4Minor, 22)
    QF_PARAMETER_WORD(Par4Major, 23)
    QF_PARAMETER_WORD(ParBit, 24)
    QF_PARAMETER_WORD(ParWord, 25)
    QF_PARAMETER_WORD(ParSwitch, 26)
    QF_PARAMETER_WORD(MathError, 27)
#undef QF_PARAMETER_WORD
    // In-use flag of reference k (0..3); k outside that range clamps.
    int& RefInUse(int k) { return m_nPar[11 + ClampRef(k)]; }
    int RefInUse(int k) const { return m_nPar[11 + ClampRef(k)]; }
    static int ClampRef(int k) { return k < 0 ? 0 : k > 3 ? 3 : k; }

    // ---- data, in declared order
    int m_nWorkA = 0, m_nWorkB = 0, m_nWorkC = 0; // kinds' working values; not stored
    double m_dWork = 0;                            // not stored
    int m_nShownValue = 0;                         // not stored
    int m_nType = 0;
    CPoint m_ptPos;
    CPoint m_ptSaved; // drag origin; (-9999, -9999) = not yet placed by the upload layout
    CSize m_size;
    int m_nNumber = 0;
    int m_nSource[BLOCK_PIN_COUNT] = {};
    int m_nPinKind[BLOCK_PIN_COUNT] = {};
    int m_nPinValue[BLOCK_PIN_COUNT] = {};   // not stored
    int m_bPinChanged[BLOCK_PIN_COUNT] = {}; // not stored
    CString m_strModule;
    int m_nRefNumber = 0; // the input, output, flag or coil a ladder element or connector refers to
    CString m_strName;
    int m_bRetentive = 0;
    int m_bProtect = 0;
    int m_nPar[30] = {};
    int m_nRefBlock[4] = {-1, -1, -1, -1};
    CBlockObj* m_pRefBlock[4] = {}; // not stored, not owned
    int m_nKindWord = 0;
    WORD m_wDeviceSize = 0;
    int m_bInvert[BLOCK_PIN_COUNT] = {};
    int m_nFirstWiredInput = -1;
    CString m_strComment;
    int m_bShowComment = 1;
    int m_bAutoRange = 1;
    int m_nSimValue = 0;
    int m_nSimMin = 0;
    int m_nSimMax = 9999;
    int m_nAnalogValue = 0;
    SelectedFlag m_bSelected;
    int m_bDeleteMark = 0; // not stored
    int m_nContactState = 0;
    int m_nInputs = 4;
    int m_nOutputs = 1;
    int m_nReservedA = 1;
    int m_nReservedB = 1;
    LONGLONG m_llRun = 0, m_llRun2 = 0, m_llRun3 = 0; // not stored
    LONGLONG m_llStart = 0;                            // not stored
    LONGLONG m_llStamp = 0;                            // not stored
    int m_bFound = 0;                                  // not stored
    CBlockObj* m_pTraceOrigin = nullptr;               // not stored
    int m_bVisited = 0;                                // not stored
    int m_nLoadedSchema = 2;
    CString m_strPar;
    double m_dPar = 0;
    BYTE m_byFlags = BLOCKCAP_DEFAULT;
    int m_nDisplayState = -1; // not stored
    CString m_strValueText;   // not stored
    int m_bModified = 0;
    int m_nPeriodBase = 2;

protected:
    // Sets every member to the typed constructor's defaults (pins not yet laid out).
    void InitDefaults();
    // Lays out the pins for m_nInputs/m_nOutputs of m_nType (step 2 of the typed constructor).
    void LayOutPins(IBlockDocument* doc);

    IBlockDocument* m_pDoc = nullptr; // owner; not stored, not copied
};

// While a scan runs, the MOV blocks of the scanned program (the scan sets
// it, null otherwise): every unwired analog flag looks for its writer on
// every scan, and a walk over every block each time would cost a scan of the
// largest program most of a clock tick.
extern const std::vector<CBlockObj*>* g_pScanMovBlocks;
BOOL IsMovBlock(const CBlockObj* block);

// Euclid on positive integers.
int Gcd(int a, int b);
int Lcm(int a, int b);
// Splits milliseconds into major and minor parts of a time base; with upward,
// a time that is not a whole number of units is rounded up to the next unit.
void SplitTimeByBase(double ms, int base, int* major, int* minor, BOOL upward);
// Splits a count already in the base's unit.
void SplitTimeUnits(double units, int base, int* major, int* minor);

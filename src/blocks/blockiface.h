// What the block model needs of the document that owns its blocks and of the
// diagram view that edits and simulates them. The document and the view
// implement these; the model stays free of both (and of any window system).
#pragma once

#include "platform/afx.h"

#include <vector>

class CBlockObj;
class CConnectLineObj;
class IModbusMasterLink;
enum class MasterLinkKind;

// Lines as the view's line queries hand them out.
using CLineList = CTypedPtrList<CObList, CConnectLineObj*>;

// Per-number simulation settings of an input that ladder contacts refer to;
// stored as 20 raw bytes in ladder programs.
struct SimInputRecord {
    int32_t nAutoRange = 1;
    int32_t nValue = 0;
    int32_t nMin = 0;
    int32_t nMax = 9999;
    int32_t nBehaviour = 0; // 3 = Frequency
};
static_assert(sizeof(SimInputRecord) == 20, "stored as 20 bytes");
using CSimRecordMap = CMapUIntToRecord<SimInputRecord>;

// Document modes.
constexpr int DOC_MODE_FBD = 1;
constexpr int DOC_MODE_LAD = 2;

class IBlockDocument {
public:
    virtual ~IBlockDocument() = default;

    // 1 function block diagram, 2 ladder diagram.
    virtual int GetMode() const = 0;
    // High byte of the machine type (0x11, 0x21, 0x51, 0x52, 0x53, 0x61).
    virtual BYTE GetSeriesByte() const = 0;
    // Every block of the program (CBlockObj objects); the power rail is not in it.
    virtual CObList& GetBlockList() = 0;
    // Connection lines (CConnectLineObj objects).
    virtual CObList& GetLineList() = 0;
    // In a ladder document the power rail answers -1; null when there is no such block.
    virtual CBlockObj* GetBlockByNumber(int number) = 0;
    // The blocks of the block list numbered first to last, in list order (by
    // default a walk of the list; the document answers from its number map).
    virtual void GetBlocksNumbered(int first, int last, std::vector<CBlockObj*>* out);
    // The first line whose second-end block is the given jump connector.
    virtual CConnectLineObj* FindLineForConnector(CBlockObj* connector) = 0;
    // Operand name of a block ("I0001", "B0001" ...).
    virtual CString GetOperandName(CBlockObj* block) = 0;
    // Number -> I/O name of the ladder elements.
    virtual CMapUIntToString& GetNameMap() = 0;
    // Number -> simulation settings of inputs read by ladder contacts.
    virtual CSimRecordMap& GetRecordMap() = 0;
    // First object of the ladder list (the power rail), null when empty or FBD.
    virtual CBlockObj* GetPowerRail() = 0;
    // TRUE while the document deletes all its objects (clearing or closing):
    // blocks then leave the document's tables alone.
    virtual BOOL IsTearingDown() const = 0;
    // The character set a new message-text block shows first on the newer
    // series: 0 set 1, 1 set 2.
    virtual int GetDefaultCharacterSet() const { return 0; }
};

// Edit modes of the diagram view that the model reads.
constexpr int EDIT_MODE_SELECT = 0;
constexpr int EDIT_MODE_SIMULATION = 100;
constexpr int EDIT_MODE_ONLINE_TEST = 103;

// The Simulation Control bar's states as the block kinds read them.
struct SimControlState {
    int nSuspendState = 2; // 0 stopped, 1 suspended, 2 running
    int nStepState = 0;    // 0 not stepping, 1 stepping mode ready, 2 stepping
};

class IBlockView {
public:
    virtual ~IBlockView() = default;

    virtual IBlockDocument* GetBlockDocument() = 0;
    // 0 selection ... 100 simulation, 103 online test.
    virtual int GetEditMode() const = 0;
    // Empties out, then appends every line with either end at that block and pin,
    // in line-list order; returns the count.
    virtual int GetLinesAtPin(CLineList& out, CBlockObj* block, int pin) = 0;
    virtual int CountLinesAtPin(CBlockObj* block, int pin) = 0;
    // The Inputs and Outputs bars of the view's frame; nothing when the frame has none.
    virtual void RefreshInputBar(CBlockObj* block) { (void)block; }
    virtual void RefreshOutputBar(CBlockObj* block) { (void)block; }
    // The frame's simulated date and time: style 0 date and time, 1 the date
    // (short form when shortForm). FALSE when the view has no such frame.
    virtual BOOL FormatSimDateTime(CString* out, int style, BOOL shortForm)
    {
        (void)out, (void)style, (void)shortForm;
        return FALSE;
    }
    virtual BOOL GetSimTime(SYSTEMTIME* st)
    {
        (void)st;
        return FALSE;
    }
    // Mouse cursor in the view's client coordinates; FALSE when unknown.
    virtual BOOL GetCursorClientPos(CPoint* pt) const
    {
        (void)pt;
        return FALSE;
    }
    // A selected line whose end is held (edit mode 4).
    virtual BOOL IsLineEndHeld() const { return FALSE; }
    // The online test is monitoring the module: blocks and lines show live values.
    virtual BOOL IsMonitoring() const { return FALSE; }
    // The states of the frame's Simulation Control bar; FALSE (out untouched)
    // when the frame has none.
    virtual BOOL GetSimControlState(SimControlState* out) const
    {
        (void)out;
        return FALSE;
    }
    // Writes the block's current values into the open modeless parameter
    // sheets that show it; the kinds' painters call it after each paint.
    virtual void RefreshParamSheets(CBlockObj* block) { (void)block; }
    // Opens, updates or closes the modeless "Message texts" sheet from the
    // state of the message-text blocks.
    virtual void RefreshMessageTextsSheet() {}
    // The Modbus master link of a COM slot or remote peer while a simulation
    // runs; null without one (no simulation, or an index outside the range).
    virtual IModbusMasterLink* GetMasterLink(MasterLinkKind kind, int index)
    {
        (void)kind, (void)index;
        return nullptr;
    }
};

// Timed stepping: the view's bar is stepping (step state 2); the time
// functions then advance a fixed 10 ms per scan.
BOOL IsSimTimedStepping(const IBlockView* view);
// The bar lets the simulation run freely: no bar, or running and not
// stepping. Kinds that stand still while stopped, suspended or stepped ask it.
BOOL IsSimControlRunning(const IBlockView* view);

// The diagram view that has the focus; set by the editor when a diagram view
// is activated and cleared when it goes. Null without one.
IBlockView* GetActiveBlockView();
void SetActiveBlockView(IBlockView* view);
// The active view's document, or null.
IBlockDocument* GetActiveBlockDocument();

// The document a loading or storing archive belongs to (CArchive::m_pDocument).
// The document layer installs the lookup; without one the answer is null.
using ArchiveDocumentResolver = IBlockDocument* (*)(CArchive& ar);
void SetArchiveDocumentResolver(ArchiveDocumentResolver resolver);
IBlockDocument* GetArchiveDocument(CArchive& ar);

// Set while Save or Save As writes a program file (the document raises it);
// a block record then writes its modified mark as 0.
extern BOOL g_bSavingToFile;

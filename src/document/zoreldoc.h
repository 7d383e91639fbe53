// The open program: its blocks, lines, comments and ladder list, the settings
// that travel with it to the module, the program file, the block registry,
// line routing, display names, the simulation operand tables and undo.
#pragma once

#include "blocks/blockiface.h"
#include "blocks/typecodes.h"
#include "document/blocknumbers.h"
#include "document/docshell.h"
#include "document/names.h"
#include "document/simtables.h"
#include "document/undo.h"
#include "platform/afx.h"
#include "platform/docbase.h"

#include <cstdint>
#include <cstring>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CBlockObj;
class CBlockComment;
class CConnectLineObj;

// Which optional sections a program file holds: 0x55 present, 0xAA absent.
constexpr BYTE HEADER_PRESENT = 0x55;
constexpr BYTE HEADER_ABSENT = 0xAA;
struct HeaderFlags {
    BYTE flags[100];
    HeaderFlags();
    BOOL IsSet(int i) const { return flags[i] == HEADER_PRESENT; }
    void Set(int i) { flags[i] = HEADER_PRESENT; }
};

// The Ethernet page's record.
struct EthernetRecord {
    int nLead[8] = {0, 1, 0, 1, 0, 0, 0, 502}; // model, device id, protocol, -, address, mask, gateway, local port
    CString strAlias[7];
    int nRemoteIp[7] = {};
    WORD wRemotePort[7] = {502, 502, 502, 502, 502, 502, 502};
    int nTimes[4] = {2000, 2000, 0, 0}; // connection and response time-outs, delay between polls, -
    CString strExtra[2];
    int nTrail[7] = {0, 1, 0, 0, 0, 0, 502};
};

// The WiFi page's record.
struct WifiRecord {
    CString strAlias[7];
    int nRemoteIp[7] = {};
    WORD wRemotePort[7] = {502, 502, 502, 502, 502, 502, 502};
    int nTimes[5] = {1000, 2000, 0, 0, 0};
    CString strA[2];
    int nB[4] = {30, 10, 20, 0};
    CString strC[2];
    int nD = 0;
    CString strE[2];
    int nF[4] = {};
};

constexpr int LOGO_BYTES = 960; // 8 pages of 120 columns
// No program file is larger; anything larger is not one.
constexpr size_t kMaxProgramFileBytes = 256u << 20;

// Settings edited by the program's Properties sheet.
struct ProgramSettings {
    ProgramSettings();
    CString strTexts[10]; // General page texts 0-5 and 7-9; 6 the logo file
    CString& LogoFile() { return strTexts[6]; }
    const CString& LogoFile() const { return strTexts[6]; }
    int bShowAtNewFile = 1;
    CString strComment;
    int nProtect[5] = {0, 0, 5000, 90, -20};
    int nNewerInt = 1;      // newer series only in files
    CByteArray byteTable;   // 32 entries; newer series only in files
    CPointArray pointTable; // 32 points; newer series only in files
    int nParam[4] = {0, 0, 2, 0};
    int nParam5 = 0;
    int bHasLogo = 0;
    std::vector<BYTE> pLogo; // the logo for the LCD (LOGO_BYTES when bHasLogo), else empty
    int nParamFlag1[2] = {}; // newer series, under header flag 1
    int nParamFlag3[2] = {}; // newer series, under header flag 3
    CByteArray HighSpeedInputs; // 8 entries, inputs I0 to I7
    EthernetRecord Ethernet;
    WifiRecord Wifi;

    // The positional fields by meaning.
    int CopyProtect() const { return nProtect[0]; }
    int Redundancy() const { return nProtect[1]; } // 0 none, 1 master, 2 slave
    int SyncTimeMs() const { return nProtect[2]; }
    int HighTemperature() const { return nProtect[3]; }
    int LowTemperature() const { return nProtect[4]; }
    int KeepLastValues() const { return nNewerInt; }
    int LcdLanguage() const { return nParam[0]; }
    int LogoTime() const { return nParam[1]; }
    int LcdContrast() const { return nParam[2]; }
    int LcdBacklight() const { return nParam[3]; }
    int LogoInverted() const { return nParam5; }
    // Range type of analog input AI0-AI3.
    int AnalogInputRange(int ai) const { return ai < 2 ? nParamFlag1[ai & 1] : nParamFlag3[ai & 1]; }
    // The fixed STOP value of analog output i: each stored point's 8 bytes are a double.
    double FixedValue(int i) const
    {
        const CPoint pt = pointTable[i];
        const int32_t xy[2] = {static_cast<int32_t>(pt.x), static_cast<int32_t>(pt.y)};
        double v = 0;
        std::memcpy(&v, xy, sizeof v);
        return v;
    }
    void SetFixedValue(int i, double v)
    {
        int32_t xy[2];
        std::memcpy(xy, &v, sizeof v);
        pointTable[i] = CPoint(xy[0], xy[1]);
    }
};

// m_MsgTextSettings by meaning.
enum ProgramMsgTextSetting {
    MTS_CHARSET_1,      // character set of set 1: 0 GBK, 1 Big5, else single-byte
    MTS_CHARSET_2,
    MTS_DEFAULT_SET,
    MTS_CHAR_TICKER_MS, // per-character ticker time
    MTS_LINE_TICKER_MS, // per-line ticker time
    MTS_AI_FILTER,      // analog input filter selection 0-4
    MTS_SCOPE_TIME,     // scope time in 10 ms units
};

// One serial port of the module (COM pages).
struct CommPortRecord {
    int nValues[12] = {1, 0, 1, 3, 0, 0, 1, 0, 200, 30, 0, 0};
    CString strPort;
};

// The hardware series of the program.
struct MachineRecord {
    WORD MachineType = 0;
    WORD wReserved1 = 0;
    WORD MachineVersion = 0;
    WORD wReserved2 = 0;
    CString strSeriesName;
};

// Every value a program file holds apart from the object lists; the undo
// store swaps it whole.
struct CZorelDocStored {
    HeaderFlags m_HeaderFlags;
    int m_nPageLayout[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    CRect m_rectDiagram;
    // Five texts and an int carried through files as read.
    CString m_strExtra1, m_strExtra2;
    int m_nExtraInt = 0;
    CString m_strExtra3, m_strExtra4, m_strExtra5;
    int m_nMode = 1;
    int m_nBeforeName = 0; // stored before the program name; carried as read
    CString m_strProgramName;
    CString m_strProgramPassword;
    float m_fZoom = 1.0f;
    ProgramSettings m_Settings;
    CommPortRecord m_ComPorts[3];
    MachineRecord m_Machine;
    CMapUIntToString m_NameMap;
    CSimRecordMap m_RecordMap;
    int m_MsgTextSettings[7] = {0, 0, 0, 1000, 10000, 0, 5};
    int m_nFlag6Value = 0xFFFFFF; // stored under header flag 6; carried as read
    int m_LinkSettings[13] = {0, 0, 0, 0, 0, 0, 0, 8, 115200, 0, 1, 0, 0};
};

// Count limits: the request record of CanAddBlockOfType.
struct BlockAddRequest {
    int nUnused = 0;
    int nToAdd = 0;
    int nCounts[4] = {}; // 703/704: coils on Q, M, X, RM; 705: outputs on AQ, AM, RAM
};

// Update hints the document sends its views (CDocument::UpdateAllViews).
constexpr LPARAM HINT_PROGRAM_RESTORED = 0x5A01; // Undo/Redo replaced the program: scroll size, message slots
constexpr LPARAM HINT_REPAINT = 0x5A02;          // a save finished: repaint

// While it lives, the document numbers jump connectors and checks their
// limits from the connectors it tracks instead of walking its block list:
// for a pass that renumbers no jump connector and adds and removes blocks
// only through AppendBlock and RemoveBlockFromList, such as the upload's
// cuts. Does nothing while another one is in use.
class CJumpConnectorIndex {
public:
    explicit CJumpConnectorIndex(CZorelDoc* doc);
    ~CJumpConnectorIndex();
    CJumpConnectorIndex(const CJumpConnectorIndex&) = delete;
    CJumpConnectorIndex& operator=(const CJumpConnectorIndex&) = delete;

private:
    friend class CZorelDoc;
    void Added(CBlockObj* block);
    void Removed(CBlockObj* block);
    // The jump connectors, gathered at the first question, then kept by
    // Added and Removed.
    void KnowConnectors();

    CZorelDoc* m_pDoc = nullptr;
    bool m_bConnectors = false;
    int m_nMales = 0, m_nFemales = 0;
    std::multiset<int> m_maleNumbers, m_femaleNumbers; // of the blocks of type 900 and 901
    // Per type, a range's first number and the number up to which (not
    // included) the walk found every number taken: the next walk starts there.
    std::pair<int, int> m_maleTaken{0, 0}, m_femaleTaken{0, 0};
};

class CConnectLineObj;

// While it lives, the document finds the lines at a pin, and a line in its
// list, through an index that AddLine and RemoveLine keep current: for a pass
// of many edits that changes the line list only through them and moves no
// line end to another block. Lists each pin's lines in list order. The
// document falls back to its scans when the list's count no longer matches.
// Does nothing while another index is in use.
class CLinePinIndex {
public:
    explicit CLinePinIndex(CZorelDoc* doc);
    ~CLinePinIndex();
    CLinePinIndex(const CLinePinIndex&) = delete;
    CLinePinIndex& operator=(const CLinePinIndex&) = delete;

private:
    friend class CZorelDoc;
    struct Pin {
        const CBlockObj* block;
        int pin;
        bool operator==(const Pin&) const = default;
    };
    struct PinHash {
        size_t operator()(const Pin& p) const
        {
            return std::hash<const void*>()(p.block) * 31 + static_cast<size_t>(p.pin);
        }
    };
    void Add(CConnectLineObj* line, POSITION pos);
    void Remove(CConnectLineObj* line);
    bool Current() const;

    CZorelDoc* m_pDoc = nullptr;
    std::unordered_map<Pin, std::vector<CConnectLineObj*>, PinHash> m_atPin;
    std::unordered_map<const CConnectLineObj*, POSITION> m_where;
    std::vector<std::pair<CConnectLineObj*, bool>> m_changes;
};

// The line into each jump connector (the first of the list into it), kept
// by the document: AddLine and RemoveLine update it; any other change to the
// line list (its change count tells) or to a listed line's ends
// (LineEndsChanged) has it made again at the next question.
class CConnectorLineIndex {
public:
    CConnectLineObj* Find(const CObList& lines, const CBlockObj* connector);
    // The line just added at the tail of the list, or about to leave it;
    // changes: the list's change count before.
    void Added(const CObList& lines, CConnectLineObj* line, unsigned long long changes);
    void Removed(const CObList& lines, CConnectLineObj* line, unsigned long long changes);
    void Forget() { m_bMade = false; }

private:
    // A connector's lines in list order: the first here, those after it
    // (few, if any) aside; a connector whose lines all went keeps its slot.
    struct Slot {
        const CBlockObj* connector = nullptr; // none: a free slot
        CConnectLineObj* first = nullptr;
        uint32_t later = 0; // 1 + its index in m_later; 0: none
    };
    void Make(const CObList& lines);
    void Add(CConnectLineObj* line);
    Slot* SlotOf(const CBlockObj* connector, bool make);

    bool m_bMade = false;
    unsigned long long m_nChanges = 0; // the list's change count it holds
    // Every line into a jump connector, by the connector, in a table of open
    // slots: a scan asks for each connector's line at each step.
    std::vector<Slot> m_slots;
    size_t m_nUsed = 0;
    std::vector<std::vector<CConnectLineObj*>> m_later;
};

class CZorelDoc : public CDocument, public CZorelDocStored, public IBlockDocument {
    DECLARE_DYNCREATE(CZorelDoc)
public:
    CZorelDoc();
    ~CZorelDoc() override;

    // ---- life cycle
    void Serialize(CArchive& ar) override;
    void DeleteContents() override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(const char16_t* pathName) override;
    BOOL OnSaveDocument(const char16_t* pathName) override;
    BOOL DoSave(const char16_t* pathName, BOOL bReplace = TRUE) override;

    // Reads a program from bytes into a fresh set of objects and settings and
    // puts it in place of the present one only when the whole stream was read.
    // Throws what the reading threw; the document is then unchanged.
    void LoadProgram(const BYTE* data, size_t size, const CString& name);
    void LoadProgram(std::vector<BYTE> bytes, const CString& name);
    // The program as a stream (snapshots, tests).
    std::vector<BYTE> StoreProgram();
    // The stream as a settings dialog compares it: the application's current
    // link values, which a file carries beside the program's own link, stand
    // as zeros (they are the application's state, not the program's).
    std::vector<BYTE> StoreProgramForEdit();
    // After a settings dialog's OK, given StoreProgramForEdit from before it:
    // a change of what the program stores is an edit (modified, one undo
    // step); an unchanged OK is none.
    void NoteSettingsEdit(const std::vector<BYTE>& before);
    // Replaces blocks, lines, comments and ladder objects by none (the empty
    // program of a new document); settings stay.
    void ClearProgram();

    // ---- IBlockDocument
    int GetMode() const override { return m_nMode; }
    BYTE GetSeriesByte() const override { return static_cast<BYTE>(m_Machine.MachineType >> 8); }
    CObList& GetBlockList() override { return m_blockList; }
    CObList& GetLineList() override { return m_lineList; }
    CBlockObj* GetBlockByNumber(int number) override;
    void GetBlocksNumbered(int first, int last, std::vector<CBlockObj*>* out) override;
    CConnectLineObj* FindLineForConnector(CBlockObj* connector) override;
    // A listed line's end moved to another block or pin: the lines into the
    // jump connectors are looked up afresh.
    void LineEndsChanged() { m_connectorLines.Forget(); }
    CString GetOperandName(CBlockObj* block) override;
    CMapUIntToString& GetNameMap() override { return m_NameMap; }
    CSimRecordMap& GetRecordMap() override { return m_RecordMap; }
    CBlockObj* GetPowerRail() override;
    BOOL IsTearingDown() const override { return m_bTearingDown; }
    // The message-text settings' "Default" check names the set.
    int GetDefaultCharacterSet() const override { return m_MsgTextSettings[2] ? 1 : 0; }

    // ---- block registry
    // Numbers the block and appends it (the document then owns it). FALSE,
    // block not taken, when no number of its range is free; null does nothing.
    BOOL AddBlock(CBlockObj* block);
    BOOL AddPastedBlock(CBlockObj* block);
    BOOL CanAddBlockOfType(int typeCode, BlockAddRequest* request = nullptr);
    int CountFunctionBlocks();
    int CountBlocksExceptConnectors();
    int CountNamedFunctionBlocks();
    int CountReferenceBlocks(int exceptNumber);
    static int ClassifyTypeCode(unsigned typeCode);
    // How many of a block's references (from the first) a program file of
    // the series keeps: the reader resolves these and drops the others.
    static int StoredReferenceCount(const CBlockObj* block, BYTE series);
    int GetTotalCodeLength();
    void UpdateCodeLengths();
    CBlockObj* FindBlockByConnectorNumber(int connectorNumber, int typeCode);
    CBlockObj* BlockFromPoint(int x, int y);
    CBlockObj* BlockFromPointWithPins(int x, int y);
    CBlockComment* CommentFromPoint(int x, int y);
    int GetPinPoint(CRect* out, CBlockObj* block, int pin);
    void SetMousePosition(int x, int y) { m_ptMouse = CPoint(x, y); }
    void AddComment(CBlockComment* comment);
    // Numbers used by more than one block of the block list, ascending.
    std::vector<int> FindDuplicateNumbers();
    // Reads one object list as program files store it: a count the stream can
    // hold, then that many new objects of the class, none missing and none
    // already in owned (which collects them). Throws on the first fault; the
    // objects read so far are in the list.
    static void ReadOwnedObjectList(CArchive& ar, CObList& list, const CRuntimeClass* cls,
                                    std::unordered_set<CObject*>& owned);
    // Are these blocks ones the editor could have made? It never makes one
    // without width or height: one drawn inside out, or as nothing, comes
    // from a damaged file or clip, which is then refused whole.
    static bool AreDrawable(const CObList& blocks);

    // The block, numbered already, joins the end of the block list; the
    // number map and the jump-connector index in use follow.
    void AppendBlock(CBlockObj* block);
    void RemoveBlockFromList(CBlockObj* block);
    // As RemoveBlockFromList for each, in one walk of the list.
    void RemoveBlocksFromList(const std::vector<CBlockObj*>& blocks);
    // Gives a block of the list another number; the number map follows.
    void RenumberBlock(CBlockObj* block, int number);
    // Does the block list hold the block? Asks the number map first.
    BOOL ListsBlock(const CBlockObj* block) const;
    // The first block of the list with the number (never the power rail).
    CBlockObj* GetListedBlock(int number) const { return m_numbers.Find(number); }

    // ---- lines
    void AddLine(CConnectLineObj* line);
    void RemoveLine(CConnectLineObj* line);
    // Where the line stands in the line list; null when it is not there.
    POSITION FindLine(const CConnectLineObj* line) const;
    // The lines with an end at the block's pin, in list order (out may be null).
    int LinesAtPin(const CBlockObj* block, int pin, CLineList* out) const;
    // The same lines straight from the pin index while one answers (valid
    // until the line list changes); else null.
    const std::vector<CConnectLineObj*>* IndexedLinesAtPin(const CBlockObj* block, int pin) const;
    // Does a line other than the given one end at the block's pin?
    BOOL IsPinTakenByOtherLine(const CBlockObj* block, const CConnectLineObj* line, int pin) const;
    // While a pin index lives: the lines AddLine added (true) and RemoveLine
    // removed (false) since, in order (an address may come back); else null.
    const std::vector<std::pair<CConnectLineObj*, bool>>* LineChangesUnderIndex() const;
    CConnectLineObj* LineFromPoint(int x, int y);
    BOOL LineExists(CConnectLineObj* line, CBlockObj* block, int pin);
    void MoveLineEnd(CConnectLineObj* line, int x, int y, BOOL endA, int side);
    void RouteLineEnd(CConnectLineObj* line, BOOL endA, int side);
    void SimplifyLine(CConnectLineObj* line);
    static BOOL IsRouteDetour(const CPoint window[4], CPoint last, CPoint first);
    void RebuildRoute(CConnectLineObj* line);

    // ---- display names and block lists
    void FillBlockNumberCombo(IListFiller* combo, int excludeNumber);
    void FillReferenceBlockCombo(int excludeNumber, IListFiller* combo);
    void FillValueBlockCombo(int excludeNumber, IListFiller* combo);
    void FillValueBlockList(int excludeNumber, IListFiller* list);

    // ---- simulation operand tables
    void BuildSimTables();
    void ClearSimTables();
    CSimOperandTables& GetSimTables() { return m_SimTables; }

    // ---- working files
    // A working file of this document (for example the LCD editor's
    // "lcd.dat"); deleted with the document, and only this document's.
    CString GetWorkFilePath(const CString& name) { return m_UndoManager.GetWorkFilePath(name); }

    // ---- members not stored (the stored ones are in CZorelDocStored)
    CRect m_rectMargins;
    CSize m_sizeScreen;
    int m_bEditLock = 0;
    int m_bMonitoring = 0;
    int m_bSimulating = 0;
    CObList m_blockList;
    CObList m_lineList;
    CObList m_commentList;
    CObList m_workList; // scratch list of the run regrouping; not owned
    CObList m_ladderList;
    int m_nFunctionBlockCounts[3] = {};
    CSimOperandTables m_SimTables;
    CUndoManager m_UndoManager;
    CPoint m_ptMouse;

private:
    struct LoadContext;
    void SerializeHeader(CArchive& ar, LoadContext* lc);
    void CheckViewFields(CArchive& ar) const;
    void SerializeObjects(CArchive& ar, LoadContext* lc);
    void ReadObjectList(CArchive& ar, CObList& list, const CRuntimeClass* cls, LoadContext& lc);
    // Reads one widget list; with a line (0 to 3) every widget must stand on
    // that line, at most 24 of them.
    void ReadWidgetVector(CArchive& ar, CObArray& vec, LoadContext& lc, int line);
    void FixUpAfterLoad(CArchive& ar, LoadContext& lc);
    void ResolveReferences(CBlockObj* block, int count);
    // Deletes every object of the four lists (the document is tearing down meanwhile).
    void DeleteObjects(CObList& blocks, CObList& lines, CObList& comments, CObList& ladder);
    void AdoptObjects();
    void ShowLoadError(const CException& e);
    BOOL NumberBlock(CBlockObj* block, BOOL pasted);
    // May the block be chosen as a parameter reference (the reference lists and their count)?
    BOOL OffersAsReference(const CBlockObj* block) const;
    BOOL AddNumberedBlock(CBlockObj* block, BOOL pasted);
    // A logo file fit to travel with the program; FALSE drops the path with a warning.
    BOOL CheckLogoFile();
    void CopyLogoBeside(const CString& programPath);

    BOOL m_bTearingDown = FALSE;
    // While set, the writer puts zeros for the application's link values.
    bool m_bStoringForEdit = false;
    // The blocks by number, for every lookup (built when first asked).
    mutable CBlockNumberMap m_numbers{m_blockList};
    CJumpConnectorIndex* m_pConnectorIndex = nullptr;
    friend class CJumpConnectorIndex;
    CLinePinIndex* m_pPinIndex = nullptr;
    friend class CLinePinIndex;
    CConnectorLineIndex m_connectorLines;
};

// The code length of a Yearly Timer, Shift Register or Modbus Write block in
// a program of the machine type; 0 for every other kind.
WORD SeriesCodeLength(int type, WORD machineType);

// The file's name up to and including its last "." followed by "bmp".
CString LogoPathBeside(const CString& programPath);
// A logo bitmap the module can show: a bottom-up Windows BMP of 108 x 64
// pixels, 1 bit per pixel, uncompressed (document/logobitmap.h).
BOOL IsValidLogoBitmap(const CString& path);

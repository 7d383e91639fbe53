// Test doubles of the document and the view, a stand-in for block kinds, and
// archive helpers.
#pragma once

#include "blocks/blockobj.h"
#include "blocks/comment.h"
#include "blocks/connectline.h"
#include "blocks/connectors.h"
#include "blocks/ladder.h"
#include "blocks/simclock.h"
#include "platform/recording_dc.h"

#include <cmath>
#include <functional>
#include <map>
#include <ostream>
#include <thread>
#include <memory>
#include <vector>

// Texts in failure messages.
inline void PrintTo(const CString& s, std::ostream* os) { *os << '"' << s.ToUtf8() << '"'; }

class FakeDoc : public IBlockDocument {
public:
    explicit FakeDoc(int mode = DOC_MODE_FBD, BYTE series = 0x53) : m_nMode(mode), m_bySeries(series) {}
    ~FakeDoc() override { Clear(); }

    int GetMode() const override { return m_nMode; }
    BYTE GetSeriesByte() const override { return m_bySeries; }
    CObList& GetBlockList() override { return m_blocks; }
    CObList& GetLineList() override { return m_lines; }
    CBlockObj* GetBlockByNumber(int number) override;
    CConnectLineObj* FindLineForConnector(CBlockObj* c) override { return FindLineForConnectorIn(m_lines, c); }
    CString GetOperandName(CBlockObj* b) override { return CString::Formatted(u"N%d", b->m_nNumber); }
    CMapUIntToString& GetNameMap() override { return m_names; }
    CSimRecordMap& GetRecordMap() override { return m_records; }
    CBlockObj* GetPowerRail() override { return m_pRail; }
    BOOL IsTearingDown() const override { return m_bTearingDown; }

    // Takes ownership; returns the block.
    template <class T>
    T* Add(T* b, int number)
    {
        b->m_nNumber = number;
        b->SetOwnerDocument(this);
        m_blocks.AddTail(b);
        return b;
    }
    // A line from (b1, pin1) to (b2, pin2), both resolved; ownership taken.
    CConnectLineObj* Connect(CBlockObj* b1, int pin1, CBlockObj* b2, int pin2);
    // Removes and deletes one block as an editor's Delete would.
    void Delete(CBlockObj* b);
    void Clear();

    int m_nMode;
    BYTE m_bySeries;
    CObList m_blocks;
    CObList m_lines;
    CMapUIntToString m_names;
    CSimRecordMap m_records;
    CBlockObj* m_pRail = nullptr;
    BOOL m_bTearingDown = FALSE;
};

class FakeView : public IBlockView {
public:
    explicit FakeView(FakeDoc* doc, int mode = EDIT_MODE_SIMULATION) : m_pDoc(doc), m_nMode(mode) {}
    IBlockDocument* GetBlockDocument() override { return m_pDoc; }
    int GetEditMode() const override { return m_nMode; }
    int GetLinesAtPin(CLineList& out, CBlockObj* b, int pin) override
    {
        return CollectLinesAtPin(m_pDoc->m_lines, b, pin, &out);
    }
    int CountLinesAtPin(CBlockObj* b, int pin) override { return CollectLinesAtPin(m_pDoc->m_lines, b, pin, nullptr); }
    void RefreshInputBar(CBlockObj* b) override { m_inputRefreshes.push_back(b); }
    void RefreshOutputBar(CBlockObj* b) override { m_outputRefreshes.push_back(b); }
    BOOL GetSimControlState(SimControlState* out) const override
    {
        if (m_bHasSimBar)
            *out = m_simBar;
        return m_bHasSimBar;
    }
    void RefreshParamSheets(CBlockObj* b) override { m_sheetRefreshes.push_back(b); }
    BOOL FormatSimDateTime(CString* out, int style, BOOL shortForm) override
    {
        if (!m_formatSimDateTime)
            return FALSE;
        *out = m_formatSimDateTime(style, shortForm);
        return TRUE;
    }
    BOOL GetSimTime(SYSTEMTIME* st) override
    {
        if (!m_bHasSimTime)
            return FALSE;
        *st = m_simTime;
        return TRUE;
    }

    FakeDoc* m_pDoc;
    int m_nMode;
    std::vector<CBlockObj*> m_inputRefreshes;
    std::vector<CBlockObj*> m_outputRefreshes;
    std::vector<CBlockObj*> m_sheetRefreshes;
    // The frame's Simulation Control bar and simulated calendar, when set.
    BOOL m_bHasSimBar = FALSE;
    SimControlState m_simBar;
    BOOL m_bHasSimTime = FALSE;
    SYSTEMTIME m_simTime{};
    std::function<CString(int style, BOOL shortForm)> m_formatSimDateTime;
};

// Makes a view the active one for the scope of a test.
class ScopedActiveView {
public:
    explicit ScopedActiveView(IBlockView* v) : m_prev(GetActiveBlockView()) { SetActiveBlockView(v); }
    ~ScopedActiveView() { SetActiveBlockView(m_prev); }

private:
    IBlockView* m_prev;
};

// A stand-in for a block kind of the layer above: answers to a class name
// (with an optional family class between it and CBlockObj) and keeps kind values.
class FakeKind : public CBlockObj {
public:
    FakeKind(const char* className, int type, int inputs = 1, const char* family = nullptr);
    const CRuntimeClass* GetRuntimeClass() const override { return &m_class; }
    BOOL GetKindValue(KindValue which, double* out) const override;

    std::map<KindValue, double> m_values;

private:
    CRuntimeClass m_family;
    CRuntimeClass m_class;
};

// The simulation clock for a test; restores the process-wide one afterwards.
class ScopedClock {
public:
    ScopedClock() { SetSimClock(&clock); }
    ~ScopedClock() { SetSimClock(nullptr); }
    CSimClock clock;
};

// Archive helpers.
std::vector<BYTE> StoreObject(const CObject* obj);
// Reads one object from bytes; the archive belongs to doc when given.
CObject* LoadObject(const std::vector<BYTE>& bytes, IBlockDocument* doc = nullptr);

// The block record as its field table gives it, for a schema; refs are the
// referenced numbers written (default: the block's own).
std::vector<BYTE> BlockRecord(const CBlockObj& b, int schema, const int* refs = nullptr);

// Builds expected stream bytes field by field.
class Bytes {
public:
    Bytes& u8(int v);
    Bytes& u16(int v);
    Bytes& i32(int v);
    Bytes& f64(double v);
    Bytes& text(const char16_t* s);
    Bytes& raw(const std::vector<BYTE>& b);
    // New-class tag, schema, name.
    Bytes& newClass(int schema, const char* name);
    std::vector<BYTE> v;
};

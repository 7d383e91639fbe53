// Shared fixture of the document tests: a shell with fixed answers, a
// recording message sink and a private folder for files; for the kinds'
// round trips a simulating view and the simulation clock.
#pragma once

#include "blocks/comment.h"
#include "blocks/connectline.h"
#include "blocks/connectors.h"
#include "blocks/ladder.h"
#include "blocks/simclock.h"
#include "document/zoreldoc.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class CTestShell : public CDocumentShell {
public:
    int GetSeriesName(WORD type, CString* name, WORD* version) const override
    {
        static const struct {
            BYTE series;
            const char16_t* name;
            int item;
        } kSeries[] = {{0x11, u"Tovak Series B1.XX", 1}, {0x21, u"Brisa Series B1.XX", 3},
                       {0x51, u"Kelda Series C1.XX", 5}, {0x52, u"Sorin Series C1.XX", 7},
                       {0x53, u"Vaneo Series C1.XX", 9}, {0x61, u"Ulmar Series C1.XX", 11}};
        for (const auto& s : kSeries)
            if (s.series == (type >> 8)) {
                *name = s.name;
                *version = s.series < 0x51 ? 0xB100 : 0xC100;
                return s.item;
            }
        return -1;
    }
    int GetNextDocKind() const override { return m_nNextKind; }
    void SetNextDocKind(int kind) override { m_nNextKind = kind; }
    CSize GetScreenSize() const override { return m_screen; }
    void ToggleInfoWindow() override { m_bInfoVisible = !m_bInfoVisible; }
    BOOL IsInfoWindowVisible() const override { return m_bInfoVisible; }
    void ShowSeriesName(const CString& name) override { m_strShownSeries = name; }
    CString GetBlockTitle(int type) const override { return type == 800 ? CString(u"[Up/Down Counter]") : CString(); }
    void SetMachineType(WORD type) { m_wCurrentMachineType = type; }
    void SetLanguage(int language) { m_nLanguage = language; }

    int m_nNextKind = 1;
    CSize m_screen{1024, 768};
    BOOL m_bInfoVisible = FALSE;
    CString m_strShownSeries;
};

class DocTest : public ::testing::Test {
protected:
    // A new program of the given mode (1 FBD, 2 LAD) and machine type.
    std::unique_ptr<CZorelDoc> NewDoc(int mode = 1, WORD machineType = 0x5388)
    {
        shell.m_nNextKind = mode;
        shell.SetMachineType(machineType);
        auto doc = std::make_unique<CZorelDoc>();
        EXPECT_TRUE(doc->OnNewDocument());
        return doc;
    }
    // A fresh document that has read the bytes.
    std::unique_ptr<CZorelDoc> Load(const std::vector<BYTE>& bytes)
    {
        auto doc = std::make_unique<CZorelDoc>();
        doc->LoadProgram(bytes.data(), bytes.size(), u"test");
        return doc;
    }
    CString WriteFile(const char16_t* name, const std::vector<BYTE>& bytes)
    {
        const CString path = folder.FilePath(name);
        WriteFileAtomically(path, bytes.data(), bytes.size());
        return path;
    }
    std::vector<CString> Captions() const
    {
        std::vector<CString> c;
        for (const auto& b : sink.Boxes())
            c.push_back(b.caption);
        return c;
    }

    CTestShell shell;
    CScopedDocumentShell shellScope{&shell};
    CRecordingMessageSink sink;
    CScopedMessageSink sinkScope{&sink};
    CPrivateTempFolder folder{"doctest"};
};

// Blocks made the way the block factory makes them.
template <class T>
T* MakeBlock(int type)
{
    auto* b = new T(type);
    b->m_size = CSize(40, 40);
    return b;
}

inline std::vector<BYTE> ReadTestData(const char* name)
{
    return ReadFileBytes(CString(QF_TEST_DATA) + u"/" + CString(name));
}

// The diagram view of a simulation as the kinds see it; with m_bHasTime it
// answers the simulated date and time.
class SimView : public IBlockView {
public:
    explicit SimView(CZorelDoc* doc) : m_pDoc(doc) {}
    IBlockDocument* GetBlockDocument() override { return m_pDoc; }
    int GetEditMode() const override { return EDIT_MODE_SIMULATION; }
    int GetLinesAtPin(CLineList& out, CBlockObj*, int) override
    {
        out.RemoveAll();
        return 0;
    }
    int CountLinesAtPin(CBlockObj*, int) override { return 0; }
    BOOL GetSimTime(SYSTEMTIME* st) override
    {
        if (m_bHasTime)
            *st = m_time;
        return m_bHasTime;
    }
    BOOL FormatSimDateTime(CString* out, int, BOOL) override
    {
        if (m_bHasTime)
            *out = u"Mar 5, 2024";
        return m_bHasTime;
    }
    CZorelDoc* m_pDoc;
    BOOL m_bHasTime = FALSE;
    SYSTEMTIME m_time{2024, 3, 2, 5, 7, 59, 0, 0};
};

// A test clock as the simulation clock while in scope; it starts stopped.
class ScopedSimClock {
public:
    ScopedSimClock() { SetSimClock(&clock); }
    ~ScopedSimClock() { SetSimClock(nullptr); }
    CSimClock clock;
};

// The document's blocks in list order.
inline std::vector<CBlockObj*> Blocks(CZorelDoc& doc)
{
    std::vector<CBlockObj*> v;
    for (CObject* o : doc.m_blockList)
        v.push_back(static_cast<CBlockObj*>(o));
    return v;
}

// Wires the block's unwired digital inputs to one source and its analog
// inputs to another.
inline void WireUnwiredInputs(CBlockObj* b, int digitalSource, int analogSource)
{
    for (int pin = 0; pin < b->m_nInputs; ++pin) {
        if (b->m_nSource[pin] != SRC_UNWIRED)
            continue;
        if (b->m_nPinKind[pin] == PIN_DIGITAL)
            b->m_nSource[pin] = digitalSource;
        else if (b->m_nPinKind[pin] == PIN_ANALOG)
            b->m_nSource[pin] = analogSource;
    }
}

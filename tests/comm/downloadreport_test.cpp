// The report before a download: what it lists, under which header, and
// when it refuses.
#include "comm/transfer/downloadreport.h"
#include "document/doc_test_util.h"
#include "document/names.h"
#include "editor/blocktypes.h"

#include "blocks/blockfactory.h"

#include <functional>

namespace {

// Each case builds a small program block by block, runs CheckProgramConnections on it and compares
// the return value, the whole log text and the ids of the boxes raised. ReportSink stands in for
// the transfer window: it gathers log and box ids and answers every box with IDOK, so nothing
// waits for a user. The clock time is passed in, which keeps the report's header constant. A
// separate table checks how the program name is cut from the document title.
struct ReportSink : ITransferSink {
    std::string log;
    std::vector<int> boxes;
    void Log(const CString& text) override { log += text.ToUtf8(); }
    void Progress(int, int) override {}
    int Box(int id, const CString&, UINT) override
    {
        boxes.push_back(id);
        return IDOK;
    }
    int PromptPassword(BYTE*) override { return 2; }
    void Delay(int) override {}
    BOOL OpenUploadedProgram(CZorelCoreRule&, CString*) override { return FALSE; }
};

class DownloadReportTest : public DocTest {
protected:
    // The expected lines are put together from g_BlockKindNames, so the table has to be filled
    // before a case is built.
    void SetUp() override { BuildKindNameTable(0); }

public:
    // Public because the case builders call it through a DownloadReportTest reference, which
    // protected access from the derived test class would not allow.
    CBlockObj* Add(CZorelDoc* doc, int type)
    {
        CBlockObj* b = CreateBlockOfClass(BlockClassNameOf(type), type);
        b->m_size = CSize(40, 40);
        EXPECT_TRUE(doc->AddBlock(b)) << type;
        return b;
    }
    // from's output into pin of to.
    static void Wire(CBlockObj* from, CBlockObj* to, int pin = 0)
    {
        // A link is recorded at both ends, as block numbers. The source has just its first output
        // slot written here, so wiring the same block a second time replaces the destination noted
        // before.
        to->m_nSource[pin] = from->m_nNumber;
        from->m_nSource[BLOCK_FIRST_OUTPUT] = to->m_nNumber;
    }
    static std::string Label(const char16_t* format, int n)
    {
        CString s;
        s.Format(format, n);
        return s.ToUtf8();
    }
};

TEST_F(DownloadReportTest, ListsWhatLeadsNowhereAndRefusesIt)
{
    // The third field of SYSTEMTIME is the day of the week, so this is the 15th, a Tuesday, at
    // 04:05:06; the header shows the time only to the minute.
    const SYSTEMTIME now{2026, 12, 2, 15, 4, 5, 6, 0};
    const std::string header = "*** 2026-12-15 04:05 Press7";
    const std::string failed = "Download PC->Device failed\n";
    struct Case {
        const char* name;
        int mode;
        // Builds the program; returns the lines expected after the header.
        std::function<std::string(DownloadReportTest&, CZorelDoc*)> build;
        int result;
        std::string log; // "" none; "*" the header, then the lines returned, then the failure line
        std::vector<int> boxes;
    };
    const std::vector<Case> cases = {
        {"only jump connectors", 2,
         [](DownloadReportTest&, CZorelDoc* d) {
             EXPECT_TRUE(d->AddBlock(MakeBlock<CBlockMale>(900)));
             return std::string();
         },
         0, "", {601}},
        {"AND to an output", 1,
         [](DownloadReportTest& t, CZorelDoc* d) {
             // The input leads to the gate and the gate to an output block, so the chain is
             // complete: result 1, and neither log nor box.
             CBlockObj* in = t.Add(d, 600);
             CBlockObj* gate = t.Add(d, 300);
             Wire(in, gate);
             Wire(gate, t.Add(d, 605));
             return std::string();
         },
         1, "", {}},
        {"AND leading nowhere", 1,
         [](DownloadReportTest& t, CZorelDoc* d) {
             CBlockObj* in = t.Add(d, 600);
             CBlockObj* gate = t.Add(d, 300);
             Wire(in, gate);
             t.Add(d, 605);
             // Only the gate is listed: the input does lead somewhere, namely to the gate. Its
             // label counts from 9000, so block 9000 would read "B0000 ".
             return "Blocks without connection to an output:\n" + Label(u"B%04d ", gate->m_nNumber - 9000) +
                    "[AND]\n";
         },
         0, "*.qfb", {607}},
        {"two unused outputs, then a lone flag", 1,
         [](DownloadReportTest& t, CZorelDoc* d) {
             CBlockObj* in = t.Add(d, 600);
             CBlockObj* in2 = t.Add(d, 600);
             CBlockObj* flag = t.Add(d, 607);
             t.Add(d, 605);
             const std::string title = g_BlockKindNames[600].ToUtf8();
             // One header covers the whole list, and the flag behind the two inputs gets none of
             // its own; alone, as in the next case, it comes under the "input or output" header.
             // Input number 100 would read "I000 ": group 0, then two digits.
             return "Blocks without connection to an output:\n" + Label(u"I%d", 0) + Label(u"%02d ", in->m_nNumber - 100) +
                    title + "\n" + Label(u"I%d", 0) + Label(u"%02d ", in2->m_nNumber - 100) + title + "\n" +
                    Label(u"M%d", flag->m_nNumber - 1316) + g_BlockKindNames[607].ToUtf8() + "\n";
         },
         0, "*.qfb", {607}},
        {"lone flag", 1,
         [](DownloadReportTest& t, CZorelDoc* d) {
             CBlockObj* flag = t.Add(d, 607);
             return "Blocks without connection to an input or output:\n" +
                    Label(u"M%d", flag->m_nNumber - 1316) + g_BlockKindNames[607].ToUtf8() + "\n";
         },
         0, "*.qfb", {607}},
        {"nothing ends a chain", 1,
         [](DownloadReportTest& t, CZorelDoc* d) {
             CBlockObj* in = t.Add(d, 600);
             // The filled output slot keeps the input off the list, so no header is written and
             // the log is the failure line alone.
             in->m_nSource[BLOCK_FIRST_OUTPUT] = 9999; // used, by nothing that ends a chain
             return std::string();
         },
         0, failed, {607}},
        {"ladder coil on Q1, input unwired", 2,
         [](DownloadReportTest& t, CZorelDoc* d) {
             // Here 600 is the number the coil refers to, Q1, and not a block type as in Add(d,
             // 600). The coil passes although its input is unwired.
             t.Add(d, 703)->m_nRefNumber = 600;
             return std::string();
         },
         1, "", {}},
        {"ladder contact read by nothing", 2,
         [](DownloadReportTest& t, CZorelDoc* d) {
             t.Add(d, 703)->m_nRefNumber = 600;
             // 133 less 100 is 33, printed as group 1 and input 01, which means 32 inputs to a
             // group.
             t.Add(d, 701)->m_nRefNumber = 100 + 33; // I101
             return "Blocks without connection to an output:\nI101 " + g_BlockKindNames[600].ToUtf8() + "\n";
         },
         0, "*.qld", {607}},
        {"ladder coil on a flag nothing reads", 2,
         [](DownloadReportTest& t, CZorelDoc* d) {
             // 1320 less 1316 gives M4. The name behind it is that of the coil type 703, not that
             // of the flag type 607.
             t.Add(d, 703)->m_nRefNumber = 1316 + 4;
             return "Blocks without connection to an input or output:\nM4" + g_BlockKindNames[703].ToUtf8() + "\n";
         },
         0, "*.qld", {607}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = NewDoc(c.mode);
        doc->SetTitle(c.mode == 2 ? u"Press7.qld" : u"Press7.qfb");
        // The lines are returned by the builder because labels depend on the numbers blocks have
        // once they are in the document.
        const std::string lines = c.build(*this, doc.get());
        ReportSink sink;
        EXPECT_EQ(CheckProgramConnections(doc.get(), sink, now), c.result);
        std::string want = c.log;
        // The text after the star is the title's extension: "*.qfb" becomes the header with
        // "Press7.qfb", the direction line, the listed blocks and the failure line. A log without
        // the star is compared as it stands.
        if (!want.empty() && want[0] == '*')
            want = header + want.substr(1) + " ***\nPC->Device\n" + lines + failed;
        EXPECT_EQ(sink.log, want);
        EXPECT_EQ(sink.boxes, c.boxes);
    }
}

TEST(ProgramNameOf, IsTheDocumentsTitleWithoutTheProgramExtension)
{
    // Only a final qfb or qld goes, in either case of letters: line.v2.qfb loses its last part and
    // keeps the dot inside the name.
    const struct {
        const char16_t* title;
        const char16_t* name;
    } cases[] = {
        {u"Press7.qfb", u"Press7"},
        {u"Press7.QLD", u"Press7"},
        {u"Press7", u"Press7"},            // a new program's title
        {u"line.v2.qfb", u"line.v2"},
        {u"notes.txt", u"notes.txt"},      // not a program extension: kept
        {u"[a]b]", u"[a]b]"},              // brackets are a name's own
    };
    for (const auto& c : cases) {
        CZorelDoc doc;
        doc.SetTitle(c.title);
        EXPECT_EQ(ProgramNameOf(doc), CString(c.name)) << CString(c.title).ToUtf8();
    }
}

} // namespace

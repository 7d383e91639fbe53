// The I/O Status Overview's areas, grid and poll without a window: the
// requests of each view per link, the cells the replies fill, and reads from
// the module emulator on a pseudo-terminal and on loopback TCP.
#include "../comm/moduleemulator.h"
#include "simulation/iostatus.h"

#include <gtest/gtest.h>

namespace {

// Column 0 holds the row titles and row 0 the column titles. In the I/Q view 32 inputs, 16
// outputs, 8 AI and 4 AQ follow, which makes 61 columns; the rows are the header, Main and seven
// extensions, which makes 9.
TEST(IoStatusGrid, HeadersAndColoursOfTheThreeViews)
{
    struct Case {
        int view, row, col;
        const char16_t* text;
    } const headers[] = {
        {kIoViewIq, 0, 0, u"Index"},  {kIoViewIq, 0, 1, u"I0"},        {kIoViewIq, 0, 32, u"I31"},
        {kIoViewIq, 0, 33, u"Q0"},    {kIoViewIq, 0, 48, u"Q15"},      {kIoViewIq, 0, 49, u" AI0  "},
        {kIoViewIq, 0, 60, u" AQ3  "}, {kIoViewIq, 1, 0, u"Main"},     {kIoViewIq, 8, 0, u"Ext 7"},
        {kIoViewFlags, 0, 100, u"M99"}, {kIoViewFlags, 6, 0, u"500-511"}, {kIoViewAnalogFlags, 0, 1, u"AM0  "},
        {kIoViewAnalogFlags, 2, 0, u"100-199"},
    };
    // The row picks the function: row 0 asks for a column title, the others for a row title. The
    // corner "Index" therefore counts as a column title.
    for (const Case& c : headers)
        EXPECT_EQ(c.row == 0 ? IoStatusColumnHeader(c.view, c.col) : IoStatusRowHeader(c.view, c.row),
                  CString(c.text))
            << c.view << " " << c.row << " " << c.col;
    EXPECT_EQ(IoStatusLayout(kIoViewIq).rows, 9);
    EXPECT_EQ(IoStatusLayout(kIoViewIq).cols, 61);
    EXPECT_EQ(IoStatusLayout(kIoViewAnalogFlags).rows, 7);
    EXPECT_EQ(IoStatusLayout(kIoViewAnalogFlags).cols, 101);
    // The columns sit at the edges of the colour bands: last I, first Q, first AI, last AQ. A
    // COLORREF holds blue, green, red from the high byte down.
    const std::pair<int, COLORREF> iq[] = {{32, 0xFFFF80}, {33, 0x80FF00}, {49, 0xFF8080}, {60, 0x0080FF}};
    for (auto [col, colour] : iq)
        EXPECT_EQ(IoStatusCellBackground(kIoViewIq, col), colour) << col;
    EXPECT_EQ(IoStatusCellBackground(kIoViewFlags, 50), 0xFFFF80u);
    EXPECT_EQ(IoStatusCellBackground(kIoViewFlags, 51), 0x80FF00u);
}

// Feeds ReadIoStatus from a fake reader, so the number of requests and pauses is checked without
// any link.
TEST(IoStatusGrid, RequestsAndWaitsPerViewAndLink)
{
    struct Case {
        int view;
        BOOL tcp;
        size_t requests;
        int waits;
    } const cases[] = {
        {kIoViewIq, FALSE, 5, 2},          {kIoViewIq, TRUE, 8, 5},           {kIoViewFlags, FALSE, 4, 4},
        {kIoViewFlags, TRUE, 8, 8},        {kIoViewAnalogFlags, FALSE, 8, 7}, {kIoViewAnalogFlags, TRUE, 8, 8},
    };
    for (const Case& c : cases) {
        const auto requests = IoStatusRequests(c.view, c.tcp);
        EXPECT_EQ(requests.size(), c.requests) << c.view << c.tcp;
        struct Sink : IModuleLinkSink {
            void Log(const CString&) override {}
        } sink;
        int waits = 0;
        IoStatusData data;
        // Returns exactly the number of bytes the request asks for; 0 means success.
        const IoReader zeros = [](const IoRequest& r, std::vector<BYTE>* out) {
            out->assign(static_cast<size_t>(r.DataBytes()), 0);
            return 0;
        };
        // The wait callback only counts, so the pauses cost the test no time.
        ASSERT_EQ(ReadIoStatus(c.view, c.tcp, zeros, [&] { ++waits; }, sink, &data), 0);
        EXPECT_EQ(waits, c.waits) << c.view << c.tcp;
    }
    // Analog flags advance by 64 registers from 596.
    const auto am = IoStatusRequests(kIoViewAnalogFlags, FALSE);
    // The eighth request starts at 1044; eight blocks of 64 cover the 512 analog flags.
    EXPECT_EQ(am[7].start, 596 + 7 * 64);
    EXPECT_EQ(am[7].function, 3);
}

struct LogSink : IModuleLinkSink {
    CString log;
    void Log(const CString& text) override { log += text; }
};

// I5, Q3, M3 on; AI0 = 1234, AQ1 = -1 and AM7 = -5.
constexpr const char* kModule = R"({"online": {"operands": {"I5": 1, "I37": 1, "Q3": 1, "M3": 1, "M250": 1,
    "AI0": 1234, "AQ1": -1, "AM7": -5}}%s})";

// The faults text lands behind the closed "online" object, so it must start with a comma. The
// whole state has to fit in 511 characters, since snprintf cuts off the rest.
std::string State(const char* faults = "")
{
    char text[512];
    std::snprintf(text, sizeof text, kModule, faults);
    return text;
}

// The parameter picks the link, TRUE for TCP and FALSE for serial, so each test body runs once
// over both.
class IoStatusLinkTest : public ::testing::TestWithParam<BOOL> {
protected:
    // Reads a view over the link under test; the cells by position.
    int Read(ModuleEmulator& emulator, int view, std::map<std::pair<int, int>, IoCell>* cells)
    {
        CModuleLink link(&sink);
        IoStatusData data;
        int rc = 0;
        if (!GetParam()) {
            // -100 marks a link that did not open, apart from what the poll itself returns.
            if (!link.OpenSerialPort(CString(emulator.Path().c_str()), 7, 115200, 8, 0, 0))
                return -100;
            rc = ReadIoStatus(view, FALSE, SerialIoReader(link, sink, 1), nullptr, sink, &data);
        } else {
            CTcpClientSocket socket;
            if (!socket.Connect(0x7F000001, static_cast<WORD>(emulator.TcpPort()), 1000))
                return -100;
            // The reader gets a pointer to this counter, so it must live until the poll is done.
            WORD transaction = 0;
            rc = ReadIoStatus(view, TRUE, TcpIoReader(link, socket, sink, 1, &transaction), nullptr, sink, &data);
        }
        // A failed poll leaves the grid as it was.
        if (rc == 0)
            for (const IoCell& c : IoStatusCells(view, data))
                (*cells)[{c.row, c.col}] = c;
        return rc;
    }
    // A member, so that a test can still print or search the log after Read has returned.
    LogSink sink;
};

TEST_P(IoStatusLinkTest, TheModulesValuesFillTheirCells)
{
    ModuleEmulator emulator(State());
    ASSERT_TRUE(emulator.Running());
    std::map<std::pair<int, int>, IoCell> cells;
    ASSERT_EQ(Read(emulator, kIoViewIq, &cells), 0) << sink.log.ToUtf8();
    // Eight rows, Main and seven extensions, times 32 I, 16 Q, 8 AI and 4 AQ.
    EXPECT_EQ(cells.size(), 256u + 128u + 64u + 32u);
    // Inputs wrap every 32: I37 is row 2, and 37 - 32 = 5 puts it in column 6 behind the title. AQ
    // starts at column 57, so AQ1 is 58. Values other than 0 are drawn in red, 0x0000FF, and zeros
    // in black.
    struct Case {
        int row, col;
        const char16_t* text;
        COLORREF colour;
    } const iq[] = {
        {1, 6, u"1", 0x0000FF},    {2, 6, u"1", 0x0000FF}, {1, 5, u"0", 0}, {1, 36, u"1", 0x0000FF},
        {1, 49, u"1234", 0x0000FF}, {1, 58, u"-1", 0x0000FF}, {1, 57, u"0", 0},
    };
    for (const Case& c : iq) {
        // A position no reply filled yields an empty cell here, so it fails the text check.
        const IoCell& cell = cells[std::make_pair(c.row, c.col)];
        EXPECT_EQ(cell.text, CString(c.text)) << c.row << "," << c.col;
        EXPECT_EQ(cell.textColour, c.colour) << c.row << "," << c.col;
    }
    // The views share positions, so cells of the last one could pass for this one's.
    cells.clear();
    ASSERT_EQ(Read(emulator, kIoViewFlags, &cells), 0) << sink.log.ToUtf8();
    EXPECT_EQ(cells[std::make_pair(1, 4)].text, CString(u"1"));
    // 250 lies in the 200-299 row, the third, and in column 50 + 1.
    EXPECT_EQ(cells[std::make_pair(3, 51)].text, CString(u"1")); // M250
    cells.clear();
    ASSERT_EQ(Read(emulator, kIoViewAnalogFlags, &cells), 0) << sink.log.ToUtf8();
    EXPECT_EQ(cells[std::make_pair(1, 8)].text, CString(u"-5"));
    // Five full rows of 100 and the 12 flags from 500 to 511.
    EXPECT_EQ(cells.size(), 512u);
}

TEST_P(IoStatusLinkTest, ARefusedReadFailsThePollWithItsText)
{
    // The emulator refuses function 4 at address 500 with exception 2, which is Modbus's illegal
    // data address.
    ModuleEmulator emulator(State(R"(, "faults": {"exception": {"code": 4, "address": 500, "exception": 2}})"));
    std::map<std::pair<int, int>, IoCell> cells;
    EXPECT_NE(Read(emulator, kIoViewIq, &cells), 0);
    EXPECT_NE(sink.log.Find(u"Read Data Error!\n"), -1) << sink.log.ToUtf8();
    // The exception line is expected on TCP only; the read error above is expected on both links.
    if (GetParam()) {
        EXPECT_NE(sink.log.Find(u"I/O Status->Exception Error : "), -1) << sink.log.ToUtf8();
    }
}

// The generator names the runs Tcp and Serial, so a failure tells which link it came from.
INSTANTIATE_TEST_SUITE_P(BothLinks, IoStatusLinkTest, ::testing::Values(FALSE, TRUE),
                         [](const auto& info) { return info.param ? "Tcp" : "Serial"; });

} // namespace

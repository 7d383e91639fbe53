/*
 * Turns a view into Modbus read requests, joins the replies per area and converts the bytes into
 * grid cells and header texts. The area table feeds both ends: IoStatusRequests cuts its ranges
 * into requests, and IoStatusCells uses the same quantities to decide whether an area arrived
 * whole. ReadIoStatus drives a poll through an IoReader, which hides whether the request goes over
 * the serial port or a socket. The grid functions must agree on the column bounds 32, 48 and 56 of
 * the I/Q view.
 */
#include "simulation/iostatus.h"

#include <algorithm>

namespace {

constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlack = 0x000000;

struct AreaMap {
    IoArea area;
    BYTE function;
    int start;
    int quantity;
};
// The ranges lie end to end: bits 0-255, 256-383 and 384-895, registers 500-563, 564-595 and
// 596-1107. Quantities count bits for functions 1 and 2, registers for 3 and 4. A changed quantity
// also needs the loop limits in IoStatusCells and the grid layout changed.
constexpr AreaMap kAreas[] = {
    {IoArea::Inputs, 2, 0, 256},        {IoArea::Outputs, 1, 256, 128}, {IoArea::AnalogInputs, 4, 500, 64},
    {IoArea::AnalogOutputs, 3, 564, 32}, {IoArea::Flags, 1, 384, 512},   {IoArea::AnalogFlags, 3, 596, 512},
};

const AreaMap& MapOf(IoArea area)
{
    for (const AreaMap& m : kAreas)
        if (m.area == area)
            return m;
    // An area without a table row would be treated as Inputs.
    return kAreas[0];
}

std::vector<IoArea> AreasOf(int view)
{
    switch (view) {
    case kIoViewFlags: return {IoArea::Flags};
    case kIoViewAnalogFlags: return {IoArea::AnalogFlags};
    default: return {IoArea::Inputs, IoArea::Outputs, IoArea::AnalogInputs, IoArea::AnalogOutputs};
    }
}

// Requests per area: how many bits or registers one request asks for.
int Split(IoArea area, BOOL tcp)
{
    // The bit steps must stay multiples of 8, because ReadIoStatus joins replies byte by byte and
    // a partly filled last byte would shift the bits after it. Inputs take 4 requests over TCP and
    // 2 over serial; analog flags take 8 on either link, 128 data bytes apiece.
    switch (area) {
    case IoArea::Inputs:
    case IoArea::Flags: return tcp ? 64 : 128;
    case IoArea::Outputs: return tcp ? 64 : MapOf(area).quantity;
    case IoArea::AnalogFlags: return 64;
    default: return MapOf(area).quantity;
    }
}

int SignedWord(const std::vector<BYTE>& d, size_t k)
{
    // Registers arrive high byte first. The cast to short restores the sign: FF FE gives 65534 as
    // a WORD and -2 here.
    return static_cast<short>(static_cast<WORD>(d[2 * k] << 8 | d[2 * k + 1]));
}

// Modbus packs bits from the lowest upwards, so bit 10 is bit 2 of byte 1.
BOOL Bit(const std::vector<BYTE>& d, size_t n) { return (d[n / 8] >> (n % 8)) & 1; }

} // namespace

std::vector<IoRequest> IoStatusRequests(int view, BOOL tcp)
{
    std::vector<IoRequest> out;
    for (IoArea area : AreasOf(view)) {
        const AreaMap& m = MapOf(area);
        const int step = Split(area, tcp);
        // The minimum shortens the last request if the step does not divide the quantity; over TCP
        // the outputs become 256 and 320, 64 bits apiece.
        for (int first = 0; first < m.quantity; first += step)
            out.push_back({area, m.function, m.start + first, std::min(step, m.quantity - first)});
    }
    return out;
}

CString IoStatusLineFormat(int parity, int dataBits, int stopBits)
{
    const char16_t* name = parity == 1 ? u"Odd" : parity == 2 ? u"Even" : u"None";
    return CString::Formatted(u"%s,%d,%d", name, dataBits, stopBits);
}

// Both sizes include the header row and column. 9 x 61 is 8 modules by 32 + 16 + 8 + 4 channels; 7
// x 101 is 512 flags at 100 a row, the sixth row holding only 12.
IoGridLayout IoStatusLayout(int view) { return view == kIoViewIq ? IoGridLayout{9, 61} : IoGridLayout{7, 101}; }

CString IoStatusColumnHeader(int view, int col)
{
    CString s;
    if (col <= 0)
        return u"Index";
    if (view == kIoViewFlags)
        s.Format(u"M%d", col - 1);
    else if (view == kIoViewAnalogFlags)
        s.Format(u"AM%-3d", col - 1);
    else if (col <= 32)
        s.Format(u"I%d", col - 1);
    else if (col <= 48)
        s.Format(u"Q%d", col - 33);
    else if (col <= 56)
        s.Format(u" AI%d  ", col - 49);
    else
        s.Format(u" AQ%d  ", col - 57);
    return s;
}

CString IoStatusRowHeader(int view, int row)
{
    CString s;
    if (row <= 0)
        return u"Index";
    if (view == kIoViewIq) {
        if (row == 1)
            return u"Main";
        s.Format(u"Ext %d", row - 1);
        return s;
    }
    // Row 1 is 0-99; row 6 starts at 500, and the minimum ends it at 511 instead of 599.
    const int first = (row - 1) * 100;
    s.Format(u"%d-%d", first, std::min(first + 99, 511));
    return s;
}

COLORREF IoStatusCellBackground(int view, int col)
{
    if (view != kIoViewIq)
        return col <= 50 ? 0xFFFF80 : 0x80FF00;
    if (col <= 32)
        return 0xFFFF80;
    if (col <= 48)
        return 0x80FF00;
    if (col <= 56)
        return 0xFF8080;
    return 0x0080FF;
}

std::vector<IoCell> IoStatusCells(int view, const IoStatusData& data)
{
    std::vector<IoCell> cells;
    auto bitCell = [&](int row, int col, BOOL on) {
        cells.push_back({row, col, on ? u"1" : u"0", on ? kRed : kBlack});
    };
    auto wordCell = [&](int row, int col, int value) {
        CString text;
        text.Format(u"%d", value);
        cells.push_back({row, col, text, value ? kRed : kBlack});
    };
    // Yields an area's bytes only when they cover its full quantity, else null, and the area then
    // adds no cells. This keeps Bit and SignedWord within the data after a poll that failed
    // halfway.
    auto area = [&](IoArea a) -> const std::vector<BYTE>* {
        auto it = data.find(a);
        const size_t need = static_cast<size_t>(IoRequest{a, MapOf(a).function, 0, MapOf(a).quantity}.DataBytes());
        return it != data.end() && it->second.size() >= need ? &it->second : nullptr;
    };
    if (view == kIoViewIq) {
        // The remainder picks the channel and the quotient the module: input 40 lands in row 2,
        // column 9, which is I8 of Ext 1. The blocks below work alike with their own first column,
        // so output 17 is row 2, column 34, or Q1 of Ext 1.
        if (const auto* d = area(IoArea::Inputs))
            for (size_t n = 0; n < 256; ++n)
                bitCell(static_cast<int>(n / 32) + 1, static_cast<int>(n % 32) + 1, Bit(*d, n));
        if (const auto* d = area(IoArea::Outputs))
            for (size_t n = 0; n < 128; ++n)
                bitCell(static_cast<int>(n / 16) + 1, static_cast<int>(n % 16) + 33, Bit(*d, n));
        if (const auto* d = area(IoArea::AnalogInputs))
            for (size_t k = 0; k < 64; ++k)
                wordCell(static_cast<int>(k / 8) + 1, static_cast<int>(k % 8) + 49, SignedWord(*d, k));
        if (const auto* d = area(IoArea::AnalogOutputs))
            for (size_t k = 0; k < 32; ++k)
                wordCell(static_cast<int>(k / 4) + 1, static_cast<int>(k % 4) + 57, SignedWord(*d, k));
    } else if (view == kIoViewFlags) {
        // Flag 205 lands in row 3, column 6: the row headed 200-299 under M5.
        if (const auto* d = area(IoArea::Flags))
            for (size_t n = 0; n < 512; ++n)
                bitCell(static_cast<int>(n / 100) + 1, static_cast<int>(n % 100) + 1, Bit(*d, n));
    } else if (const auto* d = area(IoArea::AnalogFlags)) {
        for (size_t k = 0; k < 512; ++k)
            wordCell(static_cast<int>(k / 100) + 1, static_cast<int>(k % 100) + 1, SignedWord(*d, k));
    }
    return cells;
}

CString FormatIoStatusClock(const BYTE* c)
{
    // Hour, minute and second are big-endian words at bytes 8, 10 and 12. They are not padded, so
    // five past nine reads 9:5:0.
    auto word = [c](int i) { return static_cast<int>(c[i] << 8 | c[i + 1]); };
    CString s;
    s.Format(u"%d:%d:%d", word(8), word(10), word(12));
    return s;
}

IoReader SerialIoReader(CModuleLink& link, IModuleLinkSink& log, BYTE station)
{
    // The reader keeps references to link and log, so both must outlive it; the station is copied.
    return [&link, &log, station](const IoRequest& r, std::vector<BYTE>* out) {
        BYTE frame[CModBus::kRtuFrameMax];
        const int length = CModBus::BuildRequest(static_cast<WORD>(r.start), static_cast<WORD>(r.quantity), frame,
                                                 r.function, station);
        BYTE reply[CModBus::kRtuFrameMax] = {};
        int error = 0;
        // Only a failed exchange is repeated. A reply that arrives but fails its check ends the
        // request at once with the check's code.
        for (int attempt = 0; attempt < 3; ++attempt) {
            // Address, function, byte count and two CRC bytes make 5 besides the data. It is set
            // anew for every attempt because Transact gets a pointer to it, and the check below
            // takes it as the reply's length.
            int expected = 5 + r.DataBytes();
            if (!link.Transact(frame, length, reply, &expected, &error, 1000))
                continue;
            // The byte count must be what was asked: a longer reply never runs past the area.
            error = CModBus::CheckReadReply(reply, expected, r.function, r.DataBytes());
            if (error != 0) {
                log.Log(CModBus::GetResultText(error) + u"\n");
                return error;
            }
            out->assign(reply + 3, reply + 3 + r.DataBytes());
            return 0;
        }
        // A plain time-out equals kTimeOut and gets no text here; for higher codes the excess over
        // kTimeOut selects the text.
        if (error > CModuleLink::kTimeOut)
            log.Log(CModBus::GetResultText(error - CModuleLink::kTimeOut) + u"\n");
        return error;
    };
}

IoReader TcpIoReader(CModuleLink& link, CTcpClientSocket& socket, IModuleLinkSink& log, BYTE unit, WORD* transaction)
{
    // The transaction counter belongs to the caller and must outlive the reader, as must link,
    // socket and log. It is raised before use, so readers sharing it go on counting. Unlike the
    // serial reader, this one makes a single attempt.
    return [&link, &socket, &log, unit, transaction](const IoRequest& r, std::vector<BYTE>* out) {
        BYTE frame[CModBus::kTcpFrameMax];
        const int length = CModBus::BuildTcpReadRequest(static_cast<WORD>(r.start), static_cast<WORD>(r.quantity),
                                                        frame, ++*transaction, r.function, unit);
        BYTE reply[CModBus::kTcpFrameMax] = {};
        int received = 0, error = 0;
        if (!link.TcpTransact(socket, u"I/O Status", frame, length, reply, sizeof reply, &received, &error))
            return error;
        error = CModBus::CheckTcpReadReply(reply, received, r.function, r.DataBytes());
        if (error != 0) {
            log.Log(CModBus::GetResultText(error) + u"\n");
            return error;
        }
        // The data follows the 7-byte MBAP header, the function and the byte count.
        out->assign(reply + 9, reply + 9 + r.DataBytes());
        return 0;
    };
}

int ReadIoStatus(int view, BOOL tcp, const IoReader& reader, const std::function<void()>& wait, IModuleLinkSink& log,
                 IoStatusData* data)
{
    // Old data goes first, so after a failure the map holds only what this poll read before it.
    data->clear();
    const std::vector<IoRequest> requests = IoStatusRequests(view, tcp);
    for (size_t i = 0; i < requests.size(); ++i) {
        const IoRequest& r = requests[i];
        std::vector<BYTE> chunk;
        const int rc = reader(r, &chunk);
        if (rc == kIoReadStopped)
            return rc;
        if (rc != 0) {
            log.Log(u"Read Data Error!\n");
            // Over TCP, codes above kSocketErrorBase are connection errors and those from kTimeOut
            // up to it time-outs; over serial everything from kTimeOut up is a time-out. Lower
            // codes come from the reply check and are logged as connection errors.
            const bool timeOut = tcp ? rc >= CModuleLink::kTimeOut && rc <= CModuleLink::kSocketErrorBase
                                     : rc >= CModuleLink::kTimeOut;
            log.Log(timeOut ? u"TimeOut!\n" : u"Connection Error!\n");
            return rc;
        }
        std::vector<BYTE>& joined = (*data)[r.area];
        joined.insert(joined.end(), chunk.begin(), chunk.end());
        const bool lastOfArea = i + 1 == requests.size() || requests[i + 1].area != r.area;
        bool pause = false;
        // Inputs and flags pause after every request, the last included. Analog flags pause 8
        // times over TCP but 7 over serial, where the last request has none. Outputs pause only
        // between their two TCP requests, and analog inputs and outputs not at all.
        switch (r.area) {
        case IoArea::Inputs:
        case IoArea::Flags: pause = true; break;
        case IoArea::AnalogFlags: pause = tcp || !lastOfArea; break;
        case IoArea::Outputs: pause = tcp && !lastOfArea; break;
        default: break;
        }
        // An empty wait function is allowed and means no delay.
        if (pause && wait)
            wait();
    }
    return 0;
}

// The I/O Status Overview without a window: which areas of a module each view
// reads (its own Modbus map, at the chosen station or unit), how the replies
// fill the grid's cells, and one poll of the clock and the areas over the
// serial link or Modbus TCP.
#pragma once

#include "comm/modulelink.h"

#include <functional>
#include <map>
#include <vector>

// The "Show" choices.
enum IoStatusView { kIoViewIq = 0, kIoViewFlags = 1, kIoViewAnalogFlags = 2 };

enum class IoArea { Inputs, Outputs, AnalogInputs, AnalogOutputs, Flags, AnalogFlags };

// One read request: function 1-4 from start, quantity bits or registers.
struct IoRequest {
    IoArea area = IoArea::Inputs;
    BYTE function = 0;
    int start = 0;
    int quantity = 0;
    BOOL Bits() const { return function <= 2; }
    int DataBytes() const { return Bits() ? (quantity + 7) / 8 : 2 * quantity; }
};

// The requests of a view in reading order; serial and Modbus TCP split the
// areas differently.
std::vector<IoRequest> IoStatusRequests(int view, BOOL tcp);

// ---- the grid
struct IoGridLayout {
    int rows = 0, cols = 0;
};
IoGridLayout IoStatusLayout(int view);
// Header texts: row 0 of a column from 1, column 0 of a row from 1; the corner reads "Index".
CString IoStatusColumnHeader(int view, int col);
CString IoStatusRowHeader(int view, int row);
// Background of a data cell (Windows colour values, blue in the high byte).
COLORREF IoStatusCellBackground(int view, int col);

struct IoCell {
    int row = 0, col = 0;
    CString text;
    COLORREF textColour = 0;
};
// The data of each area, joined in request order.
using IoStatusData = std::map<IoArea, std::vector<BYTE>>;
// The data cells of a view from what was read: "0"/"1" for bits, signed
// decimals for registers; red text for 1 and non-zero, black otherwise.
std::vector<IoCell> IoStatusCells(int view, const IoStatusData& data);

// The "Parity/Databit/Stopbit" text of a serial line format ("Odd,8,1").
CString IoStatusLineFormat(int parity, int dataBits, int stopBits);

// "%d:%d:%d" of the clock block's hour, minute and second (14 data bytes).
CString FormatIoStatusClock(const BYTE* clock14);

// Reads one request's data (DataBytes of them); 0, else a result code (the
// transport's, above 9000, or the reply check's), its text already logged,
// or kIoReadStopped when the user closed the link meanwhile.
constexpr int kIoReadStopped = -1;
using IoReader = std::function<int(const IoRequest& request, std::vector<BYTE>* out)>;

// Requests at station on the open serial port: each sent up to three times,
// its reply awaited 1000 ms and checked, byte count included.
IoReader SerialIoReader(CModuleLink& link, IModuleLinkSink& log, BYTE station);
// Requests at unit on a connected socket, each with the next transaction id;
// the reply must answer it and carry the bytes asked for.
IoReader TcpIoReader(CModuleLink& link, CTcpClientSocket& socket, IModuleLinkSink& log, BYTE unit,
                     WORD* transaction);

// The areas of a view, with the poll delay (wait) between requests as each
// link wants it; 0 or the failed request's code. On failure "Read Data
// Error!" and why are logged (not when the read was stopped).
int ReadIoStatus(int view, BOOL tcp, const IoReader& reader, const std::function<void()>& wait, IModuleLinkSink& log,
                 IoStatusData* data);

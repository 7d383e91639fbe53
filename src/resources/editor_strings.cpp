// String table of the diagram editor: the view's command prompts, and the
// block names and input pin labels of the connect tips, one string per cell
// of the label table.
#include "editor/labeltable.h"
#include "editor/zorelview_ids.h"
#include "platform/stringtable.h"

#include <vector>

namespace {

// One block type with the texts it contributes: its name and one label per listed pin. A row with
// n labels becomes n + 1 string table entries.
struct LabelRow {
    int type; // -1: the power rail
    const char16_t* name;
    // The position in this list is the column of the label table, so order matters and a label
    // can't be skipped. The rows below have at most four labels, which gives columns 0 to 3. An
    // empty list means that just the name is registered.
    std::vector<const char16_t*> labels;
};

// These lists are shared by blocks with the same pins, so an edit to one changes every row that
// uses it. They are built during static initialization in the order they are written, and
// g_registrar reads them through Rows(). They must therefore stay above it, or its constructor
// would copy vectors that don't exist yet.
const std::vector<const char16_t*> kIn4 = {u"In1", u"In2", u"In3", u"In4"};
const std::vector<const char16_t*> kIn = {u"In"};
const std::vector<const char16_t*> kEnPar = {u"En", u"Par"};
const std::vector<const char16_t*> kEnRPar = {u"En", u"R", u"Par"};
const std::vector<const char16_t*> kAxPar = {u"Ax", u"Par"};
const std::vector<const char16_t*> kEnAxPar = {u"En", u"Ax", u"Par"};
const std::vector<const char16_t*> kIn1 = {u"In1"};
const std::vector<const char16_t*> kIn1Par = {u"In1", u"Par"};
const std::vector<const char16_t*> kTrgT = {u"Trg", u"T"};
const std::vector<const char16_t*> kTrgRT = {u"Trg", u"R", u"T"};
const std::vector<const char16_t*> kTrgRPar = {u"Trg", u"R", u"Par"};

// Builds the whole table anew on a call and returns it by value, with the shared lists copied into
// the rows. The Registrar constructor calls it once, so the rows don't stay in memory afterwards.
std::vector<LabelRow> Rows()
{
    // Type codes have gaps, for example from 856 to 860 and from 890 to 911, so a row is found by
    // its code and not by its place in this list. Keep the codes unique, as two rows with one code
    // would yield the same string ids. The pins in parentheses are mere text of the name and are
    // not parsed: 824 names no pins, yet gets the labels En and Par from kEnPar.
    return {
        {300, u"AND", kIn4},
        {301, u"AND(Edge)", kIn4},
        {302, u"NAND", kIn4},
        {303, u"NAND(Edge)", kIn4},
        {304, u"OR", kIn4},
        {305, u"NOR", kIn4},
        {306, u"XOR", kIn4},
        {307, u"NOT", kIn4},
        {400, u"On-Delay(Trg,T)", kTrgT},
        {401, u"Off-Delay(Trg,R,T)", kTrgRT},
        {402, u"On-/Off-Delay(Trg,Par)", {u"Trg", u"Par"}},
        {403, u"Retentive on-Delay(Trg,R,T)", kTrgRT},
        {404, u"Wiping relay(pulse output)(Trg,T)", kTrgT},
        {405, u"Edge triggered wiping relay(T,R,Par)", kTrgRPar},
        {406, u"Asynchronous Pulse Generator(En,Inv,Par)", {u"En", u"Inv", u"Par"}},
        {407, u"Random Generator(En,Par)", kEnPar},
        {408, u"Stairway lighting switch(Trg,T)", kTrgT},
        {409, u"Multiple function switch(Trg,R,Par)", kTrgRPar},
        {410, u"Weekly Timer(No1,No2,No3)", {u"No1", u"No 2", u"No3"}},
        {411, u"Yearly Timer(No)", {u"No"}},
        {412, u"Astronomical clock(Par)", {u"Par"}},
        // The name lists the second pin as the lap input.
        {413, u"Stopwatch(En,Lap,R,Par)", {u"En", u"Lap", u"R", u"Par"}},
        {600, u"Input", {}},
        {601, u"Cursor Key", {}},
        {602, u"Shift Register Bit", {}},
        {603, u"Status 0 (low)", {}},
        {604, u"Status 1 (high)", {}},
        {605, u"Output", kIn},
        {606, u"Open Connector", kIn},
        {607, u"Flag", kIn},
        {608, u"Analog Input", {}},
        {609, u"Analog Output", kIn},
        {610, u"Analog Flag", kIn},
        {611, u"Function Key", {}},
        {612, u"Retentive Flag", kIn},
        {613, u"Retentive Analog Flag", kIn},
        {700, u"Make Contact", kIn},
        {701, u"Break contact", kIn},
        {702, u"Analog contact", kIn},
        {703, u"Relay coil", kIn},
        {704, u"Inverted output", kIn},
        {705, u"Analog output", kIn},
        {800, u"Up/Down Counter(R,Cnt,Dir,Par)", {u"R", u"Cnt", u"Dir", u"Par"}},
        {801, u"Hours Counter(R,En,Ral,Par)", {u"R", u"En", u"Ral", u"Par"}},
        {802, u"Threshold Trigger(Fre,Par)", {u"Fre", u"Par"}},
        {803, u"Analog Comparator(Ax,Ay,Par)", {u"Ax", u"Ay", u"Par"}},
        {804, u"Analog threshold trigger(Ax,Par)", kAxPar},
        {805, u"Analog Amplifier(Ax,Par)", kAxPar},
        {806, u"Analog watchdog(En,Ax,Par)", kEnAxPar},
        {807, u"Analog differential trigger(Ax,Par)", kAxPar},
        {808, u"Latching Relay(S,R,Par)", {u"S", u"R", u"Par"}},
        {809, u"Pulse Relay(Trg,S,R,Par)", {u"Trg", u"S", u"R", u"Par"}},
        {810, u"Message Texts(En,P,Par)", {u"En", u"P", u"Par"}},
        {811, u"Softkey(En,Par)", kEnPar},
        {812, u"Shift Register(In,Trg,Dir,Par)", {u"In", u"Trg", u"Dir", u"Par"}},
        {813, u"Modbus Read(En,R,Par)", kEnRPar},
        {814, u"Modbus Write(En,R,Par)", kEnRPar},
        {815, u"Mathematical instruction(En,Par)", kEnPar},
        {816, u"Analog MUX(En,S1,S2,Par)", {u"En", u"S1", u"S2", u"Par"}},
        {817, u"Analog Ramp(En,Sel,St,Par)", {u"En", u"Sel", u"St", u"Par"}},
        {818, u"PI controller(A/M,R,PV,Par)", {u"A/M", u"R", u"PV", u"Par"}},
        {819, u"PWM(En,Ax,Par)", kEnAxPar},
        {820, u"Analog filter(Ax,Par)", kAxPar},
        {821, u"Max/Min(En,S1,Ax,Par)", {u"En", u"S1", u"Ax", u"Par"}},
        {822, u"Average value(En,R,Ax,Par)", {u"En", u"R", u"Ax", u"Par"}},
        {823, u"Mathematical instruction error detection(En,R,Par)", kEnRPar},
        {824, u"WiFi Digital Read", kEnPar},
        {825, u"WiFi Digital Write", {u"En", u"In1", u"Par"}},
        {826, u"WiFi Analog Read", kEnPar},
        {827, u"WiFi Analog Write", {u"En", u"In1", u"Par"}},
        {828, u"Modbus TCP Read(En,R,Par)", kEnRPar},
        {829, u"Modbus TCP Write(En,R,Par)", kEnRPar},
        {830, u"Boolean function", kIn4},
        {831, u"Trigger date time", {u"Trg", u"R"}},
        {832, u"Binary-Coded Decimal", kIn1},
        {833, u"Binary Code", kIn1},
        {834, u"Left Rotation", kIn1Par},
        {835, u"Right Rotation", kIn1Par},
        {836, u"Left Shift", kIn1Par},
        {837, u"Right Shift", kIn1Par},
        {838, u"AND Mask", kIn1Par},
        {839, u"OR Mask", kIn1Par},
        {840, u"NOT Mask", kIn1Par},
        {841, u"NAND Mask", kIn1Par},
        {842, u"NOR Mask", kIn1Par},
        {843, u"XOR Mask", kIn1Par},
        {844, u"Data array Max/Min/Avg", {u"Par"}},
        {845, u"Data Max/Min/Avg", {u"In1", u"In2", u"Par"}},
        {846, u"RAND", {u"Par"}},
        {847, u"MEM", {u"R", u"Par"}},
        {848, u"Encoder", {u"R", u"Par"}},
        {849, u"Stepping Motor Control", {u"En", u"Dir", u"Par"}},
        {850, u"Stepping Motor Control(Edge)", {u"Trg", u"R", u"Dir", u"Par"}},
        {851, u"Pulse train output", kEnPar},
        {852, u"Pulse train output(Edge)", kTrgRPar},
        {853, u"Segment Display", {u"Trg", u"Ax"}},
        {854, u"Word to Bit", kAxPar},
        {855, u"UDC Communication", kEnPar},
        {856, u"CRC16", kEnPar},
        {860, u"Odd number", kIn1},
        {861, u"Even Number", kIn1},
        {862, u"Modulo", kIn1Par},
        {863, u"Remainder", kIn1Par},
        {864, u"Logarithm", kIn1Par},
        {865, u"Square root", kIn1Par},
        {866, u"Absolute value", kIn1},
        {867, u"GCD", {u"In1", u"In2"}},
        {868, u"LCM", {u"In1", u"In2"}},
        {869, u"2's nth power", kIn1Par},
        {870, u"e's nth power", kIn1Par},
        {871, u"Fixed-point arithmetic", kIn1Par},
        {872, u"Round-off", kIn1Par},
        {873, u"Sine function", kIn1Par},
        {874, u"Cosine function", kIn1Par},
        {875, u"Tangent function", kIn1Par},
        {876, u"Cotangent function", kIn1Par},
        {877, u"Secant function", kIn1Par},
        {878, u"Cosecant function", kIn1Par},
        {879, u"Quadratic equation", {u"R", u"y", u"Par"}},
        {887, u"AB-Phase Output", {u"Trg", u"R", u"Dir"}},
        {888, u"MOV", kEnAxPar},
        {889, u"Power Meter", {u"En", u"R", u"Ax", u"Par"}},
        {890, u"Const", kEnPar},
        {911, u"Data Log", kEnPar},
        {-1, u"Left Power Bus", {}},
    };
}

// Flattens the rows and the command prompts into one English table during static initialization.
// Its object is defined last in the file because the constructor depends on the label lists above.
struct Registrar {
    Registrar()
    {
        std::vector<StringTableEntry> entries;
        // The vector returned by Rows() is a temporary, but the range-based for keeps it alive
        // until the loop ends, so the reference r stays valid.
        for (const LabelRow& r : Rows()) {
            // The rail has no block type, so its -1 is caught here and given its fixed row instead
            // of being passed to BlockLabelRow.
            const int row = r.type < 0 ? BLOCK_LABEL_RAIL_ROW : BlockLabelRow(r.type, false);
            // The name shares the row of its labels and sits in the reserved column
            // BLOCK_LABEL_NAME. A pin column must never reach that number, or a label and a name
            // would claim the same id.
            entries.push_back({BlockLabelStringId(row, BLOCK_LABEL_NAME), r.name});
            // For type 402 this adds "Trg" at column 0 and "Par" at column 1, which makes three
            // entries with the name. A type such as 600 has no labels and skips the loop.
            for (size_t col = 0; col < r.labels.size(); ++col)
                entries.push_back({BlockLabelStringId(row, static_cast<int>(col)), r.labels[col]});
        }
        // Commands: "status-bar prompt\ntool tip".
        entries.push_back({ID_VIEW_ZOOM_IN, u"Enlarge the diagram\nZoom In"});
        // Command ids go into the same table as the computed label ids, so a new command id must
        // not fall on a value that BlockLabelStringId yields for a row above.
        entries.push_back({ID_VIEW_ZOOM_OUT, u"Reduce the diagram\nZoom Out"});
        // The key named in a tip is plain text. Changing it here doesn't change which key runs the
        // command, so the two have to be kept in step by hand.
        entries.push_back({ID_EDIT_SELECTION, u"Select and move blocks, lines and comments\nSelection  Escape"});
        entries.push_back({ID_EDIT_CONNECT, u"Connect the pins of blocks with lines\nConnect F5"});
        // One command covers both directions. ID_EDIT_SEPARATE and ID_EDIT_JOIN below offer the
        // two halves under ids of their own.
        entries.push_back({ID_EDIT_CUT_JOIN, u"Cut a connection into a connector pair, or join a pair\nCut/Join Connection   F11"});
        // A separate id from ID_EDIT_SELECTION, so it needs its own entry although the tips are
        // nearly alike.
        entries.push_back({ID_EDIT_SELECTION_MENU, u"Return to selecting\nSelection"});
        entries.push_back({ID_VIEW_PAGE_LAYOUT, u"Lay out the diagram on the printed pages\nPage Layout"});
        entries.push_back({ID_EDIT_GO_TO_PARTNER, u"Go to the other connector of the pair\nGo To Partner"});
        entries.push_back({ID_EDIT_SEPARATE, u"Cut the connection into a connector pair\nSeperate"});
        entries.push_back({ID_EDIT_JOIN, u"Join the connector pair into a connection\nJoin"});
        entries.push_back({ID_EDIT_INSERT_COMMENT, u"Place a comment on the diagram\nInsert Comments F9"});
        // The pointer is taken after the last push_back, because a growing vector may move its
        // storage. Add further entries above this call, or they won't be registered.
        AfxRegisterStringTable(LANG_ENGLISH_US, entries.data(), entries.size());
    }
} g_registrar;

} // namespace

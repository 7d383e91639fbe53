// The pin-kind table: one row of 20 kinds per type code (inputs 0..9,
// outputs 10..19). Codes share a row where the row formula folds them.
#include "blocks/blockobj.h"

#include <array>

namespace {

// One more than the highest row a listed code reaches: 886 - 761 and 911 - 786 both give 125. A
// kind whose row would lie beyond that needs this raised as well.
constexpr int kRows = 126;

// The rows by band of type codes: a code in first..last has row code - offset.
struct RowBand {
    int first, last, offset;
};
// Each offset closes the gap between the codes in use: 400 - 392 gives row 8, right after row 7 of
// code 307. The bands run on past those codes, so their rows overlap: 885 and 901 share row 124,
// and 857, which no kind uses, lands on row 99 of 860.
constexpr RowBand kRowBands[] = {{300, 399, 300}, {400, 599, 392}, {600, 699, 578}, {700, 799, 664}, {800, 859, 758},
                                 {860, 886, 761}, {887, 899, 768}, {900, 910, 777}, {911, 999, 786}};

// Row of a type code, or -1 for none.
int RowOf(int t)
{
    int row = 0;
    for (const RowBand& band : kRowBands)
        if (InRange(t, band.first, band.last)) {
            row = t - band.offset;
            break;
        }
    // A code high in its band can pass the end of the table: 951 - 786 is 165, so the power rail
    // gets -1.
    return (row >= 0 && row < kRows) ? row : -1;
}

struct RowKinds {
    const char* kinds; // inputs, '/', outputs: D digital, A analog, P parameter, '-' none
    std::initializer_list<int> codes;
};

using Table = std::array<std::array<int, BLOCK_PIN_COUNT>, kRows>;

Table BuildTable()
{
    const RowKinds rowKinds[] = {
        {"DDDD/D", {300, 301, 302, 303, 304, 305, 830}},
        {"DD/D", {306, 811, 831}},
        {"D/D", {307}},
        {"DP/D", {400, 402, 404, 407, 408, 802, 824, 848, 851, 855}},
        {"DDP/D", {401, 403, 405, 406, 409, 808, 813, 814, 823, 828, 829, 849, 852}},
        {"PPP/D", {410}},
        {"P/D", {411, 412}},
        {"DDDP/A", {413, 816, 817}},
        {"-/D", {600, 601, 602, 603, 604, 611, 885, 901}},
        {"D/D", {605, 607, 612, 700, 701}},
        {"D/-", {606, 703, 704, 900}},
        {"-/A", {608}},
        {"A/A", {609, 610, 613, 832, 833, 840, 866}},
        {"D/A", {702}},
        {"A/-", {705}},
        {"DDDP/D", {800, 801, 809, 812, 850, 887}},
        {"AAP/D", {803}},
        {"AP/D", {804, 807, 854}},
        {"AP/A", {805, 820, 834, 835, 836, 837, 838, 839, 841, 842, 843, 862, 863, 864, 865, 869, 870, 871, 872,
                  873, 874, 875, 876, 877, 878}},
        {"DAP/D", {806, 819}},
        {"DPP/D", {810}},
        {"DP/A", {815, 826, 847, 856, 890}},
        {"DDAP/A", {818, 821, 822}},
        {"DDP/-", {825}},
        {"DAP/-", {827}},
        {"P/A", {844, 846}},
        {"AAP/A", {845}},
        {"DA/A", {853}},
        {"A/D", {860, 861}},
        {"AA/A", {867, 868}},
        {"DAP/A", {879, 888}},
        {"DP/-", {886, 911}},
        {"DDAP/D", {889}},
    };
    Table t{};
    for (const RowKinds& s : rowKinds) {
        // Zeroed for each string, so pins it does not name stay 0 and nothing carries over from
        // the string before.
        std::array<int, BLOCK_PIN_COUNT> row{};
        int pin = 0;
        for (const char* p = s.kinds; *p; ++p) {
            switch (*p) {
            case '/':
                // Outputs start at pin 10 however few inputs came before: DDAP/A fills pins 0 to 3
                // and then pin 10.
                pin = BLOCK_FIRST_OUTPUT;
                break;
            case 'D':
                row[pin++] = PIN_DIGITAL;
                break;
            case 'A':
                row[pin++] = PIN_ANALOG;
                break;
            case 'P':
                row[pin++] = PIN_PARAMETER;
                break;
            default:
                break;
            }
        }
        // A listed code must have a row, as -1 would index outside the table. Codes that share a
        // row need the same kinds, or the later entry overwrites the earlier.
        for (int code : s.codes)
            t[RowOf(code)] = row;
    }
    return t;
}

const Table& PinTable()
{
    // Built on the first call and only read afterwards; the language runs this initialisation once
    // even if threads arrive together.
    static const Table table = BuildTable();
    return table;
}

} // namespace

int CBlockObj::PinKindOf(int type, int pin)
{
    if (pin < 0 || pin >= BLOCK_PIN_COUNT)
        return PIN_NONE;
    const int row = RowOf(type);
    return row < 0 ? PIN_NONE : PinTable()[row][pin];
}

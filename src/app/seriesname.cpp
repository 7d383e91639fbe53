/*
 * Finds a module series by the high byte of the machine type in a fixed table; a miss returns -1
 * before either output is written.
 */
#include "app/seriesname.h"

int GetSeriesNameOf(WORD machineType, CString* name, WORD* version)
{
    // The cast to WORD wraps smaller values, so 0x10FF becomes 0xFFFF and one comparison admits
    // just 0x1100 to 0x61FF.
    if (static_cast<WORD>(machineType - 0x1100) >= 0x5100)
        return -1;
    static const struct {
        BYTE series;
        const char16_t* name;
        WORD version;
        int index;
    } kSeries[] = {
        {0x11, u"Tovak Series B1.XX", 0xB100, 1}, {0x21, u"Brisa Series B1.XX", 0xB100, 3},
        {0x51, u"Kelda Series C1.XX", 0xC100, 5}, {0x52, u"Sorin Series C1.XX", 0xC100, 7},
        {0x53, u"Vaneo Series C1.XX", 0xC100, 9}, {0x61, u"Ulmar Series C1.XX", 0xC100, 11},
    };
    for (const auto& s : kSeries)
        if (s.series == (machineType >> 8)) {
            if (name)
                *name = s.name;
            if (version)
                *version = s.version;
            return s.index;
        }
    return -1;
}

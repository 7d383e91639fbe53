// The cities of the astronomical clock: twelve built-in rows and the user's
// own, kept in "Astro.Property" in the settings folder (UTF-16LE, no byte
// order mark, one 43-character line and a line feed per user city).
#pragma once

#include "platform/afx.h"

#include <vector>

struct CityRecord {
    CString strName;      // at most 25 characters
    int nEastWest = 0;    // 0 east, 1 west
    int nLonDegrees = 0;
    int nLonMinutes = 0;
    int nLonSeconds = 0;
    int nNorthSouth = 0;  // 0 north, 1 south
    int nLatDegrees = 0;
    int nLatMinutes = 0;
    int nLatSeconds = 0;
    int nTimeZone = 0;    // 0..12 GMT+0..+12, 13..23 GMT-1..-11

    bool operator==(const CityRecord&) const = default;
};

// Rows 0 to 11 are built in, the user's cities follow in file order.
extern std::vector<CityRecord> g_AstroCities;
constexpr int kBuiltInCityCount = 12;

// <settings folder>/Astro.Property
CString GetAstroCitiesPath();

// The value of a hexadecimal digit (either case; anything else is -1),
// shifted four bits left when bHigh is set.
int HexDigitValue(char16_t c, BOOL bHigh);

// One line of the file, with its line feed; the name is cut to 25 characters.
CString FormatCityLine(const CityRecord& city);
// A line without its line feed; FALSE when it is not 43 characters or a field
// is not two hexadecimal digits or lies outside its range.
BOOL ParseCityLine(const CString& line, CityRecord* city);

// The built-in rows, then the file's valid lines; damaged lines are skipped.
// A missing file adds nothing; an unreadable one is reported.
void LoadAstroCities(const CString& path = GetAstroCitiesPath());
// Writes the user's cities (rows from 12 on) in place of the old file, or
// deletes the file when there are none. A failure is reported and leaves the
// old file as it was.
void SaveAstroCities(const CString& path = GetAstroCitiesPath());

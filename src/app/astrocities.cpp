/*
 * Keeps the city list in memory and moves the user's part of it to and from a fixed-width text
 * file. LoadAstroCities puts the built-in rows first, and SaveAstroCities relies on that order by
 * writing from index 12 on. FormatCityLine and ParseCityLine mirror each other through kFields, so
 * a change to its order or to the widths makes existing files unreadable or wrongly read. File
 * exceptions of type CException are reported here and not passed on.
 */
#include "app/astrocities.h"

#include "app/settingsfile.h"

#include "platform/exceptions.h"
#include "platform/file.h"

std::vector<CityRecord> g_AstroCities;

namespace {

constexpr int kNameLength = 25;
// Nine fields of two hex digits follow the name: 25 + 18 = 43.
constexpr int kLineLength = kNameLength + 18; // without the line feed

// Values stand in the member order of CityRecord. Washington reads 1 = west, 77 degrees 2' 10", 0
// = north, 38 degrees 53' 42", and zone 17, which is GMT-5.
const CityRecord kBuiltIn[kBuiltInCityCount] = {
    {u"User-defined", 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {u"Germany - Berlin", 0, 13, 24, 41, 0, 52, 31, 24, 1},
    {u"US - Washington", 1, 77, 2, 10, 0, 38, 53, 42, 17},
    {u"UK - London", 1, 0, 7, 34, 0, 51, 30, 1, 0},
    {u"France - Paris", 0, 2, 21, 4, 0, 48, 51, 24, 1},
    {u"Russia - Moscow", 0, 37, 37, 3, 0, 55, 45, 21, 3},
    {u"Netherland - Amsterdam", 0, 4, 53, 32, 0, 52, 22, 23, 1},
    {u"China - Beijing", 0, 116, 24, 27, 0, 39, 54, 15, 8},
    {u"Japan - Tokyo", 0, 139, 41, 30, 0, 35, 41, 22, 9},
    {u"Turkey - Ankara", 0, 32, 51, 15, 0, 39, 55, 15, 2},
    {u"Italy - Rome", 0, 12, 28, 56, 0, 41, 53, 44, 1},
    {u"Spain - Madrid", 1, 3, 42, 1, 0, 40, 25, 0, 1},
};

// The nine number fields in file order, with the largest value each may hold.
struct Field {
    int CityRecord::*member;
    int max;
};
const Field kFields[9] = {
    {&CityRecord::nEastWest, 1},    {&CityRecord::nLonDegrees, 180}, {&CityRecord::nLonMinutes, 59},
    {&CityRecord::nLonSeconds, 59}, {&CityRecord::nNorthSouth, 1},   {&CityRecord::nLatDegrees, 180},
    {&CityRecord::nLatMinutes, 59}, {&CityRecord::nLatSeconds, 59},  {&CityRecord::nTimeZone, 23},
};

} // namespace

CString GetAstroCitiesPath() { return PathJoin(GetSettingsFolder(), CString(u"Astro.Property")); }

int HexDigitValue(char16_t c, BOOL bHigh)
{
    int v = -1;
    if (c >= u'0' && c <= u'9')
        v = c - u'0';
    else if (c >= u'A' && c <= u'F')
        v = c - u'A' + 10;
    else if (c >= u'a' && c <= u'f')
        v = c - u'a' + 10;
    // The sign is tested before the shift so that a bad digit stays -1 in either position. A high
    // 'B' gives 11 << 4 = 176.
    return v >= 0 && bHigh ? v << 4 : v;
}

CString FormatCityLine(const CityRecord& city)
{
    // Cutting and padding make the numbers start at column 25 whatever the name's length.
    CString line = city.strName.Left(kNameLength);
    while (line.GetLength() < kNameLength)
        line += u' ';
    // The mask holds each field to two digits, so 116 is written as 74.
    for (const Field& f : kFields)
        line.AppendFormat(u"%02X", city.*f.member & 0xFF);
    line += u'\n';
    return line;
}

BOOL ParseCityLine(const CString& line, CityRecord* city)
{
    // The exact length makes every index used below valid.
    if (line.GetLength() != kLineLength)
        return FALSE;
    // Parsing goes into a local record, so a line that fails halfway leaves *city unchanged.
    CityRecord r;
    r.strName = line.Left(kNameLength);
    r.strName.TrimRight(u' ');
    for (int k = 0; k < 9; ++k) {
        // For k = 1 these are columns 27 and 28: "74" gives 112 + 4 = 116, within the limit of
        // 180.
        const int hi = HexDigitValue(line[kNameLength + 2 * k], TRUE);
        const int lo = HexDigitValue(line[kNameLength + 2 * k + 1], FALSE);
        if (hi < 0 || lo < 0 || hi + lo > kFields[k].max)
            return FALSE;
        r.*kFields[k].member = hi + lo;
    }
    *city = r;
    return TRUE;
}

void LoadAstroCities(const CString& path)
{
    // The list is replaced, not extended, so loading again does not double the user's cities. The
    // built-in rows also remain if reading the file fails.
    g_AstroCities.assign(std::begin(kBuiltIn), std::end(kBuiltIn));
    if (!PathFileExists(path))
        return;
    try {
        const CString text = ReadUtf16TextFile(path);
        // Only whole lines count: a last line without its line feed is cut off.
        int start = 0;
        for (int end = text.Find(u'\n'); end >= 0; start = end + 1, end = text.Find(u'\n', start)) {
            CityRecord city;
            if (ParseCityLine(text.Mid(start, end - start), &city))
                g_AstroCities.push_back(city);
        }
    } catch (const CException& e) {
        e.ReportError();
    }
    g_AstroCities.shrink_to_fit();
}

void SaveAstroCities(const CString& path)
{
    try {
        CreateDirectories(PathFolder(path));
        if (g_AstroCities.size() <= static_cast<size_t>(kBuiltInCityCount)) {
            if (PathFileExists(path))
                CFile::Remove(path);
            return;
        }
        CString text;
        for (size_t i = kBuiltInCityCount; i < g_AstroCities.size(); ++i)
            text += FormatCityLine(g_AstroCities[i]);
        std::vector<BYTE> bytes;
        bytes.reserve(static_cast<size_t>(text.GetLength()) * 2);
        // Each character is split low byte first, which fixes the file's byte order independently
        // of the machine.
        for (int i = 0; i < text.GetLength(); ++i) {
            bytes.push_back(static_cast<BYTE>(text[i] & 0xFF));
            bytes.push_back(static_cast<BYTE>(text[i] >> 8));
        }
        WriteFileAtomically(path, bytes.data(), bytes.size());
    } catch (const CException& e) {
        e.ReportError();
    }
}

/*
 * Numbers the help pages and turns a number into a path. BuildHelpTopicMap walks one page table
 * for both languages and hands out numbers in table order, passing over the gaps of the current
 * language. GetHelpPagePath reads the resulting map; while that is empty, each topic leads to
 * index.html. A page inserted in the middle of the table shifts the numbers after it, so callers
 * that pass fixed topic numbers depend on this order.
 */
#include "app/helpmap.h"

#include "platform/file.h"

CTextIdMap g_HelpTopicMap;

namespace {

struct HelpFolder {
    const char16_t* folder;
    std::vector<const char16_t*> pages;
};

// Both languages hold these pages in this order; only their numbers and page
// endings differ.
const HelpFolder kPages[] = {
    {u"Aux_",
     {u"ACMX_MI_AV", u"AND_MASK", u"ARRMX_MI_AV", u"BCD", u"BIN", u"Boolean function", u"CRC16", u"ENCODER", u"MEM",
      u"NAND_MASK", u"NOR_MASK", u"NOT_MASK", u"OR_MASK", u"PTO", u"PTOE", u"RAND", u"ROL", u"ROR", u"SEG", u"SHL",
      u"SHR", u"Stepping Motor Control _ Edge", u"Stepping Motor Control", u"TDT", u"UDC", u"Word to Bit",
      u"XOR_MASK"}},
    {u"BSC",
     {u"AND with edge evaluation", u"AND", u"NAND with edge evaluation", u"NAND", u"NOR", u"NOT", u"OR", u"XOR"}},
    {u"DataLog", {u"Data Log"}},
    {u"IO",
     {u"Analog inputs", u"Analog outputs", u"Flags", u"Function Keys", u"Inputs", u"Open connectors", u"Outputs",
      u"Permanent logical levels", u"Retentive Flags", u"Shift register bits"}},
    {u"Math",
     {u"ABS", u"COS", u"COT", u"CSC", u"EVEN", u"EXP", u"FIX", u"GCD", u"LCM", u"LOG", u"MOD", u"ODD", u"POW2",
      u"Quadratic equation", u"REM", u"ROUND", u"SEC", u"SIN", u"SQRT", u"TAN"}},
    {u"Misc",
     {u"Analog amplifier", u"Analog comparator", u"Analog differential trigger", u"Analog filter", u"Analog MUX",
      u"Analog Ramp", u"Analog threshold trigger", u"Analog watchdog", u"Average Value", u"Hours counter",
      u"Latching relay", u"MathDetection", u"Mathematical instruction", u"Max_Min", u"Message text", u"Modbus Read",
      u"Modbus Write", u"PI controller", u"Pulse relay", u"PWM", u"Shift register", u"Threshold trigger",
      u"Up_Down Counter", u"Wifi Analog Read", u"Wifi Analog Write", u"Wifi Digital Read", u"Wifi Digital Write"}},
    {u"Misc2", {u"AB-Phase", u"Const", u"Modbus TCP Read", u"Modbus TCP Write", u"MOV", u"Power Meter"}},
    {u"TMR",
     {u"Astronomical clock", u"Asynchronous Pulse Generator", u"Edge triggered wiping relay",
      u"Multiple Function Switch", u"Off-Delay", u"On-Off-Delay", u"On_Delay", u"Random Generator",
      u"Retentive On-Delay", u"Stairway Lighting Switch", u"Stopwatch", u"Weekly timer", u"Wiping relay",
      u"Yearly timer"}},
};

// Numbers each set leaves out.
bool Skipped(int language, WORD n)
{
    // In English the Up_Down Counter page gets 92, 93 is passed over, and Wifi Analog Read gets
    // 94.
    if (language == 0)
        return n == 93 || n == 95 || n == 97 || n == 99 || n == 107;
    return n == 4 || n == 14 || n == 18;
}

} // namespace

void BuildHelpTopicMap()
{
    g_HelpTopicMap.RemoveAll();
    const int language = g_nLanguage == 0 ? 0 : 1;
    // The first page, ACMX_MI_AV, is topic 4 in English and 2 in Chinese. With the gaps counted,
    // Inputs comes out as 44 and 45.
    WORD n = language == 0 ? 4 : 2;
    for (const HelpFolder& f : kPages) {
        for (const char16_t* page : f.pages) {
            while (Skipped(language, n))
                ++n;
            CString path = CString(f.folder) + u"\\" + page;
            // The data log page keeps its short ending in both sets.
            path += language == 0 || CString(f.folder) == u"DataLog" ? u".htm" : u".html";
            g_HelpTopicMap[n++] = path;
        }
    }
}

CString GetHelpFolder(const CString& programFolder, int language)
{
    const CString lang = language == 1 ? u"zh_CN" : u"en_US";
    const CString besides = PathJoin(PathJoin(programFolder, u"help"), lang);
    const CString installed = PathJoin(PathJoin(programFolder, u"../share/quolteditor/help"), lang);
    // When neither folder exists the one beside the program is returned, so the message about a
    // missing page names that path.
    if (PathIsDirectory(besides) || !PathIsDirectory(installed))
        return besides;
    return installed;
}

CString GetHelpPagePath(const CString& helpFolder, WORD topic)
{
    const CString* page = g_HelpTopicMap.Find(topic);
    if (!page)
        return PathJoin(helpFolder, u"index.html");
    // Works on a copy, since the map keeps backslashes: "IO\Inputs.htm" becomes "IO/Inputs.htm"
    // before it is joined to the folder.
    CString relative = *page;
    relative.Replace(u"\\", u"/");
    return PathJoin(helpFolder, relative);
}

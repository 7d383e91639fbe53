// The settings regions of the image: program name and password, size words,
// serial ports, protection, redundancy, identifier, temperatures, machine
// type, high-speed inputs, the newer series' message-text, analog, LCD and
// data-log settings, and the network region in both directions.
#include "image/corerule.h"

#include "blocks/kinds/datalog.h"
#include "document/zoreldoc.h"
#include "image/imagecodes.h"

#include <cmath>
#include <cstdio>
#include <cstring>

using namespace image;

namespace {

// Fills the settings regions of a program image from the document, and moves the network region
// either way between the two. The encoders fetch a region by its short name through Region and
// write at fixed offsets in it, with the small helpers here converting text, addresses and
// numbers. The network transfer runs one sequence of field calls for both directions, so its
// layout is stated once. A value the image cannot hold ends the encoding with false, with the
// reason handed to Refuse. The older series end early in EncodeSystemSettings and get none of the
// later regions.
void PutText(BYTE* p, const CString& s, int width)
{
    for (int i = 0; i < width; ++i)
        p[i] = i < s.GetLength() ? static_cast<BYTE>(s[i]) : 0;
}

// Stops at the first zero byte or at the full width, so a field filled to its last byte needs no
// terminator.
CString GetText(const BYTE* p, int width)
{
    CString s;
    for (int i = 0; i < width && p[i] != 0; ++i)
        s += static_cast<char16_t>(p[i]);
    return s;
}

void PutIp(BYTE* p, int ip)
{
    const auto v = static_cast<unsigned>(ip);
    // The high byte goes first: 0x01020304 is stored as 1, 2, 3, 4. GetIp relies on the same
    // order.
    p[0] = static_cast<BYTE>(v >> 24);
    p[1] = static_cast<BYTE>(v >> 16);
    p[2] = static_cast<BYTE>(v >> 8);
    p[3] = static_cast<BYTE>(v);
}

int GetIp(const BYTE* p)
{
    // The first byte is made unsigned before the shift, since as an int a value of 0x80 or more
    // would run into the sign bit.
    return static_cast<int>((static_cast<unsigned>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]);
}

// One field of NC in both directions.
struct NetField {
    // The cursor. Each transfer moves it on by the field's own width, so the order of the calls is
    // the layout of the region.
    BYTE* p;
    bool write;
    // Writing keeps the low 16 bits only, so -1 is stored as 0xFFFF.
    void W16(int& v)
    {
        if (write)
            PutWord(p, static_cast<unsigned>(v) & 0xFFFF);
        else
            v = GetWord(p);
        p += 2;
    }
    void W16(WORD& v)
    {
        if (write)
            PutWord(p, v);
        else
            v = GetWord(p);
        p += 2;
    }
    void Ip(int& v)
    {
        if (write)
            PutIp(p, v);
        else
            v = GetIp(p);
        p += 4;
    }
    void U32(int& v)
    {
        if (write)
            PutDword(p, static_cast<unsigned>(v));
        else
            v = static_cast<int>(GetDword(p));
        p += 4;
    }
    void Text(CString& s, int width)
    {
        if (write)
            PutText(p, s, width);
        else
            s = GetText(p, width);
        p += width;
    }
    // The target counts from the start of the region, not from the cursor. Skipped bytes are
    // neither read nor written.
    void Gap(int to, BYTE* base) { p = base + to; }
};

// The older series' LCD codes of the characters that do not keep their own.
struct LcdRow {
    char16_t ch;
    BYTE code;
};
constexpr LcdRow kLcdRows[] = {
    {u' ', 91},  {u'.', 92},  {u'(', 95},  {u')', 96},  {u'+', 123}, {u'-', 124}, {u'/', 126},
    {u'*', 127}, {u'!', 130}, {u'_', 131}, {u'~', 143}, {u'#', 144}, {u'$', 145}, {u'%', 146},
    {u'^', 147}, {u'&', 148}, {u'|', 149}, {u'\\', 150}, {u'{', 151}, {u'}', 152}, {u'[', 153},
    {u']', 154}, {u'"', 155}, {u'\'', 156}, {u',', 157}, {u'`', 158},
};

} // namespace

// Looks in the table first, then lets digits and letters keep their own code: '(' gives 95, 'A'
// gives 0x41. A character in neither gets 0. The table and the ranges do not overlap.
BYTE CZorelCoreRule::LcdCharCode(char16_t ch)
{
    for (const LcdRow& r : kLcdRows)
        if (r.ch == ch)
            return r.code;
    // The first range runs from '0' through 'Z' and so takes in the signs from ':' to '@' as well.
    if ((ch >= 0x30 && ch <= 0x5A) || (ch >= 0x61 && ch <= 0x7A))
        return static_cast<BYTE>(ch);
    return 0;
}

void CZorelCoreRule::EncodeNameRegions()
{
    BYTE* k = Region("K");
    const CString& name = m_pDoc->m_strProgramName;
    // A longer name is cut. After a shorter one the rest of the region keeps what it held.
    for (int i = 0; i < name.GetLength() && i < PROGRAM_NAME_BYTES; ++i)
        k[i] = static_cast<BYTE>(name[i]);
    BYTE* l = Region("L");
    const CString& password = m_pDoc->m_strProgramPassword;
    for (int i = 0; i < password.GetLength() && i < 8; ++i)
        l[i] = static_cast<BYTE>(password[i]);
    // One count goes to both regions so that they agree. It derives from m_nCodeSize, which must
    // be final before this runs.
    const WORD size = ProgramSizeWords(m_nCodeSize);
    PutWord(Region("PS"), size);
    PutWord(Region("LC") + lc::SIZE_WORD, size);
}

// Direction 1 writes the document into the region; any other value reads the region into the
// document.
BOOL CZorelCoreRule::TransferNetworkRegion(CZorelDoc* doc, int direction)
{
    BYTE* base = Region("NC");
    EthernetRecord& e = doc->m_Settings.Ethernet;
    WifiRecord& w = doc->m_Settings.Wifi;
    NetField f{base, direction == 1};
    for (int i = 0; i < 4; ++i)
        f.W16(e.nLead[i]);
    for (int i = 4; i < 7; ++i)
        f.Ip(e.nLead[i]);
    f.W16(e.nLead[7]);
    // The fields so far take 4 x 2 + 3 x 4 + 2 = 22 bytes; bytes 22 to 41 are stepped over.
    f.Gap(42, base);
    for (int& ip : e.nRemoteIp)
        f.Ip(ip);
    for (WORD& port : e.wRemotePort)
        f.W16(port);
    for (int i = 0; i < 3; ++i)
        f.U32(e.nTimes[i]);
    f.Gap(120, base);
    f.Text(e.strExtra[0], 30);
    f.Text(e.strExtra[1], 32);
    f.W16(e.nTimes[3]);
    for (int i = 0; i < 3; ++i)
        f.W16(e.nTrail[i]);
    for (int i = 3; i < 6; ++i)
        f.Ip(e.nTrail[i]);
    f.W16(e.nTrail[6]);
    // From 120 on the fields take 30 + 32 + 2 + 6 + 12 + 2 = 84 bytes and end at 204, so 22 bytes
    // are passed over here.
    f.Gap(226, base);
    for (int& ip : w.nRemoteIp)
        f.Ip(ip);
    for (WORD& port : w.wRemotePort)
        f.W16(port);
    for (int i = 0; i < 3; ++i)
        f.U32(w.nTimes[i]);
    f.Gap(304, base);
    f.W16(w.nTimes[3]);
    f.Ip(w.nTimes[4]);
    f.Text(w.strA[0], 30);
    f.Text(w.strA[1], 30);
    for (int& v : w.nB)
        f.W16(v);
    f.Text(w.strC[0], 14);
    f.Text(w.strC[1], 14);
    f.W16(w.nD);
    f.Text(w.strE[0], 30);
    f.Text(w.strE[1], 30);
    for (int& v : w.nF)
        f.W16(v);
    return TRUE;
}

bool CZorelCoreRule::EncodeSystemSettings(const BYTE* id)
{
    CZorelDoc& d = *m_pDoc;
    const ProgramSettings& s = d.m_Settings;
    const BYTE series = d.GetSeriesByte();

    BYTE* cm = Region("CM");
    for (int port = 0; port < 3; ++port) {
        const int* v = d.m_ComPorts[port].nValues;
        BYTE* p = cm + 22 * port;
        PutWord(p, v[0] == 2 ? 0 : static_cast<unsigned>(v[0]));
        int at = 2;
        // Value 4 is left out. With the word before the loop this makes 11 words, which is the
        // 22-byte step between ports.
        for (int field : {1, 2, 3, 5, 6, 7, 8, 9, 10, 11}) {
            PutWord(p + at, static_cast<unsigned>(v[field]));
            at += 2;
        }
    }
    PutWord(Region("PR"), static_cast<unsigned>(s.CopyProtect()));
    PutWord(Region("RD"), static_cast<unsigned>(s.Redundancy()));
    PutDword(Region("RD") + 2, static_cast<unsigned>(s.SyncTimeMs()));

    BYTE* idRegion = Region("ID");
    // A given identifier must have 16 readable bytes. Without one, the identifier is built from
    // the clock.
    if (id) {
        std::memcpy(idRegion, id, 16);
    } else {
        SYSTEMTIME st{};
        if (ClockSource())
            ClockSource()(&st);
        else
            GetLocalTime(&st);
        char text[32];
        // Two letters, four digits and five pairs make exactly 16 characters, the size of the
        // region. The remainders keep each number within its width.
        std::snprintf(text, sizeof text, "DL%04d%02d%02d%02d%02d%02d", st.wYear % 10000, st.wMonth % 100,
                      st.wDay % 100, st.wHour % 100, st.wMinute % 100, st.wSecond % 100);
        // Each word takes two characters, the first in the high byte: 'D' and 'L' give 0x444C.
        for (int i = 0; i < 8; ++i)
            PutWord(idRegion + 2 * i, (static_cast<unsigned char>(text[2 * i]) << 8) |
                                          static_cast<unsigned char>(text[2 * i + 1]));
    }
    PutWord(Region("HT"), static_cast<unsigned>(s.HighTemperature()));
    PutWord(Region("LT"), static_cast<unsigned>(s.LowTemperature()));
    PutWord(Region("M1"), d.m_Machine.MachineType);
    PutWord(Region("M2"), d.m_Machine.wReserved1);
    PutWord(Region("V1"), d.m_Machine.MachineVersion);
    PutWord(Region("V2"), d.m_Machine.wReserved2);
    BYTE* pw = Region("PW");
    const int fast = series >= NETWORK_SERIES ? 8 : 4;
    for (int i = 0; i < fast && i < s.HighSpeedInputs.GetSize(); ++i)
        pw[i] = s.HighSpeedInputs[i];

    if (series < NEWER_SERIES)
        return true;
    const int* mt = d.m_MsgTextSettings;
    static const int filterMs[] = {100, 200, 400, 800};
    BYTE* c = Region("C");
    const int filter = mt[MTS_AI_FILTER];
    // Indexes 0 to 3 pick 100 to 800; any other index, negative ones included, gives 1000.
    PutWord(c, static_cast<unsigned>(filter >= 0 && filter <= 3 ? filterMs[filter] : 1000));
    PutWord(c + 2, static_cast<unsigned>(mt[MTS_CHAR_TICKER_MS]));
    PutWord(c + 4, static_cast<unsigned>(mt[MTS_CHARSET_1]));
    PutWord(c + 6, static_cast<unsigned>(mt[MTS_CHARSET_2]));
    PutWord(c + 8, static_cast<unsigned>(mt[MTS_DEFAULT_SET]));
    PutWord(Region("KV"), static_cast<unsigned>(s.KeepLastValues()));
    BYTE* qt = Region("QT");
    for (int i = 0; i < s.byteTable.GetSize() && i < 32; ++i)
        qt[i] = s.byteTable[i];
    BYTE* fv = Region("FV");
    for (int i = 0; i < s.pointTable.GetSize() && i < 32; ++i) {
        const double value = s.FixedValue(i);
        const double hundredths = std::round(value * 100);
        // The finite test is needed because a NaN compares false with both bounds and would slip
        // through to the cast. The word holds hundredths, so the range is -327.68 to 327.67.
        if (!std::isfinite(value) || hundredths < -32768 || hundredths > 32767) {
            CString why;
            why.Format(u"the fixed value of analog output AQ%d is not a number the module can hold", i);
            return Refuse(nullptr, why);
        }
        // Negative values go in as two's complement: -1.00 becomes -100 and is stored as 0xFF9C.
        PutWord(fv + 2 * i, static_cast<unsigned>(static_cast<int>(hundredths)) & 0xFFFF);
    }
    BYTE* rv = Region("RV");
    for (int i = 0; i < 3; ++i)
        PutWord(rv + 2 * i, static_cast<unsigned>(d.m_nFunctionBlockCounts[i]));
    rv[6] = static_cast<BYTE>(s.LcdLanguage());
    rv[7] = static_cast<BYTE>(s.LogoTime());
    rv[8] = static_cast<BYTE>(s.LcdContrast() * 3 + 32);
    rv[9] = static_cast<BYTE>(s.LcdBacklight());
    for (int ai = 0; ai < 4; ++ai)
        rv[16 + ai] = static_cast<BYTE>(s.AnalogInputRange(ai));
    return true;
}

// A block of another kind is no error: it returns true with the region untouched.
bool CZorelCoreRule::EncodeDataLogBlock(CBlockObj* block, BYTE* region)
{
    auto* log = dynamic_cast<CBlockDataLog*>(block);
    if (!log)
        return true;
    const auto& items = log->GetItems();
    if (static_cast<int>(items.size()) > MAX_DATALOG_ITEMS)
        return Refuse(block, u"the data log holds more than 188 items");
    // The last input is not encoded here: a block with three inputs gives pins 0 and 1.
    for (int pin = 0; pin + 1 < block->m_nInputs && pin < BLOCK_MAX_INPUTS; ++pin) {
        if (!block->IsWiredSource(pin))
            continue;
        WORD code = 0;
        if (!OperandOf(block, block->m_nSource[pin], block->m_bInvert[pin] != 0, &code))
            return false;
        PutWord(region + dl::ENABLE + 2 * pin, code);
    }
    PutWord(region + dl::RETENTIVE, block->m_bRetentive ? 1 : 0);
    PutWord(region + dl::COUNT, static_cast<unsigned>(items.size()));
    BYTE* p = region + dl::ITEMS;
    for (const CDataLogItem& item : items) {
        const CBlockObj* b = Find(item.nNumber);
        if (b && CZorelDoc::ClassifyTypeCode(static_cast<unsigned>(b->m_nType)) == 2) {
            // The index shares a word with the block number and has only its top four bits, hence
            // 0 to 15. Index 3 of the block five past the first gives 0x3005.
            if (item.nParamIndex < 0 || item.nParamIndex > 15)
                return Refuse(block, u"a logged value outside its block's list");
            PutWord(p, (CodeWordTableValue(b->m_nType) & 0xFF00) | 7);
            PutWord(p + 2, static_cast<unsigned>(b->m_nNumber - FIRST_FUNCTION_NUMBER) | (item.nParamIndex << 12));
        } else {
            const int n = item.nNumber;
            // The rows must stay in descending order, because the first start not above the number
            // wins: 4235 passes 4288, stops at 4230 and gives kind 9, index 5.
            static const struct {
                int first, kind;
            } ranges[] = {{24000, 13}, {23000, 12}, {4288, 10}, {4230, 9}, {4000, 8}, {1316, 6}, {600, 5}, {100, 0}};
            int kind = 0, index = 0;
            for (auto r : ranges)
                if (n >= r.first) {
                    kind = r.kind;
                    index = n - r.first;
                    break;
                }
            // The index is limited to ten bits, so 2400, which is 1084 past 1316, is refused even
            // if the block exists.
            if (!b || index > 0x3FF) {
                CString why;
                why.Format(u"a logged item names block %d, which the program has not", n);
                return Refuse(block, why);
            }
            PutWord(p, 0xFF00u | static_cast<unsigned>(kind));
            PutWord(p + 2, static_cast<unsigned>(index));
        }
        p += 4;
    }
    return true;
}

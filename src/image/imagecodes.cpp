/*
 * Turns block types into the code words, operand codes and connector codes of a program image, and
 * code bytes and operand kinds back. One table with a slot for each type from 300 to 899 is built
 * on first use, and HasCodeWord is the gate in front of it: the other lookups go through that test
 * before they use a value. The high byte of a code word comes from the table, while MakeCodeWord
 * makes the low byte from the block's flags as FlagGroupOf directs. Operand kinds sit in a
 * separate table that is searched by type or by kind.
 */
#include "image/imagecodes.h"

#include "blocks/numberranges.h"
#include "document/zoreldoc.h"

#include <array>

namespace image {

namespace {

struct CodeEntry {
    // Tells a real entry from a gap: 887 has the value 0 and would otherwise look the same as a
    // type without an entry, such as 811.
    bool has = false;
    WORD value = 0;
};

std::array<CodeEntry, 600> BuildCodeTable()
{
    std::array<CodeEntry, 600> t{};
    auto set = [&t](int type, WORD v) { t[static_cast<size_t>(type - 300)] = {true, v}; };
    const WORD logic[] = {0x0100, 0x0700, 0x0400, 0x0800, 0x0200, 0x0500, 0x0600, 0x0300};
    for (int i = 0; i < 8; ++i)
        set(300 + i, logic[i]);
    const WORD time[] = {0x2140, 0x2240, 0x2F40, 0x2740, 0x2A40, 0x3340, 0x2D40,
                         0x3040, 0x3140, 0x3240, 0x2440, 0x2E40, 0x2840, 0x4840};
    for (int i = 0; i < 14; ++i)
        set(400 + i, time[i]);
    const struct {
        int type;
        WORD v;
    } rows[] = {{800, 0x2B40}, {801, 0x29C0}, {802, 0x2C40}, {803, 0x3640}, {804, 0x3540}, {805, 0x4240},
                {806, 0x3940}, {807, 0x3A40}, {808, 0x2500}, {809, 0x2300}, {810, 0x3440}, {812, 0x3800},
                {813, 0x3B00}, {814, 0x3C00}, {815, 0x4440}, {816, 0x4040}, {817, 0x4140}, {818, 0x43C0},
                {819, 0x3E40}, {820, 0x4700}, {821, 0x4640}, {822, 0x4540}, {823, 0x3D40}, {824, 0x6440},
                {825, 0x6540}, {826, 0x6640}, {827, 0x6740}, {828, 0x0900}, {829, 0x0A00}, {847, 0x5A40},
                {853, 0x5240}, {854, 0x5340}, {855, 0x6140}, {856, 0x6240}, {860, 0x1D40}, {861, 0x1E40},
                {862, 0x1F40}, {863, 0x2040}, {879, 0x5B40}, {887, 0x0000}, {888, 0x3F00}, {889, 0x6300},
                {890, 0x6400}};
    for (auto r : rows)
        set(r.type, r.v);
    // The remaining runs have function numbers that rise by one with the type: 830 gets 0x0B40,
    // 831 gets 0x0C40 and 846 gets 0x1B40.
    for (int i = 0; i <= 16; ++i)
        set(830 + i, static_cast<WORD>(0x0B40 + 0x100 * i));
    for (int i = 0; i <= 4; ++i)
        set(848 + i, static_cast<WORD>(0x5C40 + 0x100 * i));
    for (int i = 0; i <= 8; ++i)
        set(864 + i, static_cast<WORD>(0x4940 + 0x100 * i));
    for (int i = 0; i <= 5; ++i)
        set(873 + i, static_cast<WORD>(0x5440 + 0x100 * i));
    return t;
}

const std::array<CodeEntry, 600>& CodeTable()
{
    static const std::array<CodeEntry, 600> t = BuildCodeTable();
    return t;
}

// Each row stands at the position of its kind. OperandKindOfType takes the function blocks' row by
// position 7, so a row put in ahead of it would change that answer.
constexpr OperandKind kOperandKinds[] = {
    {600, 0, 100, 256},   {601, 1, 1280, 4},    {602, 2, 1000, 64},   {603, 3, 1870, 1000},
    {604, 4, 2900, 1000}, {605, 5, 600, 128},   {607, 6, 1316, 512},  {0, 7, 9000, 1024},
    {608, 8, 4000, 64},   {609, 9, 4230, 32},   {610, 10, 4288, 512}, {611, 11, 1300, 5},
    {612, 12, 23000, 256}, {613, 13, 24000, 256},
};

// The code table's rows run from the first logic kind; only function kinds have one.
bool IsFunctionKind(int type) { return CZorelDoc::ClassifyTypeCode(static_cast<unsigned>(type)) == 2; }

} // namespace

bool HasCodeWord(int type)
{
    return IsFunctionKind(type) && CodeTable()[static_cast<size_t>(type - kLogicTypeFirst)].has;
}

WORD CodeWordTableValue(int type)
{
    return HasCodeWord(type) ? CodeTable()[static_cast<size_t>(type - kLogicTypeFirst)].value : 0;
}

// The types are tried upwards and the first match wins. HasCodeWord has to be asked too: a type
// without an entry also reads as 0, so number 0 would stop at a gap below 887.
int TypeOfFunctionNumber(BYTE fn)
{
    for (int type = kLogicTypeFirst; type <= kSpecialTypeLast; ++type)
        if (HasCodeWord(type) && (CodeWordTableValue(type) >> 8) == fn)
            return type;
    return 0;
}

FlagGroup FlagGroupOf(int type)
{
    if (InRange(type, kLogicTypeFirst, kLogicTypeLast) || type == kModbusReadType || type == kModbusWriteType ||
        InRange(type, kWifiTypeFirst, kWifiTypeLast))
        return FlagGroup::Unchanged;
    if (type == kMemType)
        return FlagGroup::Mem;
    if (InRange(type, kPulseTypeFirst, kPulseTypeLast))
        return FlagGroup::Pulse;
    if (type == kAbPhaseOutputType || type == kPowerMeterType)
        return FlagGroup::ProtectRetain;
    if (type == kModbusTcpReadType || type == kModbusTcpWriteType || type == kMovType || type == kConstType)
        return FlagGroup::RetainOnly;
    return FlagGroup::Full;
}

// A Full kind with table value 0x2140, protected, not retentive and with only refs[0] set gets the
// low byte 0x80 + 0x40 + 0x20 = 0xE0, so the result is 0x21E0.
WORD MakeCodeWord(int type, bool protect, bool retentive, const bool refs[4])
{
    const WORD table = CodeWordTableValue(type);
    const FlagGroup group = FlagGroupOf(type);
    if (group == FlagGroup::Unchanged)
        return table;
    unsigned low = 0;
    if (protect && group != FlagGroup::RetainOnly)
        low |= 0x80;
    // This bit is set when the block is not retentive, the opposite sense to the protect bit.
    if (!retentive)
        low |= 0x40;
    switch (group) {
    case FlagGroup::Full:
        for (int k = 0; k < 4; ++k)
            if (refs[k])
                low |= 0x20u >> k;
        break;
    case FlagGroup::Mem:
        if (refs[0])
            low |= 0x20;
        break;
    case FlagGroup::Pulse:
        // Pulse kinds hold their two reference flags the other way round from Full: refs[1] is
        // 0x20 and refs[0] is 0x10. CImageDecoder::DecodeEntry reads them with the same swap, so
        // both must change together.
        if (refs[1])
            low |= 0x20;
        if (refs[0])
            low |= 0x10;
        break;
    default: break;
    }
    return static_cast<WORD>((table & 0xFF00) | low);
}

const OperandKind* OperandKindOfType(int type)
{
    if (IsFunctionKind(type))
        return HasCodeWord(type) ? &kOperandKinds[7] : nullptr;
    for (const OperandKind& k : kOperandKinds)
        if (k.type == type && k.type != 0)
            return &k;
    return nullptr;
}

const OperandKind* OperandKindByCode(int kind)
{
    for (const OperandKind& k : kOperandKinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

WORD MakeConnectorCode(int type, int index)
{
    int code = -1;
    switch (type) {
    case kInputType: code = 0; break;
    case kCursorKeyType: code = 16; break;
    case kShiftBitType: code = 32; break;
    case kStatusLowType: code = 48; break;
    case kStatusHighType: code = 64; break;
    case kOutputType: code = 80; break;
    // The high byte keeps only the index mod 256, so the kind code tells the two halves apart:
    // index 300 gives 0x2C with code 97, which is 0x2C61.
    case kFlagType: code = index >= 256 ? 97 : 96; break;
    case kAnalogInputType: code = 128; break;
    case kAnalogOutputType: code = 144; break;
    case kAnalogFlagType: code = index >= 256 ? 161 : 160; break;
    case kFunctionKeyType: code = 176; break;
    case kRetentiveFlagType: code = 192; break;
    case kRetentiveAnalogFlagType: code = 208; break;
    default: return 0xFFFF;
    }
    return static_cast<WORD>(((index & 0xFF) << 8) | code);
}

}  // namespace image

#include "comm/modbus.h"

#include <array>

namespace {
// The two tables of the Modbus serial-line standard: for an index, the byte
// folded into the first-sent byte and the next second-sent byte. Both come
// from the table of the reflected polynomial 0xA001.
struct CrcTables {
    std::array<BYTE, 256> first{};
    std::array<BYTE, 256> second{};
};

constexpr CrcTables MakeCrcTables()
{
    CrcTables t;
    for (int i = 0; i < 256; ++i) {
        unsigned crc = static_cast<unsigned>(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001u : crc >> 1;
        t.first[static_cast<size_t>(i)] = static_cast<BYTE>(crc & 0xFF);
        t.second[static_cast<size_t>(i)] = static_cast<BYTE>(crc >> 8);
    }
    return t;
}

constexpr CrcTables kCrcTables = MakeCrcTables();
static_assert(kCrcTables.first[1] == 0xC1 && kCrcTables.first[2] == 0x81 && kCrcTables.first[3] == 0x40);
static_assert(kCrcTables.second[1] == 0xC0 && kCrcTables.second[2] == 0xC1 && kCrcTables.second[3] == 0x01);
} // namespace

WORD CModBus::CalcCrc16(const BYTE* data, int length)
{
    BYTE high = 0xFF, low = 0xFF;
    for (int i = 0; data && i < length; ++i) {
        const BYTE index = static_cast<BYTE>(high ^ data[i]);
        high = static_cast<BYTE>(low ^ kCrcTables.first[index]);
        low = kCrcTables.second[index];
    }
    return static_cast<WORD>((high << 8) | low);
}

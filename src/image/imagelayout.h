// The module's program image as bytes: the settings segment and its named
// regions, the code region, the message-text blocks, the header fields and the
// helpers the download, upload and clear share (size words, logo, message-text
// size and sum, checksum, register form). The compiler and the decoder both
// read the layout from here; nothing in this file knows about documents.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <vector>

namespace image {

constexpr int SETTINGS_BYTES = 10240;       // segment 0
constexpr int CODE_MAX_BYTES = 24576;       // segment 1 (region J) at most
constexpr int CODE_STEP_BYTES = 128;        // the code region grows in these steps
constexpr int MSG_TEXT_BLOCK_BYTES = 1280;  // one per message text, newer series
constexpr int CLEAR_IMAGE_BYTES = 8576;     // what Clear Program writes
constexpr int SETTINGS_REGISTER = 35840;    // 0x8C00: first register of the settings segment
constexpr int CODE_REGISTER = 40960;        // 0xA000: first register of the code region
constexpr int LOGO_BYTES = 960;

constexpr BYTE NEWER_SERIES = 0x51;         // series bytes from here on: 24-character LCD, message-text blocks
constexpr BYTE NETWORK_SERIES = 0x53;       // from here on: Ethernet, WiFi and inputs I4-I7 high-speed

// Limits of what the image holds.
constexpr int MAX_FUNCTION_BLOCKS = 1024;   // operand index bits 9-0
constexpr int FIRST_FUNCTION_NUMBER = 9000;
constexpr int MAX_NAMED_BLOCKS = 256;
constexpr int NAME_BYTES = 8;
constexpr int MAX_DATALOG_ITEMS = 188;
constexpr int MAX_OLDER_TEXTS = 8;
constexpr int MAX_NEWER_TEXTS = 16;
constexpr int OLDER_TEXT_BYTES = 64;
constexpr int PROGRAM_NAME_BYTES = 16;

// One row of the region table: segment, pad, name (four 16-bit characters),
// offset and size in bytes, as the module's tools keep it.
struct ImageRegion {
    BYTE segment;
    BYTE pad;
    char16_t name[4];
    WORD offset;
    WORD size;
};
constexpr int REGION_COUNT = 32;
extern const ImageRegion g_ImageRegions[REGION_COUNT];
// The row of the region named so ("LC", "J", "NC" ...), or null.
const ImageRegion* FindImageRegion(const char* name);
// Byte offset and size of a region known to exist (a misspelt name is a
// programming error and aborts).
int RegionOffset(const char* name);
int RegionSize(const char* name);

// Header region LC.
namespace lc {
constexpr int SIZE_WORD = 0;      // program size in 16-bit words
constexpr int LOGO = 2;           // 960 bytes
constexpr int MSG_TEXT_WORDS = 1010;
constexpr int MSG_TEXT_SUM = 1012;
constexpr int CHECKSUM = 1016;
constexpr int LOGO_FLAG = 1022;
}  // namespace lc

// Data-log region DL.
namespace dl {
constexpr int ENABLE = 0;
constexpr int RETENTIVE = 2;
constexpr int COUNT = 4;
constexpr int ITEMS = 16;
}  // namespace dl

// The code region's size for a total code length: rounded down to 128, plus
// 128, at most 24576 (0 gives 128).
int CodeRegionSize(int totalCodeLength);
// The program size word of LC and PS: (10240 + code size) / 2.
WORD ProgramSizeWords(int codeSize);

// Fresh buffers: the settings segment (0xFF, with LC and PW zeroed and C
// zeroed but for the older series' empty-line marks) and a message-text
// block (0xFF, spaces and zero line settings).
void InitSettingsSegment(BYTE* settings);
void InitMessageTextBlock(BYTE* block);

// Header fields the download fills after a compile.
// Puts the 960-byte logo into LC and sets its flag; null clears both.
void PlaceLogo(BYTE* settings, const BYTE* logo);
// LC 1010-1015: the blocks' size in words and their sum as 32-bit words;
// zeros when count is 0 (older series).
void PlaceMessageTextSum(BYTE* settings, const BYTE* texts, int count);
// The image checksum: settings bytes 1024 on and the code region as 32-bit
// little-endian words, and 0xFFFFFFFF for every word the code region falls
// short of 24576 bytes. LC itself is not summed.
DWORD ImageChecksum(const BYTE* settings, const BYTE* code, int codeSize);
void PlaceChecksum(BYTE* settings, const BYTE* code, int codeSize);

// Register form: register k = byte 2k << 8 | byte 2k+1, so that the module
// reading registers high byte first sees the image's words low byte first.
// An odd trailing byte goes into the high half of a last register.
std::vector<WORD> ToRegisters(const BYTE* bytes, size_t count);
std::vector<BYTE> FromRegisters(const WORD* registers, size_t count);

// The Clear Program image: 8576 bytes of 0xFF written from register 35840.
std::vector<BYTE> MakeClearImage();

// Little-endian field access.
inline void PutWord(BYTE* p, unsigned v)
{
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}
inline void PutDword(BYTE* p, unsigned long v)
{
    PutWord(p, static_cast<unsigned>(v & 0xFFFF));
    PutWord(p + 2, static_cast<unsigned>((v >> 16) & 0xFFFF));
}
inline WORD GetWord(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
inline DWORD GetDword(const BYTE* p) { return static_cast<DWORD>(GetWord(p)) | (static_cast<DWORD>(GetWord(p + 2)) << 16); }

}  // namespace image

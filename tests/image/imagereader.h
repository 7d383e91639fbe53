// An image reader written from the documented layout alone, sharing nothing
// with the compiler: it checks what every image must satisfy (size words,
// checksum, series, message-text size and sum) and walks the code region.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace reader {

inline unsigned W(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }
inline uint32_t D(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint32_t>(W(b, at)) | (static_cast<uint32_t>(W(b, at + 2)) << 16);
}

// Region offsets written out as the layout table gives them.
enum : size_t {
    kLC = 0, kA = 1024, kB = 1536, kC = 3584, kNC = 4096, kRM = 4608, kRAM = 5120, kE = 5632, kF = 5888,
    kG1 = 6912, kG2 = 6976, kH = 8000, kPW = 8256, kPS = 8512, kK = 8514, kM1 = 8530, kM2 = 8532,
    kV1 = 8534, kV2 = 8536, kPR = 8538, kL = 8540, kRD = 8556, kCM = 8562, kID = 8738, kHT = 8754,
    kLT = 8756, kKV = 8758, kQT = 8760, kFV = 8792, kRV = 8856, kDL = 9472
};

struct Image {
    std::vector<uint8_t> settings; // 10240
    std::vector<uint8_t> code;     // 128 .. 24576
    std::vector<uint8_t> texts;    // n x 1280
};

// Empty when the image is sound, else what is wrong.
inline std::string Check(const Image& im, int seriesByte)
{
    const auto& s = im.settings;
    if (s.size() != 10240)
        return "settings segment is not 10240 bytes";
    const size_t cs = im.code.size();
    if (cs < 128 || cs > 24576 || cs % 128 != 0)
        return "code region size " + std::to_string(cs);
    const unsigned words = static_cast<unsigned>((10240 + cs) / 2);
    if (W(s, 0) != words)
        return "LC size word " + std::to_string(W(s, 0));
    if (W(s, kPS) != words)
        return "PS size word " + std::to_string(W(s, kPS));
    if ((W(s, kM1) >> 8) != static_cast<unsigned>(seriesByte))
        return "M1 series " + std::to_string(W(s, kM1) >> 8);
    uint32_t sum = 0;
    for (size_t i = 1024; i < 10240; i += 4)
        sum += D(s, i);
    for (size_t i = 0; i < cs; i += 4)
        sum += D(im.code, i);
    for (size_t i = cs; i < 24576; i += 4)
        sum += 0xFFFFFFFFu;
    if (D(s, 1016) != sum)
        return "checksum";
    if (im.texts.size() % 1280 != 0)
        return "message-text blocks";
    if (seriesByte < 0x51 && (!im.texts.empty() || W(s, 1010) != 0 || D(s, 1012) != 0))
        return "older series with message-text blocks";
    if (W(s, 1010) != im.texts.size() / 2)
        return "message-text size";
    uint32_t tsum = 0;
    for (size_t i = 0; i < im.texts.size(); i += 4)
        tsum += D(im.texts, i);
    if (D(s, 1012) != tsum)
        return "message-text sum";
    if (s[1022] > 1)
        return "logo flag";
    for (size_t i = 2; i < 962 && s[1022] == 0; ++i)
        if (s[i] != 0)
            return "logo bytes without logo flag";
    return {};
}

}  // namespace reader

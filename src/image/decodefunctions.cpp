// The code region's timers, clocks, counters, analog kinds and the functions
// 800-829: each entry back into the fields the compiler's writer reads.
#include "image/decodeentry.h"

namespace image {

bool DecodeFunctionKinds(CImageDecoder::Entry& e, int type)
{
    (void)e;
    (void)type;
    return false;
}

} // namespace image

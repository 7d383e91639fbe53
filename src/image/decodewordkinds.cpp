// The code region's communication, word and maths kinds: each entry back into
// the fields the compiler's writer reads.
#include "image/decodeentry.h"

namespace image {

bool DecodeWordKinds(CImageDecoder::Entry& e, int type)
{
    (void)e;
    (void)type;
    return false;
}

} // namespace image

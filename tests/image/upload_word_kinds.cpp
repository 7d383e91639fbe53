#include "upload_kinds.h"

#include "blocks/blockobj.h"

namespace upload_kinds {

std::vector<int> WordKinds(WORD machine)
{
    (void)machine;
    return {};
}

void RandomWordParameters(CBlockObj* b, const std::vector<CBlockObj*>& functions, std::mt19937& rng)
{
    (void)b, (void)functions, (void)rng;
}

} // namespace upload_kinds

/*
 * Keeps a table from class name to creator function, so a block can be built from its class name
 * and an int type. Registration fills the table, and creation and the existence check look names
 * up in it by exact, case-sensitive match.
 */
#include "blocks/blockfactory.h"

#include "blocks/connectline.h"
#include "blocks/connectors.h"
#include "blocks/ladder.h"

#include <algorithm>
#include <map>

namespace {
// Function-local, so registrations from other files' static initialisers find it built.
std::map<std::string, BlockCreator>& Creators()
{
    static std::map<std::string, BlockCreator> creators;
    return creators;
}
} // namespace

void RegisterBlockCreator(const char* className, BlockCreator creator)
{
    // A null name cannot become a std::string key, and a null creator would later be called by
    // CreateBlockOfClass. Registering a name again replaces its earlier creator.
    if (className && creator)
        Creators()[className] = creator;
}

CBlockObj* CreateBlockOfClass(const char* className, int type)
{
    if (!className)
        return nullptr;
    // Using find instead of operator[] keeps an unknown name from adding an empty entry, which
    // HasBlockCreator would then count as registered.
    auto it = Creators().find(className);
    return it == Creators().end() ? nullptr : it->second(type);
}

BOOL HasBlockCreator(const char* className) { return className && Creators().count(className) != 0; }

// The block model's own classes; the plain block is the factory's own case.
REGISTER_BLOCK_CREATOR(CBlockIn);
REGISTER_BLOCK_CREATOR(CBlockFKey);
REGISTER_BLOCK_CREATOR(CBlockShift);
REGISTER_BLOCK_CREATOR(CBlockLow);
REGISTER_BLOCK_CREATOR(CBlockHigh);
REGISTER_BLOCK_CREATOR(CBlockOut);
REGISTER_BLOCK_CREATOR(CBlockOpenX);
REGISTER_BLOCK_CREATOR(CBlockFlag);
REGISTER_BLOCK_CREATOR(CBlockRM);
REGISTER_BLOCK_CREATOR(CBlockAnalogIn);
REGISTER_BLOCK_CREATOR(CBlockAnalogOut);
REGISTER_BLOCK_CREATOR(CBlockAnalogFlag);
REGISTER_BLOCK_CREATOR(CBlockRAM);
REGISTER_BLOCK_CREATOR(CBlockLogic);
REGISTER_BLOCK_CREATOR(CBlockMake);
REGISTER_BLOCK_CREATOR(CBlockBreak);
REGISTER_BLOCK_CREATOR(CBlockAContact);
REGISTER_BLOCK_CREATOR(CBlockRelayCoil);
REGISTER_BLOCK_CREATOR(CBlockInvOut);
REGISTER_BLOCK_CREATOR(CBlockAOutLAD);
REGISTER_BLOCK_CREATOR(CBlockMale);
REGISTER_BLOCK_CREATOR(CBlockFemale);
REGISTER_BLOCK_CREATOR(CPowerBusObj);

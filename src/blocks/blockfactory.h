// Typed creators of the block classes, by class name. Each class registers
// how to make a new block of a type code; the editor's block factory maps
// type codes to class names and asks here, so a class that has not been
// built yet gives null instead of a stand-in.
#pragma once

#include "blocks/blockobj.h"

#include <string>
#include <vector>

using BlockCreator = CBlockObj* (*)(int type);

// A later registration under the same name replaces the earlier one.
void RegisterBlockCreator(const char* className, BlockCreator creator);
// A new block of the type code through the class's typed constructor; null
// when no creator is registered under that name.
CBlockObj* CreateBlockOfClass(const char* className, int type);
BOOL HasBlockCreator(const char* className);

// In a class's .cpp beside IMPLEMENT_SERIAL: the class's typed constructor
// becomes its creator.
#define REGISTER_BLOCK_CREATOR(cls)                                                                        \
    static const bool cls##_creatorRegistered = (RegisterBlockCreator(#cls, [](int type) -> CBlockObj* { \
                                                     return new cls(type);                                 \
                                                 }),                                                       \
                                                 true)

// The diagram clip: the bytes Copy puts on the clipboard (the selected
// blocks, lines and comments as three object lists of one archive) and the
// record of the program they came from, which travels beside them in a
// second format. Pasted bytes come from outside the program, so the readers
// check them as a program file is checked and give every object or none.
#pragma once

#include "document/zoreldoc.h"

#include <vector>

// What Paste needs to know of the program a clip was copied from: its
// language, its module, its two message-text character-set selections, and
// which numbers read by the clip's contacts name a block there.
struct ClipSource {
    int nMode = DOC_MODE_FBD;
    MachineRecord machine;
    int nCharSet[2] = {};
    std::vector<int> presentRefs;

    BOOL IsPresentRef(int number) const;
};

// "OvrinFABLogic", and the record's format beside it.
UINT DiagramClipFormat();
UINT ClipSourceFormat();
// No clip is larger than a program file.
constexpr size_t kMaxClipBytes = kMaxProgramFileBytes;

// The record of a document for a clip of these blocks.
ClipSource ClipSourceOf(CZorelDoc* doc, const CObList& blocks);

std::vector<BYTE> WriteClip(CObList& blocks, CObList& lines, CObList& comments);
std::vector<BYTE> WriteClipSource(const ClipSource& source);

// Reads a clip into the three (empty) lists. Every block is of the class the
// block factory makes for its type code (no power rail), numbered from 100,
// each number once; every line a connection line, every comment a comment;
// every block and comment has a width and a height; positions and sizes are
// those a program file holds; nothing follows the lists. On any fault it
// throws the archive's exception and the lists stay empty.
void ReadClip(const std::vector<BYTE>& bytes, CObList& blocks, CObList& lines, CObList& comments);
// Reads a source record; throws the archive's exception when it is not one.
void ReadClipSource(const std::vector<BYTE>& bytes, ClipSource* source);

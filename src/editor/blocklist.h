// The entries of the Select Block dialog: every numbered block of a program
// by its label and kind, in the order of their sort keys.
#pragma once

#include "platform/afx.h"

#include <vector>

class CZorelDoc;

struct SelectBlockEntry {
    CString key;
    int number;
    CString text;
};

std::vector<SelectBlockEntry> BuildSelectBlockEntries(CZorelDoc* doc);

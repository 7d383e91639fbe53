// The block list of a page's "Reference" choice, the tab chain a page
// rebuilds after it shows or hides its value fields, and numeric fields.
#pragma once

#include "platform/ui/wnd.h"

#include <initializer_list>

class CBlockObj;
class CComboBox;
class CZorelDoc;

// Empties the list and fills it with the blocks that may be referenced,
// leaving out the page's own block.
void FillRefBlockList(CComboBox& list, CZorelDoc* doc, int ownNumber);
// The entry of the block, or -1.
int FindRefBlockEntry(CComboBox& list, const CBlockObj* block);
// The block of the selected entry, or null.
CBlockObj* SelectedRefBlock(CComboBox& list, CZorelDoc* doc);
// Places each visible control of the chain after the one before it.
void ChainTabOrder(CWnd* page, std::initializer_list<CWnd*> chain);
// A numeric field: the spin's range and the characters the edit accepts.
void SetFieldRange(CWnd* page, UINT edit, UINT spin, int lower, int upper, int chars);

// Texts beside blocks and the field texts of message-text displays. They
// belong to the layers that show parameter and value texts, which fill this
// file; until then they leave their outputs unchanged.
#include "blocks/blockobj.h"

void CBlockObj::GetTimeValueText(IBlockView*, CString*) {}

void CBlockObj::GetPeriodText(IBlockView*, CString*) {}

void CBlockObj::DrawParamTexts(IBlockDocument*, CDC*, int, int, int, int) {}

void CBlockObj::GetFieldText(IBlockView*, CString*, int, int) {}

void CBlockObj::GetFieldCellText(IBlockView*, CString*, int, int) {}

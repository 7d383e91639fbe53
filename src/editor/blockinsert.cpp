// The block factory (type code to class) and the insertion of a palette
// block or a comment at a clicked point, with the program's limits; the
// counters over the selected blocks that Paste checks.
#include "editor/blocktypes.h"
#include "editor/viewbase.h"

#include "blocks/blockfactory.h"
#include "blocks/ladder.h"
#include "document/zoreldoc.h"
#include "editor/zorelview_ids.h"

#include <algorithm>

namespace {

// Goes by type code, whereas IsFunctionBlockNumber goes by the block's number. The counters below
// use one or the other, so they need not agree for the same selection.
bool IsFunctionBlockType(int type) { return CZorelDoc::ClassifyTypeCode(static_cast<unsigned>(type)) == 2; }

bool IsFunctionBlockNumber(int number) { return InRange(number, kFunctionBlockFirst, kFunctionBlockLast); }

void SizeNewBlock(CBlockObj* block) { block->m_size = BlockOwnSize(block); }

} // namespace

// Applies none of the program's limits, unlike InsertBlockAt. A code without a class becomes a
// plain CBlockObj; null comes back only when a known class cannot be created.
CBlockObj* CDiagramViewBase::CreateBlockByType(UINT type)
{
    const int code = static_cast<int>(type);
    CBlockObj* block = nullptr;
    if (const char* cls = BlockClassNameOf(code)) {
        block = CreateBlockOfClass(cls, code);
        if (!block)
            return nullptr;
    } else {
        block = new CBlockObj(code, 4);
    }
    SizeNewBlock(block);
    return block;
}

// Checks the limits, then creates, sizes and places the block. It does not add the block to the
// document; that is left to the caller, who gets null when the insertion is refused.
CBlockObj* CDiagramViewBase::InsertBlockAt(int type, CPoint point)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return nullptr;
    const bool function = IsFunctionBlockType(type);
    if (function) {
        // The overall number of function blocks is checked before the limit of the kind. Text 0
        // reports the overall limit, the type code that of the kind.
        if (doc->CountFunctionBlocks() >= kMaxFunctionBlocks) {
            ShowKindLimitText(0);
            return nullptr;
        }
        if (IsCountLimitedFunctionType(type) && !doc->CanAddBlockOfType(type)) {
            ShowKindLimitText(type);
            return nullptr;
        }
    } else if (!doc->CanAddBlockOfType(type)) {
        ShowKindLimitText(type);
        return nullptr;
    }

    const char* cls = BlockClassNameOf(type);
    CBlockObj* block = cls ? CreateBlockOfClass(cls, type) : nullptr;
    // A type without a class makes nothing here, while CreateBlockByType would fall back to a
    // plain block.
    if (!block)
        return nullptr;
    // Must come before the budget check, which adds this length to the program's total. A length
    // of 0 leaves the value the block was created with.
    if (const WORD size = SeriesCodeLength(type, doc->m_Machine.MachineType))
        block->m_wDeviceSize = size;
    // The budget is charged what the block will add to the program's total.
    if (function && doc->GetTotalCodeLength() + block->m_wDeviceSize >= kCodeBudgetBytes) {
        // The total must stay below the budget, so a block that would reach it exactly is refused
        // too. Nobody else holds the block yet, so it is freed here.
        delete block;
        AfxMessageBox(IDS_INSUFFICIENT_RESOURCES, MB_ICONERROR | MB_OK);
        return nullptr;
    }

    SizeNewBlock(block);
    CPoint pos(point.x - 12, point.y);
    if (doc->m_nMode == DOC_MODE_LAD) {
        if (CBlockObj* rail = doc->GetPowerRail()) {
            // Keeps a new ladder element clear of the power rail. With the rail's right edge at
            // 30, a click at x 45 gives 33; 33 - 5 is not beyond 30, so the block moves to 37. A
            // click at 50 gives 38 and stays.
            const int railRight = rail->m_ptPos.x + rail->m_size.cx;
            if (pos.x - 5 <= railRight)
                pos.x = railRight + 7;
        }
    }
    block->m_ptPos = pos;
    block->m_ptSaved = pos;
    return block;
}

CBlockComment* CDiagramViewBase::CreateCommentAt(int x, int y)
{
    auto* comment = new CBlockComment;
    // If the text cannot be measured, the size is estimated at 7 units a character and 16 high:
    // five characters give 35 by 16, and an empty text is still 1 wide. The size must be set
    // before CheckPlacement gets the comment.
    if (!MeasureCommentText(comment))
        comment->m_size = CSize(std::max(1, comment->m_strText.GetLength() * 7), 16);
    CPoint pt(x, y);
    // A point outside the diagram area makes no comment.
    if (!CheckPlacement(&pt, comment)) {
        delete comment;
        return nullptr;
    }
    comment->m_ptPos = pt;
    comment->m_ptSaved = pt;
    return comment;
}

// ------------------------------------------------------------------ selection counters

int CDiagramViewBase::GetSelectedCodeLength()
{
    // Adds up the stored lengths, so FitSelectedCodeLengths has to run first if the sum is to hold
    // for the current machine type.
    int total = 0;
    for (CObject* o : m_selBlocks) {
        auto* b = static_cast<CBlockObj*>(o);
        if (IsFunctionBlockType(b->m_nType))
            total += b->m_wDeviceSize;
    }
    return total;
}

int CDiagramViewBase::CountSelectedNamedBlocks()
{
    int n = 0;
    for (CObject* o : m_selBlocks) {
        auto* b = static_cast<CBlockObj*>(o);
        if (IsFunctionBlockType(b->m_nType) && !b->m_strName.IsEmpty())
            ++n;
    }
    return n;
}

int CDiagramViewBase::CountSelectedFunctionBlocks()
{
    int n = 0;
    for (CObject* o : m_selBlocks)
        if (IsFunctionBlockNumber(static_cast<CBlockObj*>(o)->m_nNumber))
            ++n;
    return n;
}

// Adds to record->count without resetting it; the caller sets the type and the starting count.
void CDiagramViewBase::CountSelectedOfType(TypeCount* record)
{
    for (CObject* o : m_selBlocks)
        if (static_cast<CBlockObj*>(o)->m_nType == record->type)
            ++record->count;
}

void CDiagramViewBase::FitSelectedCodeLengths()
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc)
        return;
    for (CObject* o : m_selBlocks) {
        auto* b = static_cast<CBlockObj*>(o);
        const WORD size = SeriesCodeLength(b->m_nType, doc->m_Machine.MachineType);
        // A length of 0 from SeriesCodeLength leaves the block's own length as it is.
        if (size != 0 && size != b->m_wDeviceSize)
            b->m_wDeviceSize = size;
    }
}

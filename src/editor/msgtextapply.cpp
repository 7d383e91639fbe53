/*
 * Copies an edited message-text record into its block. StoreMessageTextRecord writes the plain
 * fields first and keeps slotUsed in step with the priority, then copies text cells and widgets
 * from the record's page. ReplaceWidgets fills each widget line with clones, so page and block
 * never share a widget. A record without a page changes the plain fields only.
 */
#include "editor/msgtextapply.h"

#include "blocks/kinds/msgtext.h"

#include <algorithm>

namespace {

// While running, a widget that shows nothing is dropped; one that shows the
// message text's own values (its times and dates) shows the text itself.
void ReplaceWidgets(CObArray& line, const CObList& source, BOOL running, int ownNumber)
{
    // The line owns its widgets, so they are deleted before the pointers are dropped.
    for (CObject* w : line)
        delete w;
    line.RemoveAll();
    for (CObject* o : source) {
        auto* widget = dynamic_cast<IMessageTextWidget*>(o);
        if (!widget)
            continue;
        const auto* shown = dynamic_cast<IBlockWidget*>(o);
        if (running && !widget->KeptByRunningApply() && !(shown && shown->GetShownBlockNumber() == ownNumber))
            continue;
        line.Add(widget->CloneWidget());
    }
}

} // namespace

BOOL StoreMessageTextRecord(CBlockMSGTEXT& block, const MessageTextParamRecord& rec, int (&slotUsed)[16],
                            BOOL running)
{
    block.m_strName = rec.m_strBlockName;
    BOOL priorityChanged = FALSE;
    if (rec.m_nPriority != block.Par2Count()) {
        // A priority outside 0 to 15 is still stored but marks no slot.
        const int old = block.Par2Count();
        if (old >= 0 && old < 16)
            slotUsed[old] = 0;
        block.Par2Count() = rec.m_nPriority;
        if (rec.m_nPriority >= 0 && rec.m_nPriority < 16)
            slotUsed[rec.m_nPriority] = 1;
        priorityChanged = TRUE;
    }
    if ((rec.m_bAcknowledge ? 1 : 0) != (block.ParOption() ? 1 : 0)) {
        // Switching acknowledgement on while the text is shown makes it wait for one.
        block.m_bProtect = rec.m_bAcknowledge && block.Q() == 1 ? 1 : 0;
        block.ParOption() = rec.m_bAcknowledge ? 1 : 0;
        block.m_bHeld = rec.m_bAcknowledge ? 1 : 0;
    }
    block.m_bRetentive = rec.m_bProtected ? 1 : 0;
    block.m_strComment = rec.m_strComment;

    // The new page wins when both are set. It brings two text sets and the settings; the other
    // page brings one set and at most 13 columns.
    const IMessageTextPageValues* page = rec.m_pPageNew ? rec.m_pPageNew : rec.m_pPage;
    if (!page)
        return priorityChanged;
    const int sets = rec.m_pPageNew ? 2 : 1;
    int firstRow = 0, endRow = 0, firstColumn = 0, endColumn = 0;
    page->GetTextWindow(&firstRow, &endRow, &firstColumn, &endColumn);
    const int maxColumns = rec.m_pPageNew ? MSGTEXT_COLUMNS : 13;
    // The window is clamped to the block's cells, and cells outside it keep their text.
    for (int set = 0; set < sets; ++set)
        for (int row = std::max(firstRow, 0); row < std::min(endRow, MSGTEXT_ROWS); ++row)
            for (int column = std::max(firstColumn, 0); column < std::min(endColumn, maxColumns); ++column)
                block.Cell(set, row, column) = page->GetPageText(set, row, column);
    for (int set = 0; set < sets; ++set)
        for (int line = 0; line < 4; ++line)
            ReplaceWidgets(block.GetWidgetVector(set * 4 + line), page->GetPageWidgets(set, line), running,
                               block.m_nNumber);
    if (rec.m_pPageNew)
        for (int i = 0; i < MSGTEXT_SETTINGS; ++i)
            block.m_nSettings[i] = rec.m_nTextSettings[i];
    return priorityChanged;
}

// Two function blocks swap their numbers: the lines at either block keep
// their pins, and the data log items and message-text widgets that showed
// either block keep showing it under its new number.
#include "document/docshell.h"
#include "document/kindseams.h"
#include "document/zoreldoc.h"
#include "editor/viewbase.h"

#include <vector>

namespace {

// Who shows one of the two blocks, found before the numbers move.
struct DataLogShow {
    IDataLogItems* log;
    int item;
    CBlockObj* block;
};
struct WidgetShow {
    IBlockWidget* widget;
    CBlockObj* block;
};

// Sets each end of the line that sits on the block to the block's number.
void RenumberEnds(CConnectLineObj* line, const CBlockObj* block)
{
    if (line->m_pBlock1 == block)
        line->m_nBlock1 = block->m_nNumber;
    if (line->m_pBlock2 == block)
        line->m_nBlock2 = block->m_nNumber;
}

} // namespace

BOOL CDiagramViewBase::ExchangeBlockNumbers(CBlockObj* source, CBlockObj* target)
{
    CZorelDoc* doc = GetZorelDoc();
    if (!doc || !source || !target || source == target)
        return FALSE;
    CLineList sourceLines, targetLines;
    GetLinesOfBlock(sourceLines, source);
    GetLinesOfBlock(targetLines, target);

    auto pick = [&](CBlockObj* shown, int number) -> CBlockObj* {
        if (shown == source || shown == target)
            return shown;
        if (!shown && number == source->m_nNumber)
            return source;
        if (!shown && number == target->m_nNumber)
            return target;
        return nullptr;
    };
    std::vector<DataLogShow> logItems;
    std::vector<WidgetShow> widgets;
    for (CObject* o : doc->m_blockList) {
        if (auto* log = dynamic_cast<IDataLogItems*>(o)) {
            for (int i = 0; i < log->GetItemCount(); ++i)
                if (CBlockObj* b = pick(log->GetItemBlock(i), log->GetItemNumber(i)))
                    logItems.push_back({log, i, b});
        }
        if (auto* texts = dynamic_cast<IMessageTextWidgets*>(o)) {
            for (int v = 0; v < 8; ++v)
                for (CObject* w : texts->GetWidgetVector(v))
                    if (auto* shown = dynamic_cast<IBlockWidget*>(w))
                        if (CBlockObj* b = pick(nullptr, shown->GetShownBlockNumber()))
                            widgets.push_back({shown, b});
        }
    }

    const int sourceNumber = source->m_nNumber;
    doc->RenumberBlock(source, target->m_nNumber);
    doc->RenumberBlock(target, sourceNumber);
    for (auto [block, lines] : {std::pair{source, &sourceLines}, std::pair{target, &targetLines}}) {
        for (CConnectLineObj* line : *lines) {
            RenumberEnds(line, block);
            UpdateLinkNumbers(line);
        }
        block->m_bModified = 1;
    }
    for (const DataLogShow& s : logItems)
        s.log->RenameItem(s.item, s.block->m_nNumber,
                          CString::Formatted(u"B%04d%s", s.block->m_nNumber - 9000,
                                             GetDocumentShell().GetBlockTitle(s.block->m_nType).GetString()));
    for (const WidgetShow& s : widgets)
        s.widget->ShowBlock(s.block);
    doc->SetModifiedFlag(TRUE);
    return TRUE;
}

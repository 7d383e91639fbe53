// The "Graph" dialog: the preselected symbol in the preview, a click on a
// symbol button, OK and Cancel, and the 30 pictures it shows.
#include "properties/graphdlg.h"
#include "resources/property_ids.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct GraphRun {
    INT_PTR result;
    int symbol;
    int previewIcon; // what the preview showed when the script started
};

GraphRun RunGraph(BOOL hasSymbol, int symbol, std::function<void(CGraphDlg&)> script)
{
    CGraphDlg dlg;
    dlg.m_bHasSymbol = hasSymbol;
    dlg.m_nSymbol = symbol;
    int preview = 0;
    CScopedModalHook hook([&](CWnd*) {
        preview = dlg.m_btnPreview.GetIconId();
        for (int i = 0; i < kGraphSymbolCount; ++i)
            EXPECT_EQ(dlg.m_btnSymbol[i].SetIcons(IDI_GRAPH_FIRST_SYMBOL + static_cast<UINT>(i), 0),
                      CImageButton::BTNST_OK)
                << i;
        script(dlg);
    });
    const INT_PTR result = dlg.DoModal();
    return {result, dlg.m_nSymbol, preview};
}

void Click(CGraphDlg& dlg, UINT id)
{
    CWnd* button = dlg.GetDlgItem(static_cast<int>(id));
    ASSERT_NE(button, nullptr);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button->GetSafeHwnd()));
}

TEST(GraphDlg, PreselectionClicksOkAndCancel)
{
    const struct {
        BOOL hasSymbol;
        int symbol;
        UINT click; // 0: none
        int button; // IDOK or IDCANCEL
        int preview;
        int result;
    } rows[] = {
        {TRUE, 7, 0, IDOK, 393, 7},          // OK without a click keeps the symbol
        {TRUE, 7, 1430, IDOK, 393, 8},       // button 1430 is symbol 8
        {FALSE, 0, 0, IDOK, 386, 0},         // no preselection: the first picture
        {TRUE, 29, 1422, IDCANCEL, 415, 29}, // Cancel leaves the caller's index
        {TRUE, 99, 0, IDOK, 386, 0},         // an index of no picture shows the first
    };
    for (const auto& r : rows) {
        const GraphRun run = RunGraph(r.hasSymbol, r.symbol, [&](CGraphDlg& dlg) {
            if (r.click)
                Click(dlg, r.click);
            Click(dlg, static_cast<UINT>(r.button));
        });
        EXPECT_EQ(run.result, r.button) << r.symbol;
        EXPECT_EQ(run.previewIcon, r.preview) << r.symbol;
        EXPECT_EQ(run.symbol, r.result) << r.symbol << " " << r.click;
    }
}

} // namespace

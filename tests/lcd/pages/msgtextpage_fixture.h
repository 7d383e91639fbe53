// The message-text pages in real block sheets: a newer-series program with a
// message text and blocks whose values it can show, the page of the sheet
// that Block Properties opens, and scripts for the dialogs the page opens in
// turn (by class), all driven by control ids.
#pragma once

#include "blocks/kinds/msgtext.h"
#include "lcd/pages/msgtextpages.h"
#include "lcd/widget.h"
#include "properties/page_harness.h"
#include "resources/msgtext_ids.h"

#include <functional>

class MsgTextPageTest : public PageHarness {
protected:
    // A message text, an on-delay, an up/down counter, a PI, an analog input, another message text.
    std::vector<HarnessBlock> Program() const override
    {
        return {{810, 300, 60}, {400, 100, 60}, {800, 100, 160}, {818, 100, 260}, {608, 20, 60}, {810, 300, 200}};
    }
    void SetUp() override
    {
        PageHarness::SetUp();
        text = static_cast<CBlockMSGTEXT*>(FirstOfType(810));
        delay = FirstOfType(400);
        counter = FirstOfType(800);
        ASSERT_TRUE(text && delay && counter);
    }

    // Block Properties on the message text; the script runs on its page. Other
    // modal dialogs the page opens go to the scripts given by class name.
    int Open(std::function<void(CPropertySheet&, CMsgTextPageBase&)> script)
    {
        Select(text);
        int opened = 0;
        CScopedModalHook hook([&](CWnd* wnd) {
            if (auto* sheet = dynamic_cast<CPropertySheet*>(wnd)) {
                ++opened;
                auto* page = dynamic_cast<CMsgTextPageBase*>(Page(*sheet));
                ASSERT_NE(page, nullptr);
                script(*sheet, *page);
                return;
            }
            if (m_dialogs.empty()) {
                ADD_FAILURE() << "unexpected dialog";
                static_cast<CDialog*>(wnd)->EndDialog(IDCANCEL);
                return;
            }
            auto next = std::move(m_dialogs.front());
            m_dialogs.erase(m_dialogs.begin());
            next(*static_cast<CDialog*>(wnd));
        });
        Command();
        return opened;
    }
    // The next dialog the page opens runs this script.
    void OnDialog(std::function<void(CDialog&)> script) { m_dialogs.push_back(std::move(script)); }
    static void Ok(CPropertySheet& sheet) { sheet.SendMessage(WM_COMMAND, IDOK, 0); }
    static void Cancel(CPropertySheet& sheet) { sheet.SendMessage(WM_COMMAND, IDCANCEL, 0); }
    static void Click(CWnd* page, UINT id) { Notify(page, id, BN_CLICKED); }
    static CListBox* ListBox(CWnd* page, UINT id) { return dynamic_cast<CListBox*>(Item(page, id)); }
    static void Pick(CWnd* page, UINT id, int index)
    {
        ListBox(page, id)->SetCurSel(index);
        Notify(page, id, LBN_SELCHANGE);
    }
    static std::vector<CString> Entries(CWnd* page, UINT id)
    {
        std::vector<CString> out;
        if (CListBox* l = ListBox(page, id))
            for (int i = 0; i < l->GetCount(); ++i) {
                CString t;
                l->GetText(i, t);
                out.push_back(t);
            }
        return out;
    }
    // The block list's entry of a block, then one of its offered items, inserted at (row, col).
    static void InsertItem(CMsgTextPageBase& page, const CBlockObj* block, int item, int row, int col)
    {
        const CString entry = CString::Formatted(u"B%04d", block->m_nNumber - 9000);
        const std::vector<CString> blocks = Entries(&page, IDC_MT_BLOCKS);
        int index = -1;
        for (size_t i = 0; i < blocks.size(); ++i)
            if (blocks[i].Left(5) == entry)
                index = static_cast<int>(i);
        ASSERT_GE(index, 0);
        Pick(&page, IDC_MT_BLOCKS, index);
        Pick(&page, IDC_MT_ITEMS, item);
        page.m_Grid.SetFocusCell(row, col);
        Click(&page, IDC_MT_INSERT);
    }
    // The widgets of a shown line.
    static std::vector<CWidget*> Line(CMsgTextPageBase& page, int line)
    {
        std::vector<CWidget*> out;
        for (CWidget* w : page.m_Grid.m_LineWidgets[line - 1])
            out.push_back(w);
        return out;
    }
    std::vector<CString> Boxes() const
    {
        std::vector<CString> out;
        for (const auto& b : m_boxes.Boxes())
            out.push_back(b.text);
        return out;
    }
    // Widgets of the block's vector (0-3 set 1, 4-7 set 2).
    std::vector<CWidget*> Stored(int vector)
    {
        std::vector<CWidget*> out;
        for (CObject* o : text->GetWidgetVector(vector))
            out.push_back(static_cast<CWidget*>(o));
        return out;
    }
    // A widget of the block, as a page would have stored it.
    CWidget* AddStored(int vector, int kind, int row, int col, int width, CBlockObj* shown)
    {
        auto* w = new CWidget(0, 0, 10, 10, 0x808080);
        w->m_nKind = kind;
        w->m_nRow = row;
        w->m_nCol = col;
        w->m_nWidth = width;
        w->m_pBlock = shown;
        w->m_nBlockNumber = shown ? shown->m_nNumber : -1;
        w->m_nItem = shown ? 0 : -1;
        text->GetWidgetVector(vector).Add(w);
        return w;
    }

    CBlockMSGTEXT* text = nullptr;
    CBlockObj* delay = nullptr;
    CBlockObj* counter = nullptr;
    std::vector<std::function<void(CDialog&)>> m_dialogs;
};

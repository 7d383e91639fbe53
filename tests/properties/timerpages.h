// What the tests of the timer pages share: the sheet harness with a program
// of the timer and function kinds, and the page's controls driven by id the
// way the user drives them (typing, a click, a choice in a list).
#pragma once

#include "page_harness.h"
#include "resources/property_ids.h"

#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

class TimerPageTest : public PageHarness {
protected:
    // A counter first, so every block's reference list starts with it.
    std::vector<HarnessBlock> Program() const override
    {
        std::vector<HarnessBlock> blocks = {{800, 40, 40}};
        int x = 100, y = 40;
        for (int type : {402, 405, 406, 407, 408, 409, 413, 820, 864, 865, 869, 870, 871, 872, 873, 874, 875, 876, 877,
                         878}) {
            for (int twin = 0; twin < 2; ++twin) {
                blocks.push_back({type, x, y});
                x += 60;
                if (x > 1200) {
                    x = 100;
                    y += 70;
                }
            }
        }
        return blocks;
    }
    // The n-th block (0 first) of a kind.
    CBlockObj* OfType(int type, int n = 0)
    {
        for (CObject* o : m_pDoc->m_blockList) {
            auto* b = static_cast<CBlockObj*>(o);
            if (b->m_nType == type && n-- == 0)
                return b;
        }
        return nullptr;
    }
    CBlockObj* Counter() { return OfType(800); }

    static BOOL Shown(CWnd* page, UINT id)
    {
        CWnd* w = Item(page, id);
        return w && w->IsWindowVisible();
    }
    static BOOL Enabled(CWnd* page, UINT id)
    {
        CWnd* w = Item(page, id);
        return w && w->IsWindowEnabled();
    }
    // A click on a push button, or on a check box, which flips it first.
    static void Click(CWnd* page, UINT id)
    {
        if (CButton* b = Check(page, id); b && (b->GetStyle() & 0x0F) != BS_PUSHBUTTON)
            b->SetCheck(b->GetCheck() ? BST_UNCHECKED : BST_CHECKED);
        Notify(page, id, BN_CLICKED);
    }
    // What the harness's clip check leaves out: every entry of a visible
    // list fits beside its arrow, and a wrapping label shows its text on one line.
    static std::vector<std::string> ClippedListsAndLabels(CWnd* window)
    {
        std::vector<std::string> clipped;
        QWidget* top = window->GetWidget();
        for (const QWidget* w : top->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(top))
                continue;
            if (auto* c = qobject_cast<const QComboBox*>(w)) {
                for (int i = 0; i < c->count(); ++i) {
                    if (c->fontMetrics().horizontalAdvance(c->itemText(i)) + 24 > c->width())
                        clipped.push_back(c->itemText(i).toStdString());
                }
            } else if (auto* l = qobject_cast<const QLabel*>(w); l && l->wordWrap() && !l->text().isEmpty()) {
                if (l->fontMetrics().horizontalAdvance(l->text()) > l->contentsRect().width())
                    clipped.push_back(l->text().toStdString());
            }
        }
        return clipped;
    }
    // OK on a modal sheet; the prompts it raised.
    std::vector<CString> PressOk(CPropertySheet& sheet)
    {
        m_boxes.Clear();
        sheet.PressButton(PSBTN_OK);
        std::vector<CString> prompts;
        for (const auto& box : m_boxes.Boxes())
            prompts.push_back(box.text);
        return prompts;
    }
};

// What the tests of the communication pages share: controls by id, the check
// that a page gives back what it was given and that a modal OK and a
// modeless Apply of one edit give the same bytes, and python3 as a peer.
#pragma once

#include "platform/ui/bars.h"
#include "page_harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

class CommPageTest : public PageHarness {
protected:
    // A click on a check box or radio button: the button's state, then its notification.
    static void Click(CWnd* page, UINT id)
    {
        auto* b = Check(page, id);
        const UINT kind = b ? b->GetButtonStyle() & 0x0F : 0;
        if (kind == BS_AUTORADIOBUTTON)
            b->SetCheck(1);
        else if (kind == BS_AUTOCHECKBOX)
            b->SetCheck(!b->GetCheck());
        Notify(page, id, BN_CLICKED);
    }
    static CString Selected(CWnd* page, UINT id)
    {
        const int i = List(page, id)->GetCurSel();
        return i < 0 ? CString(u"<none>") : Entry(page, id, i);
    }
    static BOOL Shown(CWnd* page, UINT id) { return Item(page, id)->IsWindowVisible(); }
    static BOOL Enabled(CWnd* page, UINT id) { return Item(page, id)->IsWindowEnabled(); }

    // OK and Apply without edits leave what Save writes as it was; the same
    // edit by a modal OK and by a modeless Apply gives the same bytes, and
    // the modal OK is one undo level.
    void ExpectBothWaysAgree(int type, const std::function<void(CWnd*)>& edit)
    {
        const std::vector<BYTE> start = SavedBytes();
        OpenModal(FirstOfType(type), [](CPropertySheet& sheet) { sheet.PressButton(PSBTN_OK); });
        EXPECT_EQ(SavedBytes(), start) << "modal round trip of " << type;
        CAllPropertySheet* sheet = OpenModeless(FirstOfType(type));
        ASSERT_NE(sheet, nullptr) << type;
        sheet->PressButton(PSBTN_APPLYNOW);
        sheet->PressButton(PSBTN_CANCEL);
        Simulate(FALSE);
        EXPECT_EQ(SavedBytes(), start) << "modeless round trip of " << type;

        const int level = Level();
        OpenModal(FirstOfType(type), [&](CPropertySheet& s) {
            edit(Page(s));
            s.PressButton(PSBTN_OK);
        });
        EXPECT_EQ(Level(), level + 1) << type;
        const std::vector<BYTE> modal = SavedBytes();
        EXPECT_NE(modal, start) << "the edit of " << type << " changes nothing";
        m_pView->UndoEdit();
        ASSERT_EQ(SavedBytes(), start) << type;
        sheet = OpenModeless(FirstOfType(type));
        ASSERT_NE(sheet, nullptr) << type;
        edit(sheet->m_pMainPage);
        sheet->PressButton(PSBTN_OK);
        Simulate(FALSE);
        EXPECT_EQ(SavedBytes(), modal) << "modal and modeless of " << type;
    }

    // What /usr/bin/python3 prints for an expression; empty when it cannot run.
    static std::string Python(const std::string& expression)
    {
        const std::string cmd = "/usr/bin/python3 -c \"import struct; print(" + expression + ")\" 2>/dev/null";
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
        std::string out;
        char buf[256];
        while (pipe && std::fgets(buf, sizeof buf, pipe.get()))
            out += buf;
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
            out.pop_back();
        return out;
    }
};

// Port pages of the program Properties sheet in a sheet of their own, run
// modally under a script and driven by control id; message boxes recorded.
#pragma once

#include "app/appglobals.h"
#include "app/textmaps.h"
#include "document/zoreldoc.h"
#include "platform/msgsink.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/propsheet.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

inline std::string U8(const CString& s) { return s.ToUtf8(); }

// A sheet that tells whether OK or Cancel has ended it.
class CTestSheet : public CPropertySheet {
public:
    using CPropertySheet::CPropertySheet;
    // The flag is a member of the base sheet, so a derived class is needed to make it readable
    // from the scripts.
    BOOL Ended() const { return m_bEnded; }
};

class NetPropsFixture : public ::testing::Test {
protected:
    // Runs before each test, so each starts in language 0 with an untouched program of type
    // 0x5388.
    void SetUp() override
    {
        SetLanguage(0);
        NewProgram(0x5388);
    }
    // The language is a global and would otherwise carry over from a test that switched it into
    // the next one.
    void TearDown() override { SetLanguage(0); }

    // Replaces the document, so references into the previous one, such as to its settings records,
    // are dead after this call. It returns void because ASSERT_TRUE can only be used in a void
    // function.
    void NewProgram(WORD machineType)
    {
        m_doc = std::make_unique<CZorelDoc>();
        ASSERT_TRUE(m_doc->OnNewDocument());
        // Set after OnNewDocument, so that the requested type is the one that stands.
        m_doc->m_Machine.MachineType = machineType;
    }
    static void SetLanguage(int language)
    {
        g_nLanguage = language;
        // The Chinese maps are needed for language 1 alone and are built on each switch to it.
        if (language == 1)
            BuildChineseTextMaps();
    }

    // Loads the pages from the program, runs a sheet of them with the script
    // on the open sheet, and stores them back after OK. A script that leaves
    // the sheet open has it cancelled.
    template <class... Pages>
    INT_PTR Run(std::function<void(CPropertySheet&)> script, Pages&... pages)
    {
        (pages.LoadFromDocument(*m_doc), ...);
        CTestSheet sheet(u"Properties");
        (sheet.AddPage(&pages), ...);
        // DoModal blocks, so the script has to run from this hook while the sheet is open. The
        // hook must be in place before DoModal is called.
        CScopedModalHook hook([&](CWnd* wnd) {
            if (auto* s = dynamic_cast<CPropertySheet*>(wnd)) {
                script(*s);
                // Still open here means that the script pressed nothing or that a page refused OK.
                // Cancelling lets DoModal return, so a refused OK shows up as IDCANCEL.
                if (!sheet.Ended())
                    s->PressButton(PSBTN_CANCEL);
            } else {
                ADD_FAILURE() << "unexpected modal window";
            }
        });
        const INT_PTR result = sheet.DoModal();
        // After Cancel the document is left as it was; the pages' contents are dropped.
        if (result == IDOK)
            (pages.StoreToDocument(*m_doc), ...);
        return result;
    }
    // False means that the sheet is still open after OK, as when a page rejects its input. The
    // cast relies on Run having created the sheet as a CTestSheet.
    static BOOL Ok(CPropertySheet& sheet)
    {
        sheet.PressButton(PSBTN_OK);
        return static_cast<CTestSheet&>(sheet).Ended();
    }

    // ---- controls by id
    static CWnd* Item(CWnd* w, UINT id) { return w ? w->GetDlgItem(static_cast<int>(id)) : nullptr; }
    // Null both for a missing control and for one that is no combo box.
    static CComboBox* List(CWnd* w, UINT id) { return dynamic_cast<CComboBox*>(Item(w, id)); }
    static void SetText(CWnd* w, UINT id, const CString& text)
    {
        CWnd* c = Item(w, id);
        // Ends SetText alone; the calling test goes on with the failure recorded.
        ASSERT_NE(c, nullptr) << "control " << id;
        c->SetWindowText(text);
    }
    // A missing control reads as empty text, so a test that expects an empty string cannot tell
    // the two apart.
    static std::string Text(CWnd* w, UINT id)
    {
        CString text;
        if (CWnd* c = Item(w, id))
            c->GetWindowText(text);
        return U8(text);
    }
    static void Notify(CWnd* w, UINT id, UINT code)
    {
        w->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(Item(w, id)->GetSafeHwnd()));
    }
    // A list entry chosen as the user chooses it: selected, then the list closes.
    static void Choose(CWnd* w, UINT id, int index)
    {
        // Setting the selection from code sends no notification, as in Win32, so the two messages
        // a user's choice would cause are sent by hand, in their usual order.
        List(w, id)->SetCurSel(index);
        Notify(w, id, CBN_SELCHANGE);
        Notify(w, id, CBN_CLOSEUP);
    }
    static void ChooseText(CWnd* w, UINT id, const CString& text)
    {
        // The -1 starts the search at the first entry, and the whole text has to match.
        const int index = List(w, id)->FindStringExact(-1, text);
        ASSERT_NE(index, CB_ERR) << U8(text);
        Choose(w, id, index);
    }
    static std::vector<std::string> Entries(CWnd* w, UINT id)
    {
        std::vector<std::string> entries;
        CComboBox* list = List(w, id);
        for (int i = 0; list && i < list->GetCount(); ++i) {
            CString text;
            list->GetLBText(i, text);
            entries.push_back(U8(text));
        }
        return entries;
    }
    static std::string Chosen(CWnd* w, UINT id)
    {
        CComboBox* list = List(w, id);
        // No list and no selection fall together into the same result.
        const int sel = list ? list->GetCurSel() : CB_ERR;
        if (sel == CB_ERR)
            return "<none>";
        CString text;
        list->GetLBText(sel, text);
        return U8(text);
    }
    static BOOL Shown(CWnd* w, UINT id)
    {
        CWnd* c = Item(w, id);
        // Tests the control's own style bit, so the answer does not depend on whether the page
        // around it is on screen.
        return c && (c->GetStyle() & WS_VISIBLE) != 0;
    }
    static BOOL Enabled(CWnd* w, UINT id)
    {
        CWnd* c = Item(w, id);
        return c && c->IsWindowEnabled();
    }
    // The visible labels, buttons and group boxes whose text does not fit.
    static std::vector<std::string> ClippedTexts(CWnd* window)
    {
        std::vector<std::string> clipped;
        QWidget* top = window->GetWidget();
        // The room is in pixels. Visibility is judged relative to the window, so its own state
        // does not matter, and empty texts are passed over.
        auto check = [&](const QWidget* w, const QString& text, int room) {
            if (!text.isEmpty() && w->isVisibleTo(top) && w->fontMetrics().horizontalAdvance(text) > room)
                clipped.push_back(text.toStdString());
        };
        // Labels that wrap are left out. The frame is allowed for by a fixed margin: 8 pixels for
        // a group box, 4 for a plain button and 18 for a checkable one, whose mark takes space, so
        // a check box 100 wide has 82 for its text.
        for (const QWidget* w : top->findChildren<QWidget*>()) {
            if (auto* l = qobject_cast<const QLabel*>(w); l && !l->wordWrap())
                check(l, l->text(), l->contentsRect().width());
            else if (auto* g = qobject_cast<const QGroupBox*>(w))
                check(g, g->title(), g->width() - 8);
            else if (auto* b = qobject_cast<const QAbstractButton*>(w))
                check(b, b->text(), b->width() - (b->isCheckable() ? 18 : 4));
        }
        return clipped;
    }
    std::vector<std::string> Boxes()
    {
        std::vector<std::string> texts;
        for (const auto& b : m_boxes.Boxes())
            texts.push_back(U8(b.text));
        return texts;
    }

    std::unique_ptr<CZorelDoc> m_doc;
    // Declared before the scope that points to it: members are destroyed in reverse order, so the
    // sink is taken out of use before the recorder goes.
    CRecordingMessageSink m_boxes;
    CScopedMessageSink m_sinkScope{&m_boxes};
};

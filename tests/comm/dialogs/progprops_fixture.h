// A program of a chosen series with the Properties sheet run on it under a
// script: the sheet and the dialogs it opens are driven by control id, and
// message boxes are recorded.
#pragma once

#include "support/clipped_texts.h"
#include "app/appglobals.h"
#include "app/seriesname.h"
#include "app/textmaps.h"
#include "comm/dialogs/parameterpage.h"
#include "comm/dialogs/progpropsheet.h"
#include "document/names.h"
#include "document/zoreldoc.h"
#include "editor/viewbase.h"
#include "platform/msgsink.h"
#include "platform/ui/dialog.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Texts compared as UTF-8, so a failure shows them.
inline std::string U8(const CString& s) { return s.ToUtf8(); }
inline std::string U8(const char16_t* s) { return CString(s).ToUtf8(); }

// Whether a modal sheet has ended, read through a member pointer (never instantiated).
struct SheetEndProbe : CPropertySheet {
    static BOOL CPropertySheet::*Ended() { return &SheetEndProbe::m_bEnded; }
};
inline BOOL SheetEnded(CPropertySheet& sheet) { return sheet.*SheetEndProbe::Ended(); }

class ProgPropsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLanguage(0);
        NewProgram(0x5388);
    }
    void TearDown() override { SetLanguage(0); }

    void NewProgram(WORD machineType)
    {
        m_doc = std::make_unique<CZorelDoc>();
        ASSERT_TRUE(m_doc->OnNewDocument());
        m_doc->m_Machine.MachineType = machineType;
        GetSeriesNameOf(machineType, &m_doc->m_Machine.strSeriesName, &m_doc->m_Machine.MachineVersion);
        m_doc->SetModifiedFlag(FALSE);
    }
    // The program as File Open leaves it: its first undo level is the program read.
    void AsOpened()
    {
        m_doc->LoadProgram(m_doc->StoreProgram(), u"program.qfb");
        m_doc->m_UndoManager.ResetToNothing();
        m_doc->m_UndoManager.SaveSnapshot(m_doc.get());
        m_doc->SetModifiedFlag(FALSE);
    }
    // Adds a block of the type; the document numbers it.
    CBlockObj* Add(int type)
    {
        CBlockObj* b = CDiagramViewBase::CreateBlockByType(static_cast<UINT>(type));
        EXPECT_NE(b, nullptr) << type;
        if (b && !m_doc->AddBlock(b)) {
            delete b;
            ADD_FAILURE() << "not added: " << type;
            return nullptr;
        }
        return b;
    }
    static void SetLanguage(int language)
    {
        g_nLanguage = language;
        if (language == 1)
            BuildChineseTextMaps();
        BuildKindNameTable(language);
    }
    std::vector<BYTE> Bytes() { return m_doc->StoreProgram(); }
    int Level() { return m_doc->m_UndoManager.GetLevel(); }

    // File > Properties with a script for the sheet and one for each dialog
    // it opens; returns the sheet's result.
    INT_PTR Run(std::function<void(CPropertiesPropSh&)> sheetScript, int startPage = 0,
                std::function<void(CDialog&)> dialogScript = nullptr)
    {
        CScopedModalHook hook([&](CWnd* wnd) {
            if (auto* sheet = dynamic_cast<CPropertiesPropSh*>(wnd))
                sheetScript(*sheet);
            else if (auto* dlg = dynamic_cast<CDialog*>(wnd); dlg && dialogScript)
                dialogScript(*dlg);
            else
                ADD_FAILURE() << "unexpected modal window";
        });
        return RunProgramProperties(*m_doc, nullptr, startPage);
    }

    // ---- controls by id
    static CWnd* Item(CWnd* w, UINT id) { return w ? w->GetDlgItem(static_cast<int>(id)) : nullptr; }
    static void SetText(CWnd* w, UINT id, const CString& text)
    {
        CWnd* c = Item(w, id);
        ASSERT_NE(c, nullptr) << "control " << id;
        c->SetWindowText(text);
    }
    static CString Text(CWnd* w, UINT id)
    {
        CString text;
        if (CWnd* c = Item(w, id))
            c->GetWindowText(text);
        return text;
    }
    static void Click(CWnd* w, UINT id)
    {
        CWnd* c = Item(w, id);
        ASSERT_NE(c, nullptr) << "control " << id;
        if (auto* b = dynamic_cast<CButton*>(c); b && (b->GetButtonStyle() & BS_TYPEMASK) == BS_AUTOCHECKBOX)
            b->SetCheck(b->GetCheck() ? BST_UNCHECKED : BST_CHECKED);
        w->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(c->GetSafeHwnd()));
    }
    static BOOL Shown(CWnd* w, UINT id)
    {
        CWnd* c = Item(w, id);
        return c && (c->GetStyle() & WS_VISIBLE) != 0;
    }
    static BOOL Enabled(CWnd* w, UINT id)
    {
        CWnd* c = Item(w, id);
        return c && c->IsWindowEnabled();
    }
    // The visible labels, buttons, group boxes and tabs whose text does not fit.
    static std::vector<std::string> ClippedTexts(CWnd* window) { return ::ClippedTexts(window); }
    std::vector<CString> BoxTexts()
    {
        std::vector<CString> texts;
        for (const auto& b : m_boxes.Boxes())
            texts.push_back(b.text);
        return texts;
    }

    std::unique_ptr<CZorelDoc> m_doc;
    CRecordingMessageSink m_boxes;
    CScopedMessageSink m_sinkScope{&m_boxes};
};

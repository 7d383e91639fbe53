// The harness of the property sheet tests: a real diagram view in its child
// frame over a saved program, Block Properties opened on a block modally
// under a script or modelessly in simulation, controls driven by id, message
// boxes, help pages and the font dialog recorded, and a check that no text
// of a sheet is cut off. The page tests of every kind build on it.
#pragma once

#include "app/appglobals.h"
#include "support/clipped_texts.h"
#include "app/textmaps.h"
#include "document/names.h"
#include "editor/diagram_window.h"
#include "editor/editor_fixture.h"
#include "platform/file.h"
#include "platform/msgsink.h"
#include "platform/stringtable.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/dialog.h"
#include "properties/allpropsheet.h"
#include "resources/app_ids.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

// The editor shell of the harness: help pages asked for are recorded.
class HelpRecordingShell : public CEditorShell {
public:
    void OpenHelpTopic(WORD topic, const CString& page) override
    {
        m_topics.push_back(topic);
        m_pages.push_back(page);
    }
    std::vector<WORD> m_topics;
    std::vector<CString> m_pages;
};

// The string tables of a session in that language (1 Chinese), for the
// scope; the ones before come back at its end.
class CScopedResourceLanguage {
public:
    explicit CScopedResourceLanguage(int language) : m_nSaved(AfxGetResourceLanguage())
    {
        AfxSetResourceLanguage(language == 1 ? LANG_CHINESE_SIMPLIFIED : LANG_ENGLISH_US);
    }
    ~CScopedResourceLanguage() { AfxSetResourceLanguage(m_nSaved); }
    CScopedResourceLanguage(const CScopedResourceLanguage&) = delete;
    CScopedResourceLanguage& operator=(const CScopedResourceLanguage&) = delete;

private:
    int m_nSaved;
};

// One block of the program the harness opens.
struct HarnessBlock {
    int type, x, y;
};

class SheetHarness : public ::testing::Test, protected DiagramWindowHost {
protected:
    // The program: the blocks, numbered by the document as they are added.
    virtual std::vector<HarnessBlock> Program() const { return {{300, 300, 100}, {604, 100, 100}, {603, 100, 250}}; }

    void SetUp() override
    {
        SetLanguage(0);
        OpenHost(&m_editorShell);
        m_shell.m_screen = CSize(640, 400);
        m_shell.m_nNextKind = DOC_MODE_FBD;
        m_shell.SetCurrentMachineType(0x5388);
        CZorelDoc doc;
        doc.OnNewDocument();
        doc.m_Machine.MachineType = 0x5388;
        for (const HarnessBlock& b : Program()) {
            CBlockObj* block = CDiagramViewBase::CreateBlockByType(static_cast<UINT>(b.type));
            ASSERT_NE(block, nullptr);
            block->m_ptPos = CPoint(b.x, b.y);
            ASSERT_TRUE(doc.AddBlock(block));
        }
        auto* comment = new CBlockComment;
        comment->m_ptPos = CPoint(100, 330);
        comment->m_strText = u"Comment";
        comment->m_size = CSize(60, 16);
        doc.AddComment(comment);
        const CString path = m_folder.FilePath(u"program.qfb");
        m_pView = SaveAndOpen(doc, path);
        ASSERT_NE(m_pView, nullptr);
        m_pDoc = m_pView->GetDocument();
    }
    void TearDown() override
    {
        m_pView->CloseParamSheets();
        SetLanguage(0);
        CloseHost();
    }

    // ---- the program
    CBlockObj* Block(int number) { return m_pDoc->GetBlockByNumber(number); }
    CBlockObj* FirstOfType(int type)
    {
        for (CObject* o : m_pDoc->m_blockList)
            if (static_cast<CBlockObj*>(o)->m_nType == type)
                return static_cast<CBlockObj*>(o);
        return nullptr;
    }
    CBlockComment* Comment() { return static_cast<CBlockComment*>(m_pDoc->m_commentList.GetHead()); }
    int Level() { return m_pDoc->m_UndoManager.GetLevel(); }
    // What Save writes (the changed marks are not part of it).
    std::vector<BYTE> SavedBytes()
    {
        g_bSavingToFile = TRUE;
        std::vector<BYTE> bytes = m_pDoc->StoreProgram();
        g_bSavingToFile = FALSE;
        return bytes;
    }
    void Simulate(BOOL on) { m_pView->m_nEditMode = on ? EDIT_MODE_SIMULATION : EDIT_MODE_SELECT; }
    static void SetLanguage(int language)
    {
        g_nLanguage = language;
        if (language == 1)
            BuildChineseTextMaps();
        BuildKindNameTable(language);
    }

    // ---- opening
    void Select(CBlockObj* block)
    {
        m_pView->ClearSelection(0);
        m_pView->SelectBlock(block);
        m_pView->m_pCurBlock = block;
        m_pView->m_pCurComment = nullptr;
    }
    void SelectComment(CBlockComment* comment)
    {
        m_pView->ClearSelection(0);
        m_pView->SelectComment(comment);
        m_pView->m_pCurBlock = nullptr;
        m_pView->m_pCurComment = comment;
    }
    void Command() { m_pMain->SendMessage(WM_COMMAND, ID_EDIT_BLOCK_PROPERTIES, 0); }
    BOOL CommandEnabled()
    {
        CCmdUI ui;
        ui.m_nID = ID_EDIT_BLOCK_PROPERTIES;
        ui.DoUpdate(m_pMain->GetActiveFrame(), TRUE);
        return ui.m_bEnabled;
    }
    // Block Properties on the block with a script for each modal sheet that
    // opens (the sheets in the order they open); returns how many opened.
    int OpenModal(CBlockObj* block, std::function<void(CPropertySheet&)> script)
    {
        Select(block);
        return RunModal(std::move(script));
    }
    int RunModal(std::function<void(CPropertySheet&)> script)
    {
        int opened = 0;
        CScopedModalHook hook([&](CWnd* wnd) {
            auto* sheet = dynamic_cast<CPropertySheet*>(wnd);
            ASSERT_NE(sheet, nullptr);
            ++opened;
            script(*sheet);
        });
        Command();
        return opened;
    }
    // Block Properties in simulation: the modeless sheet that opened, or null.
    CAllPropertySheet* OpenModeless(CBlockObj* block)
    {
        Simulate(TRUE);
        Select(block);
        const INT_PTR before = m_pView->m_modelessSheets.GetCount();
        Command();
        QApplication::processEvents();
        if (m_pView->m_modelessSheets.GetCount() == before)
            return nullptr;
        return static_cast<CAllPropertySheet*>(m_pView->m_modelessSheets.GetTail());
    }

    // ---- controls by id
    static CWnd* Item(CWnd* page, UINT id) { return page ? page->GetDlgItem(static_cast<int>(id)) : nullptr; }
    static void SetText(CWnd* page, UINT id, const CString& text)
    {
        CWnd* w = Item(page, id);
        ASSERT_NE(w, nullptr) << "control " << id;
        w->SetWindowText(text);
    }
    static CString Text(CWnd* page, UINT id)
    {
        CString text;
        if (CWnd* w = Item(page, id))
            w->GetWindowText(text);
        return text;
    }
    static CWnd* Button(CPropertySheet& sheet, UINT id) { return Item(&sheet, id); }
    static BOOL Visible(CPropertySheet& sheet, UINT id)
    {
        CWnd* b = Button(sheet, id);
        return b && b->IsWindowVisible();
    }

    // ---- clipped texts: every visible label, button, group box and tab of
    // the window shows its whole text. Returns the texts that do not fit.
    static std::vector<std::string> ClippedTexts(CWnd* window) { return ::ClippedTexts(window); }

    TestDocShell m_shell;
    CScopedDocumentShell m_shellScope{&m_shell};
    HelpRecordingShell m_editorShell;
    CRecordingMessageSink m_boxes;
    CScopedMessageSink m_sinkScope{&m_boxes};
    CPrivateTempFolder m_folder{"propsheet"};
    CZorelView* m_pView = nullptr;
    CZorelDoc* m_pDoc = nullptr;
};

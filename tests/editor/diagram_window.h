// A shown main frame and the function-block template of the diagram window,
// for the tests that open real diagram views in their child frames.
#pragma once

#include "document/zoreldoc.h"
#include "editor/editorshell.h"
#include "editor/zorelview.h"
#include "platform/ui/app.h"
#include "simulation/childfrm.h"

#include <QApplication>
#include <gtest/gtest.h>

class DiagramWindowHost {
protected:
    void OpenHost(CEditorShell* shell)
    {
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(nullptr, u"QuoltEditor", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 700)));
        AfxGetApp()->m_pMainWnd = m_pMain;
        m_pMain->ShowWindow(SW_SHOW);
        SetEditorShell(shell);
        m_pTemplate = new CMultiDocTemplate(129, RUNTIME_CLASS(CZorelDoc), RUNTIME_CLASS(CChildFrame),
                                            RUNTIME_CLASS(CZorelView));
        m_pTemplate->SetDocStrings(u"\nDiagram\nFunction Block\nFunction Block Files (*.qfb)\n.qfb\n"
                                   u"FunctionBlock.Document\nFunction Block Document");
    }
    void CloseHost()
    {
        m_pTemplate->CloseAllDocuments(TRUE);
        delete m_pTemplate;
        m_pMain->DestroyWindow();
        AfxGetApp()->m_pMainWnd = nullptr;
        SetEditorShell(nullptr);
    }

    // Saves the program to path and opens it in a diagram window, as File > Open does.
    CZorelView* SaveAndOpen(CZorelDoc& doc, const CString& path)
    {
        EXPECT_TRUE(doc.OnSaveDocument(path));
        CDocument* opened = m_pTemplate->OpenDocumentFile(path, TRUE);
        EXPECT_NE(opened, nullptr);
        if (!opened)
            return nullptr;
        POSITION pos = opened->GetFirstViewPosition();
        auto* view = DYNAMIC_DOWNCAST(CZorelView, opened->GetNextView(pos));
        QApplication::processEvents();
        return view;
    }

    CMDIFrameWnd* m_pMain = nullptr;
    CMultiDocTemplate* m_pTemplate = nullptr;
};

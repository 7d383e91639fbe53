/*
 * Checks how commands and messages find their handlers, how names are registered, and how
 * documents are created, saved, loaded, shown and closed, all without a real window. Command
 * targets write each handler call to a log that the tests compare. The document tests share a
 * fixture: a fake host answers the file dialog, a recording sink answers and keeps message boxes,
 * and files go to a fresh folder under /tmp. A test therefore sets the answers first, then makes
 * the call, then reads what was recorded.
 */
#include "platform/afx.h"
#include "platform/docbase.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// ---------------------------------------------------------------- command maps

struct CallLog {
    // Handlers append in the order they run, so one comparison shows both which ran and in what
    // order.
    std::vector<std::string> calls;
};

class CBaseTarget : public CCmdTarget {
public:
    explicit CBaseTarget(CallLog* log) : m_log(log) {}
    void OnBaseCmd() { m_log->calls.push_back("base:100"); }
    void OnShared() { m_log->calls.push_back("base:shared"); }
    // Not owned; the log has to outlive the target, so tests declare it first.
    CallLog* m_log;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseTarget, CCmdTarget)
    ON_COMMAND(100, &CBaseTarget::OnBaseCmd)
    ON_COMMAND(101, &CBaseTarget::OnShared)
END_MESSAGE_MAP()

class CDerivedTarget : public CBaseTarget {
public:
    using CBaseTarget::CBaseTarget;
    // It has a different name from the base handler and overrides nothing. Only the map entry for
    // 101 makes it win over the base class.
    void OnShared2() { m_log->calls.push_back("derived:shared"); }
    void OnRange(UINT id) { m_log->calls.push_back("range:" + std::to_string(id)); }
    // The return value decides the routing: FALSE means the command was not taken and the search
    // goes on, although the handler did run.
    BOOL OnMaybe(UINT) { m_log->calls.push_back("ex"); return m_bTakeEx; }
    void OnUpdateChecked(CCmdUI* ui) { ui->SetCheck(1); ui->Enable(FALSE); ui->SetText(u"Caption"); }
    // Marks the update as not handled, so the outcome is the same as if this entry were not there.
    void OnUpdatePassOn(CCmdUI* ui) { ui->ContinueRouting(); }
    void OnEditChange() { m_log->calls.push_back("en_change:7"); }
    // The sum shows that both parameters arrived, in whichever order they are added.
    LRESULT OnPrivate(WPARAM w, LPARAM l) { return static_cast<LRESULT>(w + l); }
    BOOL m_bTakeEx = TRUE;
    DECLARE_MESSAGE_MAP()
};

// The number is known only at run time, so the map refers to this variable and not to a constant.
UINT g_uTestMessage = RegisterWindowMessage(u"DocBaseTest-Msg");

BEGIN_MESSAGE_MAP(CDerivedTarget, CBaseTarget)
    ON_COMMAND(101, &CDerivedTarget::OnShared2)
    ON_COMMAND_RANGE(200, 209, &CDerivedTarget::OnRange)
    ON_COMMAND_EX(300, &CDerivedTarget::OnMaybe)
    ON_UPDATE_COMMAND_UI(400, &CDerivedTarget::OnUpdateChecked)
    ON_UPDATE_COMMAND_UI(401, &CDerivedTarget::OnUpdatePassOn)
    ON_EN_CHANGE(7, &CDerivedTarget::OnEditChange)
    ON_MESSAGE(WM_USER + 256, &CDerivedTarget::OnPrivate)
    ON_REGISTERED_MESSAGE(g_uTestMessage, &CDerivedTarget::OnPrivate)
    ON_WM_TIMER()
END_MESSAGE_MAP()

TEST(MessageMap, DerivedEntriesWinAndBaseEntriesAreInherited)
{
    CallLog log;
    CDerivedTarget t(&log);
    // 100 is found only in the base map, 101 in both maps, and 205 inside the range 200 to 209;
    // 210 is one past its end and finds nothing.
    EXPECT_TRUE(t.OnCmdMsg(100, CN_COMMAND, nullptr));
    EXPECT_TRUE(t.OnCmdMsg(101, CN_COMMAND, nullptr));
    EXPECT_TRUE(t.OnCmdMsg(205, CN_COMMAND, nullptr));
    EXPECT_FALSE(t.OnCmdMsg(210, CN_COMMAND, nullptr));
    EXPECT_FALSE(t.OnCmdMsg(7, CN_COMMAND, nullptr)) << "a notification entry is not a command";
    EXPECT_TRUE(t.OnCmdMsg(7, EN_CHANGE, nullptr));
    t.m_bTakeEx = FALSE;
    EXPECT_FALSE(t.OnCmdMsg(300, CN_COMMAND, nullptr)) << "ON_COMMAND_EX returning FALSE passes the command on";
    // "ex" is in the log although the call returned FALSE: the handler ran and declined.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"base:100", "derived:shared", "range:205", "en_change:7", "ex"}));

    // With an info structure the search stops at the matching entry and fills in the target
    // instead of calling the handler. The log therefore stays at five entries.
    AFX_CMDHANDLERINFO info;
    EXPECT_TRUE(t.OnCmdMsg(100, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(info.pTarget, &t);
    EXPECT_EQ(log.calls.size(), 5u) << "a handler query calls nothing";
}

TEST(MessageMap, WindowMessagesAndRegisteredMessagesFindTheirEntries)
{
    CallLog log;
    CDerivedTarget t(&log);
    const AFX_MSGMAP_ENTRY* e = t.FindMessageEntry(WM_USER + 256);
    ASSERT_NE(e, nullptr);
    // The entry is called directly with packed parameters, as a dispatcher would do it: 40 + 2
    // comes back in lResult.
    AfxMsgCall call;
    call.wParam = 40;
    call.lParam = 2;
    EXPECT_TRUE(e->pfn(&t, call));
    EXPECT_EQ(call.lResult, 42);
    EXPECT_NE(t.FindMessageEntry(g_uTestMessage), nullptr);
    EXPECT_EQ(t.FindMessageEntry(WM_USER + 255), nullptr);
    EXPECT_EQ(t.FindMessageEntry(WM_TIMER), nullptr) << "standard messages go to the virtual handlers";
}

TEST(MessageMap, UpdateUiRecordsStateAndDisablesCommandsWithoutHandlers)
{
    CallLog log;
    CDerivedTarget t(&log);
    // The handled column is what DoUpdate returns, which depends on an update handler alone. A
    // command handler without one leaves the item enabled but still gives FALSE.
    struct Case {
        UINT id;
        BOOL handled;
        BOOL enabled;
        int check;
    } cases[] = {
        {400, TRUE, FALSE, 1},  // update handler sets everything
        {100, FALSE, TRUE, 0},  // no update handler, but a command handler
        {999, FALSE, FALSE, 0}, // neither: disabled
        {401, FALSE, FALSE, 0}, // handler passes on and nothing else handles it
    };
    for (const Case& c : cases) {
        // A fresh object for each row, because the enabled and check states would otherwise carry
        // over from the row before.
        CCmdUI ui;
        ui.m_nID = c.id;
        // TRUE asks for the item to be disabled when no handler is found for its id.
        EXPECT_EQ(ui.DoUpdate(&t, TRUE), c.handled) << c.id;
        EXPECT_EQ(ui.m_bEnabled, c.enabled) << c.id;
        EXPECT_EQ(ui.m_nCheck, c.check) << c.id;
    }
    CCmdUI ui;
    ui.m_nID = 400;
    ui.DoUpdate(&t, TRUE);
    EXPECT_TRUE(ui.m_bTextChanged);
    EXPECT_EQ(ui.m_strText, u"Caption");
    EXPECT_TRUE(log.calls.empty()) << "updates never run commands";
}

TEST(RegisteredNames, SameNameSameNumberAcrossThreads)
{
    // The threads below register the same name in lower case, so the lookup has to ignore case to
    // give one number.
    const UINT a = RegisterWindowMessage(u"UWM_WORKTHREAD-{1A8A39DE-E9E1-4ec0-B12C-44F25AC38EC4}");
    EXPECT_GE(a, 0xC000u);
    // Sized before the threads start: each writes its own element, so the vector never grows while
    // shared and needs no lock.
    std::vector<UINT> seen(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&seen, i] {
            seen[i] = RegisterWindowMessage(u"uwm_workthread-{1a8a39de-e9e1-4ec0-b12c-44f25ac38ec4}");
        });
    for (auto& th : threads)
        th.join();
    for (UINT s : seen)
        EXPECT_EQ(s, a);
    const UINT b = RegisterClipboardFormat(u"OvrinFABLogic");
    EXPECT_NE(a, b);
    EXPECT_EQ(GetRegisteredName(b), u"OvrinFABLogic");
    // An empty name is refused with 0, which lies outside the range from 0xC000 for valid numbers.
    EXPECT_EQ(RegisterWindowMessage(u""), 0u);
}

// ---------------------------------------------------------------- documents

class CTestDoc : public CDocument {
    DECLARE_DYNCREATE(CTestDoc)
public:
    // Loading must read the text and the value in the order in which they were written, since the
    // archive holds no field names.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_text << m_value;
            // The exception comes after both values went into the archive, so the save fails when
            // it is already under way.
            if (m_bFailMidway)
                AfxThrowArchiveException(CArchiveException::genericException);
        } else
            ar >> m_text >> m_value;
    }
    // Brings the document back to its empty state and counts the call, which lets a test see that
    // a failed load cleared the contents.
    void DeleteContents() override
    {
        m_text.Empty();
        m_value = 0;
        ++m_nDeleted;
    }
    CString m_text;
    int32_t m_value = 0;
    int m_nDeleted = 0;
    bool m_bFailMidway = false;
};
// Lets the template create the document from its runtime class alone; the template in the fixture
// depends on it.
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)

class CFakeHost : public IDocumentHost {
public:
    // Stands in for the file dialog. The proposed name is recorded before it is overwritten, and
    // an empty answer counts as Cancel.
    BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD, BOOL bOpen, CDocTemplate*) override
    {
        prompts.push_back({fileName, nIDSTitle, bOpen});
        if (answer.IsEmpty())
            return FALSE;
        fileName = answer;
        return TRUE;
    }
    void AddToRecentFileList(const CString& path) override { recent.push_back(path); }
    struct Prompt {
        CString initial;
        UINT title;
        BOOL open;
    };
    std::vector<Prompt> prompts;
    std::vector<CString> recent;
    CString answer;
};

class CFakeView : public IDocumentView {
public:
    explicit CFakeView(CDocument* doc) : m_pDoc(doc) {}
    // The pointer serves as an identity to compare and must not be used as a CView, because the
    // object behind it is not one.
    CView* GetView() override { return reinterpret_cast<CView*>(this); }
    void OnUpdate(CView* sender, LPARAM hint, CObject*) override { updates.emplace_back(sender, hint); }
    // Leaves the document as a closing frame would. Removing the last view deletes the document,
    // so nothing may touch m_pDoc after that call.
    void DestroyViewFrame() override
    {
        ++destroyed;
        m_pDoc->RemoveView(this);
    }
    // Clears the pointer so that the view does not keep the address of a deleted document.
    void OnDocumentDeleted() override { m_pDoc = nullptr; }
    CDocument* m_pDoc;
    std::vector<std::pair<CView*, LPARAM>> updates;
    int destroyed = 0;
};

class DocFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name into this buffer, so it must be an array that can be
        // changed and not a pointer to a literal.
        char tmpl[] = "/tmp/docbase-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        m_dir = CString(tmpl);
        // The host must be in place before a document asks for a file name.
        AfxSetDocumentHost(&m_host);
        // The fields are separated by line breaks and the first is empty. The second gives new
        // documents their name, "Diagram", and the fifth the extension added to a proposed file
        // name.
        m_tmpl.SetDocStrings(u"\nDiagram\nFunction Block\nFunction Block Files (*.qfb)\n.qfb\nFunctionBlock.Document\nFunction Block Document");
    }
    void TearDown() override
    {
        // The host is a member of the fixture and is about to go, so the global pointer to it is
        // cleared first.
        AfxSetDocumentHost(nullptr);
        // rmdir removes only an empty folder, so the files have to go before it.
        for (const CString& f : ListFiles(m_dir))
            ::unlink(PathJoin(m_dir, f).ToUtf8().c_str());
        ::rmdir(m_dir.ToUtf8().c_str());
    }
    // A null path asks for a new untitled document. The cast holds because the template was built
    // with this document's runtime class.
    CTestDoc* NewDoc() { return static_cast<CTestDoc*>(m_tmpl.OpenDocumentFile(nullptr)); }
    CString Path(const char16_t* name) const { return PathJoin(m_dir, CString(name)); }

    CString m_dir;
    CFakeHost m_host;
    CRecordingMessageSink m_sink;
    // Declared after the sink it installs, so it is set up later and taken down earlier. The same
    // order lets the template, declared last, go while sink and host still exist.
    CScopedMessageSink m_scope{&m_sink};
    CDocTemplate m_tmpl{0, RUNTIME_CLASS(CTestDoc), nullptr, nullptr};
};

TEST_F(DocFixture, NewDocumentsGetNumberedTitlesAndSaveAsWritesThroughTheHostPrompt)
{
    CTestDoc* d1 = NewDoc();
    CTestDoc* d2 = NewDoc();
    ASSERT_TRUE(d1 && d2);
    EXPECT_EQ(d1->GetTitle(), u"Diagram1");
    EXPECT_EQ(d2->GetTitle(), u"Diagram2");
    EXPECT_EQ(d1->GetDocTemplate(), &m_tmpl);
    EXPECT_EQ(m_tmpl.GetDocCount(), 2);

    d1->m_text = u"abc";
    d1->m_value = 7;
    d1->SetModifiedFlag();
    m_host.answer = Path(u"prog.qfb");
    // A null path makes the document ask the host. Afterwards path, title, modified flag and
    // recent list must all reflect the chosen file.
    EXPECT_TRUE(d1->DoSave(nullptr));
    ASSERT_EQ(m_host.prompts.size(), 1u);
    EXPECT_EQ(m_host.prompts[0].initial, u"Diagram1.qfb") << "untitled: title plus the template's extension";
    EXPECT_EQ(m_host.prompts[0].title, AFX_IDS_SAVEFILE);
    EXPECT_FALSE(d1->IsModified());
    EXPECT_EQ(d1->GetPathName(), Path(u"prog.qfb"));
    EXPECT_EQ(d1->GetTitle(), u"prog.qfb");
    EXPECT_EQ(m_host.recent, std::vector<CString>{Path(u"prog.qfb")});

    // Loading into a second document shows that the values reached the disk, not just the memory
    // of the first.
    CTestDoc* d3 = static_cast<CTestDoc*>(m_tmpl.OpenDocumentFile(Path(u"prog.qfb")));
    ASSERT_NE(d3, nullptr);
    EXPECT_EQ(d3->m_text, u"abc");
    EXPECT_EQ(d3->m_value, 7);
    EXPECT_FALSE(d3->IsModified());
    EXPECT_TRUE(m_sink.Boxes().empty());

    // Cancel in the file dialog saves nothing.
    m_host.answer.Empty();
    d2->SetModifiedFlag();
    EXPECT_FALSE(d2->DoSave(nullptr));
    EXPECT_TRUE(d2->IsModified());
}

TEST_F(DocFixture, SaveChangesPromptFollowsTheAnswer)
{
    // The file dialog opens only after Yes, so its answer is left empty in the rows for No and
    // Cancel. Yes followed by Cancel in the dialog counts as a cancelled close and gives FALSE.
    struct Case {
        int answer;
        const char16_t* dialogAnswer;
        BOOL result;
        bool saved;
    } cases[] = {
        {IDNO, u"", TRUE, false},
        {IDCANCEL, u"", FALSE, false},
        {IDYES, u"yes.qfb", TRUE, true},
        {IDYES, u"", FALSE, false}, // Yes, then Cancel in the file dialog
    };
    for (const Case& c : cases) {
        CTestDoc* d = NewDoc();
        d->SetModifiedFlag();
        m_sink.Clear();
        // Queued before the call, because the box is answered the moment it appears.
        m_sink.QueueAnswer(c.answer);
        m_host.answer = *c.dialogAnswer ? Path(c.dialogAnswer) : CString();
        // Read before the call, because a successful save changes the title to the file's name.
        const CString title = d->GetTitle();
        EXPECT_EQ(d->SaveModified(), c.result) << c.answer;
        auto boxes = m_sink.Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, CString(u"Save changes to ") + title + u"?");
        // The mask drops the icon and default-button bits and leaves the set of buttons.
        EXPECT_EQ(boxes[0].type & MB_TYPEMASK, MB_YESNOCANCEL);
        // The file is deleted after each row, so the last row cannot see what the third one saved.
        EXPECT_EQ(PathFileExists(Path(u"yes.qfb")) != 0, c.saved);
        ::unlink(Path(u"yes.qfb").ToUtf8().c_str());
    }
    // Unmodified: no question.
    m_sink.Clear();
    EXPECT_TRUE(NewDoc()->SaveModified());
    EXPECT_TRUE(m_sink.Boxes().empty());
}

TEST_F(DocFixture, LoadAndSaveFailuresAreReportedAndKeepTheOldFile)
{
    CTestDoc* d = NewDoc();
    d->m_text = u"original";
    ASSERT_TRUE(d->OnSaveDocument(Path(u"a.qfb")));
    // Kept as bytes so that the comparison after the failed save covers the whole file.
    const std::vector<BYTE> good = ReadFileBytes(Path(u"a.qfb"));

    // A save that fails half way leaves the previous file as it was.
    d->m_text = u"changed";
    d->m_bFailMidway = true;
    d->SetModifiedFlag();
    EXPECT_FALSE(d->OnSaveDocument(Path(u"a.qfb")));
    // The change is not on disk yet, so the document must still count as modified.
    EXPECT_TRUE(d->IsModified());
    EXPECT_EQ(ReadFileBytes(Path(u"a.qfb")), good);

    // A damaged file: unexpected format, contents cleared, FALSE.
    const BYTE cut[] = {0x05, 'a'};
    WriteFileAtomically(Path(u"bad.qfb"), cut, sizeof cut);
    // The count is taken first because earlier steps may already have cleared the document.
    const int deletedBefore = d->m_nDeleted;
    EXPECT_FALSE(d->OnOpenDocument(Path(u"bad.qfb")));
    EXPECT_GT(d->m_nDeleted, deletedBefore);
    // A missing file: the file error's own text with the path.
    EXPECT_FALSE(d->OnOpenDocument(Path(u"missing.qfb")));

    auto boxes = m_sink.Boxes();
    // One box per failure, in order: the save, the damaged file, the missing file.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, u"Failed to save document.");
    EXPECT_EQ(boxes[1].text, u"Unexpected file format.");
    EXPECT_NE(boxes[2].text.Find(u"missing.qfb"), -1) << boxes[2].text.ToUtf8();
    EXPECT_EQ(boxes[2].text.Find(u"Failed"), -1);

    // An empty file opens as an empty document.
    WriteFileAtomically(Path(u"empty.qfb"), "", 0);
    EXPECT_TRUE(d->OnOpenDocument(Path(u"empty.qfb")));
}

TEST_F(DocFixture, ViewsGetUpdatesAndTheLastViewClosingDeletesTheDocument)
{
    CTestDoc* d = NewDoc();
    // The views live on the stack and must outlast the document, which holds pointers to them.
    CFakeView v1(d), v2(d);
    d->AddView(&v1);
    d->AddView(&v2);
    // The sender is left out, as it already shows the change; the other view receives the hint.
    d->UpdateAllViews(v1.GetView(), 5);
    EXPECT_TRUE(v1.updates.empty());
    ASSERT_EQ(v2.updates.size(), 1u);
    EXPECT_EQ(v2.updates[0].second, 5);
    // GetNextView returns the view at pos and moves pos on, leaving it null after the last.
    POSITION pos = d->GetFirstViewPosition();
    EXPECT_EQ(d->GetNextView(pos), v1.GetView());
    EXPECT_EQ(d->GetNextView(pos), v2.GetView());
    EXPECT_EQ(pos, nullptr);

    d->RemoveView(&v1);
    EXPECT_EQ(m_tmpl.GetDocCount(), 1);
    d->RemoveView(&v2); // last view: the document closes and deletes itself
    EXPECT_EQ(m_tmpl.GetDocCount(), 0);

    // Close: every view's frame is destroyed, then the document goes.
    CTestDoc* e = NewDoc();
    CFakeView w1(e), w2(e);
    e->AddView(&w1);
    e->AddView(&w2);
    // The document is gone after this line, so the checks use the views and the template's count.
    e->OnCloseDocument();
    EXPECT_EQ(w1.destroyed + w2.destroyed, 2);
    EXPECT_EQ(m_tmpl.GetDocCount(), 0);
}

TEST_F(DocFixture, ManagerReturnsTheOpenDocumentForTheSamePath)
{
    auto* t = new CDocTemplate(0, RUNTIME_CLASS(CTestDoc), nullptr, nullptr);
    t->SetDocStrings(u"\nDiagram\nLadder\nLadder Files (*.qld)\n.qld\nLadder.Document\nLadder Document");
    CDocManager mgr;
    mgr.AddDocTemplate(t);
    // This document belongs to the fixture's template and not to the manager's. It just produces
    // the file, so the manager's count of 1 below stands for the document it opened itself.
    CTestDoc* d = NewDoc();
    ASSERT_TRUE(d->OnSaveDocument(Path(u"x.qld")));
    CDocument* a = mgr.OpenDocumentFile(Path(u"x.qld"));
    ASSERT_NE(a, nullptr);
    // "/./" names the same folder, so a plain comparison of the path texts would open the file a
    // second time.
    EXPECT_EQ(mgr.OpenDocumentFile(m_dir + u"/./x.qld"), a);
    EXPECT_EQ(mgr.GetOpenDocumentCount(), 1);
    EXPECT_EQ(mgr.OpenDocumentFile(Path(u"nope.qld")), nullptr);
    EXPECT_EQ(mgr.GetOpenDocumentCount(), 1) << "a failed open leaves no document behind";
}

TEST_F(DocFixture, DocumentCommandsRouteToSaveAndFallBackToTheTemplate)
{
    CTestDoc* d = NewDoc();
    d->SetModifiedFlag();
    m_host.answer = Path(u"cmd.qfb");
    // The save command reaches the document through its message map. The document is untitled, so
    // the host is asked for a name, as with a direct save.
    EXPECT_TRUE(d->OnCmdMsg(ID_FILE_SAVE, CN_COMMAND, nullptr));
    EXPECT_TRUE(PathFileExists(Path(u"cmd.qfb")));
    EXPECT_FALSE(d->IsModified());
    // Save As gets enabled because a handler is found for it, while an unknown command below finds
    // none and returns FALSE.
    CCmdUI ui;
    ui.m_nID = ID_FILE_SAVE_AS;
    ui.DoUpdate(d, TRUE);
    EXPECT_TRUE(ui.m_bEnabled);
    EXPECT_FALSE(d->OnCmdMsg(12345, CN_COMMAND, nullptr));
}

} // namespace

/*
 * Checks SaveAllModifiedDocuments and OpenProjectFiles without the application or its main window.
 * Both take the part that needs a user or a file as a function: the first gets the dialog that
 * ticks entries, the second the opening of one file. The tests pass functions that record their
 * calls, and a message sink records the boxes and gives answers queued before the call.
 */
#include "app/appcommands.h"

#include <gtest/gtest.h>

namespace {

// The template creates its documents from a runtime class, so this type needs the DYNCREATE macros
// and nothing more.
class CPlainDoc : public CDocument {
    DECLARE_DYNCREATE(CPlainDoc)
};
IMPLEMENT_DYNCREATE(CPlainDoc, CDocument)

class SaveAllTest : public ::testing::Test {
protected:
    CDocument* Doc(const char16_t* title, BOOL modified)
    {
        // A null path makes a new document, which the template then lists among its own.
        CDocument* d = m_tmpl.OpenDocumentFile(nullptr);
        d->SetTitle(title);
        d->SetModifiedFlag(modified);
        return d;
    }
    // The "Close All" dialog: records what it was shown, ticks by title.
    std::function<BOOL(std::vector<SaveAllEntry>&)> Dialog(std::vector<CString> tick, BOOL ok = TRUE)
    {
        // tick and ok are copied because the function runs after Dialog has returned; the counters
        // are reached through this.
        return [this, tick, ok](std::vector<SaveAllEntry>& entries) {
            ++m_asked;
            m_shown.clear();
            for (SaveAllEntry& e : entries) {
                m_shown.push_back(e.title);
                // Entries arrive unticked, so a tick is always the dialog's doing.
                EXPECT_FALSE(e.save);
                e.save = std::find(tick.begin(), tick.end(), e.title) != tick.end();
            }
            return ok;
        };
    }

    // The order matters: members are destroyed from the last to the first, so the scope lets go of
    // the sink before the sink itself ends.
    CRecordingMessageSink m_sink;
    CScopedMessageSink m_scope{&m_sink};
    // Without frame and view classes the documents have no windows.
    CDocTemplate m_tmpl{0, RUNTIME_CLASS(CPlainDoc), nullptr, nullptr};
    int m_asked = 0;
    std::vector<CString> m_shown;
};

TEST_F(SaveAllTest, NothingModifiedAsksNothing)
{
    Doc(u"A.qfb", FALSE);
    // With nothing to save, the dialog is not called at all and closing may go on.
    EXPECT_TRUE(SaveAllModifiedDocuments(m_tmpl, Dialog({})));
    EXPECT_EQ(m_asked, 0);
    EXPECT_TRUE(m_sink.Boxes().empty());
}

TEST_F(SaveAllTest, ListsModifiedDocumentsAndDiscardsUntickedOnes)
{
    CDocument* a = Doc(u"A.qfb", TRUE);
    Doc(u"B.qfb", FALSE);
    CDocument* c = Doc(u"C.qld", TRUE);
    m_sink.QueueAnswer(IDNO); // the save question of C

    // A is dropped, C is asked about and answered "No"; neither stops the close.
    EXPECT_TRUE(SaveAllModifiedDocuments(m_tmpl, Dialog({u"C.qld"})));
    EXPECT_EQ(m_shown, (std::vector<CString>{u"A.qfb", u"C.qld"}));
    EXPECT_FALSE(a->IsModified()); // unticked: changes dropped without a question
    const auto boxes = m_sink.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.Find(u"C.qld"), -1);
    EXPECT_TRUE(c->IsModified()); // "No" leaves it as it is
}

TEST_F(SaveAllTest, CancelInTheListOrInTheQuestionKeepsTheProgramOpen)
{
    CDocument* a = Doc(u"A.qfb", TRUE);
    // The dialog itself is cancelled here, while below it is accepted and the question after it is
    // cancelled.
    EXPECT_FALSE(SaveAllModifiedDocuments(m_tmpl, Dialog({}, FALSE)));
    EXPECT_TRUE(a->IsModified());
    EXPECT_TRUE(m_sink.Boxes().empty());

    m_sink.QueueAnswer(IDCANCEL);
    EXPECT_FALSE(SaveAllModifiedDocuments(m_tmpl, Dialog({u"A.qfb"})));
    EXPECT_TRUE(a->IsModified());
}

TEST_F(SaveAllTest, AtMostTwoHundredDocumentsAreListed)
{
    for (int i = 0; i < 200; ++i)
        Doc(CString::Formatted(u"D%d.qfb", i), TRUE);
    EXPECT_TRUE(SaveAllModifiedDocuments(m_tmpl, Dialog({})));
    EXPECT_EQ(m_shown.size(), 200u);

    // The run above dropped the changes of all 200, so they are marked modified again before one
    // more makes 201.
    for (POSITION p = m_tmpl.GetFirstDocPosition(); p;)
        m_tmpl.GetNextDoc(p)->SetModifiedFlag(TRUE);
    Doc(u"one too many.qfb", TRUE);
    m_asked = 0;
    EXPECT_FALSE(SaveAllModifiedDocuments(m_tmpl, Dialog({})));
    // The limit is checked before the dialog, which is not called.
    EXPECT_EQ(m_asked, 0);
    ASSERT_EQ(m_sink.Boxes().size(), 1u);
    EXPECT_EQ(m_sink.Boxes()[0].text, CString(u"There are too much Documents to be Saved!"));
}

TEST(OpenProjectFiles, OpensProgramFilesAndReportsOthers)
{
    CRecordingMessageSink sink;
    CScopedMessageSink scope(&sink);
    CDocument dummy;
    std::vector<CString> opened;
    const auto open = [&](const CString& f) -> CDocument* {
        opened.push_back(f);
        return &dummy;
    };
    // The ending is compared without regard to case, and the refused .txt does not end the walk,
    // so two of three are opened.
    EXPECT_EQ(OpenProjectFiles({u"/p/a.QFB", u"/p/notes.txt", u"/p/c.qld"}, open), 2);
    EXPECT_EQ(opened, (std::vector<CString>{u"/p/a.QFB", u"/p/c.qld"}));
    ASSERT_EQ(sink.Boxes().size(), 1u);
    EXPECT_EQ(sink.Boxes()[0].text, CString(u"QuoltEditor Can't load this type of file .txt"));
    EXPECT_EQ(sink.Boxes()[0].type, MB_ICONINFORMATION);
}

TEST(OpenProjectFiles, AnErrorEndsTheWalk)
{
    CRecordingMessageSink sink;
    CScopedMessageSink scope(&sink);
    std::vector<CString> opened;
    const auto open = [&](const CString& f) -> CDocument* {
        opened.push_back(f);
        if (f == u"/p/b.qfb")
            AfxThrowFileException(CFileException::hardIO);
        return nullptr; // failed and already reported: not counted
    };
    // The first file returns null and is not counted, the second throws, and the third is not
    // tried: two calls, a count of 0 and one box, which is for the exception.
    EXPECT_EQ(OpenProjectFiles({u"/p/a.qfb", u"/p/b.qfb", u"/p/c.qfb"}, open), 0);
    EXPECT_EQ(opened.size(), 2u);
    ASSERT_EQ(sink.Boxes().size(), 1u);
    EXPECT_EQ(sink.Boxes()[0].text, CString(u"Open file error!"));
    EXPECT_EQ(sink.Boxes()[0].type, MB_ICONSTOP);
}

} // namespace

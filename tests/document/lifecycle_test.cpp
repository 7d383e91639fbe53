// New, Save As and closing: what the document asks of the shell, the name it
// proposes, and the logo bitmap that travels with a program.
#include "doc_test_util.h"

namespace {
class CFakeHost : public IDocumentHost {
public:
    BOOL DoPromptFileName(CString& fileName, UINT titleId, DWORD, BOOL open, CDocTemplate*) override
    {
        proposed = fileName;
        title = titleId;
        EXPECT_FALSE(open);
        if (answer.IsEmpty())
            return FALSE;
        fileName = answer;
        return TRUE;
    }
    CString proposed, answer;
    UINT title = 0;
};

std::vector<BYTE> LogoBitmap(int width = 108, int height = 64, int bits = 1)
{
    const uint32_t rowBytes = ((width * bits + 31) / 32) * 4;
    const uint32_t offset = 14 + 40 + 8;
    std::vector<BYTE> b(offset + rowBytes * static_cast<uint32_t>(height), 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<BYTE>(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put32(2, static_cast<uint32_t>(b.size()));
    put32(10, offset);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    b[26] = 1;
    b[28] = static_cast<BYTE>(bits);
    b[58] = b[59] = b[60] = 0xFF; // palette: black, white
    return b;
}
} // namespace

TEST_F(DocTest, DocumentsCountThemselvesAndTakeTheNextKind)
{
    {
        auto first = NewDoc(2);
        EXPECT_EQ(first->m_nMode, 2);
        EXPECT_EQ(shell.m_nNextKind, 1);
        EXPECT_TRUE(shell.m_bInfoVisible);
        auto second = NewDoc(1);
        EXPECT_EQ(shell.GetOpenDocumentCount(), 2);
        EXPECT_TRUE(shell.m_bInfoVisible);
        for (int i = 0; i < 9; ++i)
            EXPECT_TRUE(first->m_HeaderFlags.IsSet(i));
        EXPECT_EQ(first->m_Machine.strSeriesName, u"Vaneo Series C1.XX");
        EXPECT_EQ(first->m_Settings.bShowAtNewFile, 1);
    }
    EXPECT_EQ(shell.GetOpenDocumentCount(), 0);
    EXPECT_FALSE(shell.m_bInfoVisible);
    // Before New, a constructed document has the flags of construction only.
    CZorelDoc bare;
    EXPECT_TRUE(bare.m_HeaderFlags.IsSet(5));
    EXPECT_FALSE(bare.m_HeaderFlags.IsSet(4));
}

TEST_F(DocTest, SaveAsProposesTheTitleUpToAForbiddenCharacter)
{
    CFakeHost host;
    AfxSetDocumentHost(&host);
    CDocTemplate fbd(0, RUNTIME_CLASS(CZorelDoc), nullptr, nullptr);
    fbd.SetDocStrings(u"\nDiagram\nDiagram\nFBD Files (*.qfb)\n.qfb\nZorel.Fbd\nFBD Program");
    struct Case {
        int mode;
        const char16_t* title;
        const char16_t* proposed;
    };
    for (const Case& c : {Case{1, u"Pump station", u"Pump.qfb"}, Case{1, u"A#1", u"A.qfb"},
                          Case{2, u"Line%2", u"Line.qld"}, Case{2, u"x\\y", u"x.qld"}, Case{1, u"Plain", u"Plain.qfb"}}) {
        auto doc = NewDoc(c.mode);
        fbd.AddDocument(doc.get());
        doc->SetTitle(c.title);
        host.answer.Empty();
        EXPECT_FALSE(doc->DoSave(nullptr)); // cancelled
        EXPECT_EQ(host.proposed, c.proposed);
        EXPECT_EQ(host.title, AFX_IDS_SAVEFILE);
        fbd.RemoveDocument(doc.get());
    }
    auto doc = NewDoc();
    host.answer = folder.FilePath(u"chosen.qfb");
    EXPECT_TRUE(doc->DoSave(nullptr));
    EXPECT_EQ(doc->GetPathName(), host.answer);
    EXPECT_TRUE(PathFileExists(host.answer));
    AfxSetDocumentHost(nullptr);
}

TEST_F(DocTest, OnlyALogoBitmapTravelsBesideTheProgram)
{
    const std::vector<BYTE> logo = LogoBitmap();
    const CString logoPath = WriteFile(u"mylogo.bmp", logo);
    CPrivateTempFolder target("doctarget");

    // A valid logo is copied beside the program, never over an existing file.
    auto doc = NewDoc();
    doc->m_Settings.LogoFile() = logoPath;
    const CString program = target.FilePath(u"plant.v2.qfb");
    const CString beside = target.FilePath(u"plant.v2.bmp");
    ASSERT_TRUE(doc->DoSave(program));
    EXPECT_EQ(ReadFileBytes(beside), logo);
    WriteFileAtomically(beside, "old", 3);
    ASSERT_TRUE(doc->DoSave(program));
    EXPECT_EQ(ReadFileBytes(beside).size(), 3u);

    // Anything else named as the logo is dropped with a warning and never copied.
    for (const auto& bad : {std::vector<BYTE>{'s', 'e', 'c', 'r', 'e', 't'}, LogoBitmap(120, 64), LogoBitmap(108, 64, 4)}) {
        sink.Clear();
        const CString other = WriteFile(u"secret.bin", bad);
        auto sender = NewDoc();
        sender->m_Settings.LogoFile() = other;
        const CString sent = target.FilePath(u"sent.qfb");
        ASSERT_TRUE(sender->DoSave(sent));
        EXPECT_FALSE(PathFileExists(target.FilePath(u"sent.bmp")));
        EXPECT_TRUE(sender->m_Settings.LogoFile().IsEmpty());
        EXPECT_EQ(sink.Boxes().size(), 1u);
        EXPECT_EQ(Load(ReadFileBytes(sent))->m_Settings.LogoFile(), u"");
    }

    // Opening a program whose logo has gone finds the bitmap beside it.
    auto opened = std::make_unique<CZorelDoc>();
    doc->m_Settings.LogoFile() = folder.FilePath(u"gone.bmp");
    ASSERT_TRUE(doc->DoSave(program));
    ASSERT_TRUE(opened->OnOpenDocument(program));
    EXPECT_EQ(opened->m_Settings.LogoFile(), beside);
}

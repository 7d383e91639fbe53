// New, Save As and closing: what the document asks of the shell, the name it
// proposes, and the logo bitmap that travels with a program.
#include "doc_test_util.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Plays the shell's file name dialog. The tests register a local object by address with
// AfxSetDocumentHost, so each sets the host back to null before that object goes out of scope.
class CFakeHost : public IDocumentHost {
public:
    BOOL DoPromptFileName(CString& fileName, UINT titleId, DWORD, BOOL open, CDocTemplate*) override
    {
        // fileName carries the proposal in and the choice out, so it is recorded before it can be
        // overwritten.
        proposed = fileName;
        title = titleId;
        EXPECT_FALSE(open);
        // An empty answer plays a cancelled dialog and leaves fileName as it was proposed.
        if (answer.IsEmpty())
            return FALSE;
        fileName = answer;
        return TRUE;
    }
    CString proposed, answer;
    UINT title = 0;
};

// Builds an uncompressed BMP in memory. The defaults give 16 bytes a row, 64 rows and 62 bytes of
// headers, 1086 bytes in all; other arguments make well-formed bitmaps that the logo check must
// refuse.
std::vector<BYTE> LogoBitmap(int width = 108, int height = 64, int bits = 1)
{
    // BMP rows are padded to whole groups of 32 bits: 108 pixels of 1 bit give (108 + 31) / 32 = 4
    // groups, 16 bytes.
    const uint32_t rowBytes = ((width * bits + 31) / 32) * 4;
    // File header, info header and two palette entries of four bytes come before the pixels.
    const uint32_t offset = 14 + 40 + 8;
    std::vector<BYTE> b(offset + rowBytes * static_cast<uint32_t>(height), 0);
    // BMP fields are little-endian, so the lowest byte goes first whatever the machine's own
    // order.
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
    // Planes and bits per pixel are 16-bit fields; their high bytes stay zero from the vector's
    // fill.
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
    // Leaving the scope destroyed both documents, which must take themselves off the count and
    // hide the info window again.
    EXPECT_EQ(shell.GetOpenDocumentCount(), 0);
    EXPECT_FALSE(shell.m_bInfoVisible);
    // Before New, a constructed document has the flags of construction only.
    CZorelDoc bare;
    // Flag 5 comes from the constructor, while flag 4 is set only on the way through New, as the
    // loop above found it there.
    EXPECT_TRUE(bare.m_HeaderFlags.IsSet(5));
    EXPECT_FALSE(bare.m_HeaderFlags.IsSet(4));
}

TEST_F(DocTest, SaveAsProposesTheTitleUpToAForbiddenCharacter)
{
    CFakeHost host;
    AfxSetDocumentHost(&host);
    CDocTemplate fbd(0, RUNTIME_CLASS(CZorelDoc), nullptr, nullptr);
    // The fields are separated by line breaks and the first, the window title, is empty. The
    // template names .qfb, yet mode 2 documents must still propose .qld: the extension follows the
    // document's mode.
    fbd.SetDocStrings(u"\nDiagram\nDiagram\nFBD Files (*.qfb)\n.qfb\nZorel.Fbd\nFBD Program");
    struct Case {
        int mode;
        const char16_t* title;
        const char16_t* proposed;
    };
    // A space, #, % and a backslash each end the proposed name, so "Pump station" becomes
    // Pump.qfb; a title without them is kept whole.
    for (const Case& c : {Case{1, u"Pump station", u"Pump.qfb"}, Case{1, u"A#1", u"A.qfb"},
                          Case{2, u"Line%2", u"Line.qld"}, Case{2, u"x\\y", u"x.qld"}, Case{1, u"Plain", u"Plain.qfb"}}) {
        auto doc = NewDoc(c.mode);
        fbd.AddDocument(doc.get());
        doc->SetTitle(c.title);
        host.answer.Empty();
        // A null path makes DoSave ask the host for a name.
        EXPECT_FALSE(doc->DoSave(nullptr)); // cancelled
        EXPECT_EQ(host.proposed, c.proposed);
        EXPECT_EQ(host.title, AFX_IDS_SAVEFILE);
        // The template outlives this pass's document, so the document is taken off it before being
        // destroyed.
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
    // Two dots in the name show that just the last extension is replaced: plant.v2.bmp, not
    // plant.bmp.
    const CString program = target.FilePath(u"plant.v2.qfb");
    const CString beside = target.FilePath(u"plant.v2.bmp");
    ASSERT_TRUE(doc->DoSave(program));
    EXPECT_EQ(ReadFileBytes(beside), logo);
    // Three bytes stand in for a file already there; a second copy would bring the size back to
    // 1086.
    WriteFileAtomically(beside, "old", 3);
    ASSERT_TRUE(doc->DoSave(program));
    EXPECT_EQ(ReadFileBytes(beside).size(), 3u);

    // Anything else named as the logo is dropped with a warning and never copied,
    // also a header whose info size would wrap the pixel offset check in 32 bits.
    std::vector<BYTE> hugeInfo = LogoBitmap();
    // The info size becomes 0xFFFFFFF8. Adding the 14 bytes of the file header in 32 bits gives 6,
    // and the pixel offset of 62 would then seem to lie past the headers.
    hugeInfo[14] = 0xF8, hugeInfo[15] = hugeInfo[16] = hugeInfo[17] = 0xFF;
    // The 120 pixel wide bitmap also has 16 bytes a row and so the same file size as a valid logo;
    // its header alone tells them apart.
    for (const auto& bad : {std::vector<BYTE>{'s', 'e', 'c', 'r', 'e', 't'}, LogoBitmap(120, 64), LogoBitmap(108, 64, 4),
                            hugeInfo}) {
        sink.Clear();
        const CString other = WriteFile(u"secret.bin", bad);
        auto sender = NewDoc();
        sender->m_Settings.LogoFile() = other;
        const CString sent = target.FilePath(u"sent.qfb");
        ASSERT_TRUE(sender->DoSave(sent));
        EXPECT_FALSE(PathFileExists(target.FilePath(u"sent.bmp")));
        EXPECT_TRUE(sender->m_Settings.LogoFile().IsEmpty());
        EXPECT_EQ(sink.Boxes().size(), 1u);
        // The name must be gone from the saved bytes too, not just from the document in memory.
        EXPECT_EQ(Load(ReadFileBytes(sent))->m_Settings.LogoFile(), u"");
    }

    // Opening a program whose logo has gone finds the bitmap beside it.
    auto opened = std::make_unique<CZorelDoc>();
    doc->m_Settings.LogoFile() = folder.FilePath(u"gone.bmp");
    ASSERT_TRUE(doc->DoSave(program));
    ASSERT_TRUE(opened->OnOpenDocument(program));
    EXPECT_EQ(opened->m_Settings.LogoFile(), beside);
}

// ------------------------------------------------------------------ saving

namespace {
// The POSIX calls take bytes. The returned string is a temporary that lives to the end of the full
// expression, so its c_str() may be used only within that call.
std::string Native(const CString& s) { return s.ToUtf8(); }

// A file system of 64 KiB mounted for the test, where the test may mount one.
struct SmallFileSystem {
    explicit SmallFileSystem(const CString& at) : path(at)
    {
        ::mkdir(Native(path).c_str(), 0700);
        // Mounting needs privileges; a failure is kept in mounted, so that the test can skip.
        mounted = ::mount("tmpfs", Native(path).c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    // A mount point cannot be removed while in use, so unmounting comes before rmdir.
    ~SmallFileSystem()
    {
        if (mounted)
            ::umount(Native(path).c_str());
        ::rmdir(Native(path).c_str());
    }
    CString path;
    bool mounted = false;
};

// Names in a folder other than the given ones (temporary files left behind).
std::vector<CString> Leftovers(const CString& folder, std::initializer_list<const char16_t*> known)
{
    // A known name that is absent is not reported, so the callers check the kept file by its
    // contents.
    std::vector<CString> out;
    for (const CString& name : ListFiles(folder))
        if (std::find_if(known.begin(), known.end(), [&](const char16_t* k) { return name == k; }) == known.end())
            out.push_back(name);
    return out;
}
} // namespace

TEST_F(DocTest, SaveThroughALinkKeepsTheLinkAndUpdatesItsTarget)
{
    CPrivateTempFolder tmp("docsave");
    const CString real = tmp.FilePath(u"real.qfb");
    WriteFileAtomically(real, "old program", 11);
    ::chmod(Native(real).c_str(), 0640);
    // A relative link to the file, and a link to that link.
    const CString link = tmp.FilePath(u"link.qfb");
    // The relative target is resolved from the link's own folder, not from the working directory.
    ASSERT_EQ(::symlink("real.qfb", Native(link).c_str()), 0);
    const CString chain = tmp.FilePath(u"chain.qfb");
    ASSERT_EQ(::symlink(Native(link).c_str(), Native(chain).c_str()), 0);

    auto doc = NewDoc();
    ASSERT_TRUE(doc->AddBlock(MakeBlock<CBlockOut>(605)));
    for (const CString& through : {link, chain}) {
        SCOPED_TRACE(Native(through));
        ASSERT_TRUE(doc->DoSave(through));
        struct stat st {};
        // lstat looks at the link itself, where stat would follow it and hide that a save had
        // replaced it by a regular file.
        ASSERT_EQ(::lstat(Native(through).c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        ASSERT_EQ(::lstat(Native(real).c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(ReadFileBytes(real), doc->StoreProgram());
        // Both links lie in this folder as well but are not given as known, so the check relies on
        // ListFiles leaving symbolic links out.
        EXPECT_EQ(Leftovers(tmp.Path(), {u"real.qfb"}), std::vector<CString>());
        // The old contents return so that the second pass cannot succeed on what the first one
        // wrote.
        WriteFileAtomically(real, "old program", 11);
    }
}

TEST_F(DocTest, FailedSavesSayWhyAndLeaveEveryFileAsItWas)
{
    CPrivateTempFolder tmp("docsave");
    auto doc = NewDoc();
    ASSERT_TRUE(doc->AddBlock(MakeBlock<CBlockOut>(605)));

    // Read-only in a writable folder: the rename alone could replace it.
    const CString readOnly = tmp.FilePath(u"kept.qfb");
    WriteFileAtomically(readOnly, "keep", 4);
    ::chmod(Native(readOnly).c_str(), 0444);
    sink.Clear();
    EXPECT_FALSE(doc->DoSave(readOnly));
    EXPECT_EQ(ReadFileBytes(readOnly), (std::vector<BYTE>{'k', 'e', 'e', 'p'}));
    ASSERT_EQ(sink.Boxes().size(), 1u);
    EXPECT_GE(sink.Boxes()[0].text.Find(u"Access to"), 0);
    EXPECT_GE(sink.Boxes()[0].text.Find(u"was denied"), 0);
    EXPECT_EQ(Leftovers(tmp.Path(), {u"kept.qfb"}), std::vector<CString>());
    // Save (not Save As) of a document kept in a read-only file asks for a new name.
    ::chmod(Native(readOnly).c_str(), 0644);
    // The file is writable just long enough for a successful save, then read-only again for the
    // plain Save below.
    ASSERT_TRUE(doc->DoSave(readOnly));
    ::chmod(Native(readOnly).c_str(), 0444);
    doc->SetModifiedFlag(TRUE);
    doc->SetPathName(readOnly);
    CFakeHost host;
    AfxSetDocumentHost(&host);
    sink.Clear();
    EXPECT_FALSE(doc->DoFileSave()) << "the name dialog was cancelled";
    AfxSetDocumentHost(nullptr);
    // title starts at 0, so this value proves that the dialog was asked for; a cancelled dialog is
    // no failure and shows no box.
    EXPECT_EQ(host.title, AFX_IDS_SAVEFILE);
    EXPECT_TRUE(sink.Boxes().empty());

    // A folder that vanished since the name was chosen.
    const CString gone = tmp.FilePath(u"gone");
    ASSERT_EQ(::mkdir(Native(gone).c_str(), 0700), 0);
    ASSERT_EQ(::rmdir(Native(gone).c_str()), 0);
    sink.Clear();
    EXPECT_FALSE(doc->DoSave(gone + u"/prog.qfb"));
    ASSERT_EQ(sink.Boxes().size(), 1u);
    EXPECT_GE(sink.Boxes()[0].text.Find(u"prog.qfb"), 0);
    // The failed save must not create the missing folder either.
    EXPECT_FALSE(PathFileExists(gone));
}

TEST_F(DocTest, SaveOntoAFullFileSystemKeepsTheOldFile)
{
    CPrivateTempFolder tmp("docsave");
    // Declared after tmp and so destroyed before it: the mount is gone when the temporary folder
    // is cleared.
    SmallFileSystem fs(tmp.Path() + u"/small");
    if (!fs.mounted)
        GTEST_SKIP() << "no file system can be mounted here";
    const CString path = fs.path + u"/prog.qfb";
    WriteFileAtomically(path, "old", 3);
    // A program larger than the room left.
    auto doc = NewDoc();
    auto* comment = new CBlockComment;
    comment->m_strText = CString(std::u16string(60000, u'x'));
    doc->AddComment(comment);
    sink.Clear();
    EXPECT_FALSE(doc->DoSave(path));
    // The old bytes show that the target was not truncated before the new program was known to
    // fit.
    EXPECT_EQ(ReadFileBytes(path), (std::vector<BYTE>{'o', 'l', 'd'}));
    ASSERT_EQ(sink.Boxes().size(), 1u);
    EXPECT_GE(sink.Boxes()[0].text.Find(u"Disk full"), 0);
    EXPECT_EQ(Leftovers(fs.path, {u"prog.qfb"}), std::vector<CString>());
}

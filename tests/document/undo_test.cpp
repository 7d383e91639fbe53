// Undo and redo against a model of the history: levels, the 30-level
// shift, baselines, failed snapshots and unreadable levels.
#include "doc_test_util.h"

#include <random>
#include <set>

namespace {
bool g_failStoring = false;

// A block whose record cannot be written while g_failStoring is set (a full disk).
class CFailingBlock : public CBlockObj {
    DECLARE_SERIAL(CFailingBlock)
public:
    CFailingBlock() = default;
    explicit CFailingBlock(int type) : CBlockObj(type, 1) {}
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring() && g_failStoring)
            AfxThrowFileException(CFileException::diskFull);
        CBlockObj::Serialize(ar);
    }
};
IMPLEMENT_SERIAL(CFailingBlock, CBlockObj, VERSIONABLE_SCHEMA | 2)

class CHintView : public IDocumentView {
public:
    // Any view but the (null) sender of the document's own updates.
    CView* GetView() override { return reinterpret_cast<CView*>(this); }
    void OnUpdate(CView*, LPARAM hint, CObject*) override { hints.push_back(hint); }
    std::vector<LPARAM> hints;
};

std::vector<CObject*> Objects(CObList& list)
{
    std::vector<CObject*> v;
    for (CObject* o : list)
        v.push_back(o);
    return v;
}

std::set<int> Numbers(CZorelDoc& doc)
{
    std::set<int> n;
    for (CObject* o : doc.m_blockList)
        n.insert(static_cast<CBlockObj*>(o)->m_nNumber);
    return n;
}

void Edit(CZorelDoc& doc)
{
    ASSERT_TRUE(doc.AddBlock(MakeBlock<CBlockFlag>(607)));
    ASSERT_TRUE(doc.m_UndoManager.SaveSnapshot(&doc));
}
} // namespace

TEST_F(DocTest, UndoRedoFollowAModelOfTheHistory)
{
    CHintView view; // outlives the document, which tells its views when it goes
    auto doc = NewDoc();
    doc->AddView(&view);
    // The model: the states by level, the present level and the highest one.
    std::vector<std::set<int>> history{{}};
    int level = 0;
    std::mt19937 rng(7);
    for (int step = 0; step < 400; ++step) {
        const int op = static_cast<int>(rng() % 5);
        if (op <= 2) {
            Edit(*doc);
            std::set<int> next = history[static_cast<size_t>(level)];
            int n = 1316;
            while (next.count(n))
                ++n;
            next.insert(n);
            history.resize(static_cast<size_t>(level) + 1);
            if (level == CUndoManager::kMaxLevel)
                history.erase(history.begin());
            else
                ++level;
            history.push_back(next);
        } else if (op == 3) {
            const bool can = level > 0;
            EXPECT_EQ(doc->m_UndoManager.CanUndo(), can);
            EXPECT_EQ(doc->m_UndoManager.Undo(), can);
            level -= can;
        } else {
            const bool can = level + 1 < static_cast<int>(history.size());
            EXPECT_EQ(doc->m_UndoManager.CanRedo(), can);
            EXPECT_EQ(doc->m_UndoManager.Redo(), can);
            level += can;
        }
        ASSERT_EQ(Numbers(*doc), history[static_cast<size_t>(level)]) << "step " << step;
        ASSERT_EQ(doc->m_UndoManager.GetLevel(), level);
    }
    EXPECT_TRUE(sink.Boxes().empty());
    // Undo and Redo both ask the view to take the restored program (message slots included).
    EXPECT_NE(std::count(view.hints.begin(), view.hints.end(), HINT_PROGRAM_RESTORED), 0);
}

TEST_F(DocTest, ThirtyLevelsKeepTheNewestAndTheFolderGoesWithTheDocument)
{
    CString folderPath;
    {
        auto doc = NewDoc();
        for (int i = 0; i < 31; ++i)
            Edit(*doc);
        EXPECT_EQ(doc->m_UndoManager.GetLevel(), 30);
        folderPath = doc->m_UndoManager.GetFolder();
        EXPECT_EQ(ListFiles(folderPath).size(), 31u); // levels 0 to 30
        const CString lcd = doc->GetWorkFilePath(u"lcd.dat");
        WriteFileAtomically(lcd, "x", 1);
        int undone = 0;
        while (doc->m_UndoManager.Undo())
            ++undone;
        EXPECT_EQ(undone, 30);
        EXPECT_EQ(doc->m_blockList.GetCount(), 1); // the oldest kept state: one edit
        // A snapshot after undoing drops the redo levels and their files.
        Edit(*doc);
        EXPECT_FALSE(doc->m_UndoManager.CanRedo());
        EXPECT_EQ(ListFiles(folderPath).size(), 3u); // levels 0 and 1, and lcd.dat
    }
    EXPECT_FALSE(PathFileExists(folderPath));
}

TEST_F(DocTest, AnOpenedProgramCannotBeUndoneIntoNothing)
{
    auto source = NewDoc(2);
    source->m_ladderList.AddTail(new CPowerBusObj(951));
    source->AddBlock(MakeBlock<CBlockMake>(700));
    const CString path = folder.FilePath(u"opened.qld");
    ASSERT_TRUE(source->DoSave(path));

    auto doc = std::make_unique<CZorelDoc>();
    ASSERT_TRUE(doc->OnOpenDocument(path));
    EXPECT_EQ(doc->m_UndoManager.GetLevel(), 1);
    EXPECT_FALSE(doc->m_UndoManager.CanUndo());
    EXPECT_FALSE(doc->m_UndoManager.Undo());
    EXPECT_EQ(doc->m_blockList.GetCount(), 1);

    Edit(*doc);
    ASSERT_TRUE(doc->m_UndoManager.Undo());
    EXPECT_EQ(doc->m_blockList.GetCount(), 1);
    EXPECT_EQ(doc->m_ladderList.GetCount(), 1);
    EXPECT_FALSE(doc->m_UndoManager.CanUndo());
    ASSERT_TRUE(doc->m_UndoManager.Redo());
    EXPECT_EQ(doc->m_blockList.GetCount(), 2);
    EXPECT_EQ(doc->m_ladderList.GetCount(), 1);
    EXPECT_STREQ(static_cast<CObject*>(doc->m_ladderList.GetHead())->GetRuntimeClass()->m_lpszClassName,
                 "CPowerBusObj");
}

TEST_F(DocTest, AFailedSnapshotLeavesTheHistoryAsItWas)
{
    auto doc = NewDoc();
    Edit(*doc);
    Edit(*doc);
    auto* failing = new CFailingBlock(601);
    ASSERT_TRUE(doc->AddBlock(failing));
    g_failStoring = true;
    EXPECT_FALSE(doc->m_UndoManager.SaveSnapshot(doc.get()));
    g_failStoring = false;
    EXPECT_EQ(sink.Boxes().size(), 1u);
    EXPECT_EQ(doc->m_UndoManager.GetLevel(), 2);
    EXPECT_EQ(doc->m_UndoManager.GetTop(), 2);
    EXPECT_EQ(ListFiles(doc->m_UndoManager.GetFolder()).size(), 2u);
    // The history still works, and the next snapshot is taken normally.
    ASSERT_TRUE(doc->m_UndoManager.Undo());
    EXPECT_EQ(doc->m_blockList.GetCount(), 1);
    ASSERT_TRUE(doc->m_UndoManager.Redo());
    EXPECT_EQ(doc->m_blockList.GetCount(), 2);
}

TEST_F(DocTest, AnUnreadableLevelChangesNothing)
{
    auto doc = NewDoc(2);
    Edit(*doc);
    Edit(*doc);
    Edit(*doc);
    const std::vector<CObject*> before = Objects(doc->m_blockList);
    const CString level2 = doc->m_UndoManager.GetLevelFile(2);
    std::vector<BYTE> bytes = ReadFileBytes(level2);
    bytes.resize(bytes.size() - 10);
    WriteFileAtomically(level2, bytes.data(), bytes.size());

    EXPECT_FALSE(doc->m_UndoManager.Undo());
    EXPECT_EQ(sink.Boxes().size(), 1u);
    EXPECT_EQ(doc->m_UndoManager.GetLevel(), 3);
    // The very same objects are still in place, so nothing that points at them dangles.
    EXPECT_EQ(Objects(doc->m_blockList), before);
    for (CObject* o : doc->m_blockList)
        EXPECT_EQ(static_cast<CBlockObj*>(o)->GetOwnerDocument(), doc.get());
}

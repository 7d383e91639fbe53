// The data log and the message-text block: their records byte by byte,
// damaged counts, copies, typed defaults and the message-text step.
#include "kindrig.h"

#include "blocks/kinds/datalog.h"
#include "blocks/kinds/msgtext.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Puts a block into bytes with StoreObject, compares them with a string built by hand, then loads
// them through Reload and often stores the result again, so that a lost field shows as a byte
// difference. The common block record is taken from RecordBytes, and the tests spell out what a
// kind adds after it. The last tests drive a message block instead: they set the enable input's Q,
// call Simulate and read Q and the flags. There each call builds on the state left by the one
// before, so the steps cannot be reordered.
template <class T>
std::unique_ptr<T> Reload(const std::vector<BYTE>& bytes, IBlockDocument* doc = nullptr)
{
    std::unique_ptr<CObject> o(LoadObject(bytes, doc));
    auto* t = dynamic_cast<T*>(o.get());
    // Ownership passes on only when the cast worked. For an object of another class t is null, o
    // keeps the object and frees it, and the caller gets a null pointer to assert on.
    if (t)
        o.release();
    return std::unique_ptr<T>(t);
}

// ------------------------------------------------------------------ data log

std::vector<CDataLogItem> TwoItems()
{
    // The first item leaves strParam and nParamIndex at their defaults, so the expected bytes must
    // still hold an empty text and a 0 for them; the second item fills all four fields.
    CDataLogItem a;
    a.strName = u"AM0003";
    a.nNumber = 4290;
    CDataLogItem b;
    b.strName = u"B0012";
    b.strParam = u"Ta";
    b.nNumber = 9012;
    b.nParamIndex = 2;
    return {a, b};
}

// The item section has no count of its own. The count travels inside the block record as
// Par1Major, so an empty log is no more than the class header and that record.
TEST(DataLogRecord, StoresItsItemsAfterTheBlockRecord)
{
    CBlockDataLog empty(911);
    EXPECT_EQ(StoreObject(&empty), Bytes().newClass(2, "CBlockDataLog").raw(RecordBytes(empty)).v);
    auto none = Reload<CBlockDataLog>(StoreObject(&empty));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->GetItemCount(), 0);

    CBlockDataLog log(911);
    log.SetItems(TwoItems());
    EXPECT_EQ(log.Par1Major(), 2);
    // RecordBytes(log) has to be taken after SetItems, which sets Par1Major to 2. Each item then
    // follows as name, parameter text, number and parameter index, in that order.
    const auto expected = Bytes()
                              .newClass(2, "CBlockDataLog")
                              .raw(RecordBytes(log))
                              .text(u"AM0003")
                              .text(u"")
                              .i32(4290)
                              .i32(0)
                              .text(u"B0012")
                              .text(u"Ta")
                              .i32(9012)
                              .i32(2)
                              .v;
    const auto stored = StoreObject(&log);
    EXPECT_EQ(stored, expected);
    auto back = Reload<CBlockDataLog>(stored);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->GetItemCount(), 2);
    EXPECT_EQ(back->GetItemText(1), CString(u"B0012"));
    EXPECT_EQ(back->GetItems()[1].strParam, CString(u"Ta"));
    EXPECT_EQ(back->GetItemNumber(1), 9012);
    EXPECT_EQ(back->GetItems()[1].nParamIndex, 2);
    // Storing the loaded block again also covers fields that the checks above do not read one by
    // one.
    EXPECT_EQ(StoreObject(back.get()), stored);
}

TEST(DataLogRecord, ADamagedItemCountIsABadFormatError)
{
    // A count the bytes left cannot hold is refused before the list is sized;
    // one that only runs past the items ends the load at the end of the file.
    const std::pair<int, int> cases[] = {
        {-1, CArchiveException::badIndex}, {1 << 28, CArchiveException::badIndex}, {3, CArchiveException::endOfFile}};
    for (auto [count, cause] : cases) {
        CBlockDataLog log(911);
        log.SetItems(TwoItems());
        // Set before RecordBytes is called below, so that the wrong count gets into the record.
        log.Par1Major() = count; // as a damaged file would hold it
        // Built by hand because StoreObject would write the count that matches the list, and the
        // damage would be gone.
        const auto bytes = Bytes()
                               .newClass(2, "CBlockDataLog")
                               .raw(RecordBytes(log))
                               .text(u"AM0003")
                               .text(u"")
                               .i32(4290)
                               .i32(0)
                               .text(u"B0012")
                               .text(u"Ta")
                               .i32(9012)
                               .i32(2)
                               .v;
        // ADD_FAILURE is reached only if the load returns. The unique_ptr then frees the object
        // that should not have been made.
        try {
            std::unique_ptr<CObject> o(LoadObject(bytes));
            ADD_FAILURE() << "count " << count << " was accepted";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, cause) << count;
        }
    }
}

TEST(DataLogCopy, CarriesTheItemsSoTheCopyLoads)
{
    CBlockDataLog log(911);
    log.SetItems(TwoItems());
    CBlockDataLog copy(911);
    // The count in the record and the list must be copied together, since a load reads as many
    // items as the record announces.
    log.CopyTo(&copy, TRUE);
    ASSERT_EQ(copy.GetItemCount(), 2);
    auto back = Reload<CBlockDataLog>(StoreObject(&copy));
    ASSERT_TRUE(back);
    EXPECT_EQ(StoreObject(back.get()), StoreObject(&log));

    // A count that disagrees with the list is mended when stored.
    copy.Par1Major() = 5;
    // Had the 5 been written, the load would run out of bytes after the second item, as the count
    // of 3 does in the damaged-count test, and Reload would throw.
    auto again = Reload<CBlockDataLog>(StoreObject(&copy));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetItemCount(), 2);
}

// ------------------------------------------------------------------ message text

std::vector<BYTE> MsgTextFields(const CBlockMSGTEXT& m)
{
    Bytes b;
    // Goes row by row; at each column the text of set 0 is followed at once by that of set 1, and
    // the settings come after the last cell.
    for (int r = 0; r < MSGTEXT_ROWS; ++r)
        for (int c = 0; c < MSGTEXT_COLUMNS; ++c)
            b.text(m.m_strCells[0][r][c]).text(m.m_strCells[1][r][c]);
    for (int v : m.m_nSettings)
        b.i32(v);
    return b.v;
}

TEST(MsgTextRecord, StoresBothCellSetsInterleavedAndTheSettings)
{
    KindRig rig;
    CBlockMSGTEXT m(810);
    // Both sets get a different text at the same position, so writing them in the wrong order
    // would change the bytes. The text in column 24 shows that the row is stored to its end.
    m.Cell(0, 1, 1) = u"H";
    m.Cell(1, 1, 1) = u"\u4F60";
    m.Cell(0, 4, 24) = u"!";
    // A different value per setting makes two swapped settings visible.
    for (int i = 0; i < MSGTEXT_SETTINGS; ++i)
        m.m_nSettings[i] = 100 + i;
    const auto stored = StoreObject(&m);
    EXPECT_EQ(stored, Bytes().newClass(2, "CBlockMSGTEXT").raw(RecordBytes(m)).raw(MsgTextFields(m)).v);
    auto back = Reload<CBlockMSGTEXT>(stored);
    ASSERT_TRUE(back);
    EXPECT_EQ(StoreObject(back.get()), stored);
}

TEST(MsgTextRecord, Schema0ReadsThirteenColumnsOfTheFirstSet)
{
    CBlockMSGTEXT m(810);
    Bytes b;
    b.newClass(0, "CBlockMSGTEXT");
    // A schema-0 block record ends with the pin kinds: drop what schema 1 added.
    CMemFile later;
    {
        CArchive ar(&later, CArchive::store);
        // Only the length of these fields is used, to know how much to cut from a current record.
        // The cut works because they stand at the record's end.
        for (int i : {10, 1, 4, 3, 2})
            ar << int32_t(m.m_nPar[i]);
        ar << m.m_strPar;
        for (int i = 0; i < 6; ++i)
            ar << int32_t(0);
        ar << m.m_dPar << int32_t(m.m_bModified);
        // The archive may still buffer output, so it is closed before the size of the memory file
        // is read.
        ar.Close();
    }
    std::vector<BYTE> record = RecordBytes(m);
    record.resize(record.size() - later.Data().size());
    b.raw(record);
    // The letters run on through the rows: row 4, column 12 is 4 * 13 + 12 = 64, and 64 % 26 = 12
    // gives "m". No second set and no settings follow, so the loader must stop here for schema 0.
    for (int r = 0; r < MSGTEXT_ROWS; ++r)
        for (int c = 0; c < 13; ++c)
            b.text(CString::Formatted(u"%c", 'a' + (r * 13 + c) % 26));
    auto back = Reload<CBlockMSGTEXT>(b.v);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_nLoadedSchema, 0);
    EXPECT_EQ(back->Cell(0, 0, 0), CString(u"a"));
    EXPECT_EQ(back->Cell(0, 4, 12), CString(u"m"));
    // Columns 13-24 and set 2 keep the defaults.
    EXPECT_EQ(back->Cell(0, 0, 13), CString(u"W"));
    // Defaults differ from cell to cell, "W" in one and empty in another, so a loader that cleared
    // the cells it did not read would fail on the "W" checks.
    EXPECT_EQ(back->Cell(0, 2, 13), CString());
    EXPECT_EQ(back->Cell(1, 0, 5), CString(u"W"));
    EXPECT_EQ(back->Cell(1, 3, 0), CString(u"W"));
    EXPECT_EQ(back->Cell(1, 3, 3), CString());
}

TEST(MsgTextConstruction, TakesTheCharacterSetByTheSeries)
{
    struct CharsetDoc : FakeDoc {
        using FakeDoc::FakeDoc;
        int GetDefaultCharacterSet() const override { return m_nSet; }
        int m_nSet = 0;
    };
    struct Case {
        BYTE series;
        int set;
        int current, set1, set2;
    };
    // The first case has document set 1 but expects 0: series 0x50 does not take the document's
    // choice. Series 0x53 does, and then only set 2 is enabled.
    const Case cases[] = {{0x50, 1, 0, 1, 0}, {0x51, 0, 0, 1, 0}, {0x53, 1, 1, 0, 1}};
    for (const Case& c : cases) {
        CharsetDoc doc(DOC_MODE_FBD, c.series);
        doc.m_nSet = c.set;
        FakeView view(&doc);
        // The block is given no document, so the view must be active before the constructor runs
        // for it to find the series and the character set.
        ScopedActiveView active(&view);
        CBlockMSGTEXT m(810);
        EXPECT_EQ(m.m_nSettings[MSGSET_CURRENT_SET], c.current) << int(c.series);
        EXPECT_EQ(m.m_nSettings[MSGSET_SET1_ENABLED], c.set1) << int(c.series);
        EXPECT_EQ(m.m_nSettings[MSGSET_SET2_ENABLED], c.set2) << int(c.series);
        EXPECT_EQ(m.Par2Count(), -1);
        EXPECT_EQ(m.ParOption(), 0);
        EXPECT_EQ(m.m_nSource[1], 55);
        EXPECT_EQ(m.m_nSource[3], 53);
        EXPECT_EQ(m.m_byFlags, 0x04);
    }
}

TEST(MsgTextCopy, OlderSeriesCopiesHalfLinesOfTheFirstSetOnly)
{
    for (BYTE series : {BYTE(0x50), BYTE(0x53)}) {
        KindRig rig(DOC_MODE_FBD, series);
        CBlockMSGTEXT src(810), dst(810);
        // The number names the cell: set 0, row 4, column 12 is 412, and set 1, row 1, column 1 is
        // 1101.
        for (int s = 0; s < 2; ++s)
            for (int r = 0; r < MSGTEXT_ROWS; ++r)
                for (int c = 0; c < MSGTEXT_COLUMNS; ++c)
                    src.Cell(s, r, c) = CString::Formatted(u"%d", s * 1000 + r * 100 + c);
        src.m_nSettings[MSGSET_DETAILS] = 1;
        src.CopyTo(&dst, TRUE);
        const BOOL newer = series > 0x50;
        EXPECT_EQ(dst.Cell(0, 4, 12), CString(u"412"));
        // For series 0x50 the equality must be false: column 13 and the second set are left as the
        // target had them.
        EXPECT_EQ(dst.Cell(0, 4, 13) == src.Cell(0, 4, 13), newer) << int(series);
        EXPECT_EQ(dst.Cell(1, 1, 1) == src.Cell(1, 1, 1), newer) << int(series);
        EXPECT_EQ(dst.m_nSettings[MSGSET_DETAILS], newer ? 1 : 0) << int(series);
    }
}

TEST(MsgTextStep, AcknowledgedMessagesStayRaisedWhileHeld)
{
    KindRig rig(DOC_MODE_LAD);
    auto* m = rig.Add(new CBlockMSGTEXT(810), 9001);
    auto* contact = rig.Add(new CBlockMake(700), 200);
    // Ties the ladder contact to the message block by number, so its state has to follow the
    // message's Q.
    contact->m_nRefNumber = 9001;
    CBlockIn* en = rig.Digital(m, 0);
    // Switches acknowledgement on. With the default 0 the block just follows its enable input, as
    // the last test shows.
    m->ParOption() = 1;

    en->Q() = 1;
    m->Simulate(&rig.view);
    EXPECT_EQ(m->Q(), 1);
    EXPECT_EQ(m->m_bProtect, 1) << "waiting for the acknowledgement";
    EXPECT_EQ(m->m_bEnableChanged, 1);
    EXPECT_EQ(contact->m_nContactState, 1);

    m->m_bHeld = 1; // the message display took it up
    en->Q() = 0;
    m->Simulate(&rig.view);
    EXPECT_EQ(m->Q(), 1) << "held until acknowledged";
    // A second scan with enable at 0 shows that Q is really held and not just one scan late.
    m->Simulate(&rig.view);
    EXPECT_EQ(m->Q(), 1);

    // Clearing the mark does not touch Q by itself; the next Simulate finds enable at 0 and
    // nothing holding, and drops Q and the contact.
    m->m_bHeld = 0; // acknowledged
    m->Simulate(&rig.view);
    EXPECT_EQ(m->Q(), 0);
    EXPECT_EQ(contact->m_nContactState, 0);

    m->ResetAtSimStop(&rig.view);
    EXPECT_EQ(m->m_bProtect, 0);
    EXPECT_EQ(m->m_bHeld, 0);
}

TEST(MsgTextStep, WithoutAcknowledgeQFollowsEnable)
{
    KindRig rig;
    auto* m = rig.Add(new CBlockMSGTEXT(810), 9001);
    CBlockIn* en = rig.Digital(m, 0);
    // The sequence has both edges and a repeated scan at either level, so Q must neither lag
    // behind nor toggle.
    for (int v : {1, 1, 0, 0, 1}) {
        en->Q() = v;
        m->Simulate(&rig.view);
        EXPECT_EQ(m->Q(), v);
    }
    EXPECT_EQ(m->m_bProtect, 0);
}

} // namespace

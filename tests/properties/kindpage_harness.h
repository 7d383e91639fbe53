// What the tests of the kinds' pages share beyond the page harness: the kinds
// that open a sheet and a program of one block of each, clicks, shots of the
// sheet and the check that its texts fit, and the two round trips (block,
// page, modal OK; block, page, record, apply) with the check that an edit
// made both ways gives the same saved bytes.
#pragma once

#include "editor/blocktypes.h"
#include "page_harness.h"

#include <QPixmap>

#include <cstdlib>
#include <utility>

inline bool IsLadderKind(int type) { return type >= 700 && type <= 705; }

// The kinds whose Block Properties opens a sheet.
inline std::vector<int> KindsWithSheets()
{
    std::vector<int> kinds;
    for (int type = 0; type < 1000; ++type) {
        if (BlockClassNameOf(type) && (HasBlockSheet(type) || IsLadderKind(type)))
            kinds.push_back(type);
    }
    return kinds;
}

// A program of one block of each of those kinds, ten to a row.
inline std::vector<HarnessBlock> OneBlockOfEachKindWithASheet()
{
    std::vector<HarnessBlock> blocks;
    int i = 0;
    for (int kind : KindsWithSheets()) {
        blocks.push_back({kind, 60 + (i % 10) * 60, 60 + (i / 10) * 70});
        ++i;
    }
    return blocks;
}

class KindPageHarness : public PageHarness {
protected:
    static BOOL Shown(CWnd* page, UINT id)
    {
        CWnd* w = Item(page, id);
        return w && w->IsWindowVisible();
    }
    // A button, radio or check clicked as the user clicks it.
    static void Click(CWnd* page, UINT id)
    {
        CButton* b = Check(page, id);
        ASSERT_NE(b, nullptr) << "button " << id;
        b->Click();
    }

    // With QF_PAGE_SHOTS naming a folder, the sheet as it shows now goes
    // there as <name>.png, for a look at every page's layout.
    static void SaveShot(CPropertySheet& sheet, const std::string& name)
    {
        const char* folder = std::getenv("QF_PAGE_SHOTS");
        if (!folder || !*folder)
            return;
        sheet.GetWidget()->grab().save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
    }
    // Every visible text of the sheet fits; the sheet's shot is saved under the name.
    static void ExpectTextsFit(CPropertySheet& sheet, const std::string& name)
    {
        SaveShot(sheet, name);
        const std::vector<std::string> clipped = ClippedTexts(&sheet);
        EXPECT_TRUE(clipped.empty()) << name << ": " << (clipped.empty() ? "" : clipped[0]);
    }

    // OK and Apply without an edit leave Save's bytes as they were.
    void ExpectRoundTrip(int number)
    {
        const std::vector<BYTE> before = SavedBytes();
        OpenModal(Block(number), [](CPropertySheet& sheet) { sheet.PressButton(PSBTN_OK); });
        EXPECT_EQ(SavedBytes(), before) << "modal OK of block " << number;
        CAllPropertySheet* sheet = OpenModeless(Block(number));
        ASSERT_NE(sheet, nullptr) << number;
        sheet->PressButton(PSBTN_APPLYNOW);
        EXPECT_EQ(SavedBytes(), before) << "Apply of block " << number;
        sheet->PressButton(PSBTN_CANCEL);
        Simulate(FALSE);
    }

    // The bytes after the edit by modal OK and after the same edit, from the
    // same start, by Apply in simulation.
    std::pair<std::vector<BYTE>, std::vector<BYTE>> BothWays(int number, const std::function<void(CParamPage*)>& edit)
    {
        const std::vector<BYTE> start = SavedBytes();
        const int level = Level();
        OpenModal(Block(number), [&](CPropertySheet& sheet) {
            edit(Page(sheet));
            sheet.PressButton(PSBTN_OK);
        });
        const std::vector<BYTE> modal = SavedBytes();
        EXPECT_EQ(Level(), level + 1);
        m_pView->UndoEdit();
        EXPECT_EQ(SavedBytes(), start) << "Undo restores block " << number;
        CAllPropertySheet* sheet = OpenModeless(Block(number));
        if (!sheet)
            return {modal, {}};
        edit(sheet->m_pMainPage);
        sheet->PressButton(PSBTN_OK);
        Simulate(FALSE);
        return {modal, SavedBytes()};
    }
};

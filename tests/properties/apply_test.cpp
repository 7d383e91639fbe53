// The view's apply of hand-made parameter records (no window): the common
// frame, basic logic and levels, and the connectors with their numbers,
// behaviours and the bars of the running diagram.
#include "editor/editor_fixture.h"
#include "editor/paramrecords.h"

namespace {

// Hands hand-filled parameter records to the view's OnApplyBlockParams and checks what reaches the
// block, the document and the surrounding bars and sheets. The view used here overrides the
// refresh and renumber hooks, so that calls are counted or recorded instead of touching windows.
// The fixture puts this view on a new document in simulation mode, and tests switch to select mode
// where the difference matters. Some tables apply their rows to the same block one after another,
// so each row starts from the state the row before it left.
class ApplyView : public TestView {
public:
    using TestView::TestView;
    void RefreshInputBar(CBlockObj*) override { ++m_nInputBars; }
    void RefreshOutputBar(CBlockObj*) override { ++m_nOutputBars; }
    void RefreshMessageTextsSheet() override { ++m_nTextSheets; }
    // Keeps the pairs of old and new number in call order and reports success, as a view with an
    // open sheet would.
    BOOL RenumberParamSheet(int oldNumber, int newNumber) override
    {
        m_renumbered.emplace_back(oldNumber, newNumber);
        return TRUE;
    }
    int m_nInputBars = 0, m_nOutputBars = 0, m_nTextSheets = 0;
    std::vector<std::pair<int, int>> m_renumbered;
};

class ApplyTest : public EditorTest {
protected:
    // Simulation mode is the default because the bars are only rebuilt while the diagram runs.
    void SetUp() override
    {
        m_doc = NewDoc();
        m_view = std::make_unique<ApplyView>(m_doc.get());
        m_view->m_nEditMode = EDIT_MODE_SIMULATION;
    }
    CBlockObj* Add(int type)
    {
        CBlockObj* b = CDiagramViewBase::CreateBlockByType(static_cast<UINT>(type));
        EXPECT_TRUE(m_doc->AddBlock(b));
        return b;
    }
    // The record is passed as a bare pointer, so the compiler cannot check it: the type number
    // must fit the structure handed in, such as 400 with a FunctionParamRecord.
    int Apply(int type, const void* record) { return m_view->OnApplyBlockParams(type, record); }
    // Unless told otherwise the record has an empty number text and the module "Main". Connectors
    // that are applied need a valid text; a gate is accepted without one.
    IoParamRecord Io(CBlockObj* b, const char16_t* number = u"", const char16_t* module = u"Main")
    {
        IoParamRecord r;
        r.m_nBlockNumber = b->m_nNumber;
        r.m_strNumber = number;
        r.m_strModule = module;
        return r;
    }

    // Declared before the view so that it is destroyed after it, as the view is built on a pointer
    // to this document.
    std::unique_ptr<CZorelDoc> m_doc;
    std::unique_ptr<ApplyView> m_view;
};

TEST_F(ApplyTest, TheFrameMarksTheBlockAndIgnoresRecordsOfNoBlock)
{
    CBlockObj* gate = Add(300);
    CBlockObj* high = Add(604);
    IoParamRecord r = Io(gate);
    r.m_strBlockName = u"Motor";
    r.m_strComment = u"note";
    EXPECT_EQ(Apply(300, &r), 0);
    EXPECT_EQ(gate->m_strName, CString(u"Motor"));
    EXPECT_EQ(gate->m_strComment, CString(u"note"));
    EXPECT_EQ(gate->m_bModified, 1);
    EXPECT_EQ(gate->m_nDisplayState, -2);

    IoParamRecord h = Io(high);
    // Type 604 takes the comment from the record but not the name, unlike the gate above.
    h.m_strBlockName = u"ignored";
    h.m_strComment = u"level";
    Apply(604, &h);
    EXPECT_EQ(high->m_strComment, CString(u"level"));
    EXPECT_TRUE(high->m_strName.IsEmpty());

    // A record whose block is gone changes nothing.
    const std::vector<BYTE> before = m_doc->StoreProgram();
    IoParamRecord gone = Io(gate);
    gone.m_nBlockNumber = 9999;
    gone.m_strBlockName = u"x";
    // A missing block is not an error to the caller: the result is 0, as for a successful apply.
    EXPECT_EQ(Apply(300, &gone), 0);
    // Comparing the whole stored program also catches a change to some other block.
    EXPECT_EQ(m_doc->StoreProgram(), before);
    // A function record outside simulation names no block.
    m_view->m_nEditMode = EDIT_MODE_SELECT;
    FunctionParamRecord f;
    f.m_nBlockNumber = gate->m_nNumber;
    Apply(400, &f);
    EXPECT_EQ(m_doc->StoreProgram(), before);
}

TEST_F(ApplyTest, ConnectorNumbersFollowTheTextAndTheModule)
{
    CBlockObj* in = Add(600);
    CBlockObj* out = Add(605);
    // An input's number is 100 + index + 32 per extension module, so I5 on Ext.2 gives 100 + 5 +
    // 64 = 169. An output's is 600 + index + 16 per module, so Q3 on Ext.1 gives 619. "Main" and
    // an unknown module name add nothing.
    const struct {
        CBlockObj* block;
        int type;
        const char16_t* number;
        const char16_t* module;
        int expected;
    } rows[] = {
        {in, 600, u"I5", u"Ext.2", 100 + 5 + 2 * 32},
        {in, 600, u"I7", u"Main", 107},
        {in, 600, u"I7", u"no module", 107},
        {out, 605, u"Q3", u"Ext.1", 600 + 3 + 16},
    };
    for (const auto& r : rows) {
        IoParamRecord rec = Io(r.block, r.number, r.module);
        EXPECT_EQ(Apply(r.type, &rec), 0) << CString(r.number).ToUtf8();
        EXPECT_EQ(r.block->m_nNumber, r.expected) << CString(r.number).ToUtf8();
        // The document's lookup must follow the change, or the block could no longer be found
        // under its new number.
        EXPECT_EQ(m_doc->GetBlockByNumber(r.expected), r.block) << CString(r.number).ToUtf8();
        // Despite its name, m_strModule receives the connector text, such as "I5", and not the
        // name of the module.
        EXPECT_EQ(r.block->m_strModule, CString(r.number));
    }
    EXPECT_FALSE(m_view->m_renumbered.empty());
    // The input was added as number 100, and the first row moved it to 169.
    EXPECT_EQ(m_view->m_renumbered.front(), std::make_pair(100, 169));

    // A shift register bit reads "S<register>.<bit>"; the index of text and kind must agree.
    CBlockObj* shift = Add(602);
    // Each register spans 16 numbers, so S1.7 becomes 1000 + 1 * 16 + 7 = 1023.
    IoParamRecord s = Io(shift, u"S1.7");
    Apply(602, &s);
    EXPECT_EQ(shift->m_nNumber, 1000 + 16 + 7);
}

// Two sheets may ask for one number, or a text may name none: the block keeps its number and the sheet is told.
TEST_F(ApplyTest, ATakenOrInvalidNumberKeepsTheOldOne)
{
    CBlockObj* a = Add(607);
    CBlockObj* b = Add(607);
    // M0 stands for number 1316, which the first flag already has.
    IoParamRecord taken = Io(b, u"M0");
    ASSERT_EQ(a->m_nNumber, 1316);
    EXPECT_EQ(Apply(607, &taken), CDiagramViewBase::APPLY_NUMBER_TAKEN);
    EXPECT_EQ(b->m_nNumber, 1317);
    // In turn: the letter of another kind, no index, an index that is not a number, no text at
    // all, and a negative index.
    for (const char16_t* text : {u"Q3", u"M", u"Mx", u"", u"M-1"}) {
        IoParamRecord bad = Io(b, text);
        EXPECT_EQ(Apply(607, &bad), CDiagramViewBase::APPLY_NUMBER_INVALID) << CString(text).ToUtf8();
        EXPECT_EQ(b->m_nNumber, 1317);
    }
    // Neither refusal may tell an open sheet that its block has moved.
    EXPECT_TRUE(m_view->m_renumbered.empty());
}

TEST_F(ApplyTest, InputBehaviourSwitchesTheRunningOutput)
{
    CBlockObj* in = Add(600);
    // The order of the rows matters, because the result depends on the behaviour left by the row
    // before. Going to 0 from 2 switches the output off, while going to 0 from 3 leaves it on.
    const struct {
        int behaviour;
        int qBefore;
        int qAfter;
        int changed;
    } rows[] = {
        {2, 0, 1, 1}, // break button: on at once
        {0, 1, 0, 1}, // back to a switch from a break button: off
        {1, 1, 0, 1}, {1, 0, 0, 0}, {3, 1, 0, 1}, {0, 1, 1, 0},
    };
    for (const auto& r : rows) {
        in->Q() = r.qBefore;
        // Cleared before each apply, so that the flag read afterwards comes from this row alone.
        in->m_bPinChanged[BLOCK_FIRST_OUTPUT] = 0;
        // I0 is the number the block already has, so the apply changes its behaviour without
        // renumbering it.
        IoParamRecord rec = Io(in, u"I0");
        rec.m_nBehaviour = r.behaviour;
        rec.m_bAutoRange = 1;
        rec.m_nMinValue = 5;
        rec.m_nMaxValue = 50;
        Apply(600, &rec);
        EXPECT_EQ(in->Q(), r.qAfter) << r.behaviour;
        EXPECT_EQ(in->m_bPinChanged[BLOCK_FIRST_OUTPUT], r.changed) << r.behaviour;
        EXPECT_EQ(in->m_nPar[27], r.behaviour);
        EXPECT_EQ(in->m_nSimMin, 5);
        EXPECT_EQ(in->m_nSimMax, 50);
    }
    // Six applies refresh the message texts sheet just once, so it is not rebuilt for each record.
    EXPECT_EQ(m_view->m_nTextSheets, 1);
}

TEST_F(ApplyTest, RenumberedOutputsAndInputsRebuildTheirBars)
{
    CBlockObj* q = Add(605);
    CBlockObj* m = Add(607);
    // An output bar is rebuilt when the old or the new number is among the first eight, 600 to
    // 607. That is why 603 to 612 still counts although the new number lies outside.
    const struct {
        CBlockObj* block;
        int type;
        const char16_t* number;
        int outputBars, inputBars;
    } rows[] = {
        {q, 605, u"Q3", 1, 0},  // 600 -> 603, both among the first eight
        {q, 605, u"Q12", 1, 0}, // from 603
        {q, 605, u"Q13", 0, 0}, // 612 -> 613: neither
        {m, 607, u"M5", 0, 0},  // flags never rebuild a bar
    };
    for (const auto& r : rows) {
        m_view->m_nOutputBars = m_view->m_nInputBars = 0;
        IoParamRecord rec = Io(r.block, r.number);
        Apply(r.type, &rec);
        EXPECT_EQ(m_view->m_nOutputBars, r.outputBars) << CString(r.number).ToUtf8();
        EXPECT_EQ(m_view->m_nInputBars, r.inputBars) << CString(r.number).ToUtf8();
    }
    // Outside simulation the bars are left alone.
    m_view->m_nEditMode = EDIT_MODE_SELECT;
    m_view->m_nOutputBars = 0;
    // The move from 613 to 600 enters the first eight and would rebuild the bar in simulation, so
    // the zero below is due to the mode.
    IoParamRecord back = Io(q, u"Q0");
    Apply(605, &back);
    EXPECT_EQ(q->m_nNumber, 600);
    EXPECT_EQ(m_view->m_nOutputBars, 0);
}

TEST_F(ApplyTest, AnalogFlagsTakeTheCurrentValue)
{
    CBlockObj* am = Add(610);
    IoParamRecord rec = Io(am, u"AM3");
    // The record's current value goes straight into the flag's analog value, together with the new
    // number 4288 + 3 = 4291.
    rec.m_nCurrentValue = 1234;
    Apply(610, &rec);
    EXPECT_EQ(am->m_nAnalogValue, 1234);
    EXPECT_EQ(am->m_nNumber, 4288 + 3);
}

} // namespace

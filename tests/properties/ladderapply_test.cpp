// The view's apply of hand-made ladder records (no window): the state a make
// or break contact takes on its new operand, the operand's name and input
// settings, and which bar of the running diagram is rebuilt.
#include "blocks/connectors.h"
#include "blocks/ladder.h"
#include "editor/editor_fixture.h"
#include "editor/paramrecords.h"

namespace {

class LadderApplyView : public TestView {
public:
    using TestView::TestView;
    void RefreshInputBar(CBlockObj*) override { ++m_nInputBars; }
    void RefreshOutputBar(CBlockObj*) override { ++m_nOutputBars; }
    BOOL LadderSheetHasSimPage(const CBlockObj*) const override { return m_bSimPage; }
    int m_nInputBars = 0, m_nOutputBars = 0;
    BOOL m_bSimPage = TRUE;
};

class LadderApplyTest : public EditorTest {
protected:
    void SetUp() override
    {
        m_doc = NewDoc(DOC_MODE_LAD);
        m_view = std::make_unique<LadderApplyView>(m_doc.get());
        m_view->m_nEditMode = EDIT_MODE_SIMULATION;
    }
    CBlockObj* Add(int type, int operand)
    {
        CBlockObj* b = CDiagramViewBase::CreateBlockByType(static_cast<UINT>(type));
        EXPECT_TRUE(m_doc->AddBlock(b));
        b->m_nRefNumber = operand;
        return b;
    }
    int Apply(CBlockObj* element, int operand, int behaviour = 0)
    {
        IoParamRecord r;
        r.m_nBlockNumber = element->m_nNumber;
        r.m_nOperand = operand;
        r.m_nBehaviour = behaviour;
        r.m_strComment = u"name";
        return m_view->OnApplyBlockParams(element->m_nType, &r);
    }

    std::unique_ptr<CZorelDoc> m_doc;
    std::unique_ptr<LadderApplyView> m_view;
};

// A contact moved to another operand takes that operand's state: a break
// contact as the table says, a make contact the opposite; its output
// follows its input while it is closed.
TEST_F(LadderApplyTest, AContactTakesTheStateOfItsNewOperand)
{
    CBlockObj* breakPartner = Add(701, 1400);
    breakPartner->m_nContactState = 0;
    CBlockObj* makePartner = Add(700, 1401);
    makePartner->m_nContactState = 1;
    CBlockObj* coil = Add(703, 1316);
    coil->m_nPinValue[0] = 1;
    CBlockObj* inverted = Add(704, 1317);
    inverted->m_nPinValue[0] = 1;
    CBlockObj* gate = Add(300, 0);
    gate->Q() = 1;
    g_ShiftRegisterWords[0] = 1 << 5;
    struct Case {
        const char* what;
        int operand;
        int breakState;
    };
    const Case cases[] = {
        {"a break contact's", 1400, 0},  {"a make contact's", 1401, 0}, {"a set shift bit", 1005, 0},
        {"a clear shift bit", 1006, 1},  {"a relay coil on", coil->m_nNumber, 0},
        {"an inverted output on", inverted->m_nNumber, 1}, {"a function block on", gate->m_nNumber, 0},
        {"an unrelated flag", 1500, 1},
    };
    for (int type : {700, 701}) {
        for (const Case& c : cases) {
            CBlockObj* contact = Add(type, 1800);
            contact->m_nPinValue[0] = 1;
            Apply(contact, c.operand);
            const int expected = type == 701 ? c.breakState : 1 - c.breakState;
            EXPECT_EQ(contact->m_nRefNumber, c.operand) << c.what;
            EXPECT_EQ(contact->m_nContactState, expected) << type << " on " << c.what;
            EXPECT_EQ(contact->Q(), expected) << type << " on " << c.what;
        }
    }
    g_ShiftRegisterWords[0] = 0;
}

// An input contact's behaviour: a break push button closes a make contact,
// and every contact on that input follows; the name and the settings are
// kept under the operand.
TEST_F(LadderApplyTest, TheBehaviourOfAnInputMovesEveryContactOnIt)
{
    CBlockObj* make = Add(700, 101);
    CBlockObj* otherMake = Add(700, 101);
    CBlockObj* brk = Add(701, 101);
    Apply(make, 101, 2);
    EXPECT_EQ(make->m_nContactState, 1);
    EXPECT_EQ(otherMake->m_nContactState, 1);
    EXPECT_EQ(brk->m_nContactState, 0);
    SimInputRecord stored;
    ASSERT_TRUE(m_doc->m_RecordMap.Lookup(101, stored));
    EXPECT_EQ(stored.nBehaviour, 2);
    CString name;
    ASSERT_TRUE(m_doc->m_NameMap.Lookup(101, name));
    EXPECT_EQ(name, CString(u"name"));
    // A sheet without the Simulation page leaves settings and states alone.
    m_view->m_bSimPage = FALSE;
    Apply(make, 101, 0);
    ASSERT_TRUE(m_doc->m_RecordMap.Lookup(101, stored));
    EXPECT_EQ(stored.nBehaviour, 2);
    EXPECT_EQ(make->m_nContactState, 1);
}

TEST_F(LadderApplyTest, TheBarsOfTheOperandsInvolved)
{
    struct Case {
        int type, from, to, inputBars, outputBars;
    };
    const Case cases[] = {
        {700, 100, 1320, 1, 0}, // I0 leaves the Inputs bar
        {703, 603, 612, 0, 1},  // Q3 leaves the first eight outputs
        {703, 612, 613, 0, 0},  // Q12 to Q13: no bar shows them
        {705, 4288, 4230, 0, 1}, // onto AQ0
        {703, 1320, 1321, 0, 0},
    };
    for (const Case& c : cases) {
        CBlockObj* element = Add(c.type, c.from);
        m_view->m_nInputBars = m_view->m_nOutputBars = 0;
        Apply(element, c.to);
        EXPECT_EQ(element->m_nRefNumber, c.to);
        EXPECT_EQ(m_view->m_nInputBars, c.inputBars) << c.from << " to " << c.to;
        EXPECT_EQ(m_view->m_nOutputBars, c.outputBars) << c.from << " to " << c.to;
    }
}

} // namespace

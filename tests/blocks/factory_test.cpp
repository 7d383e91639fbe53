/*
 * Checks that a block can be made from its class name and type code, and that names without a
 * creator give null.
 */
#include "blocks/blockfactory.h"
#include "blocks/connectors.h"

#include <gtest/gtest.h>

#include <memory>

TEST(BlockCreators, MakeTheNamedClassThroughItsTypedConstructor)
{
    std::unique_ptr<CBlockObj> in(CreateBlockOfClass("CBlockIn", 600));
    // ASSERT ends the test on null, because the next lines dereference the pointer.
    ASSERT_TRUE(in);
    EXPECT_TRUE(in->IsKindOf(RUNTIME_CLASS(CBlockIn)));
    EXPECT_EQ(in->m_nType, 600);

    std::unique_ptr<CBlockObj> gate(CreateBlockOfClass("CBlockLogic", 300));
    ASSERT_TRUE(gate);
    EXPECT_EQ(gate->m_nType, 300);
}

TEST(BlockCreators, UnknownOrMissingNamesGiveNull)
{
    EXPECT_EQ(CreateBlockOfClass("CBlockNoSuchKind", 400), nullptr);
    EXPECT_EQ(CreateBlockOfClass(nullptr, 400), nullptr);
    EXPECT_FALSE(HasBlockCreator("CBlockNoSuchKind"));
    EXPECT_TRUE(HasBlockCreator("CBlockFemale"));
}

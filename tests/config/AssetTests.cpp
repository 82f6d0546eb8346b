/*
 * Checks that new config records get GUID ids that differ from one another, and that a repeated id
 * is found both in a list of shared pointers and in a list of plain values. The fixture installs a
 * counting GUID source before each test body and resets the source afterwards, so other suites
 * don't inherit it.
 */
#include "config/Asset.h"

#include <gtest/gtest.h>

#include "config/AssetHelper.h"
#include "platform/Guid.h"

namespace
{
struct GuidFixture : ::testing::Test
{
    GuidFixture() { Engine::Guid::SetSource(Engine::Guid::CountingSource()); }
    ~GuidFixture() override { Engine::Guid::ResetSource(); }
};
} // namespace

using AssetTest = GuidFixture;

TEST_F(AssetTest, NewRecordsGetFreshGuidIds)
{
    Data::Asset first;
    Data::Asset second;
    EXPECT_TRUE(Engine::Guid::IsGuidText(first.id));
    EXPECT_EQ(first.id.size(), 36u);
    EXPECT_NE(first.id, second.id);
    first.SetObjectName(first.id);
    EXPECT_FALSE(first.IsRenamed());
    first.SetObjectName("renamed");
    EXPECT_TRUE(first.IsRenamed());
}

TEST_F(AssetTest, HasDublicatesFindsARepeatedId)
{
    std::vector<std::shared_ptr<Data::Asset>> list;
    EXPECT_FALSE(Data::AssetHelper::HasDublicates(list));
    for (int i = 0; i < 3; ++i)
        list.push_back(std::make_shared<Data::Asset>());
    EXPECT_FALSE(Data::AssetHelper::HasDublicates(list));
    // The last entry takes the first one's id, so the equal pair is not adjacent.
    list[2]->id = list[0]->id;
    EXPECT_TRUE(Data::AssetHelper::HasDublicates(list));

    std::vector<Data::Asset> values(2);
    EXPECT_FALSE(Data::AssetHelper::HasDublicates(values));
    values[1].id = values[0].id;
    EXPECT_TRUE(Data::AssetHelper::HasDublicates(values));
}

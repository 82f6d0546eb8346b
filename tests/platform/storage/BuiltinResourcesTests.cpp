/*
 * Checks a registry that keeps built-in records and texts under names for the whole process, and
 * the provider it asks when a name is missing. A record is found only under both its name and its
 * type. The fixture clears the registry after each test, so no name carries over to the next.
 */
#include <gtest/gtest.h>

#include "platform/storage/BuiltinResources.h"

using namespace Engine;

namespace
{

struct VersionRecord
{
    int major = 0;
};
// Never registered, only asked for, to show that a record of another type is not handed out.
struct OtherRecord
{
};

class BuiltinResourcesTest : public ::testing::Test
{
  protected:
    void TearDown() override { BuiltinResources::Clear(); }
};

} // namespace

TEST_F(BuiltinResourcesTest, RecordsAndTextsByName)
{
    auto version = std::make_shared<VersionRecord>(VersionRecord{3});
    BuiltinResources::Register("VersionHolder", version);
    BuiltinResources::RegisterText("latestVersion", "20240102");

    // Compares shared pointers, so the registry must return the very object it was given and not
    // an equal copy.
    EXPECT_EQ(BuiltinResources::Load<VersionRecord>("VersionHolder"), version);
    EXPECT_EQ(BuiltinResources::Load<OtherRecord>("VersionHolder"), nullptr); // another type
    EXPECT_EQ(BuiltinResources::Load<VersionRecord>("RootSettings"), nullptr);
    EXPECT_EQ(BuiltinResources::LoadText("latestVersion"), "20240102");
    EXPECT_FALSE(BuiltinResources::LoadText("VersionHolder").has_value());
    EXPECT_TRUE(BuiltinResources::Has("VersionHolder"));

    // Registering a used name replaces its record: major goes from 3 to 4.
    BuiltinResources::Register("VersionHolder", std::make_shared<VersionRecord>(VersionRecord{4}));
    EXPECT_EQ(BuiltinResources::Load<VersionRecord>("VersionHolder")->major, 4);
    BuiltinResources::Remove("VersionHolder");
    EXPECT_FALSE(BuiltinResources::Has("VersionHolder"));
}

TEST_F(BuiltinResourcesTest, ProviderFillsMissingNamesOnDemand)
{
    int asked = 0;
    BuiltinResources::SetProvider(
        [&](std::string_view name)
        {
            ++asked;
            // False tells the registry that the name stays missing, and Load then gives null. True
            // goes with a record registered during the call.
            if (name != "AssetSystemSettings") return false;
            BuiltinResources::Register("AssetSystemSettings",
                                       std::make_shared<VersionRecord>(VersionRecord{9}));
            return true;
        });
    EXPECT_EQ(BuiltinResources::Load<VersionRecord>("AssetSystemSettings")->major, 9);
    EXPECT_EQ(BuiltinResources::Load<VersionRecord>("AssetSystemSettings")->major, 9);
    EXPECT_EQ(asked, 1); // kept after the first load
    EXPECT_EQ(BuiltinResources::Load<VersionRecord>("Missing"), nullptr);
    // The count moves from 1 to 2 because "Missing" was not registered and had to be asked for.
    EXPECT_EQ(asked, 2);
}

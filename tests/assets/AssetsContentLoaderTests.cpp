#include "BundleFixture.h"
#include "assets/AssetsContentLoader.h"
#include "foundation/services/LL.h"
#include "foundation/services/LanguageSettings.h"
#include "foundation/services/ResourceManager.h"

using namespace AssetsTest;

namespace
{

struct MonsterRecord
{
    std::string id;
    int32_t hp = 0;
    KELVO_RECORD(MonsterRecord, KELVO_FIELD(id), KELVO_FIELD(hp))
};

// The foundation's loads (string table, typed content) go through the facade.
struct ContentThroughTheFacade : BundleFixture
{
    void SetUp() override
    {
        BundleFixture::SetUp();
        AddBundle({"settings",
                   {{"Maelon/Data/Misc/LocalizationSettings.json",
                     R"({"defaultOption": "en", "options": [
                        {"id": "en", "enabled": true, "systemLanguage": 10, "title": "English", "isRightToLeftText": false},
                        {"id": "ar", "enabled": true, "systemLanguage": 1, "title": "Arabic", "isRightToLeftText": true}],
                        "sources": [{"projectPath": "Maelon/Data/Language"}]})"},
                    {"Maelon/Data/Language/en.json", R"({"hello": "Hello"})"},
                    {"Maelon/Data/Language/ar.json", R"({"hello": "مرحبا"})"}}});
        AddBundle({"data",
                   {{"Maelon/Data/Monsters/X.json", R"({"id": "X", "hp": 7})"},
                    {"Maelon/Templates/Misc/monster.json", R"({"name": "monster", "children": [{"name": "Skin"}]})"}},
                   {"settings"}});
        Kelvo::Localization::LanguageSettings::Reset();
        Kelvo::Localization::LL::Unload();
        AssetsContentLoader::Install();
        log.Clear();
    }
    void TearDown() override
    {
        Kelvo::ContentLoader::Install(nullptr);
        Kelvo::Localization::LanguageSettings::Reset();
        Kelvo::Localization::LL::Unload();
        BundleFixture::TearDown();
    }
};

} // namespace

TEST_F(ContentThroughTheFacade, StringTableRecordsAndTemplatesLoadFromBundles)
{
    using Kelvo::Localization::LanguageSettings;
    using Kelvo::Localization::LL;
    using Kelvo::ResourceManager;
    using Kelvo::ResourceType;

    EXPECT_EQ(LL::Get("hello"), "Hello");
    LanguageSettings::SetSelectedLanguage("ar");
    EXPECT_EQ(LL::Get("hello"), "مرحبا");
    EXPECT_TRUE(LanguageSettings::Option()->isRightToLeftText);

    auto monster = ResourceManager::Load<MonsterRecord>("X", ResourceType::Monster);
    ASSERT_TRUE(monster);
    EXPECT_EQ(monster->hp, 7);
    EXPECT_EQ(ResourceManager::Load<MonsterRecord>("X", ResourceType::Monster), monster);
    EXPECT_FALSE(ResourceManager::Load<MonsterRecord>("Y", ResourceType::Monster));

    Engine::Object* copy = ResourceManager::Instantiate("monster", ResourceType::MiscTemplate);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->Find("Skin"), nullptr);

    std::shared_ptr<MonsterRecord> async;
    Engine::Object* asyncCopy = nullptr;
    auto request = ResourceManager::LoadAsync<MonsterRecord>(
        "X", ResourceType::Monster, [&](std::shared_ptr<MonsterRecord> r) { async = r; });
    auto instantiation = ResourceManager::InstantiateAsync(
        "monster", ResourceType::MiscTemplate, std::function<void(Engine::Object*)>([&](Engine::Object* o) { asyncCopy = o; }));
    ASSERT_TRUE(request && instantiation);
    EXPECT_FALSE(async);
    Step(3);
    EXPECT_EQ(async, monster);
    EXPECT_TRUE(request->IsDone());
    ASSERT_NE(asyncCopy, nullptr);
    EXPECT_NE(asyncCopy, copy);
}

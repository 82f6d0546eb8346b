/*
 * Checks that the string table, typed records and templates are read from asset bundles once
 * AssetsContentLoader is installed as the content loader. SetUp lists a settings bundle and a data
 * bundle that depends on it, resets the language services and then installs the loader. The tests
 * ask LL, LanguageSettings and ResourceManager for content by id and type, and Step() lets the
 * asynchronous requests finish. TearDown takes the loader out before the base fixture resets the
 * manager and ends the runtime.
 */
#include "BundleFixture.h"
#include "assets/AssetsContentLoader.h"
#include "foundation/services/LL.h"
#include "foundation/services/LanguageSettings.h"
#include "foundation/services/ResourceManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"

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
        // An option's id is also the file name of its table: with the source folder below, "en"
        // reads Maelon/Data/Language/en.json.
        AddBundle({"settings",
                   {{"Maelon/Data/Misc/LocalizationSettings.json",
                     R"({"defaultOption": "en", "options": [
                        {"id": "en", "enabled": true, "systemLanguage": 10, "title": "English", "isRightToLeftText": false},
                        {"id": "ar", "enabled": true, "systemLanguage": 1, "title": "Arabic", "isRightToLeftText": true}],
                        "sources": [{"projectPath": "Maelon/Data/Language"}]})"},
                    {"Maelon/Data/Language/en.json", R"({"hello": "Hello"})"},
                    {"Maelon/Data/Language/ar.json", R"({"hello": "مرحبا"})"}}});
        // The paths follow from type and id: X of type Monster is Maelon/Data/Monsters/X.json, and
        // bell of type MiscTemplate is Maelon/Templates/Misc/bell.json.
        AddBundle({"data",
                   {{"Maelon/Data/Monsters/X.json", R"({"id": "X", "hp": 7})"},
                    {"Maelon/Templates/Misc/monster.json", R"({"name": "monster", "children": [{"name": "Skin"}]})"},
                    {"Maelon/Templates/Misc/bell.json",
                     R"({"name": "bell", "components": [
                        {"type": "AudioSource", "fields": {"volume": 0.25, "loop": true}},
                        {"type": "CapsuleCollider", "fields": {"radius": 0.75, "height": 3, "center": {"x": 0, "y": 1.5, "z": 0}}}]})"}},
                   {"settings"}});
        // The language services are static and keep the chosen language and the loaded table
        // between tests, so both are dropped before the first lookup through the new loader.
        Kelvo::Localization::LanguageSettings::Reset();
        Kelvo::Localization::LL::Unload();
        AssetsContentLoader::Install();
        log.Clear();
    }
    void TearDown() override
    {
        // The loader is static as well and would outlive this fixture's manifests and runtime if
        // it stayed installed.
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

    // No language has been selected, so the default option "en" applies. Selecting "ar" below
    // makes the next Get() use the other table without an explicit Unload().
    EXPECT_EQ(LL::Get("hello"), "Hello");
    LanguageSettings::SetSelectedLanguage("ar");
    EXPECT_EQ(LL::Get("hello"), "مرحبا");
    EXPECT_TRUE(LanguageSettings::Option()->isRightToLeftText);

    auto monster = ResourceManager::Load<MonsterRecord>("X", ResourceType::Monster);
    ASSERT_TRUE(monster);
    EXPECT_EQ(monster->hp, 7);
    // Records are cached: a second load gives the same pointer, so a change made through it is
    // seen by each holder.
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
    // Even a record that is already cached is not delivered inside the call, so a caller can't
    // rely on it straight away.
    EXPECT_FALSE(async);
    Step(3);
    EXPECT_EQ(async, monster);
    EXPECT_TRUE(request->IsDone());
    ASSERT_NE(asyncCopy, nullptr);
    // Templates, unlike records, give a separate object for each instantiation.
    EXPECT_NE(asyncCopy, copy);
}

// A template written as data keeps the engine components it names, through the
// game's own template loading.
TEST_F(ContentThroughTheFacade, ATemplateKeepsItsEngineComponents)
{
    using Kelvo::ResourceManager;
    using Kelvo::ResourceType;

    Engine::Object* bell = ResourceManager::Instantiate("bell", ResourceType::MiscTemplate);
    ASSERT_NE(bell, nullptr);
    // The streamed part is evaluated just when the expectation fails, so [0] is not reached on an
    // empty list.
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Warning).empty()) << log.Texts(Engine::LogLevel::Warning)[0];
    auto* source = bell->GetComponent<Engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_FLOAT_EQ(source->Volume(), 0.25f);
    EXPECT_TRUE(source->Loop());
    auto* capsule = bell->GetComponent<Engine::CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_FLOAT_EQ(capsule->Radius(), 0.75f);
    EXPECT_FLOAT_EQ(capsule->Height(), 3.0f);
    EXPECT_FLOAT_EQ(capsule->Center().y, 1.5f);
    // Registering again at a second start-up changes nothing.
    Kelvo::Content::RegisterEngineComponents();
    Engine::Object* second = ResourceManager::Instantiate("bell", ResourceType::MiscTemplate);
    ASSERT_NE(second, nullptr);
    // A count of 1 shows that the repeated registration does not attach the component twice.
    EXPECT_EQ(second->GetComponents<Engine::AudioSource>().size(), 1u);
    EXPECT_NE(second->GetComponent<Engine::CapsuleCollider>(), nullptr);
}

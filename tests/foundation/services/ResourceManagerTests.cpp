/*
 * Tests loading of game content by kind and name: the kind gives a folder, the folder and name
 * give a path, and the installed content loader answers for that path. Record tests use a fake
 * loader with a fixed table, which shows the paths asked for and lets a test choose when
 * asynchronous loads finish. Template tests read a real JSON file from a content folder and step a
 * runtime to receive callbacks. The loader is installed globally, so the record fixture removes
 * its own afterwards. Interface references, which hold only components of a given interface, are
 * tested last.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/json/Serializer.h"
#include "foundation/services/MainThreadDispatcher.h"
#include "foundation/services/ResourceManager.h"
#include "foundation/services/ResourceTypeHelper.h"
#include "foundation/services/SerializedInterfaceRef.h"
#include "platform/Log.h"
#include "platform/engine/Runtime.h"
#include "foundation/services/LocalizationFixture.h"

namespace
{

using Kelvo::ResourceCategory;
using Kelvo::ResourceManager;
using Kelvo::ResourceType;
using Kelvo::ResourceTypeHelper;
using Kelvo::ResourceValue;

class MonsterRecord
{
  public:
    std::string id;
    int32_t hp = 0;
    // The field names double as the JSON keys, so renaming a field here also means changing the
    // JSON in FakeLoader.
    KELVO_RECORD(MonsterRecord, KELVO_FIELD(id), KELVO_FIELD(hp))
};

// Records what was asked of it and answers from a fixed table.
class FakeLoader final : public Kelvo::ContentLoader
{
  public:
    Items LoadItems(std::string_view name, bool withSubAssets) override
    {
        // The suffix makes the flag visible in the list, so a test can tell a plain load from one
        // with sub-assets.
        asked.push_back(std::string(name) + (withSubAssets ? "+subs" : ""));
        // Other names give an empty list, which callers of Load see as a null record.
        if (name != "Maelon/Data/Monsters/X")
            return {};
        // The same owner pointer is handed out on each load, and the tests rely on that: a
        // repeated load of X must give the very same record. The sub-asset has an owner of its own
        // and so becomes a separate record.
        Items items{{"Maelon/Data/Monsters/X.json", R"({"id": "X", "hp": 7})", owner}};
        if (withSubAssets)
            items.push_back({"Maelon/Data/Monsters/X.json#2", R"({"id": "X2", "hp": 8})", subOwner});
        return items;
    }
    RequestPtr LoadItemsAsync(std::string_view name, bool withSubAssets, ItemsCallback callback) override
    {
        // The name is copied into a string because the view may no longer be valid when Finish
        // runs. The lookup itself is also put off until then, so asked does not grow at the time
        // of the call.
        pending.push_back([this, n = std::string(name), withSubAssets, callback] { callback(LoadItems(n, withSubAssets)); });
        return std::make_shared<Kelvo::ContentRequest>();
    }
    void Finish()
    {
        // The list is moved out before it is run, so a callback that starts another load adds to a
        // fresh list and does not disturb this loop. Such a load waits for the next Finish.
        auto run = std::move(pending);
        for (auto& f : run)
            f();
    }
    std::vector<std::string> asked;
    std::vector<std::function<void()>> pending;
    // Only the identity of these two pointers matters; the numbers behind them are not read.
    std::shared_ptr<const void> owner = std::make_shared<int>(1);
    std::shared_ptr<const void> subOwner = std::make_shared<int>(2);
};

TEST(ResourceTypes, FoldersIndexesAndCategories)
{
    EXPECT_EQ(ResourceManager::Path(ResourceType::Language), "Maelon/Data/Language");
    EXPECT_EQ(ResourceManager::Path(ResourceType::MonsterSkin), "Maelon/Templates/MonsterSkins");
    EXPECT_EQ(ResourceManager::Path(ResourceType::MiscTextures), "Maelon/Textures/Misc");
    // The value 3 is a gap in the enumeration and has no folder.
    EXPECT_EQ(ResourceManager::Path(static_cast<ResourceType>(3)), "");
    EXPECT_EQ(ResourceManager::FullPath("X", ResourceType::Monster), "Maelon/Data/Monsters/X");

    // The 23 values have gaps, so an index is a position in this list and not the value: 300
    // stands last, at index 22. A new kind inserted in the middle shifts the indexes after it.
    const std::vector<int32_t> expected = {0,   1,   2,   4,   5,   9,   100, 101, 102, 103, 104, 105,
                                           106, 107, 108, 109, 110, 111, 150, 199, 200, 203, 300};
    std::vector<int32_t> values;
    for (ResourceType t : ResourceTypeHelper::values())
    {
        values.push_back(static_cast<int32_t>(t));
        EXPECT_FALSE(ResourceManager::Path(t).empty()) << Kelvo::ToText(t);
    }
    EXPECT_EQ(values, expected);
    EXPECT_EQ(ResourceTypeHelper::Index(ResourceType::Scenes), 22);
    EXPECT_EQ(ResourceTypeHelper::Value(22), ResourceType::Scenes);
    // 6 lies in the gap between 5 and 9, and a value that is not listed has index -1.
    EXPECT_EQ(ResourceTypeHelper::Index(static_cast<ResourceType>(6)), -1);
    // An index outside 0 to 22 does not fail but gives MonsterSkin, so a caller cannot recognise a
    // bad index from the result.
    EXPECT_EQ(ResourceTypeHelper::Value(-1), ResourceType::MonsterSkin);
    EXPECT_EQ(ResourceTypeHelper::Value(23), ResourceType::MonsterSkin);

    struct Case
    {
        int32_t value;
        ResourceCategory category;
    };
    // The category follows from the hundred a value lies in, whether or not the value is a listed
    // kind: 99 counts as Template and 250 as Textures, though neither is in the list.
    for (Case c : {Case{0, ResourceCategory::Template}, Case{99, ResourceCategory::Template},
                   Case{150, ResourceCategory::Data}, Case{250, ResourceCategory::Textures},
                   Case{399, ResourceCategory::Scenes}})
        EXPECT_EQ(ResourceTypeHelper::Category(static_cast<ResourceType>(c.value)), c.category) << c.value;
    Engine::LogCapture log;
    // Outside 0 to 399 the answer falls back to Textures, and the logged error is the sign that it
    // was a fallback.
    EXPECT_EQ(ResourceTypeHelper::Category(static_cast<ResourceType>(400)), ResourceCategory::Textures);
    EXPECT_EQ(ResourceTypeHelper::Category(static_cast<ResourceType>(-1)), ResourceCategory::Textures);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              (std::vector<std::string>{"ResourceCategory Unknown[400]", "ResourceCategory Unknown[-1]"}));
    EXPECT_FALSE(ResourceTypeHelper::TopDirectoryOnly(ResourceType::Monster));
}

TEST(ResourceValues, MapAsRecords)
{
    ResourceValue rv(ResourceType::Skill, true);
    rv.value = "fireball";
    const std::string text = Kelvo::JSON::Serializer::Serialize(rv)->ToString();
    auto copy = Kelvo::JSON::Deserializer::Deserialize<ResourceValue>(std::string_view(text));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->value, "fireball");
    EXPECT_EQ(copy->RType(), ResourceType::Skill);
    EXPECT_TRUE(copy->fixedType);
    // Fixes the stored form: the keys in this order and the kind as its number, 101 for Skill.
    // Renumbering the enumeration would change the meaning of saved data.
    EXPECT_EQ(Kelvo::JSON::Serializer::Serialize(rv)->ToString(), R"({"value":"fireball","type":101,"fixedType":true})");
}

class ResourceLoading : public ::testing::Test
{
  protected:
    void SetUp() override { Kelvo::ContentLoader::Install(fake); }
    // The loader is global, so it is removed to keep later tests from loading through this fake.
    void TearDown() override { Kelvo::ContentLoader::Install(nullptr); }
    std::shared_ptr<FakeLoader> fake = std::make_shared<FakeLoader>();
};

TEST_F(ResourceLoading, RecordsByKindAndName)
{
    auto monster = ResourceManager::Load<MonsterRecord>("X", ResourceType::Monster);
    ASSERT_NE(monster, nullptr);
    EXPECT_EQ(monster->hp, 7);
    EXPECT_EQ(fake->asked, std::vector<std::string>{"Maelon/Data/Monsters/X"});
    ResourceValue rv(ResourceType::Monster);
    rv.value = "X";
    // Compares pointers, not contents: both loads were answered with the same owner, so no second
    // record is made.
    EXPECT_EQ(rv.Load<MonsterRecord>(), monster) << "the same loaded object gives the same record";
    EXPECT_EQ(ResourceManager::Load<MonsterRecord>("Y", ResourceType::Monster), nullptr);

    auto all = ResourceManager::LoadWithSubAssets<MonsterRecord>(rv);
    ASSERT_EQ(all.size(), 2u);
    // The main record comes first and is the one loaded earlier, so loads with and without
    // sub-assets share their records.
    EXPECT_EQ(all[0], monster);
    EXPECT_EQ(all[1]->id, "X2");

    std::shared_ptr<MonsterRecord> async;
    bool called = false;
    auto request = ResourceManager::LoadAsync<MonsterRecord>("X", ResourceType::Monster,
                                                             [&](std::shared_ptr<MonsterRecord> r) {
                                                                 called = true;
                                                                 async = r;
                                                             });
    ASSERT_NE(request, nullptr);
    // The fake has only queued the load, so the callback cannot run before Finish.
    EXPECT_FALSE(called) << "never inside the call";
    fake->Finish();
    EXPECT_EQ(async, monster);

    std::vector<std::shared_ptr<MonsterRecord>> asyncAll;
    ResourceManager::LoadWithSubAssetsAsync<MonsterRecord>(
        rv, [&](std::vector<std::shared_ptr<MonsterRecord>> r) { asyncAll = std::move(r); });
    fake->Finish();
    EXPECT_EQ(asyncAll.size(), 2u);
}

TEST_F(ResourceLoading, WithoutALoaderNothingLoads)
{
    Kelvo::ContentLoader::Install(nullptr);
    Engine::LogCapture log;
    EXPECT_EQ(ResourceManager::Load<MonsterRecord>("X", ResourceType::Monster), nullptr);
    // The message carries the full path, built from kind and name before the loader is looked for.
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "ContentLoader: no content loader is installed to load [Maelon/Data/Monsters/X]"));
}

class Marker
{
  public:
    // The virtual destructor makes the class polymorphic, so an object's real type can be examined
    // at run time. Marker has no tie to Engine::Component.
    virtual ~Marker() = default;
};
class Health : public Engine::Component, public Marker
{
  public:
    // Declaring the copy constructor suppresses the implicit default one, so it has to be asked
    // for explicitly.
    Health() = default;
    Health(const Health&) = default;
};
// The counterpart to Health: a component that is not a Marker, used to show that a reference
// refuses it.
class Plain : public Engine::Component
{
};

// Templates through a content folder: synchronous and asynchronous loads and
// copies, by kind and name.
class TemplateLoading : public RavikTest::LocalizationFixture
{
  protected:
    void SetUp() override
    {
        // The base set-up goes first, as Write below depends on the fixture's content folder. The
        // path matches what MiscTemplate and the name "monster" resolve to.
        LocalizationFixture::SetUp();
        Kelvo::MainThreadDispatcher::Initialize();
        runtime.Start();
        Write("Maelon/Templates/Misc/monster.json",
              R"({"name": "monster", "children": [{"name": "Skin"}]})");
    }
    void TearDown() override
    {
        Kelvo::MainThreadDispatcher::DiscardWaiting();
        LocalizationFixture::TearDown();
    }
    Engine::Runtime runtime;
};

TEST_F(TemplateLoading, LoadAndInstantiateByKindAndName)
{
    Engine::Object* t = ResourceManager::Load<Engine::Object>("monster", ResourceType::MiscTemplate);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->IsTemplate());
    // Repeated loads give the template itself, one shared object; Instantiate is what makes
    // separate copies.
    EXPECT_EQ(ResourceManager::Load<Engine::Object>("monster", ResourceType::MiscTemplate), t);

    Engine::Object* copy = ResourceManager::Instantiate("monster", ResourceType::MiscTemplate);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->IsTemplate());
    EXPECT_NE(copy->Find("Skin"), nullptr);

    Engine::LogCapture log;
    EXPECT_EQ(ResourceManager::Instantiate("ghost", ResourceType::MiscTemplate), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "ResourceManager.Instantiate(Maelon/Templates/Misc/ghost) template NOT found!"));

    Engine::Object* asyncCopy = nullptr;
    int calls = 0;
    auto request = ResourceManager::InstantiateAsync("monster", ResourceType::MiscTemplate,
                                                     std::function<void(Engine::Object*)>([&](Engine::Object* o) {
                                                         ++calls;
                                                         asyncCopy = o;
                                                     }));
    ASSERT_NE(request, nullptr);
    // The request exists but is unfinished, and the callback waits for the next frame even though
    // the template was loaded before.
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(calls, 0);
    runtime.Step(0.016);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(request->IsDone());
    ASSERT_NE(asyncCopy, nullptr);
    // The asynchronous call makes a further copy and does not hand back the earlier one.
    EXPECT_NE(asyncCopy, copy);
    EXPECT_FALSE(asyncCopy->IsTemplate());

    Engine::Object* loaded = nullptr;
    ResourceManager::LoadAsync<Engine::Object>("monster", ResourceType::MiscTemplate,
                                               [&](Engine::Object* o) { loaded = o; });
    runtime.Step(0.016);
    EXPECT_EQ(loaded, t);

    // A name the folder does not hold: no request, and the callback still
    // runs once, with nothing, on a later frame; so it does without a loader.
    Engine::Object* ghost = copy;
    EXPECT_EQ(ResourceManager::InstantiateAsync("ghost", ResourceType::MiscTemplate,
                                                std::function<void(Engine::Object*)>([&](Engine::Object* o) {
                                                    ++calls;
                                                    ghost = o;
                                                })),
              nullptr);
    EXPECT_EQ(calls, 1) << "never inside the call";
    runtime.Step(0.016);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(ghost, nullptr);
    Kelvo::ContentLoader::Install(nullptr);
    std::shared_ptr<MonsterRecord> none = std::make_shared<MonsterRecord>();
    EXPECT_EQ(ResourceManager::LoadAsync<MonsterRecord>("X", ResourceType::Monster,
                                                        [&](std::shared_ptr<MonsterRecord> r) {
                                                            ++calls;
                                                            none = r;
                                                        }),
              nullptr);
    runtime.Step(0.016);
    // The second step would expose a callback that ran twice: the count must go from 2 to 3 and no
    // further.
    runtime.Step(0.016);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(none, nullptr);
}

TEST(SerializedInterfaceRefs, HoldOnlyObjectsOfTheInterface)
{
    Engine::Runtime runtime;
    runtime.Start();
    Engine::Object* object = runtime.CreateObject("Holder");
    auto* health = object->AddComponent<Health>();
    auto* plain = object->AddComponent<Plain>();

    Kelvo::SerializedInterfaceRefOf<Marker> ref;
    EXPECT_EQ(ref.GetInterfaceType(), typeid(Marker));
    ref.SetInstance(health);
    // Health has two bases, so its Marker part may lie at a different address; the cast lets both
    // sides refer to the same part.
    EXPECT_EQ(ref.Instance(), static_cast<Marker*>(health));
    ref.SetInstance(plain);
    // Refusing an object of the wrong type keeps the earlier one. A null argument, by contrast,
    // clears the reference, as the next lines show.
    EXPECT_EQ(ref.Script(), static_cast<Engine::Trackable*>(health)) << "not a Marker: ignored";
    ref.SetInstance(nullptr);
    EXPECT_EQ(ref.Script(), nullptr);
    EXPECT_EQ(ref.Instance(), nullptr);

    ref.SetInstance(health);
    runtime.Destroy(object);
    // The step completes the destruction. The reference was not told to let go, yet it must read
    // as null instead of giving a dangling pointer.
    runtime.Step(0.016);
    EXPECT_EQ(ref.Instance(), nullptr) << "a destroyed object reads as empty";
}

} // namespace

// The battle asset prewarm: the walk through the level and the deck that puts
// one instance of every template into its battle pool before the battle.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/flow/prewarm/BattleAssetsPrewarm.h"
#include "battle/pools/ObjectPoolMonsterSkin.h"
#include "battle/pools/ObjectPoolSkillCastProjectile.h"
#include "battle/pools/ObjectPoolSkillEffectProjectile.h"
#include "battle/pools/ObjectPoolSkillTargetingProjectile.h"
#include "battle/pools/ShotFollowUps.h"
#include "battle/support/TemplateLoader.h"
#include "config/levels/LevelMutation.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

namespace
{

using Ravik::Battle::BattleAssetsPrewarm;
using Names = std::vector<std::string>;

// Only the two fields given here are set; the rest keep their defaults, so callers fill in type,
// target or summon afterwards when the walk should read them.
Data::Effect Visual(const std::string& rocket, bool used = true)
{
    Data::Effect effect;
    effect.rocket = rocket;
    effect.used = used;
    return effect;
}

// Everything the walk can load is a short JSON text installed in SetUp, and records held by
// reference come from a guid map. Names that must stay unpooled ("skin_unused", "cast_unused",
// "fx_off") have working templates too, so a walk that wrongly reached one would add it to the
// created names the tests compare.
struct BattleAssetsPrewarmWalk : ::testing::Test
{
    Engine::Runtime runtime;
    Engine::LogCapture log;
    std::shared_ptr<BattleTest::TemplateLoader> loader;
    // What the resolver set in SetUp answers from: a reference whose guid is absent here resolves
    // to null.
    std::map<std::string, std::shared_ptr<Data::Asset>> byGuid;

    void SetUp() override
    {
        std::map<std::string, std::string> texts;
        // Writes one template per name, each with a single component of the type given for that
        // folder.
        auto add = [&](const char* folder, const char* component, const Names& names)
        {
            for (const std::string& name : names)
                texts[std::string("Maelon/Templates/") + folder + "/" + name] =
                    std::string(R"({"components":[{"type":")") + component + R"("}]})";
        };
        add("MonsterSkins", "BattleUnitSkin3D", {"skin_goblin", "skin_imp", "skin_unused"});
        add("Projectiles_SkillTargeting", "SkillTargetingProjectile", {"aim"});
        add("Projectiles_SkillCast", "SkillCastProjectile", {"cast", "cast_echo", "cast_unused", "bolt", "spark"});
        add("Projectiles_Effect", "EffectProjectile",
            {"fx_stats", "fx_item", "fx_item_cond", "fx_echo", "fx_summon", "fx_off", "fx_ward", "fx_burn"});
        // A skill that casts itself, and a monster whose passive skill summons its own kind.
        texts["Maelon/Data/Skills/echo"] =
            R"({"id":"echo","rocketType":4,"rocketCastEffect":"cast_echo","effects":[{"type":9,"skillID":"echo","rocket":"fx_echo"}]})";
        // The imp's passive skill is a reference by guid, answered by the map below. That skill
        // summons "imp" by name again, so the records form a ring: imp, summoning, imp.
        texts["Maelon/Data/Monsters/imp"] =
            R"({"id":"imp","skinTemplate":"skin_imp","skillsPassive":[{"guid":"summoning","localId":1,"isMainAsset":true}]})";
        // A bolt's follow-up.
        texts["Maelon/Data/Skills/sparks"] =
            R"({"id":"sparks","rocketType":4,"rocketCastEffect":"spark","rocketLifeSpan":1.2})";
        loader = BattleTest::TemplateLoader::Install(std::move(texts));
        auto summoning = std::make_shared<Data::Skill>();
        summoning->id = "summoning";
        Data::Effect summon = Visual("fx_summon");
        summon.type = Data::EffectType::Summon;
        summon.summonID = "imp";
        summoning->effects = {summon};
        byGuid["summoning"] = summoning;
        // The resolver is global and captures this fixture, so TearDown has to replace it before
        // the fixture is destroyed.
        Data::RecordRefs::SetResolver([this](const Kelvo::AssetSystem::AssetRef& ref) -> std::shared_ptr<Data::Asset>
                                      {
                                          auto it = byGuid.find(ref.guid);
                                          return it == byGuid.end() ? nullptr : it->second;
                                      });
        runtime.Start();
    }
    void TearDown() override
    {
        Data::RecordRefs::SetResolver({});
        Kelvo::ContentLoader::Install(nullptr);
    }

    // A level: an unused mutation, one of an unknown kind, a stats and an
    // effect-based one; a wave whose used set brings a goblin casting the echo
    // skill and whose unused set brings a monster never prewarmed.
    static std::shared_ptr<Data::Level> Level()
    {
        auto level = std::make_shared<Data::Level>();
        // A plain base-class mutation has no kind the prewarm handles. Its object name turns up in
        // the expected error as "odd (LevelMutation)".
        auto unknown = std::make_shared<Ravik::LevelMutation>();
        unknown->SetObjectName("odd");
        auto stats = std::make_shared<Ravik::LevelMutationStats>();
        // One used and one unused row side by side: the row's own flag has to be respected inside
        // a mutation that is itself used.
        stats->effects = {Visual("fx_stats"), Visual("fx_off", false)};
        auto based = std::make_shared<Ravik::LevelMutationEffectBased>();
        Ravik::LevelMutationEffectBased::Item item;
        item.effect = Visual("fx_item");
        item.effectsConditional = {Visual("fx_item_cond")};
        based->items = {item};
        // Here the row is used but the mutation's entry below is not, so "fx_off" stays out only
        // if the entry's flag is checked as well.
        auto off = std::make_shared<Ravik::LevelMutationStats>();
        off->effects = {Visual("fx_off")};
        // The unused and the unknown mutation come before the two good ones, so the walk has to
        // carry on past both to reach "fx_stats" and "fx_item".
        for (auto [mutation, used] : std::vector<std::pair<std::shared_ptr<Ravik::LevelMutation>, bool>>{
                 {off, false}, {unknown, true}, {stats, true}, {based, true}})
        {
            Data::Level::Mutation entry;
            entry.mutation = Data::RecordRef<Ravik::LevelMutation>(mutation);
            entry.used = used;
            level->mutations.push_back(entry);
        }
        auto goblin = std::make_shared<Data::Monster>();
        goblin->skinTemplate = "skin_goblin";
        auto strike = std::make_shared<Data::Skill>();
        strike->rocketTargetingEffect = "aim";
        strike->rocketType = Data::RocketType::OnPoint;
        strike->rocketCastEffect = "cast";
        // This effect names its skill by id, not by reference, and sits among the conditional
        // effects. "cast_echo" and "fx_echo" can therefore be reached only by following
        // conditional effects and loading the "echo" record.
        Data::Effect echo;
        echo.type = Data::EffectType::Skill;
        echo.skillID = "echo";
        strike->conditionEffects = {echo};
        goblin->skillsActive.list.emplace_back(Data::SkillSlot::Main, strike);
        // A template named by a skill without a rocket type is never launched.
        auto idle = std::make_shared<Data::Skill>();
        idle->rocketCastEffect = "cast_idle";
        goblin->skillsPassive.emplace_back(idle);
        auto unused = std::make_shared<Data::Monster>();
        unused->skinTemplate = "skin_unused";
        Data::Level::WaveTemplate wave;
        for (auto [monster, used] :
             std::vector<std::pair<std::shared_ptr<Data::Monster>, bool>>{{unused, false}, {goblin, true}})
        {
            Data::Level::MonsterSet set;
            set.monster = Data::RecordRef<Data::Monster>(monster);
            set.used = used;
            wave.monsters.push_back(set);
        }
        level->waveTemplates = {wave};
        return level;
    }
    std::shared_ptr<Data::SkillSet> Deck()
    {
        auto deck = std::make_shared<Data::SkillSet>();
        auto call = std::make_shared<Data::Skill>();
        // The first row has an empty template name and becomes a summon below: it must pool
        // nothing for itself and still lead on to the imp. The second is an unused row.
        call->effects = {Visual(""), Visual("fx_off", false)};
        call->effects[0].type = Data::EffectType::Summon;
        call->effects[0].summonID = "imp";
        auto off = std::make_shared<Data::Skill>();
        off->rocketCastEffect = "cast_unused";
        // The used item has to stay last: the test for unused rows removes the last item to be
        // left with a deck that has only the unused one.
        for (auto [skill, used] :
             std::vector<std::pair<std::shared_ptr<Data::Skill>, bool>>{{off, false}, {call, true}})
        {
            Data::SkillSet::Item item;
            item.skill = Data::RecordRef<Data::Skill>(skill);
            item.used = used;
            deck->items.push_back(item);
        }
        return deck;
    }
    // Asks through Existing(), which gives null when there is no pool yet, so looking at a pool
    // does not create it.
    template <class Pool> static Names Made() { return Pool::Existing() ? Pool::Existing()->CreatedNames() : Names{}; }
    // How often each template was loaded (records are looked up by name at each summon or skill effect).
    std::map<std::string, int> TemplateLoads() const
    {
        std::map<std::string, int> templates;
        for (const auto& [path, count] : loader->loads)
            if (path.starts_with("Maelon/Templates/")) templates[path] = count;
        return templates;
    }
    // The pool's stored copies in the order they were made.
    template <class Pool> static Names Stored()
    {
        // Relies on stored copies being children of the pool's object and carrying their
        // template's path as name.
        Names names;
        if (Engine::Object* pool = Pool::Existing() ? Pool::Existing()->GetObject() : nullptr)
            for (int i = 0; i < pool->ChildCount(); ++i)
            {
                // "Maelon/Templates/Projectiles_Effect/fx_item.json" → "fx_item".
                const std::string& path = pool->Child(i)->Name();
                // For the path above the last slash is at 35, so start is 36; the dot is at 43,
                // which leaves 7 characters, "fx_item". Without a slash, npos + 1 wraps to 0 and
                // the name is taken from its beginning.
                const size_t start = path.rfind('/') + 1;
                names.push_back(path.substr(start, path.rfind('.') - start));
            }
        return names;
    }
};

TEST_F(BattleAssetsPrewarmWalk, TheWalkReachesEveryUsedTemplateInContentOrderAndEndsOnSelfReference)
{
    auto level = Level();
    auto deck = Deck();
    // The level goes before the deck, and the expected order of the effect templates below depends
    // on that.
    BattleAssetsPrewarm::PrewarmLevel(level.get());
    // The unknown mutation is reported once, and it is the only error of the whole walk; the count
    // is checked again after the deck.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              Names{Engine::Format(BattleAssetsPrewarm::UnimplementedMutationText, "odd (LevelMutation)")});
    BattleAssetsPrewarm::PrewarmSkillSet(deck.get());

    // The goblin's skin comes from the level's used monster set. The imp's comes only through the
    // deck's summon, as no wave names an imp.
    EXPECT_EQ(Made<BattleCore::ObjectPoolMonsterSkin>(), (Names{"skin_goblin", "skin_imp"}));
    EXPECT_EQ(Made<BattleCore::ObjectPoolSkillTargetingProjectile>(), Names{"aim"});
    // "cast" is the goblin's own strike and "cast_echo" the skill it leads to; "cast_idle" and
    // "cast_unused" must both be missing.
    EXPECT_EQ(Made<BattleCore::ObjectPoolSkillCastProjectile>(), (Names{"cast", "cast_echo"}));
    // Mutations first, then the monsters' skills, then the deck's summon.
    EXPECT_EQ(Stored<BattleCore::ObjectPoolSkillEffectProjectile>(),
              (Names{"fx_stats", "fx_item", "fx_item_cond", "fx_echo", "fx_summon"}));
    // One copy each, although echo casts itself and the imp summons its own kind: coming round to
    // the same record again must not pool a second copy.
    for (const std::string& name : Made<BattleCore::ObjectPoolSkillEffectProjectile>())
        EXPECT_EQ(BattleCore::ObjectPoolSkillEffectProjectile::Existing()->StoredCount(name), 1) << name;
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error).size(), 1u) << "empty names are skipped";

    // Everything pooled already: a second walk makes nothing.
    const std::map<std::string, int> loads = TemplateLoads();
    // Root objects are counted as well, so that a copy or a pool left loose in the scene would
    // show even if no template had been loaded again.
    const int children = runtime.SceneAt(0)->RootCount();
    BattleAssetsPrewarm::PrewarmLevel(level.get());
    BattleAssetsPrewarm::PrewarmSkillSet(deck.get());
    EXPECT_EQ(TemplateLoads(), loads);
    EXPECT_EQ(runtime.SceneAt(0)->RootCount(), children);
    EXPECT_EQ(Stored<BattleCore::ObjectPoolSkillEffectProjectile>().size(), 5u);
}

TEST_F(BattleAssetsPrewarmWalk, NothingIsWalkedForMissingRecordsOrUnusedRows)
{
    // Each entry point has to accept null by itself.
    BattleAssetsPrewarm::PrewarmLevel(nullptr);
    BattleAssetsPrewarm::PrewarmSkillSet(nullptr);
    BattleAssetsPrewarm::PrewarmMonster(nullptr);
    BattleAssetsPrewarm::PrewarmSkill(nullptr);
    BattleAssetsPrewarm::PrewarmSkillEffect(nullptr);
    Data::Effect off = Visual("fx_off", false);
    BattleAssetsPrewarm::PrewarmSkillEffect(&off);
    // No mutations, and a deck whose only item is not used.
    auto level = std::make_shared<Data::Level>();
    // This level has no wave templates either, so both of the walk's branches are empty.
    BattleAssetsPrewarm::PrewarmLevel(level.get());
    auto deck = Deck();
    // Takes away the used summoning skill and leaves the item that is not used.
    deck->items.pop_back();
    BattleAssetsPrewarm::PrewarmSkillSet(deck.get());
    // Stricter than finding no template: not even a skill or monster record may have been looked
    // up.
    EXPECT_TRUE(loader->loads.empty());
    // Pools come into being on first use, so a null here means that nothing asked for one, not
    // merely that the pool is empty.
    EXPECT_EQ(BattleCore::ObjectPoolSkillEffectProjectile::Existing(), nullptr);
    EXPECT_EQ(BattleCore::ObjectPoolSkillCastProjectile::Existing(), nullptr);
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
}

// The expected counts follow floor(seconds / cycle) + 1. At 2.5 s and a cycle of 0.5 s that is 5 +
// 1 = 6, since the shot launched just as the first one ends still counts; at 2.4 s it is 4 + 1 =
// 5. A shot of no duration still needs one copy, and a cycle of zero or less means nothing is
// fired, so 0.
TEST(BattleAssetsPrewarmSizing, ShotsOutCountEveryLaunchWithinOneShotsTime)
{
    struct Case
    {
        float seconds, cycle;
        int32_t out;
    };
    for (const Case& c : std::vector<Case>{
             {0.4f, 0.5f, 1}, {2.5f, 0.5f, 6}, {2.4f, 0.5f, 5}, {0, 1, 1}, {3, 0, 0}, {3, -1, 0}})
        EXPECT_EQ(BattleAssetsPrewarm::ShotsOut(c.seconds, c.cycle), c.out) << c.seconds << " / " << c.cycle;
}

TEST_F(BattleAssetsPrewarmWalk, TheCountedWarmUpKeepsEnoughShotsAndVisualsForEverythingOutAtOnce)
{
    // Bolts fly their cast range of 4 and once across a 6 x 8 field at 5 per
    // second (2.8 s), fired every 0.5 s: six of one tower's out at once. Each
    // launch releases three sparks within 1 s at attack speed 1 (0.5 s at
    // 2), each out 1.2 s: four launches' worth.
    constexpr const char* Volley = "TestVolley";
    // Ties the registration to the test's scope. Registrations are static and would outlast the
    // test, and the destructor also runs when an ASSERT returns early.
    struct Registered
    {
        Registered()
        {
            BattleCore::ShotFollowUps::Register(Volley,
                                                [](const Kelvo::JSON::JSONClass*, const BattleCore::SkillCastProjectile*)
                                                { return BattleCore::ShotFollowUps::Release{"sparks", 3, 1}; });
        }
        ~Registered() { BattleCore::ShotFollowUps::Unregister(Volley); }
    } registered;
    auto bolt = std::make_shared<Data::Skill>();
    bolt->rocketType = Data::RocketType::OnPoint;
    bolt->rocketCastEffect = "bolt";
    // The cast effect type is the key under which the release above is registered; without it the
    // prewarm would have no reason to pool any "spark".
    bolt->rocketCastEffectType = Volley;
    // The flight is the cast range 4 plus the field's diagonal, sqrt(36 + 64) = 10, so 14 / 5 =
    // 2.8 s. With a shot every 0.5 s that makes floor(5.6) + 1 = 6 out at once.
    bolt->castRange = 4;
    bolt->rocketMoveSpeed = 5;
    Data::Effect burn = Visual("fx_burn");
    // A hostile visual may sit on any unit in the battle, so its need is bounded by the number of
    // units and not by the number of shots.
    burn.target = Data::SkillTarget::Hostile;
    bolt->effects = {burn};
    // A monster that wards itself, rolled in two waves.
    auto ward = std::make_shared<Data::Skill>();
    Data::Effect self = Visual("fx_ward");
    // A visual on the caster itself is needed once per monster carrying the skill, however many
    // other units there are.
    self.target = Data::SkillTarget::Self;
    ward->effects = {self};
    auto goblin = std::make_shared<Data::Monster>();
    goblin->skillsPassive.emplace_back(ward);
    auto imp = std::make_shared<Data::Monster>();

    BattleAssetsPrewarm::Counted battle;
    // Two towers that fire, one whose cycle of 0 means it never does, and one without a skill,
    // which has to be passed over. The last number is the attack speed: at 2 the release takes 0.5
    // s, so sparks are about for 0.5 + 1.2 = 1.7 s, and floor(1.7 / 0.5) + 1 = 4 launches overlap.
    battle.towers = {{bolt.get(), 0.5f, 2}, {bolt.get(), 0.5f, 2}, {bolt.get(), 0, 2}, {nullptr, 1, 1}};
    // The goblin is listed twice on purpose: its counts must add up to 3 + 2 = 5 wards. With the 5
    // imps and the 3 others there are 13 units in all.
    battle.rolled = {{goblin.get(), 3}, {imp.get(), 5}, {goblin.get(), 2}};
    battle.others = 3;
    battle.field = Engine::Bounds::FromCenterSize({}, {6, 2, 8});
    // Already pooled beyond what is asked: kept as it is.
    BattleCore::ObjectPoolSkillEffectProjectile::Instance()->Preload("fx_burn", 20);
    BattleAssetsPrewarm::PrewarmCounted(battle);

    auto* shots = BattleCore::ObjectPoolSkillCastProjectile::Existing();
    ASSERT_NE(shots, nullptr);
    // Two firing towers; one without a cooldown adds nothing.
    EXPECT_EQ(shots->StoredCount("bolt"), 2 * 6);
    // Two firing towers, four overlapping launches each, three sparks per launch: 24.
    EXPECT_EQ(shots->StoredCount("spark"), 2 * 4 * 3);
    auto* visuals = BattleCore::ObjectPoolSkillEffectProjectile::Existing();
    EXPECT_EQ(visuals->StoredCount("fx_ward"), 5) << "one on each goblin";
    EXPECT_EQ(visuals->StoredCount("fx_burn"), 20) << "at most every unit (13), already more";
    // The same numbers as the stored ones, 61 together, so no further copy was made beyond those
    // waiting in the pools.
    EXPECT_EQ(shots->CreatedCount() + visuals->CreatedCount(), 12 + 24 + 5 + 20);

    // The same battle again: everything is there already.
    BattleAssetsPrewarm::PrewarmCounted(battle);
    // The counts asked for are totals to reach, not amounts to add; adding would give another 12
    // bolts here.
    EXPECT_EQ(shots->CreatedCount() + visuals->CreatedCount(), 12 + 24 + 5 + 20);
}

} // namespace

// The sample quests' setups prewarm their level, deck, player and towers: no
// pool makes a first copy of any template once the level has started.
#include "battle/flow/level/LevelWaveController.h"
#include "battle/pools/ObjectPoolBattleUnit.h"
#include "battle/pools/ObjectPoolMonsterSpawnEffect.h"
#include "battle/flow/prewarm/ResourceToGPULoader.h"
#include "battle_flow/support/FlowFixture.h"

namespace
{

// Runs real sample quests through the flow and compares what the pools have made at the level's
// start with what they have made later on.
struct BattleAssetsPrewarmInBattle : FlowTest::FlowFixture
{
    // Per pool, the templates it made copies of and how many copies in all.
    using Made = std::map<std::string, std::pair<Names, int64_t>>;
    // A pool that does not exist is recorded as empty with a count of 0, so taking the snapshot
    // creates nothing, and a pool first made during play shows up as a difference.
    template <class Pool> static void Add(Made& made, const char* pool)
    {
        made[pool] = Pool::Existing() ? std::pair(Pool::Existing()->CreatedNames(), Pool::Existing()->CreatedCount())
                                      : std::pair(Names{}, int64_t(0));
    }
    static Made AllMade()
    {
        Made made;
        Add<BattleCore::ObjectPoolBattleUnit>(made, "units");
        Add<BattleCore::ObjectPoolMonsterSkin>(made, "skins");
        Add<BattleCore::ObjectPoolSkillTargetingProjectile>(made, "targeting");
        Add<BattleCore::ObjectPoolSkillCastProjectile>(made, "cast");
        Add<BattleCore::ObjectPoolSkillEffectProjectile>(made, "effects");
        Add<BattleCore::ObjectPoolMonsterSpawnEffect>(made, "spawn visuals");
        return made;
    }
};

// Neither a first copy nor a further one: the counts cover the shots, follow-ups
// and visuals out at once.
TEST_F(BattleAssetsPrewarmInBattle, NoPoolMakesAnyObjectAfterTheLevelStarts)
{
    for (const auto& [quest, seconds] : std::vector<std::pair<std::string, double>>{{"C01D01L01", 90}, {"C01D02L03", 60}})
    {
        // Seeded anew for each quest, so the rolls of the second do not depend on how many numbers
        // the first one drew.
        Engine::Random::InitState(1);
        play->QuestStart(*Quest(quest));
        ASSERT_TRUE(FrameUntil([] { return Battle() != nullptr; })) << quest;
        Made atStart;
        // The snapshot is taken inside the start event, so a copy made later in that same frame
        // already counts as too late. The listener writes to a local and is therefore removed
        // again once the level has started.
        const auto snapshot = Battle()->onLevelStart.Add([&] { atStart = AllMade(); });
        ASSERT_TRUE(FrameUntil(Started)) << quest;
        Battle()->onLevelStart.Remove(snapshot);
        // The deck's cards and the towers' shots are among them before any is cast.
        for (const auto& item : Battle()->skillSet->items)
        {
            // A skill without a rocket type launches nothing, so no cast template is expected for
            // it.
            if (item.used && item.skill->rocketType != Data::RocketType::None)
            {
                // The comparison at the end only notices copies made late. A card that is never
                // played during the run would slip through it, so its template is looked for here
                // directly.
                EXPECT_TRUE(std::ranges::count(atStart["cast"].first, item.skill->rocketCastEffect))
                    << item.skill->rocketCastEffect;
            }
        }
        // Had the start event never fired, the snapshot would be an empty map; this tells that
        // case apart.
        EXPECT_FALSE(atStart["skins"].first.empty());
        Ravik::Battle::LevelWaveController* waves = Battle()->Waves();
        // Up to the first quest's victory and past it, or through the second's first minute.
        for (int frame = 0; frame < seconds * 60 && !Battle()->completed; ++frame)
            runtime->Step(1.0 / 60);
        // Without a single spawned monster the equality below would prove nothing.
        EXPECT_GT(waves->Spawned(), 0) << quest;
        // Compares the names and the total copies per pool: a new template changes the first, one
        // more copy of a known template only the second.
        EXPECT_EQ(AllMade(), atStart) << quest;
        Quit();
    }
}

TEST_F(BattleAssetsPrewarmInBattle, TheSetupWarmsUpTheGraphicsBeforeTheStartAndTheLoaderOutlivesTheBattleScene)
{
    // Counts the "find" lines in the log, which is not cleared during this test, so the number
    // grows by one with each warm-up.
    auto warmUps = [this]
    {
        return std::ranges::count_if(log.Texts(Engine::LogLevel::Message), [](const std::string& line)
                                     { return line.starts_with("ResourceToGPULoader.PushAllLoadedObjects() find."); });
    };
    Engine::Random::InitState(1);
    play->QuestStart(*Quest("C01D01L01"));
    ASSERT_TRUE(FrameUntil([] { return Battle() != nullptr; }));
    // Starts at -1 so that an event that never fires differs from a start without any warm-up,
    // which would give 0.
    long atStart = -1;
    const auto snapshot = Battle()->onLevelStart.Add([&] { atStart = warmUps(); });
    ASSERT_TRUE(FrameUntil(Started));
    Battle()->onLevelStart.Remove(snapshot);
    EXPECT_EQ(atStart, 1);
    // Held by handle and not by plain pointer, because the check after Quit asks whether the
    // object still exists.
    Engine::Handle<ResourceToGPULoader> loader(ResourceToGPULoader::Instance());
    ASSERT_TRUE(loader);
    const int64_t renders = loader->camera->RenderCount();
    EXPECT_GT(renders, 0) << "the sample's materials are drawn";
    Quit();

    ASSERT_TRUE(loader) << "the battle scene's unload keeps it";
    Enter("C01D01L01");
    // The second battle reuses the same loader and renders with it again, so the warm-up runs per
    // battle while the loader is made once.
    EXPECT_EQ(ResourceToGPULoader::Instance(), loader.Get());
    EXPECT_EQ(warmUps(), 2);
    EXPECT_GT(loader->camera->RenderCount(), renders);
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
    Quit();
}

} // namespace

// The graphics warm-up: every material and mesh in memory drawn in batches by
// the persistent loader's hidden camera.
#include <regex>
#include <set>

#include "battle/flow/decoration/DecorationComponents.h"
#include "battle/flow/prewarm/ResourceToGPULoader.h"
#include "foundation/content/BuiltinResourceFolder.h"
#include "foundation/content/EngineComponents.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "support/TestSupport.h"

namespace
{

// What one warm-up object shows at a render.
struct Shown
{
    bool enabled;
    std::string material, mesh;
    // Lets the tests compare whole items, and the stream operator below lets a failed comparison
    // print as text such as "on m3/x3".
    bool operator==(const Shown&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Shown& s)
{
    return out << (s.enabled ? "on " : "off ") << s.material << "/" << s.mesh;
}
using Batch = std::vector<Shown>;

// Each camera render is recorded as one batch holding the state of all the loader's items at that
// moment. The record has to be taken during the render, because the loader puts its items back to
// the defaults afterwards.
struct BattleAssetsPrewarmGraphics : ::testing::Test
{
    Engine::Runtime runtime;
    Engine::LogCapture log;
    std::vector<Batch> batches;
    Engine::ListenerId listening = 0;

    void SetUp() override
    {
        // Starts from an empty registry, so that only the folder installed below supplies the
        // loader's template.
        Engine::BuiltinResources::Clear();
        Kelvo::Content::RegisterEngineComponents();
        Ravik::Battle::RegisterDecorationComponents();
        Kelvo::Content::BuiltinResourceFolder::Install(RavikTest::SourceDir() / "content" /
                                                       Kelvo::Content::BuiltinResourceFolder::FolderName);
        runtime.Start();
        listening = Engine::Camera::Rendered().Add(
            [this](const Engine::Camera&)
            {
                Batch batch;
                for (const auto& item : ResourceToGPULoader::Instance()->renderItems)
                    batch.push_back({item.renderer->Enabled(), item.renderer->SharedMaterial()->name,
                                     item.filter->SharedMesh()->name});
                batches.push_back(batch);
            });
    }
    void TearDown() override
    {
        // The render event is static and the listener captures this fixture, so it must not
        // outlive the test.
        Engine::Camera::Rendered().Remove(listening);
        Engine::BuiltinResources::Clear();
    }
    template <class T> static std::vector<std::shared_ptr<T>> Named(const std::string& prefix, int count)
    {
        std::vector<std::shared_ptr<T>> made;
        for (int i = 0; i < count; ++i)
            made.push_back(std::make_shared<T>(prefix + std::to_string(i)));
        return made;
    }
};

TEST_F(BattleAssetsPrewarmGraphics, TwentyMaterialsAndFiveMeshesRenderInThreeBatchesOfEight)
{
    ResourceToGPULoader* loader = ResourceToGPULoader::Instance();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->GetObject()->GetScene(), runtime.PersistentScene()) << "kept across scene loads";
    EXPECT_EQ(ResourceToGPULoader::Instance(), loader);
    const std::string material = loader->defaultMaterial->name, mesh = loader->defaultMesh->name;
    // The camera is off before and after the loading, yet renders are recorded in between.
    EXPECT_FALSE(loader->camera->Enabled());

    const auto materials = Named<Engine::Material>("m", 20);
    const auto meshes = Named<Engine::Mesh>("x", 5);
    // Materials and meshes are paired by index, and the longer list decides how many objects are
    // drawn.
    loader->LoadAssets(std::vector<Engine::MaterialPtr>(materials.begin(), materials.end()), meshes);

    // Twenty objects, eight to a batch: two full batches and a third with four.
    ASSERT_EQ(batches.size(), 3u);
    ASSERT_EQ(loader->renderItems.size(), 8u);
    for (size_t pass = 0; pass < 3; ++pass)
        for (size_t item = 0; item < 8; ++item)
        {
            // In pass 0, item 4 is object 4 and shows m4 with x4; object 5 has run out of meshes
            // and shows m5 with the default one. In pass 2, item 3 is object 19, the last, and
            // items 4 to 7 must be switched off with the defaults back on, not left showing what
            // the pass before put there.
            const size_t i = pass * 8 + item;
            const Shown expected = i < 20 ? Shown{true, "m" + std::to_string(i), i < 5 ? "x" + std::to_string(i) : mesh}
                                          : Shown{false, material, mesh};
            EXPECT_EQ(batches[pass][item], expected) << "object " << i;
        }
    // Everything back to the defaults and switched off, the copies beside the template's object.
    EXPECT_FALSE(loader->camera->Enabled());
    for (const auto& item : loader->renderItems)
    {
        EXPECT_EQ((Shown{item.renderer->Enabled(), item.renderer->SharedMaterial()->name, item.filter->SharedMesh()->name}),
                  (Shown{false, material, mesh}));
        EXPECT_EQ(item.renderer->GetObject()->Parent(), loader->GetObject());
        EXPECT_EQ(item.renderer->GetObject()->LocalPosition(), Engine::Vector3());
    }

    // Materials alone: one item, one render each; meshes alone keep the default material.
    batches.clear();
    // Two materials would fit into one batch of eight, but this call draws them one after the
    // other, hence two renders with the second item off in both.
    loader->LoadMaterials({materials[0], materials[1]});
    ASSERT_EQ(batches.size(), 2u);
    for (size_t render = 0; render < 2; ++render)
    {
        EXPECT_EQ(batches[render][0], (Shown{true, "m" + std::to_string(render), mesh}));
        EXPECT_FALSE(batches[render][1].enabled);
    }
    batches.clear();
    loader->LoadMeshes({meshes[0]});
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0][0], (Shown{true, material, "x0"}));
    EXPECT_FALSE(batches[0][1].enabled);
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
}

TEST_F(BattleAssetsPrewarmGraphics, TheWholeWarmUpDropsInternalNamesAndLogsItsTimesWithinTheFrame)
{
    // Creates the loader first, so that the materials and meshes it brings along are already in
    // memory when the totals are counted below.
    ResourceToGPULoader::Instance();
    std::vector<std::shared_ptr<Engine::Material>> materials;
    for (const char* name : {"rock", "UI/Default", "Stencil Write", "water"})
        materials.push_back(std::make_shared<Engine::Material>(name));
    std::vector<std::shared_ptr<Engine::Mesh>> meshes;
    for (const char* name : {"strip", "Shared UI Mesh", "Label 3", "gear"})
        meshes.push_back(std::make_shared<Engine::Mesh>(name));
    const size_t materialsFound = Engine::Material::All().size(), meshesFound = Engine::Mesh::All().size();
    // Moves the clock off zero. The log must still say 0.00 ms, so the time reported is a
    // difference within the frame and not the clock's reading.
    runtime.Step(0.25);
    log.Clear();

    ResourceToGPULoader::PushAllLoadedObjects();

    // Material and mesh names share one set, which works because the names looked for below are
    // all different.
    std::set<std::string> drawn;
    size_t objects = 0;
    for (const Batch& batch : batches)
        for (const Shown& shown : batch)
            if (shown.enabled)
            {
                ++objects;
                drawn.insert(shown.material);
                drawn.insert(shown.mesh);
            }
    for (const char* name : {"rock", "water", "strip", "gear"})
        EXPECT_TRUE(drawn.count(name)) << name;
    for (const char* name : {"UI/Default", "Stencil Write", "Shared UI Mesh", "Label 3"})
        EXPECT_FALSE(drawn.count(name)) << name;

    const std::vector<std::string> lines = log.Texts(Engine::LogLevel::Message);
    ASSERT_EQ(lines.size(), 2u);
    std::smatch found;
    // In each bracket the first number is what was kept and the second what was found in memory,
    // so groups 1 and 3 are checked against groups 2 and 4.
    ASSERT_TRUE(std::regex_match(lines[0], found,
                                 std::regex(R"(ResourceToGPULoader\.PushAllLoadedObjects\(\) find\.materials\[(\d+)\|(\d+)\]\.meshes\[(\d+)\|(\d+)\] time\[0\.00 ms\])")))
        << lines[0];
    EXPECT_EQ(std::stoul(found[2]), materialsFound);
    EXPECT_EQ(std::stoul(found[4]), meshesFound);
    // At least the two internal names of each kind made above are dropped. It is an upper bound
    // because other materials or meshes in memory may be dropped too.
    EXPECT_LE(std::stoul(found[1]), materialsFound - 2);
    EXPECT_LE(std::stoul(found[3]), meshesFound - 2);
    // One object carries a material and a mesh together, so the number drawn is the larger of the
    // two kept counts, not their sum.
    EXPECT_EQ(objects, std::max(std::stoul(found[1]), std::stoul(found[3]))) << "each kept object drawn once";
    EXPECT_EQ(lines[1], Engine::Format(ResourceToGPULoader::RenderText, "0.00"));
}

TEST_F(BattleAssetsPrewarmGraphics, WithoutItsTemplateTheWarmUpSaysSoAndDrawsNothing)
{
    // Takes away the template that SetUp installed, before anything has asked for the loader.
    Engine::BuiltinResources::Clear();
    EXPECT_EQ(ResourceToGPULoader::Instance(), nullptr);
    ResourceToGPULoader::PushAllLoadedObjects();
    EXPECT_TRUE(batches.empty());
    const std::string missing = Engine::Format(ResourceToGPULoader::MissingText,
                                               std::string("template ") + std::string(ResourceToGPULoader::TemplateName));
    // Two identical errors: one from the direct request above, one from the warm-up, which asks
    // for the loader again.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error), (Names{missing, missing}));
    EXPECT_EQ(log.Texts(Engine::LogLevel::Message).size(), 2u) << "both lines still say what was found and done";
}

} // namespace

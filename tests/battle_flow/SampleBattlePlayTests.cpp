// Quest levels of the sample content played as the game plays them: units
// disposed inside the clock's ticks, one release per cast of the sample skins,
// a passive skill's trigger for the unit's whole life, the towers' critical
// hits, the player's cards, the floating numbers of a new unit, and one seed
// giving one battle however many frames ran before it.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleDigest.h"
#include "battle/clock/TimeManager.h"
#include "battle/model/BattleEffect.h"
#include "battle/model/BattleEffectLinked.h"
#include "battle/model/BattleEffectSlot.h"
#include "battle/model/BattleEffectSummon.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/model/BattleUtils.h"
#include "battle/model/HitInfo.h"
#include "battle/numbers/BattleUnitNumbersUI.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "battle/flow/level/LevelPlayController.h"
#include "battle/lanes/BattleScene.h"
#include "battle/flow/level/LevelWaveController.h"
#include "battle/unit/BattleUnit.h"
#include "config/Configuration.h"
#include "config/Monster.h"
#include "config/Tower.h"
#include "config/levels/Level.h"
#include "config/levels/LevelRef.h"
#include "config/battle/SkillSet.h"
#include "config/services/BattleServices.h"
#include "foundation/services/ResourceManager.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"
#include "support/FlowFixture.h"

namespace
{

using namespace BattleCore;

constexpr const char* DragonId = "033247f5-19f9-5238-a413-370a6a7277f3";
constexpr const char* SummonerBossId = "685a428d-261a-53fb-bf81-4b8643b81086";
constexpr const char* GolemBossId = "207f3193-c6fa-5903-b406-e644f3794086";
constexpr const char* DemonBossId = "8e4d812c-366e-5063-a887-13b0cb5eda91";

struct SampleBattle : FlowTest::FlowFixture
{
    // The quest entered as the world map enters it, the engine's random
    // restarted from the seed first (as the host's --seed does); its level
    // wave director, started.
    Ravik::Battle::LevelWaveController& Play(const std::string& questId, uint64_t seed)
    {
        const PlayController::Quest* quest = Quest(questId);
        EXPECT_NE(quest, nullptr) << questId;
        static const PlayController::Quest unknown;
        return Play(quest ? *quest : unknown, seed);
    }
    Ravik::Battle::LevelWaveController& Play(const PlayController::Quest& quest, uint64_t seed)
    {
        Engine::Random::InitState(seed);
        entered = quest.level ? Enter(quest) : nullptr;
        if (!entered || !entered->Waves())
        {
            ADD_FAILURE() << quest.id << " did not start";
            static Ravik::Battle::LevelWaveController none;
            return none;
        }
        return *entered->Waves();
    }
    Ravik::Battle::LevelWaveController* Waves() const { return entered ? entered->Waves() : nullptr; }
    // The tower unit of the i-th lane; none past the last.
    BattleUnit* TowerUnit(size_t i) const
    {
        const LevelController* map = entered ? entered->levelController.Get() : nullptr;
        if (!map || i >= map->lanes.size()) return nullptr;
        const TowerController* tower = entered->TowerOf(*map->lanes[i]);
        return tower ? tower->Unit() : nullptr;
    }
    BattleUnit* PlayerUnit() const
    {
        const PlayerController* player = entered ? entered->playerController.Get() : nullptr;
        return player ? player->unit : nullptr;
    }
    // Steps until the level clock has run that many game seconds.
    void RunFor(double seconds)
    {
        while (Waves() && Waves()->Enabled() && Waves()->Time() < seconds - 1e-9)
            runtime->Step(1.0 / 60);
    }

    LevelPlayController* entered = nullptr;

    static std::vector<BattleUnit*> LiveMonsters()
    {
        std::vector<BattleUnit*> live;
        for (BattleUnit* unit : BattleUnit::units)
            if (unit->Brain() && unit->Brain()->IsAlive() && unit->Brain()->Team() == Data::TeamMember::Monsters)
                live.push_back(unit);
        return live;
    }
    // The dragon of the sample, spawned at the first lane's start.
    BattleUnit* Dragon()
    {
        auto dragon = Kelvo::ResourceManager::Load<Data::Monster>(DragonId, Kelvo::ResourceType::Monster);
        EXPECT_NE(dragon, nullptr);
        LaneController* lane = LevelController::GetLane(Lane::Lane_I);
        return dragon && Waves() && lane ? Waves()->Spawn(dragon, *lane) : nullptr;
    }
    // The digest of the quest's first seconds played from the seed after that
    // many idle frames; the battle is quit after.
    uint64_t DigestAfter(int idleFrames, const PlayController::Quest& quest, uint64_t seed, double seconds)
    {
        Frame(idleFrames);
        Ravik::Battle::LevelWaveController& battle = Play(quest, seed);
        BattleDigest digest;
        while (Waves() && battle.Time() < seconds - 1e-9)
        {
            Step(1);
            digest.AddFrame();
        }
        Quit();
        return digest.Value();
    }
    void Step(int frames)
    {
        for (int i = 0; i < frames; ++i)
            runtime->Step(1.0 / 60);
    }
    void ExpectNoErrors()
    {
        for (const std::string& error : log.Texts(Engine::LogLevel::Error))
            ADD_FAILURE() << error;
        log.Clear();
    }
};

// --- Lifetime ---

TEST_F(SampleBattle, UnitsDisposedInsideAClockTickAreNotCalledAgainInThatTick)
{
    // A listener of the tick, subscribed before any monster comes, disposes
    // every living monster and brings each one's pooled unit straight back as
    // a new monster, the way a wave's stop or a summoner replacing itself does:
    // the disposed units' own listeners come later in that same raise.
    for (Engine::Event<float>* tick : {&TimeManager::OnUpdate, &TimeManager::OnUpdateEffects})
    {
        Ravik::Battle::LevelWaveController& battle = Play("C01D01L03", 1);
        int32_t replaced = 0;
        int32_t spawned = 0;
        bool done = false;
        Engine::Subscription disposer(*tick, tick->Add([&](float) {
            if (done || battle.Frames() < 100) return;
            const std::vector<BattleUnit*> living = LiveMonsters();
            if (living.size() < 3) return;
            done = true;
            spawned = battle.Spawned();
            for (BattleUnit* unit : living)
            {
                auto monster = std::const_pointer_cast<Data::Monster>(unit->Brain()->info());
                LaneController* lane = unit->GetLaneController();
                unit->Dispose();
                if (lane && battle.Spawn(monster, *lane)) ++replaced;
            }
        }));
        while (!done && battle.Time() < 60)
            Step(1);
        ASSERT_TRUE(done) << "three monsters alive at once";
        EXPECT_GE(replaced, 3);
        EXPECT_EQ(battle.Spawned(), spawned + replaced);
        RunFor(battle.Time() + 5);
        ExpectNoErrors();
        Quit();
    }
}

// --- Casting ---

TEST_F(SampleBattle, EachCastGoesOffOnceWhicheverOfItsClipsEventsComesFirst)
{
    // Every sample attack clip raises OnCast and then OnCastLast: a tower's
    // cast launches one Main shot (the ballista's arrow then hits up to three
    // monsters and its split shot more: damage is not counted per cast).
    Play("C01D03L01", 5);
    std::map<const BattleMonster*, int32_t> casts;
    std::map<const BattleMonster*, int32_t> shots;
    std::vector<Engine::Subscription> listeners;
    for (size_t i = 0; TowerUnit(i); ++i)
    {
        BattleMonster* tower = TowerUnit(i)->Brain();
        listeners.emplace_back(tower->OnCastSkill,
                               tower->OnCastSkill.Add([&casts, tower](BattleSkill*, CastTarget) { ++casts[tower]; }));
        listeners.emplace_back(tower->OnSkillProjectileLaunchInitialized,
                               tower->OnSkillProjectileLaunchInitialized.Add([&shots, tower](SkillCastProjectile* p) {
                                   if (p->skill() && p->skill()->IsMain()) ++shots[tower];
                               }));
    }
    int32_t hits = 0;
    listeners.emplace_back(BattleMonster::OnDamagedAny, BattleMonster::OnDamagedAny.Add([&](HitInfo* hit) {
        if (hit->effect && casts.count(hit->effect->Caster())) ++hits;
    }));
    RunFor(60);
    int32_t allCasts = 0;
    for (const auto& [tower, count] : casts)
    {
        allCasts += count;
        EXPECT_EQ(shots[tower], count) << tower->info()->title;
    }
    ASSERT_GE(allCasts, 20);
    EXPECT_GT(hits, allCasts * 3 / 4);

    // The dragon's brood call (a Cast clip with both events) throws one egg, not two.
    BattleUnit* dragon = Dragon();
    ASSERT_NE(dragon, nullptr);
    Step(2);
    BattleSkill* brood = dragon->Brain()->SkillBySlot(Data::SkillSlot::Slot1);
    ASSERT_NE(brood, nullptr);
    auto* call = dynamic_cast<BattleEffectSummon*>(&brood->EffectByIndex(0));
    ASSERT_NE(call, nullptr);
    dragon->CastSkill(brood, dragon->GetObject()->Position() + Engine::Vector3(0, 0, -3), true);
    EXPECT_TRUE(dragon->IsCasting());
    Step(120);
    EXPECT_FALSE(dragon->IsCasting());
    EXPECT_EQ(call->SummonsCount(), 1);
    ExpectNoErrors();
}

// --- Passive triggers ---

TEST_F(SampleBattle, APassiveSkillsTriggerLastsTheUnitsLifeSoTheDragonsDeathBroods)
{
    Play("C01D01L01", 2);
    BattleUnit* dragon = Dragon();
    ASSERT_NE(dragon, nullptr);
    BattleMonster* brain = dragon->Brain();
    auto trigger = [brain]() -> const BattleEffectSlot* {
        for (int32_t i = 0; i < brain->EffectsLinkedCount(); ++i)
            if (brain->GetEffectLinkedAt(i).effect->type() == Data::EffectType::PassiveConditional)
                return &brain->GetEffectLinkedAt(i);
        return nullptr;
    };
    ASSERT_NE(trigger(), nullptr) << "the dragon wears its death brood from the start";
    // Many effect ticks later it still does.
    RunFor(Waves()->Time() + 5);
    ASSERT_TRUE(brain->IsAlive());
    ASSERT_NE(trigger(), nullptr);

    int32_t summoned = 0;
    Engine::Subscription summons(BattleEffectSummon::OnSummonAny,
                                 BattleEffectSummon::OnSummonAny.Add([&](BattleEffectSummon*, BattleMonster* unit) {
                                     if (unit->Parent() == brain) ++summoned;
                                 }));
    brain->Damage(100000, true);
    EXPECT_FALSE(brain->IsAlive());
    EXPECT_EQ(summoned, 3) << "the clutch the dragon leaves";
    ExpectNoErrors();
}

// --- Critical hits ---

TEST_F(SampleBattle, ASampleTowersCriticalHitMultipliesItsDamageByItsFactor)
{
    Play("C01D01L01", 3);
    BattleMonster* tower = TowerUnit(0)->Brain();
    BattleUnit* dragon = Dragon();
    ASSERT_NE(dragon, nullptr);
    EXPECT_GT(tower->CriticalHitDamage(), 1) << "a sample tower's crits raise its damage";
    struct Hit
    {
        float value = 0;
        bool crit = false;
    };
    std::vector<Hit> hits;
    Engine::Subscription damaged(BattleMonster::OnDamagedAny, BattleMonster::OnDamagedAny.Add([&](HitInfo* hit) {
        if (hit->target == dragon->Brain()) hits.push_back({hit->valueFinal, hit->isCrit});
    }));
    BattleEffect& shot = tower->SkillMain()->EffectByIndex(0);
    auto strike = [&]() {
        hits.clear();
        Data::BattleServices::Instance().PutOn(shot, *dragon->Brain(), 0);
        return hits.empty() ? Hit{} : hits.back();
    };
    Hit plain;
    for (int i = 0; i < 20 && (plain.value == 0 || plain.crit); ++i)
        plain = strike();
    ASSERT_FALSE(plain.crit);
    ASSERT_GT(plain.value, 0);
    // Every hit a crit from now on.
    auto certain = std::make_shared<Data::Effect>();
    certain->type = Data::EffectType::Passive;
    certain->property = Data::PropertyType::CriticalHitChance_;
    certain->value = 1;
    auto slot = std::make_shared<BattleEffectSlot>(
        tower, BattleUtils::BattleEffectGenerationForSkill(nullptr, certain, tower), 0.0f, 0, true);
    tower->AttachPassiveEffect(slot);
    const Hit crit = strike();
    EXPECT_TRUE(crit.crit);
    EXPECT_FLOAT_EQ(crit.value, plain.value * tower->CriticalHitDamage());
    tower->DetachPassiveEffect(slot);
}

// --- The player's cards ---

TEST_F(SampleBattle, EverySampleCardCanBePickedInABattle)
{
    Play("C01D01L01", 4);
    RunFor(5);
    BattleMonster* player = PlayerUnit()->Brain();
    std::vector<std::shared_ptr<const Data::Skill>> cards;
    for (const auto& item : Configuration()->skills.skillset.Get()->items)
        if (item.used) cards.push_back(item.skill.Get());
    // The spells, the heal, the tower rage and the four tower cards.
    ASSERT_EQ(cards.size(), 10u);
    for (const auto& entry : Configuration()->skills.skills)
        if (entry.id == "skill_double_chain") cards.push_back(entry.skill.Get());
    ASSERT_EQ(cards.size(), 11u);
    for (const auto& card : cards)
    {
        ASSERT_NE(card, nullptr);
        BattleSkill* skill = player->CreateOrReturnBattleSkill(card, SkillType::Active);
        ASSERT_NE(skill, nullptr);
        ASSERT_GE(player->ManaActualFloat(), float(skill->cost())) << card->title;
        EXPECT_TRUE(player->PickSkill(skill)) << card->title << " (targeting " << int(card->targeting) << ")";
        player->UnPickSkill();
    }
    ExpectNoErrors();
}

// --- Floating numbers ---

TEST_F(SampleBattle, ANewUnitShowsNoNumberUntilItsFirst)
{
    Play("C01D01L01", 6);
    auto shown = [](BattleUnit* unit) {
        int32_t labels = 0;
        for (auto* item : unit->GetObject()->GetComponentsInChildren<BattleUnitNumbersUIItem>(true))
            if (item->canvas() && item->canvas()->Enabled()) ++labels;
        return labels;
    };
    BattleUnit* dragon = Dragon();
    ASSERT_NE(dragon, nullptr);
    EXPECT_EQ(shown(dragon), 0);
    RunFor(2);
    // Nothing strikes the towers.
    for (size_t i = 0; TowerUnit(i); ++i)
        EXPECT_EQ(shown(TowerUnit(i)), 0) << "tower " << i;
    EXPECT_EQ(shown(PlayerUnit()), 0);
}

// --- Determinism ---

TEST_F(SampleBattle, OneSeedIsOneBattleHoweverManyFramesRanBeforeIt)
{
    // The host runs a few frames before its battle (content, configuration):
    // more the first time on a new data folder than later.
    const PlayController::Quest* quest = Quest("C01D02L03");
    ASSERT_NE(quest, nullptr);
    const uint64_t first = DigestAfter(0, *quest, 9, 60);
    for (int idle : {1, 7})
        EXPECT_EQ(DigestAfter(idle, *quest, 9, 60), first) << idle << " idle frames before the battle";
}

TEST_F(SampleBattle, BossesWithTheSummonerAreOneBattleHoweverManyFramesRanBeforeIt)
{
    // The Summoner's casts fill every lane, so the towers' arrows land in the
    // same frames: a shot whose impact ends a frame early or late changes the
    // order of the pooled shots, and so which monster a critical hit finds.
    // The bosses come from the parked template (the fourth) of a chapter-two
    // level, played alone in its first slot, one boss a lane.
    const PlayController::Quest* parked = Quest("C02D01L03");
    ASSERT_NE(parked, nullptr);
    auto level = std::make_shared<Data::Level>(*parked->level.Get());
    ::Lane lane = ::Lane::Lane_I;
    for (Data::Level::MonsterSet& set : level->waveTemplates.at(3).monsters)
        if (const auto& monster = set.monster.Get();
            monster && (monster->id == SummonerBossId || monster->id == GolemBossId || monster->id == DemonBossId))
        {
            set.used = true;
            set.lanes = lane;
            lane = ::Lane(int32_t(lane) << 1);
        }
    ASSERT_EQ(lane, ::Lane::Lane_IV) << "three bosses";
    level->waveSlots = {level->waveSlots.front()};
    level->waveSlots.front().formula = "4";
    PlayController::Quest quest = *parked;
    quest.level = Data::LevelRef(level);

    const uint64_t first = DigestAfter(0, quest, 7, 40);
    for (int idle : {1, 2, 3, 5})
        EXPECT_EQ(DigestAfter(idle, quest, 7, 40), first) << idle << " idle frames before the battle";
}

} // namespace

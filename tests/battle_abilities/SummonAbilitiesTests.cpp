/*
 * Drives the summoning abilities through whole battle units: a caster is spawned, its skill
 * launches by an explicit cast, by its own behaviour or by its death, and frames are stepped until
 * the ability shows up, summons or ends. What came out is read from the fixture's `summoned`
 * records, which carry an id, a position and a time, and from the captured log. Cases that must
 * fail are made by silencing the caster or by giving it a copied record with a row that cannot
 * summon. The last test puts bosses, summoners, a golem and a dragon into one battle with the
 * towers firing. Since state builds up within a test, loops over several cases clear the list or
 * the log that their checks depend on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "battle_abilities/support/SummonsFixture.h"

namespace AbilitiesTest
{
namespace
{

using Ravik::Battle::Abilities::Orlun_DragonEggSpawn;
using Ravik::Battle::Abilities::Orlun_GolemDeathSummon;
using Ravik::Battle::Abilities::Orlun_MonsterSummonerBossSummon;
using Ravik::Battle::Abilities::Orlun_MonsterSummonerSummon;
using Ravik::Battle::Abilities::Orlun_SkullNecromantSummon;
using Ravik::Battle::Abilities::Orlun_SummonerGhostSetup;
using Data::SkillSlot;
using Engine::Vector3;

// The length of one frame at 60 frames a second, about 0.0167 s. Times are only read at frame
// boundaries, so the timing checks allow one or two of these as slack.
constexpr double Frame60 = 1.0 / 60;

struct SummonAbilities : SummonsFixture
{
    // The monster's record with the skill of that slot (or its first passive)
    // given a copy whose row `row` is no summon.
    static std::shared_ptr<Data::Monster> WithoutSummonRow(const char* id, SkillSlot slot, size_t row)
    {
        // The monster is a copy, but its skill references still lead to the original skills. The
        // edited skill therefore has to be a copy as well, with the reference redirected to it, or
        // the change would reach whoever else uses that skill.
        auto monster = Copy(id);
        auto change = [row](const std::shared_ptr<Data::Skill>& skill)
        {
            auto copy = std::make_shared<Data::Skill>(*skill);
            // The heal starts as a copy of the first row, so the fields not set below keep usable
            // values. The skill must have at least one row, because `at(0)` throws on an empty
            // list.
            Data::Effect heal = copy->effects.at(0);
            heal.type = Data::EffectType::Immediate;
            heal.property = Data::PropertyType::HP;
            heal.value = 1;
            // A row inside the list is replaced. An index at or past the end appends instead, so
            // the heal lands at the old size and not at `row`: asking for 5 in a list of two puts
            // it at index 2.
            if (row < copy->effects.size()) copy->effects[row] = heal;
            else copy->effects.push_back(heal);
            return copy;
        };
        // `SkillSlot::None` selects the passive branch, which changes the first passive only and
        // needs one to exist.
        if (slot == SkillSlot::None)
            monster->skillsPassive[0] = Data::RecordRef<Data::Skill>(change(monster->skillsPassive[0].Get()));
        else
            for (auto& s : monster->skillsActive.list)
                if (s.slot == slot) s.skill = Data::RecordRef<Data::Skill>(change(s.skill.Get()));
        return monster;
    }
};

// --- The dragon's egg ---

TEST_F(SummonAbilities, ADragonEggLandsWhereItWasThrownThenHatchesOrDiesAsDestroyed)
{
    // Both rounds run the same throw and landing. They differ only in whether the landed egg is
    // killed, so differing results below come from that alone.
    for (bool destroyed : {false, true})
    {
        SCOPED_TRACE(destroyed ? "destroyed before it hatches" : "hatching");
        // Summons of the first round would otherwise satisfy the wait for an egg at once and hand
        // back a monster that has been disposed.
        summoned.clear();
        BattleUnit* dragon = Spawn(DragonId, ::Lane::Lane_II, 0.5f);
        const Vector3 target = LaneOf(::Lane::Lane_III)->GetPositionForDistanceOnLane(6);
        dragon->CastSkill(SlotSkill(dragon, SkillSlot::Slot1), target, true);
        ASSERT_TRUE(FrameUntil([] { return Live<Orlun_DragonEggSpawn>() != nullptr; }, 120));
        auto* egg = Live<Orlun_DragonEggSpawn>();
        // The source is fetched while the egg is still in flight, so its play count can be
        // compared after the egg's end.
        Engine::AudioSource* deathSound = Audible(egg, egg->sfxDeath);
        ASSERT_TRUE(FrameUntil([this] { return !SummonsOf(EggId).empty(); }, 300));
        BattleMonster* eggMonster = SummonsOf(EggId)[0].monster.Get();
        ASSERT_NE(eggMonster, nullptr);
        EXPECT_EQ(egg->spownedEgg(), eggMonster);
        const Vector3 at = eggMonster->transform()->Position();
        EXPECT_NEAR(at.x, target.x, 1e-3);
        EXPECT_NEAR(at.z, target.z, 1e-3);
        EXPECT_FALSE(Part<Engine::Renderer>(egg, egg->eggRenderer)->Enabled()) << "the egg monster takes its place";

        // Zero stands for "not yet", and the listener overwrites it with the current battle time.
        double deathEnded = 0;
        Skin* eggSkin = eggMonster->Behaviour()->Skin();
        const auto ended = eggSkin->OnDeathAnimEnded.Add([&deathEnded] { deathEnded = Now(); });
        // Nothing is done in the hatching round: left alone, the egg hatches and plays its death
        // clip too. Both rounds therefore meet at the same event, and the checks after it tell
        // them apart.
        if (destroyed) eggMonster->Kill();
        ASSERT_TRUE(FrameUntil([&deathEnded] { return deathEnded > 0; }, 400));
        // The listener writes to a variable of this loop round, so it must be gone before the
        // round ends.
        eggSkin->OnDeathAnimEnded.Remove(ended);
        EXPECT_EQ(egg->IsGoingToSpawnBaby(), !destroyed);
        // Only a hatched egg leaves a whelp, and exactly one. A destroyed egg plays the death
        // sound instead of the spawn particles.
        EXPECT_EQ(SummonsOf(WhelpId).size(), destroyed ? 0u : 1u);
        EXPECT_EQ(deathSound->PlayCount(), destroyed ? 1 : 0);
        EXPECT_EQ(Part<Engine::ParticleSystem>(egg, egg->particlesSpawn)->IsPlaying(), !destroyed);
        for (const Summon& whelp : SummonsOf(WhelpId))
            EXPECT_NEAR(whelp.position.x, target.x, 1e-3);

        // The launch ends endDelay after the egg's death clip.
        Seconds(egg->endDelay - 0.1);
        EXPECT_TRUE(egg->InProgress());
        Seconds(0.2);
        EXPECT_FALSE(egg->InProgress());
        EXPECT_EQ(Live<Orlun_DragonEggSpawn>(), nullptr);
        // Clears the field, so the next round starts without this round's dragon and whelp.
        BattleUnit::DisposeAll();
    }
    EXPECT_FALSE(Logged("Orlun_DragonEggSpawn"));
}

TEST_F(SummonAbilities, AnEggThrownByADragonSilencedBeforeItLandsSummonsNothing)
{
    BattleUnit* dragon = Spawn(DragonId, ::Lane::Lane_I, 0.5f);
    dragon->CastSkill(SlotSkill(dragon, SkillSlot::Slot1), LaneOf(::Lane::Lane_IV)->GetPositionForDistanceOnLane(12), true);
    ASSERT_TRUE(FrameUntil([] { return Live<Orlun_DragonEggSpawn>() != nullptr; }, 120));
    auto* egg = Live<Orlun_DragonEggSpawn>();
    // The silence comes after the launch exists. The cast itself has gone through, and what is
    // tested is the egg's landing under a silenced owner.
    auto silence = Silence(*dragon->Brain());
    ASSERT_TRUE(FrameUntil([dragon] { return dragon->Brain()->IsSilenced(); }, 60));
    // The launch has to end by itself even though it summons nothing, otherwise it would stay live
    // for good.
    ASSERT_TRUE(FrameUntil([egg] { return !egg->InProgress(); }, 600));
    EXPECT_TRUE(summoned.empty());
    EXPECT_EQ(egg->spownedEgg(), nullptr);
}

TEST_F(SummonAbilities, AnEggSkillWithoutItsEggRowEndsWithNothingSummoned)
{
    // Row 0 is the one the egg is summoned from, so turning it into a heal leaves the throw intact
    // and fails only at the summon, which logs the row's index.
    auto dragon = WithoutSummonRow(DragonId, SkillSlot::Slot1, 0);
    BattleUnit* unit = Spawn(DragonId, ::Lane::Lane_I, 0.5f, dragon);
    unit->CastSkill(SlotSkill(unit, SkillSlot::Slot1), LaneOf(::Lane::Lane_II)->GetPositionForDistanceOnLane(3), true);
    ASSERT_TRUE(FrameUntil([] { return Live<Orlun_DragonEggSpawn>() != nullptr; }, 120));
    auto* egg = Live<Orlun_DragonEggSpawn>();
    ASSERT_TRUE(FrameUntil([egg] { return !egg->InProgress(); }, 600));
    EXPECT_TRUE(summoned.empty());
    EXPECT_TRUE(Logged("effect 0 is not a summon effect"));
}

// --- The golem ---

TEST_F(SummonAbilities, AGolemSilencedBeforeItDiesOrWithoutItsDeathBranchSummonsNothingAndDiesNormally)
{
    for (bool branch : {true, false})
    {
        SCOPED_TRACE(branch ? "silenced" : "a skin without the branch");
        // Each round looks for its own messages, so lines of the former round must not count.
        log.Clear();
        auto definition = Copy(GolemId);
        // Another skin template takes away the animator's death branch while the passive stays,
        // which is the case the logged message reports.
        if (!branch) definition->skinTemplate = "orc";
        BattleUnit* golem = Spawn(GolemId, ::Lane::Lane_II, 6, definition);
        // One frame is enough for the passive to launch. With the branch it stays live and armed;
        // without it the ability has already ended.
        Frame();
        auto* summon = Live<Orlun_GolemDeathSummon>();
        if (branch)
        {
            ASSERT_NE(summon, nullptr);
            EXPECT_TRUE(summon->Armed());
            // Arming sets this animator flag, and the ability clears it when silence ends it. The
            // later kill then finds the flag off and takes the plain death.
            EXPECT_TRUE(golem->Skin()->anim()->GetBool(Orlun_GolemDeathSummon::HasSummonOnDeath));
            auto silence = Silence(*golem->Brain());
            ASSERT_TRUE(FrameUntil([summon] { return !summon->InProgress(); }, 60));
            EXPECT_FALSE(golem->Skin()->anim()->GetBool(Orlun_GolemDeathSummon::HasSummonOnDeath));
        }
        else
        {
            EXPECT_EQ(summon, nullptr) << "it ended at once";
            EXPECT_TRUE(Logged("has no \"hasSummonOnDeath\" death branch"));
        }
        golem->Brain()->Kill();
        ASSERT_TRUE(FrameUntil([golem] { return !golem->Initialized(); }, 600)) << "the plain death ends the unit";
        EXPECT_TRUE(summoned.empty());
    }
}

TEST_F(SummonAbilities, ADyingGolemUnloadsItsBodyThenSummonsEveryRowAheadOneByOne)
{
    // Its rows: three orcs, then a row that is no summon, then two wolves.
    auto definition = WithoutSummonRow(GolemId, SkillSlot::None, 5);
    // A reference into the copied skill, so the reordering reaches the golem spawned from this
    // definition. It has to happen before the spawn.
    auto& rows = definition->skillsPassive[0]->effects;
    // Moves the last row to index 1 and shifts the others back, so rows A, B, X become A, X, B.
    // The row that cannot summon then sits between two that can.
    std::rotate(rows.begin() + 1, rows.end() - 1, rows.end());
    BattleUnit* golem = Spawn(GolemId, ::Lane::Lane_II, 6, definition);
    Frame();
    auto* summon = Live<Orlun_GolemDeathSummon>();
    ASSERT_NE(summon, nullptr);
    const Vector3 at = golem->GetObject()->Position();
    double event101 = 0;
    const auto events = golem->Skin()->OnEventTriggered.Add(
        [&event101](AnimationEventType e) { if (e == AnimationEventType::CustomEvent_101) event101 = Now(); });
    // The skin is kept in a local because `golem->Skin()` turns null once the body is unloaded,
    // and the listener still has to be removed from it.
    Skin* skin = golem->Skin();
    golem->Brain()->Kill();
    ASSERT_TRUE(FrameUntil([&event101] { return event101 > 0; }, 300)) << "the death branch raises 101";
    skin->OnEventTriggered.Remove(events);
    ASSERT_TRUE(FrameUntil([this] { return summoned.size() == 5; }, 300));
    EXPECT_EQ(golem->Skin(), nullptr) << "the body is unloaded before the first summon";
    // The first summon follows the animation event by 0.05 s, give or take the frame in which it
    // is noticed.
    EXPECT_NEAR(summoned[0].time - event101, 0.05, Frame60 + 1e-6);
    const std::vector<std::string> order{OrcId, OrcId, OrcId, WolfId, WolfId};
    for (size_t i = 0; i < summoned.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(summoned[i].id, order[i]);
        if (i > 0)
        {
            // The 0.25 s step also holds between the last orc and the first wolf, so the skipped
            // row costs no extra time. Five summons span about 1 s.
            EXPECT_NEAR(summoned[i].time - summoned[i - 1].time, 0.25, Frame60 + 1e-6);
        }
        const Vector3 p = summoned[i].position;
        // `forwardWidth` is the full width, so a summon may stand half of it to either side. Ahead
        // means a smaller z, which is why the distances are taken as `at.z - p.z`.
        EXPECT_LE(std::abs(p.x - at.x), summon->forwardWidth / 2 + 1e-4);
        EXPECT_GE(at.z - p.z, summon->forwardDistanceMin - 1e-4);
        EXPECT_LE(at.z - p.z, summon->forwardDistanceMax + 1e-4);
    }
    EXPECT_TRUE(Logged(Orlun_GolemDeathSummon::NotSummonText));
    ASSERT_TRUE(FrameUntil([golem] { return !golem->Initialized(); }, 60)) << "the unit is disposed";
    const double disposed = Now();
    // The ability outlives its golem: its end delay runs from the unit's disposal. Both moments
    // are rounded to a frame, hence the slack of two.
    ASSERT_TRUE(FrameUntil([summon] { return !summon->InProgress(); }, 300));
    EXPECT_NEAR(Now() - disposed, Orlun_GolemDeathSummon::EndDelay, 2 * Frame60);
}

// --- The necromancer and the summoners ---

TEST_F(SummonAbilities, ANecromancerSummonsUpToItsLimitWithOneParticleCopyEachAndEndsWhenTheyFinish)
{
    // Its row: three skeletons, at most two alive.
    BattleUnit* necromancer = Spawn(NecromancerId, ::Lane::Lane_I, 1.5f);
    ASSERT_TRUE(FrameUntil([] { return Live<Orlun_SkullNecromantSummon>() != nullptr; }, 300)) << "its behaviour casts";
    auto* summon = Live<Orlun_SkullNecromantSummon>();
    const Vector3 at = necromancer->GetObject()->Position();
    // The row asks for three but the limit of two alive cuts it, and each of the two summons has
    // one active particle copy.
    ASSERT_EQ(SummonsOf(ArcherId).size(), 2u);
    EXPECT_EQ(summon->ActiveCount(), 2u);
    for (const Summon& archer : SummonsOf(ArcherId))
    {
        const Vector3 p = archer.position;
        EXPECT_LE(std::abs(p.x - at.x), summon->forwardWidth / 2 + 1e-4);
        EXPECT_GE(at.z - p.z, summon->forwardDistanceMin - 0.05);
    }
    const double launched = Now();
    ASSERT_TRUE(FrameUntil([summon] { return !summon->InProgress(); }, 600));
    // The copies play 1 s and fade 0.5 s; the end comes at the next 0.5 s tick.
    EXPECT_GE(Now() - launched, 1.5 - Frame60);
    EXPECT_LE(Now() - launched, 2.0 + Frame60);
    EXPECT_EQ(summon->IdleCount(), 2u) << "the copies wait for the next launch";
}

TEST_F(SummonAbilities, SummonersLogARowZeroThatIsNoSummonAndSummonNothing)
{
    struct Case
    {
        const char* monster;
        SkillSlot slot;
    };
    for (const Case& c : {Case{SummonerBossId, SkillSlot::Slot2}, Case{SummonerId, SkillSlot::Slot1}})
    {
        SCOPED_TRACE(c.monster);
        // Both cases wait for the same message, so a line left from the first would let the second
        // pass without casting.
        log.Clear();
        summoned.clear();
        BattleUnit* unit = Spawn(c.monster, ::Lane::Lane_II, 3, WithoutSummonRow(c.monster, c.slot, 0));
        // The unit's own behaviour may already be casting, and the explicit cast has to wait for
        // that to finish.
        ASSERT_TRUE(FrameUntil([unit] { return !unit->IsCasting(); }, 300));
        BattleSkill* skill = SlotSkill(unit, c.slot);
        // A skill aimed at a point needs a position, so the unit's own is given. The other kind is
        // cast without one.
        if (skill->Info()->targeting == Data::SkillTargeting::Point)
            unit->CastSkill(skill, unit->GetObject()->Position(), true);
        else
            unit->CastSkill(skill);
        ASSERT_TRUE(FrameUntil([this] { return Logged(Orlun_MonsterSummonerBossSummon::NoSummonText); }, 120));
        EXPECT_TRUE(summoned.empty());
        BattleUnit::DisposeAll();
    }
}

TEST_F(SummonAbilities, TheSummonerBossCallsOneMonsterOnEveryLaneNearerTheTowers)
{
    BattleUnit* boss = Spawn(SummonerBossId, ::Lane::Lane_II, 3);
    ASSERT_TRUE(FrameUntil([this] { return !summoned.empty(); }, 900)) << "its behaviour casts";
    Frame();
    ASSERT_EQ(summoned.size(), 4u);
    const float z = boss->GetObject()->Position().z;
    // A set drops duplicates, so two goblins on one lane would leave it short of the lanes' set.
    // The comparison is exact, which means each goblin stands precisely on its lane's x.
    std::set<float> xs;
    for (const Summon& goblin : summoned)
    {
        const Vector3 p = goblin.position;
        xs.insert(p.x);
        EXPECT_NEAR(p.z, z - 0.5f, 0.05f);
    }
    std::set<float> lanes;
    for (auto* lane : Battle()->levelController->lanes)
        lanes.insert(lane->GetObject()->Position().x);
    EXPECT_EQ(xs, lanes);
    EXPECT_EQ(Live<Orlun_MonsterSummonerBossSummon>(), nullptr) << "it ends in its launch's frame";
}

TEST_F(SummonAbilities, TheSummonerCallsOneMonsterJustAheadAndItsGhostSetUpDoesNothingElse)
{
    // The ghost is checked first, while the list is still empty, so that a summon made by it could
    // not be taken for the summoner's.
    BattleUnit* ghost = Spawn(GhostId, ::Lane::Lane_IV, 3);
    Frame();
    EXPECT_EQ(Live<Orlun_SummonerGhostSetup>(), nullptr);
    EXPECT_TRUE(summoned.empty());
    EXPECT_TRUE(ghost->Brain()->IsAlive());

    BattleUnit* summoner = Spawn(SummonerId, ::Lane::Lane_III, 2);
    ASSERT_TRUE(FrameUntil([this] { return !summoned.empty(); }, 900)) << "its behaviour casts";
    ASSERT_EQ(summoned.size(), 1u);
    const Vector3 p = summoned[0].position;
    const Vector3 at = summoner->GetObject()->Position();
    EXPECT_NEAR(p.x, at.x, 1e-3);
    EXPECT_NEAR(at.z - p.z, 0.5f, 0.05f);
    EXPECT_EQ(Live<Orlun_MonsterSummonerSummon>(), nullptr);
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
}

} // namespace
} // namespace AbilitiesTest

namespace AbilitiesTest
{
namespace
{

using Ravik::Battle::Abilities::BossEntrance;

// The sample monsters of these abilities in one battle, with the towers
// shooting: every behaviour casts its own skills, every entrance lets its
// boss go, and every summon is one the level sees.
TEST_F(SummonAbilities, InABattleEveryCallerCastsThroughItsBehaviourAndEveryEntranceLetsItsBossGo)
{
    // The towers are silent until this is cleared, and the check on struck bosses needs them to
    // shoot.
    for (auto* lane : Battle()->levelController->lanes)
        Battle()->TowerOf(*lane)->forceSilent = false;
    std::set<const BattleMonster*> struck;
    // The event is shared by all monsters and the listener fills a local set, so it is removed
    // before the test ends. The pointers are only compared and never followed.
    const auto hits = BattleMonster::OnDamagedAny.Add([&struck](BattleCore::HitInfo* hit) { struck.insert(hit->target); });
    const char* bosses[] = {DemonBossId, GolemBossId, LaserBotBossId, MashroomBossId,
                            OgreBossId, ZombieBossId, SummonerBossId};
    std::vector<BattleUnit*> bossUnits;
    for (size_t i = 0; i < std::size(bosses); ++i)
        bossUnits.push_back(Spawn(bosses[i], Lane(1 << (i % 4)), 0));
    Spawn(NecromancerId, ::Lane::Lane_I, 1.5f);
    Spawn(SummonerId, ::Lane::Lane_III, 2);
    BattleUnit* golem = Spawn(GolemId, ::Lane::Lane_IV, 2);
    Spawn(DragonId, ::Lane::Lane_II, 0.5f);
    std::set<BossEntrance*> entrances;
    for (int frame = 0; frame < 60 * 20; ++frame)
    {
        Frame();
        // Entrances are short-lived, so the live casts are sampled after each frame. The set
        // counts an entrance once however many frames it lasts.
        for (BattleCore::SkillCastProjectile* p : BattleCore::SkillCastProjectile::actives())
            if (auto* entrance = dynamic_cast<BossEntrance*>(p)) entrances.insert(entrance);
        // Frame 240 is 4 s into the 20 s run. The golem summons only by dying, so it is killed
        // here if the towers have not done so, which leaves 16 s for its orcs and wolves.
        if (frame == 60 * 4 && golem->Brain()->IsAlive()) golem->Brain()->Kill();
    }
    BattleMonster::OnDamagedAny.Remove(hits);
    EXPECT_EQ(entrances.size(), std::size(bosses)) << "each boss entered once";
    EXPECT_EQ(Live<BossEntrance>(), nullptr);
    size_t bossesStruck = 0;
    // Bosses killed or disposed during the run are passed over. `Initialized` is tested first,
    // before the brain is asked anything.
    for (BattleUnit* boss : bossUnits)
        if (boss->Initialized() && boss->Brain()->IsAlive())
        {
            EXPECT_FALSE(boss->ForceHideShadow());
            EXPECT_FALSE(boss->ForceHideNumbers());
            EXPECT_FALSE(boss->ForceBusy());
            EXPECT_TRUE(boss->Brain()->TowerTargetable());
            bossesStruck += struck.count(boss->Brain());
        }
    EXPECT_GT(bossesStruck, 0u) << "revealed bosses are the towers' targets";
    for (const char* id : {ArcherId, GoblinId, OrcId, WolfId, EggId})
        EXPECT_FALSE(SummonsOf(id).empty()) << id;
    // The streamed text is evaluated only when the check fails, so `[0]` is not reached on an
    // empty list.
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty()) << log.Texts(Engine::LogLevel::Error)[0];
}

} // namespace
} // namespace AbilitiesTest

// A battle fought with skills: towers and orcs seek their targets, attack with
// their Main skills when in range and ready, orcs pick and cast a mana-costed
// rage; cooldowns tick on the clock and mana regenerates. It replays exactly
// from its seed, cooldowns and targets included.

#include <memory>
#include <vector>

#include "battle/model/BattleSkill.h"
#include "battle/support/BattleDeterminism.h"
#include "platform/Random.h"

using namespace BattleTest;
using BattleCore::BattleMonster;
using BattleCore::BattleSkill;

namespace
{

// Holds the definitions for all runs of the test; Skirmish refers to them without copying, so the
// object must outlive its scripts.
struct Army
{
    // Members are initialised before the constructor's body runs, although they are declared below
    // it, so the skills exist by the time they are put into the slots.
    Army()
    {
        tower->skillsActive.Add(Data::SkillSlot::Main, arrow);
        orc->skillsActive.Add(Data::SkillSlot::Main, bite);
        orc->skillsActive.Add(Data::SkillSlot::Slot1, rage);
    }
    std::shared_ptr<Data::Monster> tower = BattleDeterminism::FromJson<Data::Monster>(
        R"({"id":"tower","radius":1,"properties":{"list":[{"type":0,"value":300},{"type":1,"value":6},)"
        R"({"type":50,"value":0.2},{"type":51,"value":2}]}})");
    // An orc starts with 5 mana and its rage costs 10, so regeneration must bring the other 5
    // before the first cast.
    std::shared_ptr<Data::Monster> orc = BattleDeterminism::FromJson<Data::Monster>(
        R"({"id":"orc","radius":0.5,"startMana":5,"properties":{"list":[{"type":0,"value":40},{"type":1,"value":3},)"
        R"({"type":6,"value":20},{"type":8,"value":4},{"type":97,"value":0.2}]}})");
    // An arrow from 6 away, every 0.6 s.
    std::shared_ptr<Data::Skill> arrow = BattleDeterminism::FromJson<Data::Skill>(
        R"({"id":"arrow","cooldown":0.6,"castRange":6,"targeting":1,"target":2,)"
        R"("effects":[{"id":"arrow-hit","type":4,"property":0,"value":-1,"source":1,"target":2}]})");
    // A bite from 1 away.
    std::shared_ptr<Data::Skill> bite = BattleDeterminism::FromJson<Data::Skill>(
        R"({"id":"bite","cooldown":0.8,"castRange":1,"targeting":1,"target":2,)"
        R"("effects":[{"id":"bite-hit","type":4,"property":0,"value":-1,"source":1,"target":2}]})");
    // A rage costing 10 mana that strengthens for 2 s and cuts the bite's cooldown.
    std::shared_ptr<Data::Skill> rage = BattleDeterminism::FromJson<Data::Skill>(
        R"({"id":"rage","cooldown":3,"cost":10,"targeting":0,"target":0,)"
        R"("effects":[{"id":"rage-power","type":3,"property":60,"value":0.5,"duration":2,"stackType":2,"target":0},)"
        R"({"id":"rage-cut","type":4,"property":250,"value":0.3,"cds_slot":0,"target":0}]})");
};

// One unit's turn in a frame: find a target, cast the rage if it can be picked, then attack or,
// for an orc, walk. The dead are skipped because the caller passes every unit in the world's list.
void Fight(BattleMonster& unit)
{
    if (!unit.IsAlive()) return;
    const Engine::Vector3 at = unit.transform()->Position();
    // Seeking comes first because the attack check further down judges the current target.
    unit.SeekTarget(at, 30, false);
    // Only orcs have a skill in Slot1. The picked skill is read only after the pick has succeeded.
    if (unit.PickSkillSlot(Data::SkillSlot::Slot1))
    {
        BattleSkill* rage = unit.PickedSkill();
        unit.CastSkillAuto(rage);
        // The script sends the cast event itself right after the cast, so the skill doesn't wait
        // for an animation to reach it.
        unit.OnAnimationCastEvent(rage, AnimationEventType::OnCastLast);
    }
    // Not an alternative to the rage: an orc may rage and bite, or rage and walk, in one frame.
    // Walking covers 0.08 per frame, or 2.4 per second, so an orc starting at x = 7 would need 88
    // frames to reach the towers' x = 0. Towers that can't attack just wait.
    if (unit.CanAutoAttackTarget())
    {
        BattleSkill* main = unit.SkillMain();
        unit.CastSkillAuto(main);
        unit.OnAnimationCastEvent(main, AnimationEventType::OnCastLast);
    }
    else if (unit.Team() == Data::TeamMember::Monsters)
    {
        // Walk toward the towers.
        unit.transform()->SetPosition(at + Engine::Vector3{-0.08f, 0, 0});
    }
}

// Counts every announced cast, and the rages among them.
struct Casts
{
    int all = 0;
    int rages = 0;
    void Count(BattleSkill* skill, BattleCore::CastTarget)
    {
        ++all;
        // Matches the id in the rage's JSON; if that row is renamed, the count stays at zero and
        // the test fails.
        if (skill->ID() == "rage") ++rages;
    }
};

// The script changes the caller's counters through a reference, so the totals add up over several
// runs.
BattleDeterminism::Script Skirmish(const Army& army, Casts& casts)
{
    return [&army, &casts](BattleDeterminism::World& world, int frame)
    {
        if (frame == 0)
            for (int i = 0; i < 2; ++i)
            {
                BattleMonster& t = world.Spawn(army.tower, Data::TeamMember::Player);
                t.transform()->SetPosition({0, 0, float(i) * 4});
                // The event belongs to the single unit, so each spawned unit needs its own
                // handler; the orcs get theirs below.
                t.OnCastSkill.Add([&casts](BattleSkill* s, BattleCore::CastTarget c) { casts.Count(s, c); });
            }
        // Sixteen orcs join a run of 240 frames, at frames 0, 15 and so on to 225.
        if (frame % 15 == 0)
        {
            BattleMonster& o = world.Spawn(army.orc, Data::TeamMember::Monsters);
            // Inside braces the values are evaluated from left to right, so x is always drawn
            // before z. The arguments of an ordinary call have no such order, and the draws could
            // swap between compilers.
            o.transform()->SetPosition(
                {Engine::Random::Range(7.0f, 11.0f), 0, Engine::Random::Range(0.0f, 4.0f)});
            o.OnCastSkill.Add([&casts](BattleSkill* s, BattleCore::CastTarget c) { casts.Count(s, c); });
        }
        // Units act in list order, including one spawned in this frame. An earlier unit's hit is
        // seen by the later ones, so the order is part of the result.
        for (auto& unit : world.units)
            Fight(*unit);
    };
}

} // namespace

TEST_F(BattleDeterminism, CastsCooldownsManaAndTargetSeekingReplayFromTheSeed)
{
    Army army;
    Casts casts;
    int deaths = 0;
    Engine::Subscription counting(BattleMonster::OnDeathFinalAny,
                                  BattleMonster::OnDeathFinalAny.Add([&](auto*, auto*) { ++deaths; }));
    const auto first = Run(91, 240, 1.0 / 30, Skirmish(army, casts));
    // A copy, because the second run goes on counting in the same object.
    const Casts firstCasts = casts;
    const int firstDeaths = deaths;
    const auto second = Run(91, 240, 1.0 / 30, Skirmish(army, casts));
    ASSERT_EQ(first.size(), second.size());
    for (size_t frame = 0; frame < first.size(); ++frame)
        ASSERT_EQ(first[frame], second[frame]) << "frame " << frame;
    // These lower bounds make sure that attacks, rages and kills really happened, so that the
    // equal digests say something about them.
    EXPECT_GT(firstCasts.all, 20);
    EXPECT_GT(firstCasts.rages, 0) << "the orcs pick and cast their rage";
    EXPECT_GT(firstDeaths, 0) << "the towers kill";
    // Twice the first total means the second run added exactly as many casts as the first.
    EXPECT_EQ(casts.all, 2 * firstCasts.all);
    EXPECT_EQ(deaths, 2 * firstDeaths);

    // The orcs' starting points are drawn from the seed, so another seed already changes the
    // battle there.
    EXPECT_NE(Run(92, 240, 1.0 / 30, Skirmish(army, casts)), first);
}

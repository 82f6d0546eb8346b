/*
 * Checks the skill configuration: custom rocket parameters, cooldowns, effect lookup, random draws
 * from a deck, slot lists and the rules for choosing targets. Draws become repeatable by replacing
 * the engine's random source with fixed words, so each expected skill follows from a known
 * fraction of the total weight. Error cases compare the captured log as well as the returned
 * value, which makes the message texts part of the tested behaviour. Several tests reuse one
 * object through successive steps, so the order of their statements matters.
 */
#include <gtest/gtest.h>

#include "config/battle/Skill.h"
#include "config/battle/SkillSet.h"
#include "config/battle/SkillSlots.h"
#include "config/battle/SkillTargetingHelper.h"
#include "config/fakes/FakeServices.h"
#include "foundation/helpers/LayerHelper.h"
#include "foundation/json/JSONClass.h"
#include "platform/Log.h"
#include "platform/Random.h"

using namespace Data;
using Ravik::Testing::ScopedBattleServices;

namespace
{
// Returned as a shared pointer so that a test can keep it and compare a drawn skill by identity.
std::shared_ptr<Skill> MakeSkill(const char* id, float weight = 1)
{
    auto s = std::make_shared<Skill>();
    s->id = id;
    s->dropWeight = weight;
    return s;
}

// Makes the engine's random Value() answer the given words in turn.
struct ScriptedRandom
{
    // The source is global to the engine, so the replacement reaches draws made anywhere until the
    // destructor resets it.
    explicit ScriptedRandom(std::vector<uint32_t> words)
    {
        Engine::Random::SetSource(std::make_shared<Engine::SequenceSource>(std::move(words)));
    }
    ~ScriptedRandom() { Engine::Random::ResetSource(); }
};

// The word whose Value() is the given fraction (the inverse of word / (2^32 - 1)).
uint32_t WordFor(double fraction)
{
    // The cast drops the fraction: 0.25 gives 1073741823, a hair under a quarter, which becomes
    // exactly 0.25 again once rounded to a float. The boundary case of the weighted draw relies on
    // this.
    return static_cast<uint32_t>(fraction * 4294967295.0);
}
} // namespace

TEST(Skill, RocketCustomValuesAreParsedOnceAndShared)
{
    Skill empty;
    // Held by reference, so the later pointer comparison shows that a second call returns the same
    // parsed object.
    const auto& first = empty.RocketCustomValues();
    ASSERT_NE(first.get(), nullptr);
    EXPECT_EQ(first->Count(), 0);
    EXPECT_EQ(empty.RocketCustomValues().get(), first.get());

    Skill authored;
    authored.rocketCustomParams = R"({"bounces":3,"spread":0.5})";
    EXPECT_EQ(authored.RocketCustomValues()["bounces"]->AsInt(), 3);
    // The edit goes into the shared parsed object. The authored text keeps its old content until
    // SaveRocketCustomValues writes the object back.
    authored.RocketCustomValues()["bounces"]->SetAsInt(4);
    EXPECT_EQ(authored.RocketCustomValues()["bounces"]->AsInt(), 4);
    authored.SaveRocketCustomValues();
    EXPECT_EQ(authored.rocketCustomParams, R"({"bounces":4,"spread":0.5})");

    Engine::LogCapture log;
    Skill broken;
    broken.id = "b";
    // Well-formed JSON, but an array. The skill reports it with its id and falls back to an empty
    // object, so callers still get something they can read.
    broken.rocketCustomParams = "[1, 2]";
    EXPECT_EQ(broken.RocketCustomValues()->Count(), 0);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              std::vector<std::string>{"Skill[b].RocketCustomValues cannot be read: not a JSON object"});
}

TEST(Skill, CooldownAfterReductionClampsTheFactor)
{
    Skill s;
    s.cooldown = 10;
    // The reduction is held between 0 and 1. 0.3 leaves 10 x 0.7 = 7, 1.5 counts as 1 and leaves
    // nothing, and -0.5 counts as 0, so a negative reduction cannot lengthen the cooldown.
    EXPECT_FLOAT_EQ(s.CooldownAfterReduction(0.3f), 7.0f);
    EXPECT_EQ(s.CooldownAfterReduction(1.5f), 0.0f);
    EXPECT_EQ(s.CooldownAfterReduction(-0.5f), 10.0f);
    EXPECT_EQ(s.CooldownAfterReduction(0), 10.0f);
}

TEST(Skill, FindEffectLooksAtTheRowsThenAtTheChildrenOfConditionalRows)
{
    Skill s;
    // The rows are default-made, yet the lookups below tell them apart, so each must have received
    // an ID of its own.
    s.effects.resize(3);
    s.effects[1].type = EffectType::PassiveConditional;
    s.conditionEffects.resize(1);
    EXPECT_EQ(s.FindEffect(s.effects[0].ID()), &s.effects[0]);
    // A row after a conditional one is still found.
    EXPECT_EQ(s.FindEffect(s.effects[2].ID()), &s.effects[2]);
    EXPECT_EQ(s.FindEffect(s.conditionEffects[0].ID()), &s.conditionEffects[0]);
    EXPECT_EQ(s.FindEffect("nothing"), nullptr);
    // Without a conditional row the children are not looked at.
    s.effects[1].type = EffectType::Passive;
    // The child is still stored in conditionEffects; changing the type of row 1 alone makes it
    // unreachable.
    EXPECT_EQ(s.FindEffect(s.conditionEffects[0].ID()), nullptr);
}

TEST(SkillSet, WeightedDrawOverTheUsedItems)
{
    SkillSet set;
    auto a = MakeSkill("a", 1);
    auto b = MakeSkill("b", 3);
    // The used weights add up to 1 + 3 = 4, and the unused 50 counts for nothing. A value from 0
    // up to but not including 1 picks a, and from 1 to 4 picks b.
    set.items = {{a, true}, {MakeSkill("unused", 50), false}, {b, true}};
    // One word per draw. 0.2 x 4 = 0.8 stays in a, 0.25 x 4 = 1 falls on the boundary and goes to
    // b, and the largest word gives exactly 4, which must still find the last skill.
    ScriptedRandom random({0, WordFor(0.2), WordFor(0.25), WordFor(0.9999), 0xFFFFFFFFu});
    bool ignore = true;
    EXPECT_EQ(set.PickRandomSkill(ignore, 0), a); // v = 0
    EXPECT_FALSE(ignore);
    EXPECT_EQ(set.PickRandomSkill(ignore, 0), a); // v = 0.8
    EXPECT_EQ(set.PickRandomSkill(ignore, 0), b); // v = 1
    EXPECT_EQ(set.PickRandomSkill(ignore, 0), b); // v just below 4
    EXPECT_EQ(set.PickRandomSkill(ignore, 0), b); // v = 4: the last
    EXPECT_EQ(set.GetDropLimit("b"), 0);
    b->dropLimit = 2;
    EXPECT_EQ(set.GetDropLimit("b"), 2);
    // An unknown id answers 0, the same as a skill whose limit is not set.
    EXPECT_EQ(set.GetDropLimit("nothing"), 0);
}

TEST(SkillSet, OverrideSequenceComesFirstWithoutValidation)
{
    SkillSet set;
    auto a = MakeSkill("a");
    auto b = MakeSkill("b");
    set.items = {{a, true}, {b, true}};
    // The second argument of PickRandomSkill is the position in this list. Positions 0 and 1 give
    // b and a and raise the flag. Position 2 is past the end, so the scripted word 0 decides by
    // weight and the flag is cleared.
    set.overrideSequence = {"b", "a"};
    ScriptedRandom random({0});
    bool ignore = false;
    EXPECT_EQ(set.PickRandomSkill(ignore, 0), b);
    EXPECT_TRUE(ignore);
    EXPECT_EQ(set.PickRandomSkill(ignore, 1), a);
    EXPECT_TRUE(ignore);
    EXPECT_EQ(set.PickRandomSkill(ignore, 2), a);
    EXPECT_FALSE(ignore);
    // An entry the deck does not hold (a player's own deck) is a plain draw.
    set.overrideSequence = {"gone"};
    // Replaces the source installed above while that object is still alive. Both destructors reset
    // the source at the end of the test.
    ScriptedRandom plain({0});
    ignore = true;
    EXPECT_EQ(set.PickRandomSkill(ignore, 0), a);
    EXPECT_FALSE(ignore);
}

TEST(SkillSet, DrawFailuresAreReported)
{
    Engine::LogCapture log;
    ScriptedRandom random({WordFor(0.5)});
    SkillSet none;
    none.items = {{MakeSkill("a"), false}};
    bool ignore = false;
    // The deck's one skill is marked unused. The error is logged on every request, hence the count
    // of two after two calls.
    EXPECT_EQ(none.PickRandomSkill(ignore, 0), nullptr);
    EXPECT_EQ(none.PickRandomSkill(ignore, 1), nullptr);
    EXPECT_EQ(log.Count("SkillSet.PickRandomSkill Error: No skills which can be used!"), 2u);

    // A negative weight leaves the draw with nowhere to land.
    SkillSet negative;
    negative.items = {{MakeSkill("a", -1), true}};
    // The total is -1, so the fraction 0.5 gives -0.5, the value named in the message.
    EXPECT_EQ(negative.PickRandomSkill(ignore, 0), nullptr);
    EXPECT_TRUE(log.Contains(
        "SkillSet.PickRandomSkill Error: Skill NOT found within range[0 - -1] with value[-0.5]."));

    // The cache keeps its total until cleared.
    negative.items[0].skill->dropWeight = 2;
    // The weight is now 2, but the draw still works with the remembered total of -1 and fails
    // again.
    EXPECT_EQ(negative.PickRandomSkill(ignore, 0), nullptr);
    // Needed after changing weights or items at runtime. The next draw adds up the weights afresh,
    // and the single skill then covers the whole range.
    negative.ClearRuntime();
    EXPECT_EQ(negative.PickRandomSkill(ignore, 0), negative.items[0].skill.Get());
}

TEST(SkillSlots, AddKeepsOneSlotPerValueInTheSlotOrdering)
{
    SkillSlots slots;
    slots.Add(SkillSlot::Slot1, MakeSkill("one"));
    slots.Add(SkillSlot::Special, MakeSkill("special"));
    slots.Add(SkillSlot::Main, MakeSkill("main"));
    // Add keeps the list sorted with the special slot in front and the main slot last, whatever
    // the order of the calls.
    EXPECT_EQ(slots.SkillIDs(), (std::vector<std::string>{"special", "one", "main"}));
    Engine::LogCapture log;
    // The slot is taken, so the new skill is refused with an error and the first one stays.
    slots.Add(SkillSlot::Main, MakeSkill("other"));
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error), std::vector<std::string>{"There already is a slot : Main"});
    EXPECT_EQ(slots.Count(), 3);
    // Turns the list the other way round, main slot first. Positions in the list are therefore
    // valid just until the next change of order.
    slots.SortBySlot();
    EXPECT_EQ(slots.SkillIDs(), (std::vector<std::string>{"main", "one", "special"}));
    EXPECT_TRUE(slots.HasSlot(SkillSlot::Special));
    EXPECT_FALSE(slots.HasSlot(SkillSlot::Slot4));
    // The index operator accepts a slot, a skill id or a position. A miss gives null, whether the
    // id is unknown or the position is past the end.
    EXPECT_EQ(slots[SkillSlot::Slot1]->skill->id, "one");
    EXPECT_EQ(slots["special"]->slot, SkillSlot::Special);
    EXPECT_EQ(slots["nothing"], nullptr);
    EXPECT_EQ(slots[5], nullptr);
    // Entry 0 is the main skill because of the sort above.
    slots.list[0].anim = AnimationType::Cast;
    EXPECT_EQ(slots.GetAnimationTypeForSkill("main"), AnimationType::Cast);
    EXPECT_EQ(slots.GetAnimationTypeForSkill("nothing"), AnimationType::None);
    slots.Remove("one");
    // Removing also restores the order that Add keeps, so special is in front again.
    EXPECT_EQ(slots.SkillIDs(), (std::vector<std::string>{"special", "main"}));
    slots.Remove(SkillSlot::Special);
    EXPECT_EQ(slots.SkillIDs(), std::vector<std::string>{"main"});
}

TEST(SkillTargetingHelper, ValidTargetsBySameAndFriendly)
{
    ScopedBattleServices battle;
    BattleCore::BattleMonster u{"u", 0, 0, 0, 0};
    BattleCore::BattleMonster ally{"ally", 0, 0, 0, 0};
    BattleCore::BattleMonster foe{"foe", 0, 0, 0, 0};
    BattleCore::BattleMonster crate{"crate", 0, 0, 0, 0};
    u.team = ally.team = Data::TeamMember::Player;
    foe.team = Data::TeamMember::Monsters;
    crate.team = Data::TeamMember::Breakable;
    using T = SkillTarget;
    // Each case holds the target mode, the target and the expected answer, with u as the caster.
    // The caster does not count as its own friend: Friendly rejects u, and u passes just where the
    // mode names self or is All.
    const std::tuple<T, BattleCore::BattleMonster*, bool> cases[] = {
        {T::Hostile_Self, &u, true},
        {T::Friendly, &u, false},
        {T::Self, &u, true},
        {T::Self, &ally, false},
        {T::Friendly, &ally, true},
        {T::Friendly, &foe, false},
        {T::Friendly_Self, &u, true},
        {T::Friendly_Self, &foe, false},
        {T::Hostile, &foe, true},
        {T::Hostile, &u, false},
        {T::Hostile_Self, &ally, false},
        {T::Friendly_Hostile, &u, false},
        {T::Friendly_Hostile, &foe, true},
        {T::All, &u, true},
    };
    for (const auto& [st, target, valid] : cases)
        EXPECT_EQ(SkillTargetingHelper::IsValidTarget(st, u, *target), valid)
            << ToText(st) << " " << target->name;
    // A monster caster never validates a breakable target, not even with All.
    EXPECT_FALSE(SkillTargetingHelper::IsValidTarget(T::All, foe, crate));
    EXPECT_FALSE(SkillTargetingHelper::IsValidTarget(T::Friendly, foe, crate));
    // The same crate is a hostile target for a caster on the player's team, so the refusal above
    // depends on the caster's team.
    EXPECT_TRUE(SkillTargetingHelper::IsValidTarget(T::Hostile, u, crate));
    Engine::LogCapture log;
    EXPECT_FALSE(SkillTargetingHelper::IsValidTarget(static_cast<T>(9), u, u));
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              std::vector<std::string>{"BattleSkill Unknown ValidTarget: 9"});

    // The modes that combine self with a side give null here even though a target is supplied, so
    // the result has to be checked before use.
    EXPECT_EQ(SkillTargetingHelper::GetRealTarget(T::Friendly_Self, &u, &ally), nullptr);
    EXPECT_EQ(SkillTargetingHelper::GetRealTarget(T::Hostile_Self, &u, &foe), nullptr);
    // Self ignores the supplied target and returns the caster.
    EXPECT_EQ(SkillTargetingHelper::GetRealTarget(T::Self, &u, &foe), &u);
    EXPECT_EQ(SkillTargetingHelper::GetRealTarget(T::Friendly, &u, &ally), &ally);
    EXPECT_EQ(SkillTargetingHelper::GetRealTarget(T::Friendly, &u, &foe), nullptr);
    EXPECT_EQ(SkillTargetingHelper::GetRealTarget(T::Hostile, &u, &foe), &foe);
    EXPECT_EQ(SkillTargetingHelper::GetRealTarget(T::Hostile, &u, &ally), nullptr);
    EXPECT_EQ(SkillTargetingHelper::GetRealTarget(T::Friendly_Hostile, &u, &ally), &ally);

    EXPECT_TRUE(SkillTargetingHelper::IncludesSelf(T::Hostile_Self));
    EXPECT_FALSE(SkillTargetingHelper::IncludesSelf(T::Friendly_Hostile));
    EXPECT_FALSE(SkillTargetingHelper::IncludesSelf(static_cast<T>(7)));
}

TEST(SkillTargetingRavikHelper, LayersOfTheAimingModes)
{
    const int32_t all = Kelvo::LayerHelper::Int(Kelvo::Layers::LanesAllSkillTargeting);
    const int32_t lane = Kelvo::LayerHelper::Int(Kelvo::Layers::LaneSkillTargeting);
    // -1 is the answer for a mode without a layer. If a layer number were negative too, the
    // comparisons below could pass without proving anything.
    ASSERT_GE(all, 0);
    ASSERT_GE(lane, 0);
    EXPECT_EQ(SkillTargetingRavikHelper::GetLayer(SkillTargetingRavik::Self), all);
    EXPECT_EQ(SkillTargetingRavikHelper::GetLayer(SkillTargetingRavik::GroundPoint), all);
    EXPECT_EQ(SkillTargetingRavikHelper::GetLayer(SkillTargetingRavik::Battlefield), all);
    EXPECT_EQ(SkillTargetingRavikHelper::GetLayer(SkillTargetingRavik::Tower), lane);
    EXPECT_EQ(SkillTargetingRavikHelper::GetLayer(SkillTargetingRavik::Lane), lane);
    // Aiming at a monster uses no lane layer, and a value outside the known modes gets the same
    // -1.
    EXPECT_EQ(SkillTargetingRavikHelper::GetLayer(SkillTargetingRavik::Monster), -1);
    EXPECT_EQ(SkillTargetingRavikHelper::GetLayer(static_cast<SkillTargetingRavik>(6)), -1);
}

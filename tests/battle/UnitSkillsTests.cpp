// The unit's side of skills and targets: creating skills from the definition,
// what they put on the unit, picking, announcing and releasing casts, talents,
// synergies, the target change rule, target seeking and the range tests.

#include <memory>
#include <string>
#include <vector>

#include "assets/AssetsContentLoader.h"
#include "battle/model/BattleSkill.h"
#include "battle/support/BattleFixture.h"
#include "config/battle/SynergyItem.h"
#include "foundation/json/Serializer.h"

using BattleCore::BattleMonster;
using BattleCore::BattleSkill;
using BattleCore::SkillType;
using Data::SkillSlot;
using Data::SkillTarget;
using Data::SkillTargeting;
using Data::SynergyChangeMode;
using Data::SynergyMode;
using namespace BattleTest;
using PT = Data::PropertyType;
using Strings = std::vector<std::string>;

namespace
{

// Builders for the skills, units and synergy rows of these tests. Headless units have no scene
// object; Placed makes an embodied one, for tests that need a position.
struct UnitSkills : BattleFixture
{
    // Synergy values are JSON values, so a plain number has to be wrapped before it goes into an
    // item.
    static Kelvo::JSON::JSONValue Float(float f)
    {
        Kelvo::JSON::JSONValue v(Kelvo::JSON::JSONValueType::Float);
        v.SetAsFloat(f);
        return v;
    }
    // A hostile projectile-less hit of `damage`.
    static Data::Effect HitRow(float damage)
    {
        // The damage is given as a positive number and stored as a negative HP change: 5 becomes
        // -5.
        auto row = *Row(EffectType::Immediate, PT::HP, -damage);
        row.target = SkillTarget::Hostile;
        return row;
    }
    // An attack for 1 damage with a cooldown of 1. The cast range defaults to 2, which the range
    // tests build on.
    static std::shared_ptr<Data::Skill> Attack(const std::string& id, float castRange = 2)
    {
        auto skill = SkillDef(id, SkillTargeting::AutoTarget, SkillTarget::Hostile, {HitRow(1)});
        skill->castRange = castRange;
        skill->cooldown = 1;
        return skill;
    }
    // A monster definition with a Main attack, HP and mana.
    static std::shared_ptr<Data::Monster> Fighter(const std::string& id, float mana = 10)
    {
        // The Main skill's id is made from the unit's, as in hero-bite, so tests can name it in
        // synergy rows and expected casts.
        auto definition = WithSlot(Definition({{PT::HP, 100}, {PT::Mana, mana}}, mana), SkillSlot::Main,
                                   Attack(id + "-bite"));
        definition->id = id;
        return definition;
    }
    BattleMonster& Placed(std::shared_ptr<Data::Monster> definition, Data::TeamMember team,
                          Engine::Vector3 at)
    {
        BattleMonster& unit = Embodied(std::move(definition), team);
        unit.transform()->SetPosition(at);
        return unit;
    }
    static std::shared_ptr<Data::Effect> SynergyRow(std::vector<Data::SynergyItem> items)
    {
        auto row = Row(EffectType::Passive, PT::Synergy, 0);
        row->synergies = std::move(items);
        return row;
    }
    // Tests compare the whole list, so an error they did not expect fails them as well.
    Strings Errors() const { return log.Texts(Engine::LogLevel::Error); }
};

} // namespace

TEST_F(UnitSkills, OneSkillInTwoSlotsIsOneBattleSkillThatBothSlotsResolveTo)
{
    // Both slots hold the same definition pointer, and the unit must make one battle skill from
    // it, not one per slot.
    auto shared = Attack("bite");
    auto definition =
        WithSlot(WithSlot(Definition({{PT::HP, 10}}), SkillSlot::Main, shared), SkillSlot::Slot1, shared);
    BattleMonster& unit = Headless(definition);
    ASSERT_EQ(unit.SkillsActiveCount(), 1);
    EXPECT_EQ(unit.SkillBySlot(SkillSlot::Main), unit.SkillByIndex(0));
    EXPECT_EQ(unit.SkillBySlot(SkillSlot::Slot1), unit.SkillByIndex(0));
    EXPECT_EQ(unit.SkillByID("bite"), unit.SkillByIndex(0));
    EXPECT_EQ(unit.SkillBySlot(SkillSlot::Slot2), nullptr);
    EXPECT_TRUE(unit.IsSkillInSlot("bite", SkillSlot::Slot1));
    // Asking again for a definition the unit already has returns the existing skill and adds none.
    EXPECT_EQ(unit.CreateOrReturnBattleSkill(shared, SkillType::Active), unit.SkillByIndex(0));
    EXPECT_EQ(Data::BattleServices::Instance().SkillByID(unit, "bite"), unit.SkillByIndex(0));
    EXPECT_TRUE(unit.SkillByIndex(0)->IsMain());

    BattleMonster bare;
    EXPECT_EQ(bare.SkillBySlot(SkillSlot::Main), nullptr);
    // This unit was never initialised, and its missing Main skill is logged. It is the only error
    // in the list, so the empty Slot2 lookup above was silent.
    EXPECT_EQ(Errors(), Strings{"SkillBySlot[Main] not Found!"});
}

TEST_F(UnitSkills, AnActiveSkillsSelfTargetedTriggersAndSynergiesAreOnTheUnitFromCreation)
{
    // Four effects with four outcomes: the trigger is linked and the synergy is worn at creation,
    // the plain stat effect is refused with an error, and the hostile hit stays off the unit.
    auto trigger = *Row(EffectType::PassiveConditional, PT::HP, 1);
    trigger.target = SkillTarget::Self;
    auto synergy = *SynergyRow(
        {Data::SynergyItem(SynergyMode::SkillCooldown, "other", "", SynergyChangeMode::Add, Float(1))});
    synergy.target = SkillTarget::Self;
    auto stat = *Row(EffectType::Passive, PT::Power, 3);
    stat.target = SkillTarget::Self;
    auto hostile = HitRow(1);
    auto skill =
        SkillDef("aura", SkillTargeting::AutoTarget, SkillTarget::Hostile, {trigger, synergy, stat, hostile});
    BattleMonster& unit = Headless(WithSlot(Definition({{PT::Power, 1}}), SkillSlot::Slot1, skill));
    EXPECT_EQ(unit.EffectsLinkedCount(), 1) << "the trigger";
    ASSERT_EQ(unit.EffectsPassiveCount(), 1) << "the synergy, not the stat effect";
    EXPECT_EQ(unit.GetEffectPassiveAt(0).effect->property(), PT::Synergy);
    // Power stays at the definition's 1; the refused effect would have made it 4.
    EXPECT_FLOAT_EQ(unit.Power(), 1);
    EXPECT_EQ(Errors(), Strings{"Active Skill[aura] has bad effect type[Passive]."});
}

TEST_F(UnitSkills, PassiveSkillsAreWornHeadlessCastWhenEmbodiedAndRefusedWhenNotAutomatic)
{
    auto buff = *Row(EffectType::Passive, PT::Power, 4);
    auto timed = *Row(EffectType::PassiveTemporal, PT::Power, 2);
    timed.duration = 1;
    auto hit = *Row(EffectType::Immediate, PT::HP, -5);
    // Power 1 with the buff of 4 and the timed 2 comes to 7. The hit of 5 is in the same skill to
    // tell wearing from casting: it lands only when the skill is cast.
    auto passive = SkillDef("might", SkillTargeting::AutoSelf, SkillTarget::Self, {buff, timed, hit});
    auto definition = Definition({{PT::HP, 50}, {PT::Power, 1}});
    definition->skillsPassive.emplace_back(passive);

    BattleMonster& headless = Headless(definition);
    EXPECT_FLOAT_EQ(headless.Power(), 7);
    EXPECT_EQ(headless.HPActual(), 50) << "a headless unit wears only the stat effects";
    EXPECT_EQ(headless.EffectsPassiveCount(), 2);

    // An embodied unit casts the skill on itself: the hit lands too.
    BattleMonster& embodied = Embodied(definition);
    // The same Power as the headless unit, so the buffs are not put on twice when the skill is
    // cast.
    EXPECT_FLOAT_EQ(embodied.Power(), 7);
    // 50 less the hit of 5.
    EXPECT_EQ(embodied.HPActual(), 45);

    auto aimed = SkillDef("aimed", SkillTargeting::Point, SkillTarget::Self, {buff});
    auto pointDefinition = Definition({{PT::HP, 50}, {PT::Power, 1}});
    pointDefinition->id = "archer";
    pointDefinition->skillsPassive.emplace_back(aimed);
    // Cleared so that the list below holds only what the refused skill logs.
    log.Clear();
    BattleMonster& archer = Embodied(pointDefinition);
    // The refusal covers the whole skill: its buff of 4 is not put on.
    EXPECT_FLOAT_EQ(archer.Power(), 1);
    EXPECT_EQ(Errors(), Strings{"Passive Skill[aimed] on Monster[archer] must by AutoSelf!"});
}

TEST_F(UnitSkills, PickingChecksInOrderAndACastOfThePickedSkillLetsGoOfIt)
{
    // The unit has 10 mana and the card costs 4. The steps below put one obstacle in the way at a
    // time and remove it again, so each refusal has a single cause.
    auto definition = Fighter("mage", 10);
    auto card = SkillDef("card", SkillTargeting::Point, SkillTarget::Hostile);
    card->cost = 4;
    card->cooldown = 3;
    auto aimed = Attack("aimed");
    definition->skillsActive.Add(SkillSlot::Slot1, card);
    definition->skillsActive.Add(SkillSlot::Slot2, aimed);
    BattleMonster& unit = Headless(definition, Data::TeamMember::Player);
    BattleSkill* main = unit.SkillMain();
    BattleSkill* point = unit.SkillByID("card");
    int picks = 0;
    int unpicks = 0;
    unit.OnPickSkill.Add([&] { ++picks; });
    unit.OnUnPickSkill.Add([&] { ++unpicks; });

    ASSERT_EQ(unit.ManaActual(), 10);
    EXPECT_FALSE(unit.PickSkill(main));
    EXPECT_EQ(Errors(), Strings{"Traying to Pick Main Skill. Forbidden!"}) << "even with full mana";
    log.Clear();
    EXPECT_FALSE(unit.PickSkill("aimed")) << "AutoTarget without a living target: silently";
    EXPECT_FALSE(unit.PickSkill("nothing"));
    EXPECT_TRUE(Errors().empty());

    point->SetCooldown(1);
    EXPECT_FALSE(unit.PickSkill(point));
    EXPECT_EQ(Errors(), Strings{"Skill cooldown is not ready!"});
    // Made ready again, so that the next refusal comes from the mana and not from the cooldown.
    point->ForceResetCooldown();
    log.Clear();
    // Leaves 3 of 10, one short of the cost. The message names the cost first and then the mana.
    unit.ManaSpend(7);
    EXPECT_FALSE(unit.PickSkillSlot(SkillSlot::Slot1));
    EXPECT_EQ(Errors(), Strings{"Not enough mana(4/3) to pick up skill."});
    // The gain stops at the maximum of 10: the cast below spends 4 and leaves 6.
    unit.ManaGain(10);
    log.Clear();
    auto silence = Buff(unit, PT::Silence, 1);
    EXPECT_FALSE(unit.PickSkill(point)) << "silenced: silently";
    EXPECT_TRUE(Errors().empty());
    unit.DetachPassiveEffect(silence);

    bool free = false;
    // Asked at the time of each pick, so changing the captured flag is enough to free the unit.
    unit.SetFreeToCastPickedSkill([&free] { return free; });
    EXPECT_FALSE(unit.PickSkill(point)) << "the scene unit is busy: silently";
    EXPECT_TRUE(Errors().empty());
    free = true;
    // Index 0 is the Main slot, so index 1 is Slot1, which holds the card.
    ASSERT_TRUE(unit.PickSkillByIndex(1)) << "by position in the slot records";
    EXPECT_EQ(unit.PickedSkill(), point);
    EXPECT_EQ(unit.SelectedSkillSlot()->slot, SkillSlot::Slot1);
    EXPECT_EQ(picks, 1);
    unit.CastSkillAuto(main);
    EXPECT_EQ(unit.PickedSkill(), point) << "the Main skill never touches the pick";
    // Casting the picked skill lets go of it, starts its cooldown of 3, spends the 4 mana and
    // keeps the ground point.
    unit.CastSelectedSkillOnGround(point, Engine::Vector3{2, 0, 1});
    EXPECT_EQ(unit.PickedSkill(), nullptr);
    EXPECT_EQ(unpicks, 1);
    EXPECT_FLOAT_EQ(point->Cooldown(), 3);
    EXPECT_EQ(unit.ManaActual(), 6) << "the cast spent the cost";
    EXPECT_FLOAT_EQ(unit.TargetPoint.x, 2);

    // The 6 mana left still cover the cost, so only the cooldown has to be reset.
    point->ForceResetCooldown();
    ASSERT_TRUE(unit.PickSkill(point));
    // A cast without a given point lets go of the pick just the same.
    unit.CastSkillAuto(point);
    EXPECT_EQ(unit.PickedSkill(), nullptr);
    EXPECT_EQ(unpicks, 2);
}

TEST_F(UnitSkills, TheAnimationEventReleasesByTargetingAndOnlyTheLastCastEventAppliesTheSkill)
{
    BattleMonster& unit = Headless(Fighter("hero"), Data::TeamMember::Player);
    BattleMonster& foe = Headless(Fighter("foe"), Data::TeamMember::Monsters);
    unit.SetTarget(&foe);
    int applied = 0;
    unit.OnAppliedSkill.Add([&] { ++applied; });
    std::vector<std::string> casts;
    unit.OnCastSkill.Add([&](BattleSkill* skill, BattleCore::CastTarget) { casts.push_back(skill->ID()); });

    BattleSkill* main = unit.SkillMain();
    // A cast only announces the skill. The hit waits for the animation event, so a caller that
    // sends no event deals no damage.
    unit.CastSkillAuto(main);
    EXPECT_EQ(casts, Strings{"hero-bite"});
    EXPECT_FLOAT_EQ(foe.HPActualFloat(), 100) << "announced, not released";
    unit.OnAnimationCastEvent(main, AnimationEventType::OnCast);
    EXPECT_FLOAT_EQ(foe.HPActualFloat(), 99) << "AutoTarget releases on the current target";
    EXPECT_EQ(applied, 0);
    // The last event releases the skill once more, 99 to 98, and then reports it as applied.
    // OnCast above released it without that report.
    unit.OnAnimationCastEvent(main, AnimationEventType::OnCastLast);
    EXPECT_FLOAT_EQ(foe.HPActualFloat(), 98);
    EXPECT_EQ(applied, 1);

    // Target targeting releases on the last cast target; Point on the target point.
    auto aimed = SkillDef("aimed", SkillTargeting::Target, SkillTarget::Hostile, {HitRow(5)});
    // A skill in no slot, added at run time, goes through the same cast and release calls as a
    // slotted one.
    BattleSkill* targeted = unit.CreateOrReturnBattleSkill(aimed, SkillType::Active);
    // A refused target is not remembered, so nothing is left over for a later release to hit.
    unit.CastSelectedSkillOnTarget(targeted, &unit);
    EXPECT_EQ(unit.LastCastTarget(), nullptr) << "the skill's rule refuses its own unit";
    unit.CastSelectedSkillOnTarget(targeted, &foe);
    // An event of None releases too: 98 less 5 is 93.
    unit.OnAnimationCastEvent(targeted, AnimationEventType::None);
    EXPECT_FLOAT_EQ(foe.HPActualFloat(), 93);
    auto ground = SkillDef("ground", SkillTargeting::Point, SkillTarget::Hostile);
    // The ground skill has no effects at all, so its release to a point has nothing to launch and
    // logs that.
    unit.OnAnimationCastEvent(unit.CreateOrReturnBattleSkill(ground, SkillType::Active),
                              AnimationEventType::None);
    EXPECT_EQ(Errors(), Strings{"Cast to point has no Rocket!"});
    log.Clear();
    // Without a skill the event is logged and dropped.
    unit.OnAnimationCastEvent(nullptr, AnimationEventType::OnCast);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("On Attack Animation Event No selected Skill! EventType[OnCast]"),
              std::string::npos);
    // Still one: neither the None events nor the event without a skill count as applied.
    EXPECT_EQ(applied, 1);
}

TEST_F(UnitSkills, SynergySlotsChangeSkillAndEffectNumbersInSortOrderUntilTakenOff)
{
    auto definition = Fighter("hero");
    auto frost = Attack("frost");
    frost->cooldown = 10;
    frost->castRange = 3;
    // Synergy items name an effect by its row id, so the id of the frost hit is kept for the items
    // below.
    const std::string hitId = frost->effects[0].ID();
    frost->effects[0].duration = 2;
    definition->skillsActive.Add(SkillSlot::Slot1, frost);
    BattleMonster& unit = Headless(definition);
    BattleSkill* skill = unit.SkillByID("frost");
    ASSERT_TRUE(skill);
    EXPECT_FLOAT_EQ(skill->cooldown(), 10);

    // The item for the skill named other must leave frost alone; had it counted, the cooldown
    // would be far above 22. The items without a sort order each change a different number.
    auto row = SynergyRow({
        Data::SynergyItem(SynergyMode::SkillCooldown, "frost", "", SynergyChangeMode::Multiply, Float(2), 1),
        Data::SynergyItem(SynergyMode::SkillCooldown, "frost", "", SynergyChangeMode::Add, Float(1), 2),
        Data::SynergyItem(SynergyMode::SkillCooldown, "other", "", SynergyChangeMode::Add, Float(100), 3),
        Data::SynergyItem(SynergyMode::EffectValue, "frost", hitId, SynergyChangeMode::Multiply, Float(3)),
        Data::SynergyItem(SynergyMode::EffectDuration, "frost", hitId, SynergyChangeMode::Add, Float(0.5f)),
        Data::SynergyItem(SynergyMode::SkillCastRange, "frost", "", SynergyChangeMode::Add, Float(2)),
    });
    auto slot = Attach(unit, row);
    // In the opposite order the result would be 10 x 2 + 1, which is 21.
    EXPECT_FLOAT_EQ(skill->cooldown(), 22) << "(10 + 1) x 2: the greater sortOrder first";
    EXPECT_FLOAT_EQ(Data::BattleServices::Instance().Cooldown(*skill), 22);
    EXPECT_FLOAT_EQ(skill->CooldownFull(), 10) << "the running cooldown keeps the definition's";
    // The hit of -1 times 3. The duration below is 2 + 0.5, and the cast range 3 + 2.
    EXPECT_FLOAT_EQ(skill->EffectByRowID(hitId)->value(), -3);
    EXPECT_FLOAT_EQ(skill->EffectByRowID(hitId)->duration(), 2.5f);
    EXPECT_FLOAT_EQ(skill->castRange(), 5);

    auto silence = Buff(unit, PT::Silence, 1);
    EXPECT_FLOAT_EQ(skill->cooldown(), 22) << "silence does not switch synergies off";
    unit.DetachPassiveEffect(silence);

    // Switching the slot off keeps it attached, so switching it on again brings the same numbers
    // back.
    unit.SetSlotEnabled(*slot, false);
    EXPECT_FLOAT_EQ(skill->cooldown(), 10) << "a disabled stack counts no more";
    unit.SetSlotEnabled(*slot, true);
    EXPECT_FLOAT_EQ(skill->cooldown(), 22);
    // A row's value changed at run time (a card's level) shows at the next read.
    row->synergies[5].SetValue(4.0f);
    // The definition's 3 plus the new 4. The row was not attached again, so the skill has to read
    // the row's present value.
    EXPECT_FLOAT_EQ(skill->castRange(), 7);
    // Taking the slot off brings back the definition's own numbers: the synergies were never
    // written into the skill.
    unit.DetachPassiveEffect(slot);
    EXPECT_FLOAT_EQ(skill->cooldown(), 10);
    EXPECT_FLOAT_EQ(skill->castRange(), 3);
    EXPECT_FLOAT_EQ(skill->EffectByRowID(hitId)->value(), -1);
}

TEST_F(UnitSkills, ARememberedSynergyReadAnswersForItsOwnUnitAndFollowsEveryRowChange)
{
    // Every row targets the same skill and mode and differs only in its number, so a remembered
    // answer given to the wrong unit shows in the result.
    auto rangeRow = [](float add) {
        return SynergyRow(
            {Data::SynergyItem(SynergyMode::SkillCastRange, "frost", "", SynergyChangeMode::Add, Float(add))});
    };
    BattleMonster& first = Headless(Fighter("first"));
    BattleMonster& second = Headless(Fighter("second"));
    // Held by the test itself, so that it can be destroyed while the other two units live on.
    auto gone = std::make_unique<BattleMonster>();
    gone->Initialize(BattleCore::BMInit(Fighter("gone"), Data::TeamMember::Player));
    auto firstRow = rangeRow(1);
    auto secondRow = rangeRow(2);
    Attach(first, firstRow);
    Attach(*gone, rangeRow(5));
    Attach(second, secondRow);

    // One memo asked of two units in turn, with their states unchanged.
    BattleCore::SynergyMemo memo;
    // The base of 3 plus the unit's own row gives 4 for first, 5 for second and 8 for gone.
    auto read = [&](const BattleMonster& unit) {
        return unit.EffectSynergyzed(3.0f, SynergyMode::SkillCastRange, "frost", "", memo);
    };
    // The second round asks again with the memo last used for the other unit, so the memo has to
    // know whose answer it holds.
    for (int round = 0; round < 2; ++round)
    {
        EXPECT_FLOAT_EQ(read(first), 4);
        EXPECT_FLOAT_EQ(read(second), 5) << "not the first unit's answer";
    }
    EXPECT_FLOAT_EQ(read(*gone), 8);
    // A unit leaving between the others, then a row value changed: both
    // remaining units answer anew, each its own.
    gone.reset();
    BattleCore::SynergyMemo firstMemo;
    BattleCore::SynergyMemo secondMemo;
    // Each memo is filled before the rows change, so the reads after the change would return the
    // old numbers if the memo did not notice.
    EXPECT_FLOAT_EQ(first.EffectSynergyzed(3.0f, SynergyMode::SkillCastRange, "frost", "", firstMemo), 4);
    EXPECT_FLOAT_EQ(second.EffectSynergyzed(3.0f, SynergyMode::SkillCastRange, "frost", "", secondMemo), 5);
    // The value is changed in the row while it stays attached. The base of 3 then gives 3 + 0.5
    // for first and 3 + 7 for second.
    secondRow->synergies[0].SetValue(7.0f);
    firstRow->synergies[0].SetValue(0.5f);
    EXPECT_FLOAT_EQ(first.EffectSynergyzed(3.0f, SynergyMode::SkillCastRange, "frost", "", firstMemo), 3.5f);
    EXPECT_FLOAT_EQ(second.EffectSynergyzed(3.0f, SynergyMode::SkillCastRange, "frost", "", secondMemo), 10);
    // Same unit, same row and same memo with a base of 1: 1 + 7 is 8, so the base also has to be
    // part of what is remembered.
    EXPECT_FLOAT_EQ(second.EffectSynergyzed(1.0f, SynergyMode::SkillCastRange, "frost", "", secondMemo), 8)
        << "another base";
}

TEST_F(UnitSkills, BothRangeTestsCountARangeSynergy)
{
    auto definition = Fighter("hero");
    BattleMonster& unit = Placed(definition, Data::TeamMember::Player, {0, 0, 0});
    BattleMonster& foe = Placed(Fighter("foe"), Data::TeamMember::Monsters, {5, 0, 0});
    unit.SetTarget(&foe);
    BattleSkill* main = unit.SkillMain();
    // Cast range 2, radii 1 and 1: reach 4.
    EXPECT_FALSE(unit.TargetInMainRange());
    EXPECT_FALSE(main->TargetInRange());
    // The reach grows from 4 to 5, exactly the distance to the foe, so the limit itself counts as
    // in range.
    Attach(unit, SynergyRow({Data::SynergyItem(SynergyMode::SkillCastRange, "hero-bite", "",
                                               SynergyChangeMode::Add, Float(1))}));
    EXPECT_TRUE(unit.TargetInMainRange());
    EXPECT_TRUE(main->TargetInRange()) << "one reach for the unit's test and the skill's";
    EXPECT_TRUE(unit.CanAutoAttackTarget());
    // The foe is still in reach; the cooldown alone stops the automatic attack.
    main->StartCooldown();
    EXPECT_FALSE(unit.CanAutoAttackTarget()) << "not ready";
    EXPECT_TRUE(unit.TargetInRangeOffset());
}

TEST_F(UnitSkills, TheTargetChangeRuleAcceptsOnlyLivingUnitsOfTheMainSkillsRule)
{
    BattleMonster& unit = Headless(Fighter("hero"), Data::TeamMember::Player);
    BattleMonster& foe = Headless(Fighter("foe"), Data::TeamMember::Monsters);
    BattleMonster& ally = Headless(Fighter("ally"), Data::TeamMember::Player);
    BattleMonster& dead = Headless(Fighter("dead"), Data::TeamMember::Monsters);
    dead.Kill();
    // A definition with HP but no skills, for the case of a unit that has no rule to accept
    // targets by.
    BattleMonster& unarmed = Headless(Definition({{PT::HP, 10}}), Data::TeamMember::Monsters);
    std::vector<BattleMonster*> changes;
    unit.OnChangeTarget.Add([&](BattleMonster* t) { changes.push_back(t); });

    unit.SetTarget(&foe);
    // Setting the same target again raises no event, and the dead unit and the ally after it leave
    // the foe in place.
    unit.SetTarget(&foe);
    unit.SetTarget(&dead);
    unit.SetTarget(&ally);
    EXPECT_EQ(unit.Target(), &foe);
    // Null is accepted and reported: it is how a target is cleared.
    unit.SetTarget(nullptr);
    EXPECT_EQ(changes, (std::vector<BattleMonster*>{&foe, nullptr}));
    unarmed.SetTarget(&unit);
    EXPECT_EQ(unarmed.Target(), nullptr) << "no Main skill, no target";

    // A skill of another team turns a unit to its caster.
    BattleSkill taunt(SkillDef("taunt", SkillTargeting::AutoSelf, SkillTarget::Self), &foe);
    // The unit has no target at this point, so the foe can only come from the skill's caster.
    taunt.ForceChangeTargetFor(unit);
    EXPECT_EQ(unit.Target(), &foe);

    // Each false has to be matched by a true: after two of the first, one restore is not enough.
    unit.SetTowerTargetable(false);
    unit.SetTowerTargetable(false);
    unit.SetTowerTargetable(true);
    EXPECT_FALSE(unit.TowerTargetable()) << "two untargetable phases need two restores";
    unit.SetTowerTargetable(true);
    EXPECT_TRUE(unit.TowerTargetable());
}

TEST_F(UnitSkills, SeekingTakesTheNearestEdgeWithTiesToTheFirstInitialised)
{
    BattleMonster& unit = Placed(Fighter("hero"), Data::TeamMember::Player, {0, 0, 0});
    auto big = Fighter("big");
    big->radius = 9;
    // The two foes stand 4 away on opposite sides. With a radius of 1 each, their edges are both 3
    // away, which makes the tie.
    BattleMonster& first = Placed(Fighter("first"), Data::TeamMember::Monsters, {4, 0, 0});
    BattleMonster& second = Placed(Fighter("second"), Data::TeamMember::Monsters, {-4, 0, 0});
    // The ally is nearer than either foe and must be passed over for its team; the headless
    // monster has no place in the scene to be found at.
    Placed(Fighter("ally"), Data::TeamMember::Player, {1, 0, 0});
    Headless(Fighter("headless"), Data::TeamMember::Monsters);

    unit.SeekTarget({0, 0, 0}, 2, false);
    EXPECT_EQ(unit.Target(), nullptr) << "edge 3 away, beyond 2";
    // A range of 3 with an edge at exactly 3: the limit is included.
    unit.SeekTarget({0, 0, 0}, 3, false);
    EXPECT_EQ(unit.Target(), &first) << "a tie goes to the unit initialised first";
    unit.SeekTarget({-1, 0, 0}, 10, false);
    EXPECT_EQ(unit.Target(), &first) << "a living target is kept without forceChange";
    // Seen from x = -1, the edge of second is 2 away and that of first is 4, so forcing a change
    // moves to second.
    unit.SeekTarget({-1, 0, 0}, 10, true);
    EXPECT_EQ(unit.Target(), &second);
    // The distance of 6 less the radius of 9 would be -3; taken as 0, it is still nearer than the
    // 3 of the other two foes.
    BattleMonster& giant = Placed(big, Data::TeamMember::Monsters, {6, 0, 0});
    unit.SeekTargetWithinCameraFrustum(true);
    EXPECT_EQ(unit.Target(), &giant) << "a radius beyond the distance counts as 0";
}

TEST_F(UnitSkills, AFreeMainSkillIsAlwaysInRangeAndMayAlwaysAttack)
{
    auto definition = WithSlot(Definition({{PT::HP, 10}}), SkillSlot::Main,
                               SkillDef("storm", SkillTargeting::Free, SkillTarget::Hostile));
    // The unit is headless and has no target, and all the tests below must hold without either a
    // position or a target.
    BattleMonster& unit = Headless(definition);
    EXPECT_TRUE(unit.TargetInMainRange());
    EXPECT_TRUE(unit.TargetInRangeOffset());
    EXPECT_TRUE(unit.CanAutoAttackTarget());
    EXPECT_TRUE(unit.SkillMainReady());
}

TEST_F(UnitSkills, CooldownSubstractCutsEveryActiveSkillButTheMainOneCardSkillsIncluded)
{
    auto definition = Fighter("hero");
    auto slotted = Attack("slotted");
    slotted->cooldown = 5;
    definition->skillsActive.Add(SkillSlot::Slot1, slotted);
    // The Main attack also gets a cooldown of 5 instead of 1, before the unit is made, so that all
    // three skills start equal.
    definition->skillsActive[SkillSlot::Main]->skill->cooldown = 5;
    BattleMonster& unit = Headless(definition);
    auto card = Attack("card");
    card->cooldown = 5;
    // Added without a slot, yet it is among the active skills that the loop below puts on
    // cooldown.
    BattleSkill* cardSkill = unit.CreateOrReturnBattleSkill(card, SkillType::Active);
    for (int32_t i = 0; i < unit.SkillsActiveCount(); ++i)
        unit.SkillByIndex(i)->StartCooldown();

    auto row = Row(EffectType::Immediate, PT::CooldownSubstract, 2);
    row->target = SkillTarget::Self;
    row->cds_slot = Data::EffectSkillSlot::AllButMainSkill;
    // Takes 2 off the running cooldowns of 5: the slotted skill and the card go to 3, and the Main
    // skill keeps its 5.
    Make(row, &unit)->PutOn(unit, 0);
    EXPECT_FLOAT_EQ(unit.SkillMain()->Cooldown(), 5);
    EXPECT_FLOAT_EQ(unit.SkillByID("slotted")->Cooldown(), 3);
    EXPECT_FLOAT_EQ(cardSkill->Cooldown(), 3) << "a skill without a slot record counts as slot None";

    row->cds_slot = Data::EffectSkillSlot::SpecificSkill;
    row->skillID = "card";
    // Far more than the 3 still running on the card, to reach the lower limit.
    row->value = 10;
    Make(row, &unit)->PutOn(unit, 0);
    EXPECT_FLOAT_EQ(cardSkill->Cooldown(), 0) << "never below 0";
    // A cut aimed at one skill leaves the others as they were.
    EXPECT_FLOAT_EQ(unit.SkillByID("slotted")->Cooldown(), 3);
}

TEST_F(UnitSkills, ATalentPutsOnItsPassiveAndConditionalEffectsAndTakesThemAllOff)
{
    auto buff = *Row(EffectType::Passive, PT::Power, 2);
    auto trigger = *Row(EffectType::PassiveConditional, PT::HP, 1);
    auto bad = *Row(EffectType::Immediate, PT::HP, 1);
    // The third effect is neither passive nor conditional. It is reported and left out, and the
    // other two still go on.
    auto talent = SkillDef("talent-might", SkillTargeting::AutoSelf, SkillTarget::Self, {buff, trigger, bad});
    // The talent is written out as JSON into a bundle, because PutOnTalent is given only an id and
    // has to load the definition itself.
    AddBundle({"talents",
               {{"Maelon/Data/Skills/talent-might.json",
                 Kelvo::JSON::Serializer::Serialize(*talent)->ToString(),
                 {},
                 "0f5a4c2e-9a41-4e7b-8d55-3a2c1b0e9f10"}}});
    BattleMonster& unit = Headless(Definition({{PT::Power, 1}}));
    // Talents load through the content as the host installs it.
    Kelvo::AssetSystem::AssetsContentLoader::Install();
    unit.PutOnTalent("talent-might");
    // The loader is cleared as soon as the talent is on, so taking it off below runs without one.
    Kelvo::ContentLoader::Install(nullptr);
    // The unit's own 1 plus the buff of 2; the trigger is counted apart, among the linked effects.
    EXPECT_FLOAT_EQ(unit.Power(), 3);
    EXPECT_EQ(unit.EffectsLinkedCount(), 1);
    EXPECT_EQ(unit.GetEffectPassiveAt(0).castId, 0);
    EXPECT_EQ(Errors(),
              Strings{"BattleMonster.PutOnTalent talent[talent-might] has bad effect type[Immediate]."});
    unit.PutOffTalent("talent-might");
    EXPECT_FLOAT_EQ(unit.Power(), 1);
    EXPECT_EQ(unit.EffectsPassiveCount(), 0);
    EXPECT_EQ(unit.EffectsLinkedCount(), 0) << "the conditional slot goes with the talent";
}

TEST_F(UnitSkills, AnEffectLeftOnAUnitOutlivesTheSkillOfItsDisposedCaster)
{
    auto curse = *Row(EffectType::Passive, PT::Power_, -0.2f);
    curse.target = SkillTarget::Hostile;
    auto definition = WithSlot(Definition({{PT::HP, 10}}), SkillSlot::Main,
                               SkillDef("curse", SkillTargeting::AutoTarget, SkillTarget::Hostile, {curse}));
    BattleMonster& victim = Headless(Definition({{PT::Power, 5}}), Data::TeamMember::Monsters);
    // The test owns the caster itself, so that it can be destroyed while the victim still wears
    // its effect.
    auto caster = std::make_unique<BattleMonster>();
    caster->Initialize(BattleCore::BMInit(definition, Data::TeamMember::Player));
    caster->SkillMain()->CastAuto(&victim);
    // The curse takes a fifth off: 5 x (1 - 0.2) is 4.
    EXPECT_FLOAT_EQ(victim.Power(), 4);
    EXPECT_TRUE(victim.IsAffectedBySkill("curse"));
    caster.reset();
    EXPECT_FALSE(victim.IsAffectedBySkill("curse")) << "the effect no longer names a skill that is gone";
    // The loss of Power remains after the caster is gone, so the worn effect must not depend on
    // the caster or its skill being alive.
    EXPECT_FLOAT_EQ(victim.Power(), 4);
}

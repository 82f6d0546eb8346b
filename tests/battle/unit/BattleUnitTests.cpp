/*
 * The life of a pooled battle unit is tested here: it is initialised with a brain and a skin,
 * reacts to hits, heals, pushes and move orders, and is disposed back to its pool. The same object
 * is handed out again later, so many checks ask whether requests, event handlers or delayed calls
 * leak from one life into the next. Brain events drive the view, which is read back through
 * numbers, bar, shadow and material values. Timed effects are checked by stepping the clock to
 * either side of the expected moment. Static state, such as the list of units, the time scale and
 * the current level, is shared between tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleEffect.h"
#include "battle/model/HitInfo.h"
#include "battle/navigation/BattleUnitNavigation.h"
#include "battle/numbers/BattleUnitNumbersUI.h"
#include "battle/numbers/BattleUnitNumbersUIItem.h"
#include "battle/pools/ObjectPoolMonsterSkin.h"
#include "battle/skin/BattleUnitSkin3D.h"
#include "battle/support/UnitFixture.h"
#include "foundation/content/ObjectTreeData.h"
#include "foundation/services/ResourceManager.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace
{

using namespace BattleCore;
using BattleTest::UnitFixture;
using Data::EffectType;
using Data::PropertyType;
using Engine::Vector3;
using MaterialType = BattleUnitSkin3DMaterialsHandler::MaterialType;

// Helpers that read the view back as plain values, so the tests compare texts, colours and floats
// instead of walking the object tree.
struct Units : UnitFixture
{
    // The numbers on show: text and the mode's colour.
    struct Shown
    {
        std::string text;
        Engine::Color color;
    };
    static std::vector<Shown> Numbers(BattleUnit& unit)
    {
        std::vector<Shown> out;
        unit.NumbersUI()->IdleLabelCount();
        for (auto* item : unit.NumbersUI()->GetObject()->GetComponentsInChildren<BattleUnitNumbersUIItem>(true))
            if (item->canvas() && item->canvas()->Enabled() && !item->inStack)
                out.push_back({item->label()->Text(), item->label()->GetColor()});
        return out;
    }
    static std::shared_ptr<BattleEffect> Effect(EffectType type)
    {
        // The amount is a placeholder of -1 HP. The tests that use this effect give the real value
        // in the hit and need only the type from here.
        return Make(Row(type, PropertyType::HP, -1));
    }
    static float Block(BattleUnit& unit, MaterialType type, int32_t property)
    {
        // Reads the values of the named material type whether or not it is the selected one, so a
        // test can still read a highlight after the default material is back.
        return unit.Skin()->materialHandler()->GetBlock(type)->GetFloat(property);
    }
};

TEST_F(Units, InitializeBringsTheUnitToLifeOnceAndDisposeUndoesIt)
{
    std::vector<std::string> order;
    BattleUnit* unit = ObjectPoolBattleUnit::Pool();
    ASSERT_NE(unit, nullptr);
    // The handle is kept because the unit object outlives this use. The handler must come off
    // before the unit is initialised again, or it would add to the list once more.
    const auto initialized = unit->OnInitialized.Add([&] { order.push_back("unit"); });
    // This event is static and the lambda refers to locals of the test, so it is removed right
    // after the call. Left in place, it would run for units of later tests with dead references.
    auto any = BattleUnit::OnBattleUnitInitialized.Add(
        [&](BattleUnit* u)
        {
            // Records whether the list of units was still empty when the event was raised, which
            // fixes the order: the unit's own event, then the static one, then joining the list.
            order.push_back(BattleUnit::units.empty() ? "any before joining" : "any after joining");
            EXPECT_EQ(u, unit);
        });
    // A lock requested before Initialize must be gone afterwards. This stands for a request left
    // over from an earlier use of the object.
    unit->SetForceLockPosition(true);
    EXPECT_EQ(unit->Initialize(Monster(), Data::TeamMember::Monsters, 3, nullptr, nullptr, 0), unit);
    BattleUnit::OnBattleUnitInitialized.Remove(any);
    EXPECT_EQ(order, (std::vector<std::string>{"unit", "any before joining"}));
    EXPECT_EQ(BattleUnit::units, std::vector<BattleUnit*>{unit});

    BattleMonster* brain = unit->Brain();
    ASSERT_NE(brain, nullptr);
    // The id is copied into a string so that it can be compared with the brain of the next life
    // after this one has ended.
    const std::string life = brain->ID();
    EXPECT_TRUE(brain->IsAlive());
    EXPECT_EQ(brain->Behaviour(), unit);
    EXPECT_EQ(brain->transform(), unit->GetObject());
    EXPECT_EQ(brain->Level(), 3);
    EXPECT_EQ(brain->Team(), Data::TeamMember::Monsters);
    EXPECT_FALSE(unit->ForceLockPosition()) << "a new use starts without lock requests";
    // Exactly one handler on each event: none would leave the unit deaf to its brain, and two
    // would show each hit twice. After Dispose the same list must read 0.
    for (size_t count : {brain->OnDeathFinalEmpty.Count(), brain->OnDamaged.Count(), brain->OnHealed.Count(),
                         brain->OnPickSkill.Count(), brain->OnUnPickSkill.Count(), brain->OnCastSkillEmpty.Count(),
                         brain->OnGetHitEffect.Count(), brain->OnSilenced.Count(), brain->OnEvade.Count()})
        EXPECT_EQ(count, 1u);

    // The view: skin on the unit, anchors at its height, bar, shadow, ring, numbers.
    BattleUnitSkin3D* skin = unit->Skin();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->GetObject()->Parent(), unit->GetObject());
    EXPECT_TRUE(skin->Initialized());
    // Extents are half sizes, so the collider height is halved: a height of 1.8 gives 0.9.
    EXPECT_EQ(unit->Extents(), Vector3(0.5f, skin->ColliderHeight() * 0.5f, 0.5f));
    EXPECT_EQ(unit->TransformEffectsTop()->LocalPosition(), Vector3(0, 1.8f, 0));
    EXPECT_EQ(unit->TransformCameraOrientedTop()->LocalPosition(), Vector3(0, 1.8f, 0));
    EXPECT_FALSE(unit->CanvasHPBar()->Enabled());
    EXPECT_TRUE(unit->CanvasHPBarInner()->Enabled());
    EXPECT_EQ(unit->Trans()->Find("Shadow")->LocalScale(), Vector3(1.5f, 1.5f, 1.5f));
    EXPECT_FLOAT_EQ(unit->ShadowSpriteRenderer()->GetColor().a, 0.7f);
    EXPECT_EQ(unit->Trans()->Find("Ring")->LocalScale(), Vector3(2, 2, 2));
    EXPECT_FALSE(unit->TargetingSpriteRenderer()->Enabled());
    EXPECT_EQ(unit->NumbersUI()->GetObject()->LocalPosition(), Vector3(0, 1.9f, -0.5f));
    EXPECT_EQ(unit->ActionTypeInQueue(), QueuedActionType::None);
    EXPECT_EQ(unit->GetLaneFlag(), Lane::None);

    // A second call changes nothing.
    unit->SetForceBusy(true);
    // The team and level differ from the first call, so a repeated setup would show up as level 9.
    // The busy request set just before must survive too, which proves that the reset was not run
    // again.
    EXPECT_EQ(unit->Initialize(Monster(), Data::TeamMember::Player, 9, nullptr, nullptr, 0), unit);
    EXPECT_EQ(unit->Brain(), brain);
    EXPECT_EQ(brain->Level(), 3);
    EXPECT_TRUE(unit->ForceBusy());
    EXPECT_EQ(BattleUnit::units.size(), 1u);

    std::vector<bool> disposed;
    const auto dispozed = unit->OnDispozed.Add([&](bool died) { disposed.push_back(died); });
    // Taken before Dispose, so the check for one more stored unit also catches a second Dispose
    // that returns the same object twice.
    const int32_t stored = ObjectPoolBattleUnit::Instance()->StoredCount();
    unit->Dispose();
    unit->Dispose();
    EXPECT_EQ(disposed, std::vector<bool>{false}) << "disposed alive, once";
    // The unit has let go of its brain, so the checks that follow go through the pointer saved
    // earlier.
    EXPECT_EQ(unit->Brain(), nullptr);
    EXPECT_FALSE(brain->Initialized());
    for (size_t count : {brain->OnDeathFinalEmpty.Count(), brain->OnDamaged.Count(), brain->OnHealed.Count(),
                         brain->OnPickSkill.Count(), brain->OnUnPickSkill.Count(), brain->OnCastSkillEmpty.Count(),
                         brain->OnGetHitEffect.Count(), brain->OnSilenced.Count(), brain->OnEvade.Count()})
        EXPECT_EQ(count, 0u);
    EXPECT_TRUE(BattleUnit::units.empty());
    EXPECT_FALSE(unit->GetObject()->ActiveSelf());
    EXPECT_EQ(unit->GetObject()->Parent(), ObjectPoolBattleUnit::Instance()->GetObject());
    EXPECT_EQ(ObjectPoolBattleUnit::Instance()->StoredCount(), stored + 1);
    EXPECT_EQ(ObjectPoolMonsterSkin::Instance()->StoredCount("orc"), 1) << "the skin went back to its pool";

    // The same object again: its busy request of the last use is gone too.
    unit->OnInitialized.Remove(initialized);
    unit->OnDispozed.Remove(dispozed);
    BattleUnit* again = Spawn();
    EXPECT_EQ(again, unit);
    EXPECT_FALSE(again->ForceBusy());
    EXPECT_NE(again->Brain(), nullptr);
    EXPECT_NE(again->Brain()->ID(), life) << "a new brain per use";
    // One request and one release must balance. If the request from the first life had survived,
    // the unit would still be busy after the release.
    again->SetForceBusy(true);
    EXPECT_FALSE(again->IsFreeToCastMainSkill());
    again->SetForceBusy(false);
    EXPECT_TRUE(again->IsFreeToCastMainSkill());
}

TEST_F(Units, DisposeReportsDeathAndDisposeAllGoesLastFirst)
{
    std::vector<std::pair<int, bool>> disposed;
    std::vector<BattleUnit*> spawned;
    for (int i = 0; i < 3; ++i)
    {
        BattleUnit* unit = Spawn();
        spawned.push_back(unit);
        // The index is captured by value because the loop variable changes, while the list is
        // shared by reference so that the order across the three units can be seen.
        unit->OnDispozed.Add([&disposed, i](bool died) { disposed.push_back({i, died}); });
    }
    // Killing does not dispose at once: the unit is still in the list when DisposeAll reaches it.
    // The expected order is 2, 1, 0, and the middle one alone reports a death.
    spawned[1]->Brain()->Kill();
    BattleUnit::DisposeAll();
    EXPECT_EQ(disposed, (std::vector<std::pair<int, bool>>{{2, false}, {1, true}, {0, false}}));
    EXPECT_TRUE(BattleUnit::units.empty());
}

TEST_F(Units, ABossHidesItsBarUntilDisposed)
{
    // The flag that marks the monster as a boss is enough to hide the bar. Dispose must take the
    // request back, since the same object may serve an ordinary monster next.
    BattleUnit* boss = Spawn(Monster("orc", true));
    EXPECT_TRUE(boss->ForceHideHealthUI());
    EXPECT_FALSE(boss->CanvasHPBarInner()->Enabled());
    boss->Dispose();
    EXPECT_FALSE(boss->ForceHideHealthUI());
    EXPECT_TRUE(boss->CanvasHPBarInner()->Enabled());
}

TEST_F(Units, AUnitPlacedInASceneInitialisesItselfOnItsFirstFrame)
{
    std::string text = BattleTest::ContentText("Maelon/Templates/Misc/monster.json");
    const std::string fields = R"("fields": {)";
    // The new fields go directly after the opening brace of the first "fields" object. The
    // inserted text ends in a comma, so the template must have at least one more field after it.
    text.insert(text.find(fields) + fields.size(),
                R"("autoInit":true,"monsterID":{"value":"imp","type":100,"fixedType":true},"team":1,)");
    loader->texts["Maelon/Templates/Misc/placed"] = text;
    auto* placed = Kelvo::ResourceManager::Instantiate<BattleUnit>("placed", Kelvo::ResourceType::MiscTemplate);
    ASSERT_NE(placed, nullptr);
    EXPECT_FALSE(placed->Initialized());
    // No test code calls Initialize here. The unit is untouched after creation, and a single frame
    // brings it to life with the monster and team from its fields.
    Step();
    ASSERT_TRUE(placed->Initialized());
    EXPECT_EQ(placed->Brain()->info()->id, "imp");
    EXPECT_EQ(placed->Brain()->Team(), Data::TeamMember::Monsters);
    EXPECT_EQ(placed->Brain()->Level(), 0);
}

TEST_F(Units, RequestsHoldWhileAnyIsOutstanding)
{
    BattleUnit* unit = Spawn();
    EXPECT_FALSE(unit->LockedPosition());
    // Requests are counted, not stored as a flag. Two requests and one release leave one standing,
    // so the position stays locked until the second release.
    unit->SetForceLockPosition(true);
    unit->SetForceLockPosition(true);
    unit->SetForceLockPosition(false);
    EXPECT_TRUE(unit->LockedPosition()) << "one of two lock requests still stands";
    unit->SetForceLockPosition(false);
    EXPECT_FALSE(unit->LockedPosition());

    unit->SetForceHideEffects(true);
    unit->SetForceHideEffects(true);
    unit->SetForceHideEffects(false);
    // Hiding sets the scale of both anchors to zero, so whatever hangs below them vanishes as
    // well. The last release restores a scale of one.
    EXPECT_EQ(unit->TransformEffectsTop()->LocalScale(), Vector3());
    EXPECT_EQ(unit->TransformEffectsBottom()->LocalScale(), Vector3());
    unit->SetForceHideEffects(false);
    EXPECT_EQ(unit->TransformEffectsTop()->LocalScale(), Vector3::One());
    EXPECT_EQ(unit->TransformEffectsBottom()->LocalScale(), Vector3::One());

    unit->SetForceHideShadow(true);
    EXPECT_FALSE(unit->ShadowSpriteRenderer()->Enabled());
    unit->SetForceHideShadow(false);
    EXPECT_TRUE(unit->ShadowSpriteRenderer()->Enabled());

    unit->SetForceBusy(true);
    EXPECT_FALSE(unit->IsFreeToCastMainSkill());
    EXPECT_FALSE(unit->FreeToCastPickedSkill());
}

TEST_F(Units, AMoveWhileCastingWaitsForTheCastToEnd)
{
    BattleUnit* unit = Spawn();
    Step(2);
    // The clip is played directly on the skin, with no skill behind it. This shows that the state
    // of the animation alone makes the unit count as casting.
    unit->Skin()->Play(AnimationType::Cast, std::string());
    ASSERT_TRUE(unit->IsCasting());
    unit->MoveTo(Vector3(0, 0, 5));
    EXPECT_EQ(unit->ActionTypeInQueue(), QueuedActionType::Move);
    EXPECT_FALSE(unit->Navigation()->IsMoving());
    int frames = 0;
    while (unit->AnimState() == AnimationType::Cast && frames++ < 200)
    {
        Step();
        // The state is read again after the step, because that very frame may have ended the clip,
        // and then the unit is allowed to move.
        if (unit->AnimState() == AnimationType::Cast)
        {
            EXPECT_FALSE(unit->Navigation()->IsMoving());
        }
    }
    ASSERT_EQ(unit->AnimState(), AnimationType::Idle);
    // The queued move may start in the frame in which the clip ends or in the next one. The extra
    // step accepts both.
    if (unit->ActionTypeInQueue() == QueuedActionType::Move) Step();
    EXPECT_EQ(unit->ActionTypeInQueue(), QueuedActionType::None);
    EXPECT_TRUE(unit->Navigation()->IsMoving());
    EXPECT_EQ(unit->Navigation()->Destination(), Vector3(0, 0, 5));

    // StopMoving in between drops the queued move.
    unit->StopMoving();
    Step(2);
    unit->Skin()->Play(AnimationType::Cast, std::string());
    unit->MoveTo(Vector3(0, 0, -5));
    unit->StopMoving();
    EXPECT_EQ(unit->ActionTypeInQueue(), QueuedActionType::None);
    Step(120);
    EXPECT_FALSE(unit->Navigation()->IsMoving());
}

TEST_F(Units, HitsAndHealsShowTheirNumbersAndTheBar)
{
    BattleUnit* unit = Spawn();
    BattleMonster& brain = *unit->Brain();
    auto immediate = Effect(EffectType::Immediate);
    auto overTime = Effect(EffectType::PassiveOverTime);

    // A hit of 0.5 is real damage and opens the bar, yet it is too small for a number. The first
    // case below, 0.6, is just large enough.
    brain.Damage(HitInfo::Create(immediate.get(), &brain, 0.5f), true);
    EXPECT_TRUE(Numbers(*unit).empty()) << "0.5 shows no number";
    EXPECT_TRUE(unit->CanvasHPBar()->Enabled());
    EXPECT_FLOAT_EQ(unit->HPBarFill()->FillAmount(), brain.HPFraction());

    struct Case
    {
        const char* name;
        std::shared_ptr<BattleEffect> effect;
        float value;
        bool crit;
        const char* text;
        Engine::Color color;
    };
    const Engine::Color white{1, 1, 1, 1}, gold{1, 0.85f, 0.1f, 1}, orange{1, 0.5f, 0.2f, 1};
    // The texts are the values rounded up: 0.6 shows "1" and 12.2 shows "13". A critical hit adds
    // an exclamation mark. A hit without an effect must work too, and it gets the plain colour.
    for (const Case& c : {Case{"immediate", immediate, 0.6f, false, "1", white},
                          Case{"no effect", nullptr, 12.2f, false, "13", white},
                          Case{"critical", immediate, 20, true, "20!", gold},
                          Case{"over time", overTime, 3, false, "3", orange}})
    {
        SCOPED_TRACE(c.name);
        // Numbers from the previous case must have faded before the next hit, or the check for
        // exactly one number would count them as well.
        Step(120);
        ASSERT_TRUE(Numbers(*unit).empty());
        HitInfo* hit = HitInfo::Create(c.effect.get(), &brain, c.value);
        // The final value is filled in by hand, because the callback is raised directly and no
        // damage calculation runs to set it.
        hit->valueFinal = c.value;
        hit->isCrit = c.crit;
        // The unit hears the pipeline's event; the pipeline's own rolls are not under test here.
        brain.Callback_OnDamaged(hit);
        // The test created this hit and hands it only to the callback, so it releases the hit
        // itself.
        hit->Release();
        auto shown = Numbers(*unit);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.text);
        // Green alone tells the three colours apart: 1 for white, 0.85 for gold and 0.5 for
        // orange.
        EXPECT_EQ(shown[0].color.g, c.color.g);
    }

    Step(120);
    brain.Callback_OnEvade();
    auto miss = Numbers(*unit);
    ASSERT_EQ(miss.size(), 1u);
    EXPECT_FLOAT_EQ(miss[0].color.r, 0.8f);

    Step(120);
    unit->SetForceHideNumbers(true);
    // The damage is still dealt while numbers are hidden. It also leaves enough HP missing for the
    // heals below.
    brain.Damage(HitInfo::Create(immediate.get(), &brain, 5), true);
    brain.Callback_OnEvade();
    EXPECT_TRUE(Numbers(*unit).empty()) << "hidden numbers";
    unit->SetForceHideNumbers(false);

    // A heal below full shows the bar and a number; to exactly full hides it.
    const float missing = brain.DamageTaken();
    // More than 2 must be missing, or the heal of 2 would fill the unit up and the bar would
    // rightly be hidden.
    ASSERT_GT(missing, 2);
    brain.Heal(2);
    EXPECT_TRUE(unit->CanvasHPBar()->Enabled());
    EXPECT_EQ(Numbers(*unit).size(), 1u);
    brain.Heal(brain.DamageTaken());
    EXPECT_EQ(brain.HPFraction(), 1);
    EXPECT_FALSE(unit->CanvasHPBar()->Enabled());
}

TEST_F(Units, AnImmediateHitFlashesAndATargetHighlightFadesOnUnscaledTime)
{
    BattleUnit* unit = Spawn();
    auto* materials = unit->Skin()->materialHandler();
    auto immediate = Effect(EffectType::Immediate);
    unit->Brain()->Damage(HitInfo::Create(immediate.get(), unit->Brain(), 5), true);
    EXPECT_EQ(materials->SelectedType(), MaterialType::GetHit);
    // The flash material is selected at once, but its edge value follows a curve over time, so it
    // is read only after frames have passed.
    Step(2);
    EXPECT_GT(Block(*unit, MaterialType::GetHit, BattleUnit::materialGetHitEdge()), 0) << "the curve rises";
    EXPECT_EQ(materials->SelectedType(), MaterialType::GetHit);
    // The extra step after the full duration lets the unit notice that the time is up and put the
    // default material back.
    Advance(unit->getHitDuration);
    Step();
    EXPECT_EQ(materials->SelectedType(), MaterialType::Default);

    // An over-time hit does not flash.
    auto overTime = Effect(EffectType::PassiveOverTime);
    unit->Brain()->Damage(HitInfo::Create(overTime.get(), unit->Brain(), 5), true);
    EXPECT_EQ(materials->SelectedType(), MaterialType::Default);

    // With the game clock stopped, any change in the highlight must come from unscaled time.
    Engine::Time::SetTimeScale(0);
    unit->SetTargeted(true);
    EXPECT_TRUE(unit->IsTargeted());
    EXPECT_TRUE(unit->TargetingSpriteRenderer()->Enabled());
    EXPECT_EQ(materials->SelectedType(), MaterialType::TargetHighlight);
    // Six frames of 0.025 s make 0.15 s, somewhere in the middle of the fade. Six more make 0.3 s,
    // where the value must be exactly 1. The wide range leaves the shape of the curve open.
    Step(6, 0.025);
    const float half = Block(*unit, MaterialType::TargetHighlight, BattleUnit::materialTargetEdge());
    EXPECT_GT(half, 0.3f);
    EXPECT_LT(half, 0.9f);
    Step(6, 0.025);
    EXPECT_FLOAT_EQ(Block(*unit, MaterialType::TargetHighlight, BattleUnit::materialTargetEdge()), 1);
    unit->SetTargeted(false);
    EXPECT_FALSE(unit->TargetingSpriteRenderer()->Enabled());
    // The ring goes off at once, but the material must stay selected until the fade has run back
    // to 0. Switching earlier would cut the fade short.
    EXPECT_EQ(materials->SelectedType(), MaterialType::TargetHighlight);
    Step(11, 0.025);
    EXPECT_EQ(materials->SelectedType(), MaterialType::Default);
    EXPECT_FLOAT_EQ(Block(*unit, MaterialType::TargetHighlight, BattleUnit::materialTargetEdge()), 0);
    // The scale is set through a static call, so it is put back to 1 to keep time running for
    // whatever comes after.
    Engine::Time::SetTimeScale(1);
}

TEST_F(Units, AGetHitReactionPlaysOnlyFromIdleOrWalk)
{
    BattleUnit* unit = Spawn();
    Step(2);
    unit->Brain()->Callback_OnGetHitEffect();
    EXPECT_EQ(unit->AnimState(), AnimationType::GetHit);
    // Gives the reaction clip time to end, so the second half starts from a cast of its own and
    // not from the reaction.
    Step(60);
    unit->Skin()->Play(AnimationType::Cast, std::string());
    unit->Brain()->Callback_OnGetHitEffect();
    EXPECT_EQ(unit->AnimState(), AnimationType::Cast);
}

TEST_F(Units, APushHopsOverADurationSetByItsDistance)
{
    struct Case
    {
        float distance, seconds;
    };
    // The duration does not grow in proportion to the distance: 0.4 takes 0.3 s, 4 takes 1 s and 8
    // takes 1.5 s.
    for (Case c : {Case{8, 1.5f}, Case{0.4f, 0.3f}, Case{4, 1}})
    {
        SCOPED_TRACE(c.distance);
        BattleUnit* unit = Spawn();
        Step(2);
        const Vector3 origin = unit->Trans()->Position();
        const Vector3 destination = origin + Vector3(0, 0, c.distance);
        const auto rotationBefore = unit->Navigation()->TargetRotation();
        unit->PositionAlteration(destination, true);
        // A push locks the position and counts as casting, so moves and casts ordered meanwhile
        // cannot cut across it.
        EXPECT_TRUE(unit->BeingPushedOrPulled());
        EXPECT_TRUE(unit->LockedPosition());
        EXPECT_TRUE(unit->IsCasting());

        const double start = Engine::Time::TimeSinceStart();
        const double dt = 1.0 / 100;
        bool turned = false;
        double turnedAt = 0;
        float highest = 0;
        // The limit of 3 s is twice the longest expected hop. A push that never ends then fails
        // the duration check instead of looping for ever.
        while (unit->BeingPushedOrPulled() && Engine::Time::TimeSinceStart() - start < 3)
        {
            runtime->Step(dt);
            // The unit itself travels along the ground and the skin's local height carries the
            // hop, so progress can be taken from the distance alone. The height is the sine of pi
            // times p: 0 at both ends and 1 at p = 0.5.
            const float p = Vector3::Distance(origin, unit->Trans()->Position()) / c.distance;
            EXPECT_NEAR(unit->Skin()->GetObject()->LocalPosition().y, std::sin(Engine::Math::Pi * p), 1e-3f);
            highest = std::max(highest, unit->Skin()->GetObject()->LocalPosition().y);
            // Only the first change of the target rotation is timed. It is expected a quarter of
            // the way through: after 0.375 s for the 1.5 s hop and after 0.25 s for the 1 s hop.
            if (!turned && !(unit->Navigation()->TargetRotation() == rotationBefore))
            {
                turned = true;
                turnedAt = Engine::Time::TimeSinceStart() - start;
            }
        }
        const double took = Engine::Time::TimeSinceStart() - start;
        EXPECT_NEAR(took, c.seconds, 2 * dt);
        // A short hop lands too close to its origin for a turn to be worth it.
        if (c.distance >= 4)
        {
            EXPECT_TRUE(turned);
            EXPECT_NEAR(turnedAt, c.seconds * 0.25, 2 * dt);
        }
        // The peak is 1, but it is sampled every 0.01 s, so the highest sample may fall slightly
        // short of it.
        EXPECT_GT(highest, 0.95f);
        EXPECT_EQ(unit->Trans()->Position(), destination);
        EXPECT_FALSE(unit->ForceLockPosition());
        unit->Dispose();
    }

    BattleUnit* unit = Spawn();
    // A push to where the unit already stands has no distance to cover. It must not start at all,
    // since a lock taken here would have no hop to release it.
    unit->PositionAlteration(unit->Trans()->Position(), true);
    EXPECT_FALSE(unit->BeingPushedOrPulled());
    EXPECT_FALSE(unit->ForceLockPosition());
}

TEST_F(Units, DeathFadesTheShadowThenDissolvesAndDisposes)
{
    BattleUnit* unit = Spawn();
    Step(2);
    auto* materials = unit->Skin()->materialHandler();
    std::vector<bool> disposed;
    unit->OnDispozed.Add([&](bool died) { disposed.push_back(died); });
    unit->Brain()->Kill();
    // The bar and the collider go off inside Kill itself, before any frame has run, so a dying
    // unit can no longer be hit through its capsule.
    EXPECT_FALSE(unit->CanvasHPBar()->Enabled());
    EXPECT_FALSE(unit->Skin()->capsuleCollider()->Enabled());
    Step();
    EXPECT_EQ(unit->AnimState(), AnimationType::Death);
    Advance(0.5);
    // The shadow starts at an alpha of 0.7 and fades over 1 s, so half a second in it is at 0.35.
    // The tolerance covers the frame stepped before.
    EXPECT_NEAR(unit->ShadowSpriteRenderer()->GetColor().a, 0.7f * 0.5f, 0.03f);
    EXPECT_TRUE(unit->Trans()->Find("Shadow")->ActiveSelf());

    // The death clip ends at 0.8 s: the dissolve starts from above the bounds.
    for (int i = 0; i < 300 && materials->SelectedType() != MaterialType::Dissolve; ++i)
        Step();
    ASSERT_EQ(materials->SelectedType(), MaterialType::Dissolve);
    const double start = Engine::Time::TimeSinceStart();
    const Engine::Bounds bounds = materials->GetRenderersBounds();
    // The edge starts half a unit above the top of the bounds, so at first no part of the model is
    // dissolved.
    EXPECT_FLOAT_EQ(Block(*unit, MaterialType::Dissolve, BattleUnit::materialDissolveAmmount()), bounds.Max().y + 0.5f);
    Advance(0.45);
    EXPECT_FLOAT_EQ(Block(*unit, MaterialType::Dissolve, BattleUnit::materialDissolveAmmount()), bounds.Max().y + 0.5f)
        << "held during the delay";
    EXPECT_FALSE(unit->Trans()->Find("Shadow")->ActiveSelf()) << "faded out after 1 s";
    // Moves to 1.75 s after the start: the delay of 0.5 s plus half of the 2.5 s sweep. Time
    // already spent is subtracted so that the earlier steps do not add up.
    Advance(0.5 + 1.25 - (Engine::Time::TimeSinceStart() - start));
    const float mid = (bounds.Max().y + bounds.Min().y) * 0.5f;
    EXPECT_NEAR(Block(*unit, MaterialType::Dissolve, BattleUnit::materialDissolveAmmount()), mid, 0.1f);
    while (unit->Initialized() && Engine::Time::TimeSinceStart() - start < 5)
        Step();
    // The delay of 0.5 s and the sweep of 2.5 s make 3.0 s, and the unit is disposed as soon as
    // the sweep is over.
    EXPECT_NEAR(Engine::Time::TimeSinceStart() - start, 3.0, 0.03);
    EXPECT_EQ(disposed, std::vector<bool>{true});
    EXPECT_FALSE(unit->GetObject()->ActiveSelf());
}

TEST_F(Units, ASkinWithoutMaterialsIsDisposedLaterAndOnlyInThisLife)
{
    BattleUnit* unit = Spawn(Monster("bare"));
    // The text is built while the unit is alive, because the skin it names is given up when the
    // unit is disposed.
    const std::string line = "Skin[" + unit->Skin()->GetObject()->Name() + "] does NOT have material handler script.";
    Step(2);
    unit->Brain()->Kill();
    for (int i = 0; i < 300 && !log.Contains(Engine::LogLevel::Error, line); ++i)
        Step();
    ASSERT_TRUE(log.Contains(Engine::LogLevel::Error, line)) << log.Texts()[0];
    const double start = Engine::Time::TimeSinceStart();
    // Without materials there is nothing to dissolve, so the unit waits instead: it is still there
    // 2.0 s after the error and gone by 2.1 s.
    Advance(2.0);
    EXPECT_TRUE(unit->Initialized());
    Advance(0.1);
    EXPECT_FALSE(unit->Initialized());

    // A unit disposed directly while its late Dispose is due: the call must
    // not reach the unit's next life.
    log.Clear();
    unit = Spawn(Monster("bare"));
    Step(2);
    unit->Brain()->Kill();
    for (int i = 0; i < 300 && !log.Contains(Engine::LogLevel::Error, line); ++i)
        Step();
    ASSERT_TRUE(log.Contains(Engine::LogLevel::Error, line)) << log.Texts()[0];
    BattleUnit::DisposeAll();
    BattleUnit* next = Spawn(Monster("bare"));
    ASSERT_EQ(next, unit) << "the pool hands the same object back";
    // Waits well past the moment at which the old delayed Dispose would have fired. If that call
    // were not tied to the earlier life, it would end this one.
    Advance(3);
    EXPECT_TRUE(next->Initialized());
    EXPECT_TRUE(next->Brain()->IsAlive());
    (void)start;
}

TEST_F(Units, ALifeSpanKillsOnceOnGameTime)
{
    BattleUnit* unit = Spawn(Monster(), Data::TeamMember::Monsters, 5);
    EXPECT_FLOAT_EQ(unit->LifeSpan(), 5);
    // The span is 5 s, so the unit lives at 4.9 s and is dead at 5.05 s.
    Advance(4.9);
    EXPECT_TRUE(unit->Brain()->IsAlive());
    Advance(0.15);
    EXPECT_FALSE(unit->Brain()->IsAlive());

    // Died by a hit before its span ended: the span's kill raises no second death.
    int deaths = 0;
    BattleUnit* early = Spawn(Monster(), Data::TeamMember::Monsters, 1.5f);
    early->Brain()->OnDeathFinalEmpty.Add([&] { ++deaths; });
    // The hit comes 0.5 s into a span of 1.5 s, and the 1.2 s that follow carry the clock to 1.7
    // s, past its end.
    Advance(0.5);
    early->Brain()->Damage(1000, true);
    EXPECT_EQ(deaths, 1);
    Advance(1.2);
    // The unit must still be in use when the span runs out. Had it been disposed already, an
    // unchanged count would prove nothing.
    ASSERT_TRUE(early->Initialized()) << "still dissolving when the span ends";
    EXPECT_EQ(deaths, 1);
}

TEST_F(Units, SetLaneReadsTheCurrentLevel)
{
    BattleUnit* unit = Spawn();
    unit->SetLane(Lane::Lane_II);
    // The flag is stored even though no controller can be found, so a unit can have a lane without
    // a level.
    EXPECT_EQ(unit->GetLaneFlag(), Lane::Lane_II);
    EXPECT_EQ(unit->GetLaneController(), nullptr) << "no battle scene";

    constexpr const char* scene = R"({"name":"Lanes","objects":[
      {"name":"Level","components":[{"type":"LevelController"}],"children":[
        {"name":"Lane_II","components":[{"type":"LaneController","fields":{"lane":2,"size":{"x":2,"y":1,"z":20}}}]}]}]})";
    ASSERT_TRUE(Kelvo::Content::ObjectTreeData::RegisterScene(*runtime, "Lanes", scene, "Lanes.scene"));
    ASSERT_NE(runtime->LoadScene("Lanes", Engine::LoadSceneMode::Additive), nullptr);
    Step();
    // The lane is set again although the flag does not change, because the first call ran before
    // there was a level in which to find a controller.
    unit->SetLane(Lane::Lane_II);
    ASSERT_NE(unit->GetLaneController(), nullptr);
    EXPECT_EQ(unit->GetLaneController()->lane, Lane::Lane_II);
    // The scene holds no such lane, so the controller found before must be dropped and not kept by
    // mistake.
    unit->SetLane(Lane::Lane_IV);
    EXPECT_EQ(unit->GetLaneController(), nullptr);
    // The current level is static, so it is cleared to keep later tests from finding lanes of this
    // scene.
    LevelController::SetCurrent(nullptr);
}

// The effect anchors and the camera-facing part keep a world rotation of
// identity however the unit turns, frame after frame.
TEST_F(Units, CameraFacingPartsKeepTheirWorldRotationWhileTheUnitTurns)
{
    BattleUnit* unit = ObjectPoolBattleUnit::Pool();
    ASSERT_NE(unit, nullptr);
    unit->Initialize(Monster(), Data::TeamMember::Monsters, 1, nullptr, nullptr, 0);
    std::vector<Engine::Object*> parts;
    for (Engine::Object* part :
         {unit->TransformCameraOriented(), unit->TransformEffectsBottom(), unit->TransformEffectsTop()})
        if (part) parts.push_back(part);
    ASSERT_FALSE(parts.empty());
    // The yaw of 90 comes twice, so one frame passes without a turn. A correction that worked only
    // on a change, or that added up from frame to frame, would show there.
    for (float yaw : {90.0f, 90.0f, -35.0f, 180.0f})
    {
        unit->GetObject()->SetRotation(Engine::Quaternion::Euler(0, yaw, 0));
        Step();
        // Makes sure that the unit itself really is turned. If it stood at identity, the parts
        // would pass without any correction.
        ASSERT_GT(Engine::Quaternion::Angle(unit->GetObject()->Rotation(), Engine::Quaternion::Identity()), 1.0f);
        for (Engine::Object* part : parts)
            EXPECT_LT(Engine::Quaternion::Angle(part->Rotation(), Engine::Quaternion::Identity()), 0.01f)
                << part->Name() << " at a yaw of " << yaw;
    }
}

} // namespace

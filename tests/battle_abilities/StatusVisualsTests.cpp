// The status-effect visuals of the content's templates, put on and off by
// timed effects on units of the sample battle scene through the real effect
// tick: the tower buff's counter and pop, the frenzy's spin by stacks, the
// shaman's aura and silence, stun resistance, the continuous heal by HP, the
// silence mark's stay after its end; and the default spawn visual.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/abilities/visuals/Orlis_Default.h"
#include "battle/abilities/visuals/StatusVisuals.h"
#include "battle/clock/TimeManager.h"
#include "battle/support/BattleFixture.h"
#include "battle/unit/BattleUnit.h"
#include "config/battle/Effect.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/Tween.h"
#include "support/TowersFixture.h"

namespace
{

using namespace AbilitiesTest;
using BattleCore::BattleSkill;
using Data::PropertyType;
using namespace Ravik::Battle;

// Fixture in which one tower is the source of each visual. A test has Showing make a timed skill
// that names a visual, puts its effect on the tower or on a placed monster, steps battle time and
// then looks for the visual's component under the unit's transform.
struct StatusVisuals : TowersFixture
{
    void SetUp() override
    {
        TowersFixture::SetUp();
        auto main = SampleSkill(BallistaSkill);
        // Set before the tower is built from the skill. The long cooldown keeps the tower's own
        // shots from repeating within the few seconds of a test.
        main->cooldown = 100;
        Start(TowerDefinition<Data::AITowerBallista>(main));
        // Available only after Start, which puts the tower on its lane.
        tower = TowerUnit(::Lane::Lane_I)->Brain();
    }
    // A skill of the tower with one timed effect showing that visual.
    BattleSkill* Showing(const std::string& id, const char* visual, PropertyType property, float duration,
                         bool ignoreSilence = false)
    {
        auto skill = std::make_shared<Data::Skill>();
        skill->id = id;
        skill->target = Data::SkillTarget::All;
        Data::Effect row;
        row.type = Data::EffectType::PassiveTemporal;
        row.property = property;
        // Open to both sides on the skill and on the row, so the tower can put the same kind of
        // effect on itself as well as on monsters.
        row.target = Data::SkillTarget::All;
        row.value = 0.1f;
        row.duration = duration;
        row.stackType = Data::EffectStackability::Stackable;
        // Room for ten stacks, more than a test puts on, so each further cast counts as a stack of
        // its own.
        row.stackCount = 10;
        row.rocket = visual;
        row.rocketPosition = Data::EffectProjectilePosition::Bottom;
        row.ignoreSilence = ignoreSilence;
        skill->effects.push_back(row);
        return tower->CreateOrReturnBattleSkill(skill, BattleCore::SkillType::Active);
    }
    template <class V> static V* VisualOn(const BattleMonster* unit)
    {
        // Null when the unit has no transform or carries no such visual.
        return unit->transform() ? unit->transform()->GetComponentInChildren<V>() : nullptr;
    }
    // Frames of that much battle time.
    static int Frames(float seconds) { return static_cast<int>(seconds * 60 / BattleCore::TimeManager::TimeScale()) + 1; }

    BattleMonster* tower = nullptr;
};

TEST_F(StatusVisuals, ATowerBuffCountsItsStacksPopsTheTowerAndGoesWithItsLastStack)
{
    BattleSkill* buff = Showing("buff", "tower_damage", PropertyType::Power_, 2);
    for (int i = 0; i < 3; ++i)
        buff->PutOn_NoneCollisionBasedEffects(tower);
    auto* counter = VisualOn<TowerDamageEffect>(tower);
    ASSERT_NE(counter, nullptr);
    bool popped = false;
    // Frames turns battle seconds into steps of a sixtieth, corrected for the time scale, plus one
    // against rounding down: 0.5 s is 31 steps at scale 1 and 16 at scale 2.
    for (int frame = 0; frame < Frames(0.5f); ++frame)
    {
        Step();
        // Remembered once seen, because the scale goes back to 1 within the same stretch and a
        // check at the end would miss it. The 0.01 keeps rounding from passing as a pop.
        popped = popped || tower->transform()->LocalScale().x > 1.01f;
    }
    EXPECT_TRUE(popped) << "the unit itself pops";
    auto* label = counter->GetObject()->Find("Panel/Count")->GetComponent<Engine::TextLabel>();
    EXPECT_EQ(label->Text(), "3");
    EXPECT_TRUE(counter->GetObject()->Find("Panel")->GetComponent<Engine::Canvas>()->Enabled());
    // Makes 3 s since the start, past the effect's 2 s, so the three stacks have run out.
    Step(Frames(2.5f));
    EXPECT_FALSE(counter->isOn());
    EXPECT_FALSE(counter->Popping());
    EXPECT_FLOAT_EQ(tower->transform()->LocalScale().x, 1) << "the pop completed";
    ExpectNoErrors();
}

// The first stack goes on before the loop, and each round checks the speed and then adds the next
// one. One stack gives 1, two give 2, three give 2.5 and four give 3, so the steps are not equal.
TEST_F(StatusVisuals, FrenzySpinsFasterWithEachStack)
{
    BattleSkill* frenzy = Showing("frenzy", "frenzy", PropertyType::AttackSpeed_, 10);
    frenzy->PutOn_NoneCollisionBasedEffects(tower);
    auto* spinner = VisualOn<FrenzyEffect>(tower);
    ASSERT_NE(spinner, nullptr);
    for (float expected : {1.0f, 2.0f, 2.5f, 3.0f})
    {
        Step(Frames(0.15f));
        EXPECT_FLOAT_EQ(spinner->speed, expected);
        frenzy->PutOn_NoneCollisionBasedEffects(tower);
    }
}

TEST_F(StatusVisuals, AShamansAuraHidesWhileSilencedUnlessItIgnoresSilence)
{
    for (bool ignore : {false, true})
    {
        SCOPED_TRACE(ignore ? "ignores silence" : "silenceable");
        BattleMonster* shaman = Place(::Lane::Lane_II, 5);
        // The two rounds differ in the row's ignoreSilence, so each gets a skill id of its own.
        Showing(ignore ? "aura_ignoring" : "aura", "shaman_aura", PropertyType::Power_, 10, ignore)
            ->PutOn_NoneCollisionBasedEffects(shaman);
        auto* aura = VisualOn<ShamanAuraEffect>(shaman);
        ASSERT_NE(aura, nullptr);
        EXPECT_TRUE(aura->Aura()->ActiveSelf());
        // The returned effect is kept so that exactly this silence can be taken off again.
        auto silence = BattleTest::BattleFixture::Buff(*shaman, PropertyType::Silence, 1);
        Step(Frames(0.55f));
        // One check for both rounds: the aura is hidden when the effect can be silenced and stays
        // when it ignores silence.
        EXPECT_EQ(aura->Aura()->ActiveSelf(), ignore);
        shaman->DetachPassiveEffect(silence);
        Step(Frames(0.55f));
        EXPECT_TRUE(aura->Aura()->ActiveSelf());
        shaman->Behaviour()->Dispose();
    }
}

TEST_F(StatusVisuals, StunStarsHideOnAUnitThatFullyResistsStun)
{
    BattleMonster* resistant = Place(::Lane::Lane_II, 5);
    // Goes on before the stun, so the visual finds full resistance from its start. The second
    // monster gets the same stun without it and shows that the stars do play otherwise.
    BattleTest::BattleFixture::Buff(*resistant, PropertyType::ResistStun_, 1);
    BattleMonster* plain = Place(::Lane::Lane_III, 5);
    BattleSkill* stun = Showing("stun", "stun", PropertyType::Stun, 3);
    stun->PutOn_NoneCollisionBasedEffects(resistant);
    stun->PutOn_NoneCollisionBasedEffects(plain);
    Step();
    EXPECT_FALSE(VisualOn<StunEffect>(resistant)->Stars()->IsPlaying());
    EXPECT_TRUE(VisualOn<StunEffect>(plain)->Stars()->IsPlaying());
}

// The same visual is looked at twice on one unit. It follows the HP by itself: the effect is not
// put on again after the wound, there is only time for it to notice.
TEST_F(StatusVisuals, AContinuousHealEmitsOnlyWhileItsUnitIsHurt)
{
    BattleMonster* unit = Place(::Lane::Lane_II, 5);
    Showing("regen", "heal_continuous", PropertyType::HPRegen, 10)->PutOn_NoneCollisionBasedEffects(unit);
    auto* heal = VisualOn<HealContinuousEffect>(unit);
    ASSERT_NE(heal, nullptr);
    Step(Frames(0.55f));
    EXPECT_FALSE(heal->Particles()->IsEmitting()) << "full HP";
    unit->SetHPFraction(0.5f);
    Step(Frames(0.55f));
    EXPECT_TRUE(heal->Particles()->IsEmitting());
}

TEST_F(StatusVisuals, AVisualDestroyedMidTweenTakesItsTweensWithIt)
{
    BattleMonster* unit = Place(::Lane::Lane_II, 5);
    BattleSkill* regen = Showing("regen", "heal_continuous", PropertyType::HPRegen, 10);
    regen->PutOn_NoneCollisionBasedEffects(unit);
    auto* heal = VisualOn<HealContinuousEffect>(unit);
    ASSERT_NE(heal, nullptr);
    Step();
    Engine::TweenRunner& tweens = runtime->Tweens();
    // Counted after one step, while the visual's fade-in is running and part of the number.
    // Exactly one fewer afterwards means its tween went and the others were left alone.
    const size_t running = tweens.RunningCount();
    ASSERT_GT(running, 0u);
    // The fade-in still runs: its step callback must not outlive the visual.
    runtime->Destroy(heal->GetObject());
    Step();
    EXPECT_EQ(tweens.RunningCount(), running - 1);
}

// The mark outlives its effect: first the flag for showing drops, then the hide animation plays on
// the unit, and only after that does the mark go back to its pool.
TEST_F(StatusVisuals, ASilenceMarkStaysOnItsUnitForItsHideAnimation)
{
    BattleMonster* unit = Place(::Lane::Lane_II, 5);
    // The sample hush card's silence names the mark.
    auto hush = SampleSkill("c3a1f0d2-5b6e-4c7a-9e21-4f8d0b3a6c11");
    tower->CreateOrReturnBattleSkill(hush, BattleCore::SkillType::Active)->PutOn_NoneCollisionBasedEffects(unit);
    auto* mark = VisualOn<SilenceEffect>(unit);
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->Anim()->GetBool(SilenceEffect::animShow));
    // Leaves the loop at whichever comes first, the effect's end or the flag's change; the check
    // behind it then requires the flag to be down.
    while (mark->isOn() && mark->Anim()->GetBool(SilenceEffect::animShow))
        Step();
    EXPECT_FALSE(mark->Anim()->GetBool(SilenceEffect::animShow));
    EXPECT_EQ(VisualOn<SilenceEffect>(unit), mark) << "still on the unit";
    Step(Frames(0.6f));
    EXPECT_TRUE(mark->InPool());
}

TEST_F(StatusVisuals, TheDefaultSpawnVisualBringsItsMonsterInAtAQuarterAndGoesBackAtItsEnd)
{
    Engine::Object* object = runtime->CreateObject("spawn");
    auto* ps = object->AddComponent<Engine::ParticleSystem>();
    ps->SetDuration(1);
    // Without looping the particles have an end, which is what sends the visual back.
    ps->SetLooping(false);
    auto* visual = object->AddComponent<Orlis_Default>();
    visual->id = "spawn_default";
    BattleCore::BattleUnit* spawned = nullptr;
    visual->OnSpawn = [&](BattleCore::BattleUnit* unit) { spawned = unit; };
    visual->position = Engine::Vector3(0, 0, 10);
    visual->team = static_cast<int32_t>(Data::TeamMember::Monsters);
    // Called by hand, since the object is built here and not taken from a pool. The id, callback,
    // position and team have to be set before it, as it starts the visual.
    visual->OnStart();
    EXPECT_TRUE(ps->IsPlaying());
    Step(Frames(0.2f));
    EXPECT_EQ(spawned, nullptr);
    // At time scale 1 the two waits are 13 and 7 steps, so the checks fall at about 0.22 s and
    // 0.33 s, on either side of the quarter at 0.25 s. The last wait then passes the end at 1 s.
    Step(Frames(0.1f));
    EXPECT_NE(spawned, nullptr) << "at a quarter of the particles' duration";
    Step(Frames(0.8f));
    EXPECT_TRUE(visual->InPool()) << "back in the spawn-visual pool at the end";
    ExpectNoErrors();
}

} // namespace

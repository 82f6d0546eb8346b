/*
 * Flies pooled skill projectiles through a simulated physics clock and checks where they are,
 * whether they are still in progress and whether they went back to their pool. A test builds a
 * skill from a few numbers, takes a shot from the pool, launches it at a unit or a point, then
 * advances fixed steps of 0.02 and reads the result. A probe subclass writes its launch steps into
 * the fixture's journal, so their order can be compared as text. The live list is static and
 * shared between shots, so teardown returns what still flies before the journal and the skills go
 * away.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/model/BattleEffectSlot.h"
#include "battle/model/BattleSkill.h"
#include "battle/pools/ObjectPoolSkillCastProjectile.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "config/battle/Skill.h"
#include "config/battle/SynergyItem.h"
#include "foundation/content/RecordFields.h"
#include "platform/engine/Object.h"
#include "platform/Text.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "battle/support/BattleFixture.h"
#include "battle/support/TemplateLoader.h"

namespace
{

using namespace BattleCore;
using Data::RocketType;
using Engine::Vector3;

// The tests' minimal shot: writes its launch steps into a journal, declares one
// parameter of each kind and, unless told to stay, returns itself at its end.
class ProbeShot : public SkillCastProjectile
{
  public:
    ProbeShot() = default;
    // Copies the base part alone. The probe's own fields start from their initialisers in the
    // copy, so a shot cloned from another has returnOnEnd true and count 7 whatever the source
    // held.
    ProbeShot(const ProbeShot& other) : SkillCastProjectile(other) {}

    // Static, because shots are made by the pool and not by the test. The fixture points it at its
    // own vector in SetUp and clears it in TearDown, so it must not be set beyond one test.
    static inline std::vector<std::string>* journal = nullptr;
    // With false the shot ends its launch but stays out of the pool, which lets a test read its
    // final state. Such a shot has to be returned by Recall or ReturnAll.
    bool returnOnEnd = true;
    // The four parameter fields start away from false, 0 and the empty text, so reading one of
    // those after a launch shows that the launch wrote it.
    bool flag = true;
    int32_t count = 7;
    float radius = 7;
    std::string label = "x";

    void Note(const std::string& what)
    {
        if (journal) journal->push_back(what);
    }
    void Recall() { Return(); }
    using SkillCastProjectile::SetProjectileParameterValue;

    KELVO_RECORD_DERIVED(ProbeShot, SkillCastProjectile)

  protected:
    // Ties a parameter name to a value kind and to the address of the member that receives the
    // value. The names are the keys the tests use in the skill's custom parameters, and the kind
    // decides which values are accepted: a float offered to "count" is refused.
    void DeclareParameters(ParameterFields& fields) override
    {
        fields.push_back({"flag", ValueType::Boolean, &flag});
        fields.push_back({"count", ValueType::Int, &count});
        fields.push_back({"radius", ValueType::Float, &radius});
        fields.push_back({"label", ValueType::String, &label});
    }
    void LaunchInit() override
    {
        // Noted before the base step runs, so the journal entry precedes whatever handlers the
        // base step calls. The start and end steps keep the same order.
        Note("init");
        SkillCastProjectile::LaunchInit();
    }
    void LaunchStart() override
    {
        Note("start");
        SkillCastProjectile::LaunchStart();
    }
    void LaunchEnd() override
    {
        Note("end");
        SkillCastProjectile::LaunchEnd();
        // Comes after the base step, so the end of the launch is finished before the shot goes
        // back to the pool.
        if (returnOnEnd) Return();
    }
};

// Supplies one projectile template named "shot", skills that use it and units to launch from and
// at. Skills belong to the fixture, so a reference from Skill() stays good until teardown.
struct Projectiles : BattleTest::BattleFixture
{
    void SetUp() override
    {
        BattleFixture::SetUp();
        // The registered name has to equal the "type" in the template below, since that text is
        // what selects ProbeShot when the template is built.
        Kelvo::Content::RecordFields::RegisterComponent<ProbeShot>("ProbeShot");
        // The last part of the path is the name the rest of the fixture works with: Take() asks
        // the pool for "shot" and Def() puts the same word into rocketCastEffect. The trigger
        // collider is there for the tests that read coll3D().
        loader = BattleTest::TemplateLoader::Install({
            {"Maelon/Templates/Projectiles_SkillCast/shot",
             R"({"components":[{"type":"ProbeShot"},{"type":"SphereCollider","fields":{"radius":0.5,"isTrigger":true}}]})"},
        });
        ProbeShot::journal = &journal;
        // The step counts in the tests rest on this value: speed 10 covers 0.2 a step and speed 5
        // covers 0.1.
        runtime->Clock().fixedDeltaTime = 0.02;
        Engine::Time::SetTimeScale(1);
    }
    void TearDown() override
    {
        // First, while the journal, the skills and the caster still exist: returning a shot in
        // flight runs its LaunchEnd, which writes into the journal.
        SkillCastProjectile::ReturnAll();
        ProbeShot::journal = nullptr;
        // The skills hold a pointer to the caster, so they go before the base fixture takes its
        // units down.
        skills.clear();
        Kelvo::ContentLoader::Install(nullptr);
        BattleFixture::TearDown();
    }

    BattleSkill& Skill(RocketType type, float speed, float lifeSpan, const std::string& params = "")
    {
        // Held through unique_ptr so that the returned reference survives later growth of the
        // vector.
        return *skills.emplace_back(std::make_unique<BattleSkill>(Def(type, speed, lifeSpan, params), &Caster()));
    }
    static std::shared_ptr<Data::Skill> Def(RocketType type, float speed, float lifeSpan, const std::string& params = "")
    {
        auto def = std::make_shared<Data::Skill>();
        // The synergy rows in the tests name this id, so changing it here alone would leave them
        // without a skill to act on.
        def->id = "shot_skill";
        def->rocketType = type;
        def->rocketMoveSpeed = speed;
        def->rocketLifeSpan = lifeSpan;
        def->rocketCastEffect = "shot";
        def->rocketCustomParams = params;
        def->target = Data::SkillTarget::Hostile;
        return def;
    }
    BattleMonster& Caster()
    {
        // Built on first use and then shared by the skills of the test. Setting the member to null
        // makes the next call build a new caster, which the death test needs for its second round.
        if (!caster) caster = &Embodied(Definition({{Data::PropertyType::HP, 10}}), Data::TeamMember::Player);
        return *caster;
    }
    BattleMonster& Enemy(Vector3 at)
    {
        BattleMonster& unit = Embodied(Definition({}), Data::TeamMember::Monsters);
        unit.transform()->SetPosition(at);
        return unit;
    }
    // Builds a value of the given kind from its text, for example Float from "2", which is how the
    // synergy rows carry their operand.
    static Kelvo::JSON::JSONValue Value(Kelvo::JSON::JSONValueType type, const std::string& text)
    {
        Kelvo::JSON::JSONValue v(type);
        v.Set(type, text);
        return v;
    }
    // The rows on the caster as one synergy slot.
    std::shared_ptr<BattleEffectSlot> Synergy(std::vector<Data::SynergyItem> rows)
    {
        auto row = Row(Data::EffectType::Passive, Data::PropertyType::Synergy, 0);
        row->synergies = std::move(rows);
        // The caller keeps the returned slot if it wants to detach the synergy again.
        return Attach(Caster(), row);
    }
    ProbeShot* Take()
    {
        // The cast holds because the "shot" template carries a ProbeShot. The shot comes back
        // unlaunched, and the caller has to launch it.
        return static_cast<ProbeShot*>(ObjectPoolSkillCastProjectile::Instance()->Pool("shot"));
    }
    void Physics(int steps = 1)
    {
        // The length of a runtime step equals fixedDeltaTime, so one turn of the loop is one
        // physics step.
        for (int i = 0; i < steps; ++i)
            runtime->Step(0.02);
    }

    std::shared_ptr<BattleTest::TemplateLoader> loader;
    std::vector<std::string> journal;
    std::vector<std::unique_ptr<BattleSkill>> skills;
    // Refers to a unit made by Embodied; null means that no caster has been built yet.
    BattleMonster* caster = nullptr;
};

} // namespace

TEST_F(Projectiles, HomingFlightFollowsAMovingTargetAndEndsWhenTheRestFitsOneStep)
{
    BattleMonster& enemy = Enemy(Vector3(0, 0, 10));
    BattleSkill& skill = Skill(RocketType::CasterToTarget, 10, 0);
    ProbeShot* shot = Take();
    ASSERT_NE(shot, nullptr);
    shot->LaunchTarget(skill, enemy);
    EXPECT_EQ(journal, (std::vector<std::string>{"init", "start"}));
    Physics(10); // 0.2 a step
    // Ten steps of 0.2 bring the shot from 0 to 2 on the way to the enemy at 10.
    EXPECT_NEAR(shot->trans()->Position().z, 2.0f, 1e-4f);
    enemy.transform()->SetPosition(Vector3(3, 0, 2.2f)); // it moves; the shot turns after it
    // The enemy now stands about 3.007 away, and five steps cover 1.0, so the shot must be closer
    // but cannot have arrived.
    Physics(5);
    EXPECT_TRUE(shot->InProgress());
    EXPECT_LT(Vector3::Distance(shot->trans()->Position(), enemy.transform()->Position()),
              Vector3::Distance(Vector3(0, 0, 2), enemy.transform()->Position()));
    // About 2 is left, some ten steps, so twenty leave room for the arrival and the end of the
    // launch.
    Physics(20);
    EXPECT_FALSE(shot->InProgress());
    EXPECT_EQ(journal.back(), "end");
    EXPECT_TRUE(shot->InPool());
}

// One table drives the flights by life span, by distance, slowed and with synergies. At speed 5 a
// step covers 0.1, so 3 takes 30 steps; half speed gives 0.05 and 60 steps; a doubled speed gives
// 0.2 and 15 steps. A life span of 1 doubled to 2 lasts 100 steps and reaches 10.
TEST_F(Projectiles, PointAndDirectionFlights)
{
    struct Case
    {
        float lifeSpan;
        float slow;
        int stepsToArrive; // physics steps of 0.02 after the first waiting one
        Vector3 at;
        // A caster's synergy doubling this number of the skill (Multiply 2), or none.
        std::optional<Data::SynergyMode> doubled = std::nullopt;
    };
    // Life span 2 at speed 5 flies 10 along the launch direction, whatever the point;
    // life span 0 arrives exactly at the point after 3 / 5 s, and so does a negative one;
    // half slowed it takes twice as long.
    // The flights read the skill's speed and life span through the caster's synergies.
    const Case cases[] = {{2, 0, 100, Vector3(0, 0, 10)},
                          {0, 0, 30, Vector3(0, 0, 3)},
                          {-2, 0, 30, Vector3(0, 0, 3)},
                          {0, 0.5f, 60, Vector3(0, 0, 3)},
                          {0, 0, 15, Vector3(0, 0, 3), Data::SynergyMode::SkillMoveSpeed},
                          {1, 0, 100, Vector3(0, 0, 10), Data::SynergyMode::SkillDuration}};
    for (const Case& c : cases)
    {
        BattleSkill& skill = Skill(RocketType::CasterToTargetPosition, 5, c.lifeSpan);
        std::shared_ptr<BattleEffectSlot> synergy;
        if (c.doubled)
            synergy = Synergy({Data::SynergyItem(*c.doubled, "shot_skill", "", Data::SynergyChangeMode::Multiply,
                                                 Value(Kelvo::JSON::JSONValueType::Float, "2"))});
        // The slowing comes from the skill of a second projectile, so a slowed case needs another
        // shot in flight that carries this definition.
        auto slowDef = std::make_shared<Data::Skill>();
        slowDef->projectileSlowTimeMode = Data::ProjectileSlowTimeMode::Slow;
        slowDef->projectileSlowRate = c.slow;
        BattleSkill slowSkill(slowDef, &Caster());
        ProbeShot* slower = nullptr;
        ProbeShot* shot = Take();
        shot->returnOnEnd = false;
        shot->LaunchPoint(skill, Vector3(0, 0, 3));
        if (c.slow > 0)
        {
            slower = Take();
            slower->returnOnEnd = false;
            slower->LaunchPoint(slowSkill, Vector3()); // a rocket type no launch serves: it still starts
            shot->AddSlowTime(slower);
            EXPECT_FLOAT_EQ(shot->timeScale(), 0.5f);
        }
        // Stops one step short to show that the flight has not ended early. The next step puts the
        // shot at its goal, and the one after that ends the launch, so position and end are
        // checked on separate steps.
        Physics(c.stepsToArrive - 1);
        EXPECT_TRUE(shot->InProgress()) << c.lifeSpan;
        Physics(1);
        EXPECT_NEAR(shot->trans()->Position().z, c.at.z, 1e-3f) << c.lifeSpan << " " << c.slow;
        Physics(1);
        EXPECT_FALSE(shot->InProgress()) << c.lifeSpan << " " << c.slow;
        // Both shots were told to stay, so they are returned by hand, and this happens before
        // slowSkill leaves scope at the end of the turn.
        shot->Recall();
        if (slower) slower->Recall();
        // The caster is shared by the cases, so a synergy left on it would also double the number
        // in the cases after it.
        if (synergy) Caster().DetachPassiveEffect(synergy);
    }
}

// OnCaster is a type that LaunchPoint reports as an error, as another test here shows. With both
// ends given, the launch takes it without an error and starts at the given point instead of at the
// caster.
TEST_F(Projectiles, APointToPointLaunchFliesFromItsStartWhateverTheRocketType)
{
    ProbeShot* shot = Take();
    shot->returnOnEnd = false;
    shot->LaunchPointToPoint(Skill(RocketType::OnCaster, 5, 0), Vector3(5, 0, 0), Vector3(5, 0, 3));
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
    EXPECT_EQ(shot->origin(), Vector3(5, 0, 0));
    EXPECT_EQ(shot->trans()->Position(), Vector3(5, 0, 0));
    Physics(31); // 3 at 5 a second, after the first waiting step
    EXPECT_NEAR(Vector3::Distance(shot->trans()->Position(), Vector3(5, 0, 3)), 0.0f, 1e-4f);
    Physics(1);
    EXPECT_FALSE(shot->InProgress());
    shot->Recall();
}

// A slow request is recorded on a homing shot but does not change its pace. Adding the same slower
// twice, adding a shot whose skill has no slow mode and removing one that was not added are logged
// and leave the sum as it was.
TEST_F(Projectiles, SlowTimeLeavesAHomingFlightAndRefusesBadRequests)
{
    BattleMonster& enemy = Enemy(Vector3(0, 0, 4));
    ProbeShot* shot = Take();
    shot->LaunchTarget(Skill(RocketType::CasterToTarget, 10, 0), enemy);
    auto slowDef = std::make_shared<Data::Skill>();
    slowDef->projectileSlowTimeMode = Data::ProjectileSlowTimeMode::Slow;
    slowDef->projectileSlowRate = 0.5f;
    BattleSkill slowSkill(slowDef, &Caster());
    ProbeShot* slower = Take();
    slower->returnOnEnd = false;
    slower->LaunchPoint(slowSkill, Vector3());
    shot->AddSlowTime(slower);
    shot->AddSlowTime(slower);
    EXPECT_TRUE(log.Contains(SkillCastProjectile::AlreadySlowingText));
    ProbeShot* plain = Take();
    plain->returnOnEnd = false;
    plain->LaunchPoint(Skill(RocketType::OnPoint, 0, 0), Vector3());
    shot->AddSlowTime(plain);
    EXPECT_TRUE(log.Contains(SkillCastProjectile::NoSlowModeText));
    shot->RemoveSlowTime(plain);
    EXPECT_TRUE(log.Contains(SkillCastProjectile::NotContainedText));
    // Still 0.5 after the repeated request and the two refused ones, so the slower counts once.
    EXPECT_FLOAT_EQ(shot->timeSlow, 0.5f);
    // The enemy stands at 4, so after ten steps the shot is halfway and still flying, which makes
    // its position a measure of its pace.
    Physics(10);
    EXPECT_NEAR(shot->trans()->Position().z, 2.0f, 1e-4f); // 10 a second, as unslowed
    shot->RemoveSlowTime(slower);
    EXPECT_FLOAT_EQ(shot->timeSlow, 0.0f);
    SkillCastProjectile::ReturnAll(); // before the local skill goes
}

TEST_F(Projectiles, FlightFaultsEndTheLaunch)
{
    // A speed of 0 would never arrive: the flight ends at once.
    ProbeShot* still = Take();
    still->LaunchPoint(Skill(RocketType::CasterToPoint, 0, 0), Vector3(0, 0, 3));
    Physics(1);
    EXPECT_FALSE(still->InProgress());
    EXPECT_TRUE(still->InPool());
    EXPECT_TRUE(log.Contains(Engine::Format(SkillCastProjectile::NoSpeedText, "shot_skill", 0)));

    // A target disposed meanwhile: the shot flies on to where it was and ends there.
    BattleMonster& enemy = Enemy(Vector3(0, 0, 2));
    ProbeShot* shot = Take();
    shot->returnOnEnd = false;
    shot->LaunchTarget(Skill(RocketType::CasterToTarget, 10, 0), enemy);
    // Three steps bring the shot to 0.6, well short of the enemy at 2, so the target vanishes in
    // mid-flight.
    Physics(3);
    Engine::Object* body = enemy.transform();
    enemy.Dispose();
    // Moves the body far away after the unit is disposed. A shot that still read the body's
    // position would head for 50, while the expected end is the last place of the living target, z
    // 2 and x 0.
    if (body) body->SetPosition(Vector3(50, 0, 50));
    Physics(20);
    EXPECT_FALSE(shot->InProgress());
    EXPECT_NEAR(shot->trans()->Position().z, 2.0f, 1e-4f);
    EXPECT_NEAR(shot->trans()->Position().x, 0.0f, 1e-4f);
}

TEST_F(Projectiles, AProjectileOutlivingItsSkillFliesOnWithoutIt)
{
    // Owned by the test and not by the fixture's list, so that it can be destroyed while the shot
    // is in the air.
    auto skill = std::make_unique<BattleSkill>(Def(RocketType::CasterToPoint, 5, 0), &Caster());
    ProbeShot* shot = Take();
    shot->LaunchPoint(*skill, Vector3(0, 0, 3));
    Physics(5);
    skill.reset(); // its unit's brain went
    EXPECT_EQ(shot->skill(), nullptr);
    EXPECT_TRUE(shot->InProgress());
    // Five steps covered 0.5 of the 3, so 25 more reach the point and forty leave time for the end
    // and the return.
    Physics(40);
    EXPECT_NEAR(shot->trans()->Position().z, 3.0f, 1e-4f);
    EXPECT_TRUE(shot->InPool());
}

TEST_F(Projectiles, CasterDeathEndsAndReturnsOnlyWithDestroyOnDeath)
{
    for (bool destroyOnDeath : {true, false})
    {
        // The caster of the first round died there, so the second round needs a living one, and
        // the skill made next must belong to it.
        caster = nullptr;
        BattleSkill& skill = Skill(RocketType::CasterToPoint, 1, 0);
        // Def() creates the definition as a non-const object, so writing to it through the cast is
        // well defined. It has to happen before the launch.
        const_cast<Data::Skill&>(*skill.Info()).rocketDestroyOnDeath = destroyOnDeath;
        ProbeShot* shot = Take();
        shot->LaunchPoint(skill, Vector3(0, 0, 30));
        Physics(2);
        // One more than the full health, so the hit is lethal whatever the unit's maximum.
        Caster().Damage(Caster().HPMaxFloat() + 1, true);
        EXPECT_EQ(shot->InProgress(), !destroyOnDeath);
        EXPECT_EQ(shot->InPool(), destroyOnDeath);
        if (!destroyOnDeath)
        {
            Physics(3);
            EXPECT_GT(shot->trans()->Position().z, 0.0f); // flies on
        }
    }
}

// Follows one shot from launch to pool, then two shots through ReturnAll. The rocket type is one
// LaunchPoint does not serve: the launch logs that by name and starts all the same.
TEST_F(Projectiles, LaunchStepsLiveListAndReturns)
{
    BattleSkill& skill = Skill(RocketType::OnCaster, 1, 0);
    ProbeShot* shot = Take();
    shot->returnOnEnd = false;
    std::vector<std::string> seen;
    // The list is asked from inside the start handler, which shows that the shot is already live
    // at that moment. The caster's initialized event comes before it.
    shot->OnLaunchStart.Add([&](SkillCastProjectile*) { seen.push_back(SkillCastProjectile::IsLive(&skill, &Caster()) ? "live" : "dead"); });
    Caster().OnSkillProjectileLaunchInitialized.Add([&](SkillCastProjectile* p) { seen.push_back(p == shot ? "initialized" : "?"); });
    shot->LaunchPoint(skill, Vector3(1, 0, 1));
    EXPECT_TRUE(log.Contains(std::string(SkillCastProjectile::BadLaunchPointText) + "OnCaster"));
    EXPECT_EQ(seen, (std::vector<std::string>{"initialized", "live"}));
    EXPECT_TRUE(shot->InProgress());
    EXPECT_TRUE(shot->coll3D()->Enabled());
    // The match needs both the skill and the unit: the same skill with another unit finds nothing.
    EXPECT_FALSE(SkillCastProjectile::IsLive(&skill, &Enemy(Vector3())));

    // Set far enough ahead not to fire here. Returning the shot must cancel it, or a pooled shot
    // would run a callback from its former launch.
    shot->Invoke("later", 5, [&] { seen.push_back("invoked"); });
    SkillCastProjectile::ReturnAll();
    EXPECT_EQ(journal, (std::vector<std::string>{"init", "start", "end"}));
    EXPECT_FALSE(SkillCastProjectile::IsLive(&skill, &Caster()));
    EXPECT_FALSE(shot->coll3D()->Enabled());
    EXPECT_TRUE(shot->InPool());
    EXPECT_FALSE(shot->IsInvoking());
    shot->Recall(); // a second return does nothing
    // Stored once after two returns. A second entry would let the pool hand the same object to two
    // callers.
    EXPECT_EQ(ObjectPoolSkillCastProjectile::Instance()->StoredCount("shot"), 1);

    // Live from init until Return, also after the launch ended; ReturnAll walks from the last.
    ProbeShot* a = Take();
    ProbeShot* b = Take();
    a->returnOnEnd = b->returnOnEnd = false;
    a->LaunchTarget(skill, Caster());
    b->LaunchTarget(skill, Caster());
    // Launched at a unit with OnCaster, the shot is attached to the caster's transform.
    EXPECT_EQ(a->trans()->Parent(), Caster().transform());
    EXPECT_EQ(SkillCastProjectile::actives(), (std::vector<SkillCastProjectile*>{a, b}));
    journal.clear();
    a->OnLaunchEnd.Add([&](SkillCastProjectile*) { journal.push_back("a"); });
    b->OnLaunchEnd.Add([&](SkillCastProjectile*) { journal.push_back("b"); });
    SkillCastProjectile::ReturnAll();
    // The probe writes "end" before its base step, so that entry stands ahead of the handler's
    // letter. The shot launched last, b, is ended first.
    EXPECT_EQ(journal, (std::vector<std::string>{"end", "b", "end", "a"}));
}

TEST_F(Projectiles, ParametersComeFromTheDefinitionOnEveryLaunch)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because the text setlocale returns may be overwritten by the next call, and
    // the locale has to be restored from it later.
    std::string saved = previous ? previous : "C";
    // The German locale writes decimals with a comma, so "2.5" read through it would stop at 2.
    // Where that locale is not installed the call returns null, the current one stays, and the
    // checks still run.
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    BattleSkill& full = Skill(RocketType::OnPoint, 0, 0, R"({"flag":"true","count":"3","radius":"2.5","label":"fire"})");
    BattleSkill& empty = Skill(RocketType::OnPoint, 0, 0, "");
    ProbeShot* shot = Take();
    shot->returnOnEnd = false;
    shot->LaunchPoint(full, Vector3());
    EXPECT_TRUE(shot->flag);
    EXPECT_EQ(shot->count, 3);
    EXPECT_FLOAT_EQ(shot->radius, 2.5f) << (comma ? "under a ',' locale" : "");
    EXPECT_EQ(shot->label, "fire");
    shot->Recall();
    // The pool has to hand back the same object, otherwise the zeros below would not show that
    // values of the previous launch are cleared.
    ASSERT_EQ(Take(), shot);
    shot->LaunchPoint(empty, Vector3());
    EXPECT_FALSE(shot->flag);
    EXPECT_EQ(shot->count, 0);
    EXPECT_FLOAT_EQ(shot->radius, 0.0f);
    EXPECT_EQ(shot->label, "");
    std::setlocale(LC_NUMERIC, saved.c_str());

    // The caster's SkillParameter synergies reach every kind, on every launch.
    using Kelvo::JSON::JSONValueType;
    using Data::SynergyChangeMode;
    struct Param
    {
        const char* name;
        SynergyChangeMode mode;
        JSONValueType type;
        const char* value;
    };
    std::vector<Data::SynergyItem> rows;
    // One row for each kind, applied to the definition's values: flag true is set to false, count
    // 3 + 2 gives 5, radius 2.5 * 2 gives 5, and label "fire" with "!" appended gives "fire!".
    for (const Param& r : {Param{"flag", SynergyChangeMode::Set, JSONValueType::Boolean, "false"},
                           Param{"count", SynergyChangeMode::Add, JSONValueType::Int, "2"},
                           Param{"radius", SynergyChangeMode::Multiply, JSONValueType::Float, "2"},
                           Param{"label", SynergyChangeMode::Add, JSONValueType::String, "!"}})
    {
        Data::SynergyItem item(Data::SynergyMode::SkillParameter, "shot_skill", "", r.mode, Value(r.type, r.value));
        // Names the parameter the row acts on; the skill id alone does not say which of the four
        // is meant.
        item.SetRocketParameter(r.name);
        rows.push_back(item);
    }
    auto synergy = Synergy(rows);
    shot->Recall();
    ASSERT_EQ(Take(), shot);
    shot->LaunchPoint(full, Vector3());
    EXPECT_FALSE(shot->flag);
    EXPECT_EQ(shot->count, 5);
    EXPECT_FLOAT_EQ(shot->radius, 5.0f);
    EXPECT_EQ(shot->label, "fire!");
    Caster().DetachPassiveEffect(synergy);
    shot->Recall();
    ASSERT_EQ(Take(), shot);
    shot->LaunchPoint(full, Vector3());
    EXPECT_EQ(shot->count, 3) << "synergy gone: the definition's value again";
    EXPECT_EQ(shot->label, "fire");

    shot->SetProjectileParameterValue("count", int32_t{9});
    EXPECT_EQ(shot->count, 9);
    shot->SetProjectileParameterValue("speed", 1.5f);
    EXPECT_TRUE(log.Contains("SetProjectileParameterValue(speed, 1.5) NOT found!"));
    // A known name with a value of the wrong kind is refused and not rounded: count keeps 9 and
    // the message names the kind it wanted, Int.
    shot->SetProjectileParameterValue("count", 2.5f);
    EXPECT_EQ(shot->count, 9);
    EXPECT_TRUE(log.Contains(Engine::Format(SkillCastProjectile::ParameterKindText, "count", 2.5f, "Int")));
}

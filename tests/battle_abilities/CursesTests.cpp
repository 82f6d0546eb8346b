// The curses and the level mutations in the sample battle scene, cast by the
// sample curse cards dragged as a finger does, by the sample skills cast
// directly, and by the sample level whose mutation casts at setup: the
// damage-taken curse's amplified hits and its one shared icon, the chain's
// shared damage and its deaths inside the struck monster's event, the corpse
// curse's one application, the fog's growth and hides, the heal burst's timing.

#include <gtest/gtest.h>

#include <vector>

#include "battle/abilities/curses/CurseSpells.h"
#include "battle/abilities/curses/MutationSpells.h"
#include "battle/abilities/targeting/AreaShapes.h"
#include "battle/flow/panels/CanvasPlayPlayerEffectsHandler.h"
#include "battle/flow/panels/UIPlayerEffect.h"
#include "battle_abilities/support/CursesFixture.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Shader.h"

namespace
{

using namespace Ravik::Battle::Abilities;
using BattleCore::BattleMonster;
using BattleCore::LevelController;
using Engine::Vector3;
namespace Drag = FlowTest::CardDrag;
using Panel = Ravik::UI::CanvasPlayPlayerEffectsHandler;

// Adds helpers that play curse cards through the real drag and release, so aiming is covered as
// well as the curse. Tests that need a second or independent curse cast a copied sample skill
// directly instead.
struct Curses : AbilitiesTest::CursesFixture
{
    // The curse card dragged onto the field's centre; its live curse.
    Orlun_CurseDamageTaken* DragDamageTaken()
    {
        SkillCardItem* card = DealCurse(AbilitiesTest::CurseDamageTakenSkill);
        if (!card) return nullptr;
        const Engine::Vector2 field = Drag::FieldPoint();
        Drag::PickAndDrag(*card, field);
        // The aim has to be checked between the drag and the release, while the card is still
        // held.
        EXPECT_NE(Aiming<Orlut_Self>(), nullptr);
        Drag::Release(field);
        // The curse does not appear at the moment of release, so up to 60 frames are allowed for
        // it. The last of the live ones is returned, or null if none came, which callers must
        // test.
        FrameUntil([] { return !AllLive<Orlun_CurseDamageTaken>().empty(); }, 60);
        auto live = AllLive<Orlun_CurseDamageTaken>();
        return live.empty() ? nullptr : live.back();
    }
    // A card aimed with a circle at the point, released there.
    void DragArea(const std::string& id, Vector3 point)
    {
        SkillCardItem* card = DealCurse(id);
        // A failed ASSERT leaves only this helper, not the calling test, so callers still wait for
        // their curse and assert that it came.
        ASSERT_NE(card, nullptr);
        const Engine::Vector2 at = Drag::WorldPoint(point);
        Drag::PickAndDrag(*card, at);
        ASSERT_NE(Aiming<Orlut_Area>(), nullptr) << id;
        Settle();
        Drag::Release(at);
    }
    // Gives 0 when no panel exists, so it can be asked without a battle scene.
    static size_t Rows() { return Panel::self() ? Panel::self()->activeEffects.size() : 0; }
};

TEST_F(Curses, TheDamageTakenCurseAmplifiesEveryHitInsideOncePerLiveCurse)
{
    BattleUnit* inside = MonsterAt(Vector3(2.5f, 0, 12));
    BattleUnit* outside = MonsterAt(Vector3(16, 0, 12));
    Record(inside);
    Record(outside);
    // A spell's hit through its effect (its caster's power, the monster's
    // armour, which the goblin's own passive raises once it is hit).
    auto fireball = SampleSkill("3324be8b-caa3-4766-818a-752d884799bb");
    ASSERT_NE(fireball, nullptr);
    // The sample skill is copied before it is cut down to its first effect, so the shared record
    // stays as it was.
    auto strike = std::make_shared<Data::Skill>(*fireball);
    strike->effects = {fireball->effects.at(0)};
    // A negative value takes HP away, and the recorded hits show it as a positive number. It is
    // kept small so the monster lives through all the strikes.
    strike->effects[0].value = -0.01f;
    BattleSkill* spell = Skill(strike);
    // This uncursed strike sets off the goblin's armour passive early, so the two strikes compared
    // at the end meet the same armour.
    spell->PutOn_NoneCollisionBasedEffects(inside->Brain());
    ASSERT_EQ(Taken(inside).size(), 1u);

    Orlun_CurseDamageTaken* first = DragDamageTaken();
    ASSERT_NE(first, nullptr);
    Settle();
    // The list must hold exactly the one monster, which also shows that the outside one was not
    // caught.
    EXPECT_EQ(first->affectedTargets(), std::vector<BattleMonster*>{inside->Brain()});
    EXPECT_TRUE(inside->Brain()->IsAffectedBySkill(first->skill()->ID())) << "its own effects are on";

    // Raw hits, as after a hit's defence: the final value is what is amplified.
    inside->Brain()->Damage(4, true);
    outside->Brain()->Damage(4, true);
    BattleSkill* second = SampleCopy(AbilitiesTest::CurseDamageTakenSkill);
    second->Cast(LevelController::Current()->bounds.center);
    Settle();
    ASSERT_EQ(AllLive<Orlun_CurseDamageTaken>().size(), 2u);
    // The hit carries the chain curse's tag to show that amplification does not depend on where a
    // hit comes from.
    inside->Brain()->Damage(4, true, Orlun_CurseChainsOfPain::hitInfoTag);
    spell->PutOn_NoneCollisionBasedEffects(inside->Brain());
    // The records so far are the opening strike, the raw 4 under one curse, the tagged 4 under
    // two, and the spell under two.
    ASSERT_EQ(Taken(inside).size(), 4u);
    EXPECT_FLOAT_EQ(Taken(inside)[1].value, 5);
    EXPECT_FLOAT_EQ(Taken(inside)[2].value, 6.25f) << "two curses each multiply, whatever the source";
    ASSERT_EQ(Taken(outside).size(), 1u);
    EXPECT_FLOAT_EQ(Taken(outside)[0].value, 4);
    // Kept for comparison with the same strike once both curses have ended.
    const float amplified = Taken(inside)[3].value;

    // A death lets the monster go, for every live curse.
    BattleUnit* doomed = MonsterAt(Vector3(-2.5f, 0, 12));
    Settle();
    for (auto* curse : AllLive<Orlun_CurseDamageTaken>())
        ASSERT_TRUE(curse->Affects(doomed->Brain()));
    // No frame runs between the kill and the checks, so the curses must let the monster go within
    // the death itself.
    doomed->Brain()->Kill();
    for (auto* curse : AllLive<Orlun_CurseDamageTaken>())
        EXPECT_FALSE(curse->Affects(doomed->Brain()));

    // With the curses gone the same strike deals its own value again.
    BattleCore::SkillCastProjectile::ReturnAll();
    // Ending the curse must also take its own effects off the monsters still inside.
    EXPECT_FALSE(inside->Brain()->IsAffectedBySkill(first->skill()->ID()));
    spell->PutOn_NoneCollisionBasedEffects(inside->Brain());
    ASSERT_EQ(Taken(inside).size(), 5u);
    EXPECT_GT(Taken(inside)[4].value, 0);
    // Two curses give 1.25 * 1.25 = 1.5625. Comparing the ratio avoids fixing the caster's power
    // or the armour, which are in both strikes.
    EXPECT_FLOAT_EQ(amplified, Taken(inside)[4].value * 1.5625f);
}

TEST_F(Curses, OverlappingDamageTakenCursesShareOneIconThatGoesWithTheLast)
{
    ASSERT_NE(Panel::self(), nullptr);
    // Rows are compared with this starting number, so entries that were there already do not
    // matter.
    const size_t before = Rows();
    Orlun_CurseDamageTaken* first = DragDamageTaken();
    ASSERT_NE(first, nullptr);
    auto icon = Orlun_CurseDamageTaken::playerEffect();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(Rows(), before + 1);
    int pops = 0;
    listeners.emplace_back(icon->OnPopRequested, icon->OnPopRequested.Add([&pops] { ++pops; }));
    const float life = first->skill()->rocketLifeSpan();
    Seconds(2);
    // The icon shows the share of life left: with a life of 10 s, 2 s would leave 0.8.
    EXPECT_NEAR(icon->Progress(), 1 - 2 / life, 0.02f);

    BattleSkill* second = SampleCopy(AbilitiesTest::CurseDamageTakenSkill);
    second->Cast(LevelController::Current()->bounds.center);
    // The curses share one counter and one icon, so the count rises to 2 while the panel gains no
    // row.
    EXPECT_EQ(Orlun_CurseDamageTaken::instancesCount(), 2);
    EXPECT_EQ(pops, 1) << "the second pops the icon";
    EXPECT_EQ(Orlun_CurseDamageTaken::playerEffect(), icon);
    EXPECT_EQ(Rows(), before + 1);
    // The progress is refreshed per frame, so one frame must pass before it shows the newer
    // curse's full life.
    Frame();
    EXPECT_NEAR(icon->Progress(), 1, 0.02f) << "it follows the newer curse";

    // The second curse began 2 s after the first. This wait runs 0.1 s past the first one's end
    // and leaves the second about 1.9 s, which the 2.1 s below use up.
    Seconds(life - 2 + 0.1);
    EXPECT_EQ(Orlun_CurseDamageTaken::instancesCount(), 1) << "the first has ended";
    EXPECT_EQ(Rows(), before + 1);
    Seconds(2.1);
    EXPECT_EQ(Orlun_CurseDamageTaken::instancesCount(), 0);
    EXPECT_EQ(Orlun_CurseDamageTaken::playerEffect(), nullptr);
    EXPECT_EQ(Rows(), before);
}

TEST_F(Curses, TheSharedIconAndCountStartAfreshWithEveryBattleScene)
{
    ASSERT_NE(DragDamageTaken(), nullptr);
    ASSERT_EQ(Orlun_CurseDamageTaken::instancesCount(), 1);
    // Leaving ends the curse through the level's stop; whatever missed its end,
    // the scene's end clears what the curses share.
    Quit();
    // These are statics, so they can be read with no scene open, and a value left over would carry
    // into the next battle.
    EXPECT_EQ(Orlun_CurseDamageTaken::instancesCount(), 0);
    EXPECT_EQ(Orlun_CurseDamageTaken::playerEffect(), nullptr);
    EXPECT_EQ(Orlun_CurseDamageTaken::currentInstance(), nullptr);

    // A curse still live when a scene starts no longer counts down what it no longer holds.
    EnterFirst();
    Waves()->Pause();
    BattleSkill* curse = SampleCopy(AbilitiesTest::CurseDamageTakenSkill);
    curse->Cast(LevelController::Current()->bounds.center);
    ASSERT_EQ(Orlun_CurseDamageTaken::instancesCount(), 1);
    // The scene change is raised by hand while the curse is still running. That resets the shared
    // count and icon but leaves the curse's object live, to end later.
    Ravik::Battle::LevelPlayController::OnBattleSceneChanged.Raise();
    EXPECT_EQ(Orlun_CurseDamageTaken::instancesCount(), 0);
    EXPECT_EQ(Rows(), 0u) << "the icon left the panel that showed it";
    BattleSkill* next = SampleCopy(AbilitiesTest::CurseDamageTakenSkill);
    next->Cast(LevelController::Current()->bounds.center);
    // Both curses end within this wait. The count went to 0 at the reset and to 1 with the newer
    // curse. If the older one still counted itself off, the total would end at -1.
    Seconds(curse->rocketLifeSpan() + 0.1);
    EXPECT_EQ(Orlun_CurseDamageTaken::instancesCount(), 0) << "the newer one ended last, at its own time";
    EXPECT_EQ(Rows(), 0u);
}

TEST_F(Curses, ChainsOfPainShareEveryHitWithTheChainOnceAndNeverAgain)
{
    std::vector<BattleUnit*> chained;
    // All three stand within about a unit of the point the card is released on, so all are inside
    // the circle when the chain forms.
    for (Vector3 at : {Vector3(2, 0, 12), Vector3(3, 0, 12), Vector3(2.5f, 0, 13)})
    {
        chained.push_back(MonsterAt(at));
        Record(chained.back());
    }
    DragArea(AbilitiesTest::CurseChainsSkill, Vector3(2.5f, 0, 12));
    ASSERT_TRUE(FrameUntil([] { return !AllLive<Orlun_CurseChainsOfPain>().empty(); }, 60));
    Orlun_CurseChainsOfPain* chain = AllLive<Orlun_CurseChainsOfPain>().back();
    // The chain's object appears before the chain has formed, so there are two waits. Damage dealt
    // before Setup holds would not be shared.
    ASSERT_TRUE(FrameUntil([chain] { return chain->Setup(); }, 10));
    EXPECT_EQ(chain->ChainedCount(), 3u);
    EXPECT_FLOAT_EQ(chain->damageMultiplier, 0.5f) << "from the skill's parameters";

    // One that walks into the circle later is never chained.
    BattleUnit* late = MonsterAt(Vector3(20, 0, 12));
    Record(late);
    // Membership is settled when the chain forms, so moving into the circle later leaves the count
    // at 3.
    late->GetObject()->SetPosition(Vector3(2.5f, 0, 12.5f));
    Settle();
    EXPECT_EQ(chain->ChainedCount(), 3u);

    // With a multiplier of 0.5, the hit of 4 sends 2 to every chained monster. The struck one
    // records 4 and then 2, the others 2 each.
    chained[0]->Brain()->Damage(4, true);
    ASSERT_EQ(Taken(chained[0]).size(), 2u);
    EXPECT_FLOAT_EQ(Taken(chained[0])[0].value, 4);
    EXPECT_FLOAT_EQ(Taken(chained[0])[1].value, 2) << "the struck one shares with itself too";
    // The tag marks a share as the chain's own. Without that distinction, each share of 2 would be
    // shared again as 1, then 0.5, and so on.
    EXPECT_EQ(Taken(chained[0])[1].tag, Orlun_CurseChainsOfPain::hitInfoTag);
    for (BattleUnit* other : {chained[1], chained[2]})
    {
        ASSERT_EQ(Taken(other).size(), 1u) << "the shares are not shared again";
        EXPECT_FLOAT_EQ(Taken(other)[0].value, 2);
    }
    EXPECT_TRUE(Taken(late).empty());

    // The line joins the chest points and scrolls its texture through the block.
    Frame();
    // Inactive children are searched too, so the line is found whether or not it is switched on.
    auto* line = chain->GetObject()->GetComponentInChildren<Engine::LineRenderer>(true);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->PositionCount(), 3);
    // The points follow the order of chaining, which here matches the order the monsters were put
    // out.
    EXPECT_EQ(line->GetPosition(1), chained[1]->ChestPosition());
    // In this vector x and y are the texture's tiling and z and w its offset, so a z above 0 means
    // the texture has moved.
    const Engine::Vector4 st = line->PropertyBlock().GetVector(Engine::Shader::PropertyToID("_MainTex_ST"));
    EXPECT_GT(st.z, 0);
    EXPECT_EQ(st, chain->Offset());

    // With all but one dead, the line keeps its last points and the one left
    // shares with itself.
    chained[1]->Brain()->Kill();
    chained[2]->Brain()->Kill();
    Frame(2);
    EXPECT_EQ(chain->ChainedCount(), 1u);
    EXPECT_EQ(line->PositionCount(), 1);
    // Read after the line has dropped to one point. An equal value one frame later shows that the
    // scrolling has stopped.
    const Engine::Vector4 kept = line->PropertyBlock().GetVector(Engine::Shader::PropertyToID("_MainTex_ST"));
    Frame();
    EXPECT_EQ(line->PropertyBlock().GetVector(Engine::Shader::PropertyToID("_MainTex_ST")), kept)
        << "no longer scrolled";
    // Clearing the record makes the indices below start at 0 again.
    Taken(chained[0]).clear();
    chained[0]->Brain()->Damage(4, true);
    ASSERT_EQ(Taken(chained[0]).size(), 2u);
    EXPECT_FLOAT_EQ(Taken(chained[0])[1].value, 2);

    // Its life runs from the chain's forming; its end unchains everyone.
    Seconds(chain->skill()->rocketLifeSpan() + 0.1);
    EXPECT_FALSE(chain->InProgress());
    chained[0]->Brain()->Damage(4, true);
    EXPECT_EQ(Taken(chained[0]).size(), 3u) << "no share after the end";
}

TEST_F(Curses, AChainShareThatKillsInsideTheHitGivesOneDeathAndOneRewardEach)
{
    std::vector<BattleUnit*> chained;
    // Both maps start a missing monster at 0, so the counts need no setup.
    std::map<const BattleMonster*, int> deaths, preDeaths;
    for (Vector3 at : {Vector3(-2, 0, 12), Vector3(-3, 0, 12)})
    {
        chained.push_back(MonsterAt(at));
        BattleMonster* monster = chained.back()->Brain();
        // The first event belongs to one monster and needs a listener on each, while the final
        // death event is shared by all and is sorted by the monster it passes.
        listeners.emplace_back(monster->OnPreDeath,
                               monster->OnPreDeath.Add([&preDeaths](BattleMonster* m) { ++preDeaths[m]; }));
    }
    listeners.emplace_back(BattleMonster::OnDeathFinalAny,
                           BattleMonster::OnDeathFinalAny.Add(
                               [&deaths](BattleCore::HitInfo*, BattleMonster* m) { ++deaths[m]; }));
    // The struck one is left 1.5 (the share of a hit of 1 kills it inside that
    // hit), its neighbour less than the share.
    BattleMonster* struck = chained[0]->Brain();
    BattleMonster* neighbour = chained[1]->Brain();
    // The wanted HP is turned into a fraction by dividing by the current HP, which works while the
    // monster is at full HP. With 30 HP, 1.5 / 30 = 0.05 leaves 1.5.
    struck->SetHPFraction(1.5f / struck->HPActualFloat());
    neighbour->SetHPFraction(0.4f / neighbour->HPActualFloat());
    DragArea(AbilitiesTest::CurseChainsSkill, Vector3(-2.5f, 0, 12));
    ASSERT_TRUE(FrameUntil([] { return !AllLive<Orlun_CurseChainsOfPain>().empty(); }, 60));
    Orlun_CurseChainsOfPain* chain = AllLive<Orlun_CurseChainsOfPain>().back();
    ASSERT_TRUE(FrameUntil([chain] { return chain->Setup(); }, 10));
    ASSERT_EQ(chain->ChainedCount(), 2u);

    const float experience = Battle()->exprience;
    // The hit of 1 takes the struck monster from 1.5 to 0.5, and its own share of 0.5 then kills
    // it while the hit is still being handled. The same share exceeds the neighbour's 0.4.
    struck->Damage(1, true);
    EXPECT_FALSE(struck->IsAlive());
    EXPECT_FALSE(neighbour->IsAlive());
    EXPECT_EQ(deaths[struck], 1);
    EXPECT_EQ(deaths[neighbour], 1);
    EXPECT_EQ(preDeaths[struck], 1) << "the outer hit does not run the death a second time";
    EXPECT_EQ(preDeaths[neighbour], 1);
    // The gain must equal one reward from each monster, scaled by the battle's own factor. A death
    // run twice would add a reward again.
    EXPECT_FLOAT_EQ(
        Battle()->exprience - experience,
        Battle()->dropMinifyForPreviousCompletedLevel *
            static_cast<float>(struck->info()->experienceOnDeath + neighbour->info()->experienceOnDeath))
        << "one reward each";
    // The chain drops its dead on the next frame, so the count is read only after one.
    Frame();
    EXPECT_EQ(chain->ChainedCount(), 0u) << "the dead are unchained";
}

TEST_F(Curses, TheCorpseCurseMarksOnlyThoseInsideAtItsFirstPhysicsStep)
{
    BattleUnit* inside = MonsterAt(Vector3(2.5f, 0, 20));
    BattleUnit* late = MonsterAt(Vector3(18, 0, 20));
    DragArea(AbilitiesTest::CurseCorpseSkill, Vector3(2.5f, 0, 20));
    ASSERT_TRUE(FrameUntil([] { return !AllLive<Orlun_CurseCorpseExplosion>().empty(); }, 60));
    auto* curse = AllLive<Orlun_CurseCorpseExplosion>().back();
    const std::string id = curse->skill()->ID();
    // Waiting for the inside monster to be marked shows that the curse's one application is over.
    // Only then is the other moved in.
    ASSERT_TRUE(FrameUntil([&] { return inside->Brain()->IsAffectedBySkill(id); }, 10));
    late->GetObject()->SetPosition(Vector3(2.5f, 0, 20.5f));
    Seconds(0.5);
    // The curse must still be running here, or the unmarked latecomer would prove nothing.
    EXPECT_TRUE(curse->InProgress());
    EXPECT_FALSE(late->Brain()->IsAffectedBySkill(id));
}

// Adds nothing to the fixture; it only gives the mutation tests a suite name of their own.
struct LevelMutationSpells : AbilitiesTest::CursesFixture
{
};

TEST_F(LevelMutationSpells, TheSampleLevelsMutationCastsTheFogAndTheHealBurstAtSetup)
{
    // The scene opened by the fixture is left first, because the mutation is cast during the setup
    // of its own quest.
    Quit();
    ASSERT_NE(Enter(AbilitiesTest::FogQuest), nullptr);
    ASSERT_EQ(AllLive<Orlun_MutationFogOfWar>().size(), 1u) << "cast once, on the player";
    EXPECT_EQ(AllLive<Orlun_MutationFogOfWar>()[0]->skill()->Caster(), Player());
    Frame();
    Seconds(5);
    EXPECT_EQ(AllLive<Orlun_MutationFogOfWar>().size(), 1u) << "the fog stays";
    // Five seconds are more than the fog needs to grow, so its depth stands at its full 4.
    EXPECT_FLOAT_EQ(AllLive<Orlun_MutationFogOfWar>()[0]->Depth(), 4);
    EXPECT_TRUE(AllLive<Orlun_MutationHealExplosion>().empty())
        << "the bursts at the towers were over after 1.5 s";
}

TEST_F(LevelMutationSpells, TheFogGrowsFromPastTheFarEdgeAndHidesWeakMonstersFromTowersWhileInside)
{
    BattleSkill* skill = SampleCopy(AbilitiesTest::MutationFogSkill);
    skill->CastAuto(Player());
    Orlun_MutationFogOfWar* fog = Live<Orlun_MutationFogOfWar>(skill);
    ASSERT_NE(fog, nullptr);
    const Engine::Bounds field = LevelController::Current()->bounds;
    // The fog starts beyond the far edge: the field's centre plus half its depth plus the fog's
    // own offset. The positions below are measured back from here.
    const float back = field.center.z + field.extents.z + fog->positionZOffset;
    EXPECT_FLOAT_EQ(fog->GetObject()->Position().z, back);
    Seconds(1.5);
    auto* particles = fog->GetObject()->GetComponentInChildren<Engine::ParticleSystem>(true);
    ASSERT_NE(particles, nullptr);
    // Half the growth is done at 1.5 s, so the depth is 2 of 4. The emission keeps pace at 10 per
    // unit of depth, giving 20 here and 40 when full.
    EXPECT_NEAR(fog->Depth(), 2, 0.05f);
    EXPECT_NEAR(particles->EmissionRate(), 20, 0.5f);
    EXPECT_NEAR(particles->ShapeScale().z, 2, 0.05f);
    // The shape's centre sits at minus half the depth. This keeps the fog's back edge in place
    // while it grows towards the near side.
    EXPECT_NEAR(particles->ShapePosition().z, -1, 0.03f);
    EXPECT_FLOAT_EQ(particles->ShapeScale().x, field.Size().x + fog->fieldWidthAddition);
    Seconds(1.6);
    EXPECT_FLOAT_EQ(fog->Depth(), 4);
    EXPECT_FLOAT_EQ(particles->EmissionRate(), 40);

    // The full fog covers 4 units in front of its back edge, so a place 1 unit in is covered and
    // one 6 units in is clear.
    BattleUnit* weak = MonsterOfPower(Vector3(2.5f, 0, back - 1), 3);
    BattleUnit* strong = MonsterOfPower(Vector3(-2.5f, 0, back - 1), 4);
    BattleUnit* clear = MonsterOfPower(Vector3(7.5f, 0, back - 6), 3);
    Settle();
    // Power 3 is hidden and power 4 is not. Both still get the fog's effects, so hiding and
    // affecting are decided separately.
    EXPECT_FALSE(weak->Brain()->TowerTargetable());
    EXPECT_TRUE(strong->Brain()->TowerTargetable());
    EXPECT_TRUE(clear->Brain()->TowerTargetable());
    EXPECT_TRUE(weak->Brain()->IsAffectedBySkill(skill->ID()));
    EXPECT_TRUE(strong->Brain()->IsAffectedBySkill(skill->ID()));
    EXPECT_FALSE(clear->Brain()->IsAffectedBySkill(skill->ID()));

    // Walking out gives it back to the towers and takes the fog's effects off.
    weak->GetObject()->SetPosition(Vector3(2.5f, 0, back - 6));
    Settle();
    EXPECT_TRUE(weak->Brain()->TowerTargetable());
    EXPECT_FALSE(weak->Brain()->IsAffectedBySkill(skill->ID()));

    // The fog's end gives back every hide it still holds, once each.
    weak->GetObject()->SetPosition(Vector3(2.5f, 0, back - 1));
    // The unit that stood clear also has power 3, so with it moved in two are hidden. The strong
    // one is inside but not in the list.
    clear->GetObject()->SetPosition(Vector3(7.5f, 0, back - 1));
    Settle();
    EXPECT_EQ(fog->Hidden().size(), 2u);
    BattleCore::SkillCastProjectile::ReturnAll();
    for (BattleUnit* unit : {weak, strong, clear})
    {
        EXPECT_TRUE(unit->Brain()->TowerTargetable());
        EXPECT_FALSE(unit->Brain()->IsAffectedBySkill(skill->ID()));
    }
    // Hides are counted, so a hide given back twice by the fog would cancel this one and leave the
    // monster targetable.
    weak->Brain()->SetTowerTargetable(false);
    EXPECT_FALSE(weak->Brain()->TowerTargetable())
        << "restored exactly once: one hide of another's still counts";
    // Takes back the test's own hide, so the pooled unit keeps none.
    weak->Brain()->SetTowerTargetable(true);
}

TEST_F(LevelMutationSpells, AWeakMonsterDyingInTheFogComesBackTargetable)
{
    BattleSkill* skill = SampleCopy(AbilitiesTest::MutationFogSkill);
    skill->CastAuto(Player());
    Orlun_MutationFogOfWar* fog = Live<Orlun_MutationFogOfWar>(skill);
    ASSERT_NE(fog, nullptr);
    // Runs past the growth time, so the place 1 unit in is surely covered.
    Seconds(3.1);
    const float back = fog->GetObject()->Position().z;
    BattleUnit* weak = MonsterOfPower(Vector3(2.5f, 0, back - 1), 3);
    Settle();
    ASSERT_FALSE(weak->Brain()->TowerTargetable());
    weak->Brain()->Kill();
    // Checked with no frame after the kill, so the hide must be given back within the death
    // itself.
    EXPECT_TRUE(weak->Brain()->TowerTargetable()) << "the pooled unit keeps no hide of a past life";
    EXPECT_TRUE(fog->Hidden().empty());
}

TEST_F(LevelMutationSpells, TheHealBurstHealsThoseInsideOnTheSecondFrameAndNothingWhenItEndsFirst)
{
    // The first round heals at the earliest moment. The second asks for a delay longer than the
    // burst lives, so it must end without healing.
    for (float delay : {0.0f, 2.0f})
    {
        BattleUnit* inside = MonsterAt(Vector3(2.5f, 0, 12));
        BattleUnit* late = MonsterAt(Vector3(18, 0, 12));
        inside->Brain()->SetHPFraction(0.5f);
        late->Brain()->SetHPFraction(0.5f);
        auto definition = std::make_shared<Data::Skill>(*SampleSkill(AbilitiesTest::MutationHealSkill));
        // The delay is passed through the skill's JSON parameters, as a record would, and is read
        // back from the burst below.
        definition->rocketCustomParams = "{\"healDelay\": " + std::to_string(delay) + "}";
        BattleSkill* skill = Skill(definition);
        Settle();
        skill->Cast(Vector3(2.5f, 0, 12));
        Orlun_MutationHealExplosion* burst = Live<Orlun_MutationHealExplosion>(skill);
        ASSERT_NE(burst, nullptr);
        EXPECT_FLOAT_EQ(burst->healDelay, delay);
        Frame();
        // Even a delay of 0 waits for the second frame.
        EXPECT_FALSE(burst->Applied()) << "not on the first frame";
        Frame();
        if (delay == 0)
        {
            EXPECT_TRUE(burst->Applied()) << "on the second";
            EXPECT_GT(inside->Brain()->HPFraction(), 0.5f);
        }
        // Walking in afterwards gives nothing.
        late->GetObject()->SetPosition(Vector3(2.5f, 0, 12.5f));
        // Long enough to outlast both the burst and the 2 s delay, so a late heal would show up
        // here.
        Seconds(2.5);
        EXPECT_FALSE(burst->InProgress()) << "its particle duration is its life";
        EXPECT_FLOAT_EQ(late->Brain()->HPFraction(), 0.5f);
        if (delay > 0)
        {
            EXPECT_FALSE(burst->Applied()) << "the delay is longer than the burst";
            EXPECT_FLOAT_EQ(inside->Brain()->HPFraction(), 0.5f);
        }
        // Both units go back before the next round, which places its own pair at the same spots.
        inside->Dispose();
        late->Dispose();
    }
}

} // namespace

// The test stands outside the unnamed namespace but still sees its fixture and names, since they
// are visible throughout this source file. It covers a monster that leaves play without a death,
// where no death event can make the curse let go.
TEST_F(Curses, AMonsterLeavingPlayAliveIsNotHeldForTheNextOneOnItsUnit)
{
    Orlun_CurseDamageTaken* curse = DragDamageTaken();
    ASSERT_NE(curse, nullptr);
    BattleUnit* walker = MonsterAt(Vector3(2.5f, 0, 12));
    Settle();
    ASSERT_TRUE(curse->Affects(walker->Brain()));
    // It reaches a tower: back to its pool without dying, then out again.
    walker->Dispose();
    // The unit is switched off as well as disposed, and no Kill is called, so the curse has to
    // notice the departure in another way.
    walker->GetObject()->SetActive(false);
    BattleUnit* next = MonsterAt(Vector3(2.5f, 0, 12));
    Settle();
    // The check below means something only if the same object comes back. If the curse still held
    // the old monster, the new one would not count as entering.
    ASSERT_EQ(next, walker) << "the pool hands the same unit out again";
    EXPECT_TRUE(next->Brain()->IsAffectedBySkill(curse->skill()->ID())) << "the newcomer enters afresh";
    BattleCore::SkillCastProjectile::ReturnAll();
    // The curse's end must take its effects off the newcomer too, which shows that it was entered
    // properly and not just left marked.
    EXPECT_FALSE(next->Brain()->IsAffectedBySkill(curse->skill()->ID()));
}

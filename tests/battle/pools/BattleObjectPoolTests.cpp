/*
 * Drives the battle object pools with small in-memory templates and checks what each pool holds
 * and hands out. A test takes an object by template id with Pool, gives it back with Push and
 * reads StoredCount to see the effect. Pools are reached through static accessors and live as
 * objects in a scene, so the fixture installs the templates and starts a fresh runtime before each
 * test. The last test follows that link to its end: when the scene holding a pool is unloaded, the
 * pool goes too and the next access builds another.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/pools/ObjectPoolBattleUnit.h"
#include "battle/pools/ObjectPoolMonsterSkin.h"
#include "battle/pools/ObjectPoolMonsterSpawnEffect.h"
#include "battle/pools/ObjectPoolSkillCastProjectile.h"
#include "battle/pools/ObjectPoolSkillEffectProjectile.h"
#include "battle/pools/ObjectPoolSkillTargetingProjectile.h"
#include "platform/Log.h"
#include "platform/engine/Runtime.h"
#include "battle/support/TemplateLoader.h"

namespace
{

using namespace BattleCore;

struct BattlePools : ::testing::Test
{
    // The templates go in before the runtime starts. The id given to a pool is the last part of
    // the path under that pool's folder, so "arrow" is found under Projectiles_SkillCast. The
    // "bare" entry loads but has no components, while "ghost" and "goblin" have no entry at all.
    void SetUp() override
    {
        loader = BattleTest::TemplateLoader::Install({
            {"Maelon/Templates/Misc/monster", R"({"components":[{"type":"BattleUnit"}]})"},
            {"Maelon/Templates/MonsterSkins/orc", R"({"components":[{"type":"BattleUnitSkin3D"}]})"},
            {"Maelon/Templates/Projectiles_SkillCast/arrow", R"({"components":[{"type":"SkillCastProjectile"}]})"},
            {"Maelon/Templates/Projectiles_Effect/burn", R"({"components":[{"type":"EffectProjectile"}]})"},
            {"Maelon/Templates/Projectiles_SkillTargeting/ring",
             R"({"components":[{"type":"SkillTargetingProjectile"}]})"},
            {"Maelon/Templates/MonsterSpawnEffects/puff", R"({"components":[{"type":"MonsterSpawnEffect"}]})"},
            {"Maelon/Templates/Projectiles_SkillCast/bare", R"({"components":[]})"},
        });
        runtime.Start();
    }
    // The loader is installed through a static call, so it would still be in place after the
    // fixture is gone if it were not cleared here.
    void TearDown() override { Kelvo::ContentLoader::Install(nullptr); }

    std::shared_ptr<BattleTest::TemplateLoader> loader;
    Engine::Runtime runtime;
};

TEST_F(BattlePools, PreloadCreatesOnlyWhatIsMissing)
{
    auto* pool = ObjectPoolSkillCastProjectile::Instance();
    EXPECT_EQ(pool->GetObject()->Name(), "Pool_Rocket");
    EXPECT_EQ(ObjectPoolSkillCastProjectile::Instance(), pool);
    pool->Preload("arrow", 3);
    EXPECT_EQ(pool->StoredCount("arrow"), 3);
    const size_t children = static_cast<size_t>(pool->GetObject()->ChildCount());
    EXPECT_EQ(children, 3u);
    // The number is a level to fill up to, not an amount to add: 3 wanted minus 3 stored creates
    // 0.
    pool->Preload("arrow", 3);
    EXPECT_EQ(pool->StoredCount("arrow"), 3);
    EXPECT_EQ(pool->GetObject()->ChildCount(), 3) << "a second preload creates none";

    // Two stored: a preload of one does nothing.
    auto* a = pool->Pool("arrow");
    EXPECT_EQ(pool->StoredCount("arrow"), 2);
    pool->Preload("arrow", 1);
    EXPECT_EQ(pool->StoredCount("arrow"), 2);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->GetObject()->ActiveSelf());
    // A taken shot leaves the pool's hierarchy. It carries its id along because Push for this pool
    // receives no key.
    EXPECT_EQ(a->GetObject()->Parent(), nullptr);
    EXPECT_EQ(a->id, "arrow");
    // The argument true includes inactive children; without it the loop would skip the stored
    // shots and check nothing.
    for (auto* child : pool->GetObject()->GetComponentsInChildren<SkillCastProjectile>(true))
        EXPECT_FALSE(child->GetObject()->ActiveSelf()) << "stored ones are inactive";
}

TEST_F(BattlePools, TakesReturnTheStoredOneFirstThenNewOnes)
{
    auto* pool = ObjectPoolSkillCastProjectile::Instance();
    pool->Preload("arrow", 1);
    auto* stored = pool->GetObject()->GetComponentInChildren<SkillCastProjectile>(true);
    auto* first = pool->Pool("arrow");
    auto* second = pool->Pool("arrow");
    EXPECT_EQ(first, stored);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // A shot made on demand has to land in the pool's scene as well, so that unloading this scene
    // removes both.
    EXPECT_EQ(second->GetObject()->GetScene(), pool->GetObject()->GetScene());
}

TEST_F(BattlePools, SkinsComeBackFirstInFirstOutProjectilesLastInFirstOut)
{
    auto* skins = ObjectPoolMonsterSkin::Instance();
    auto* s1 = skins->Pool("orc");
    auto* s2 = skins->Pool("orc");
    // Skins are returned under an explicit key, unlike the projectiles below, whose Push takes the
    // object alone.
    skins->Push("orc", s1);
    skins->Push("orc", s2);
    EXPECT_EQ(s1->GetObject()->Parent(), skins->GetObject());
    EXPECT_FALSE(s1->GetObject()->ActiveSelf());
    EXPECT_EQ(skins->Pool("orc"), s1);

    auto* rockets = ObjectPoolSkillCastProjectile::Instance();
    auto* p1 = rockets->Pool("arrow");
    auto* p2 = rockets->Pool("arrow");
    rockets->Push(p1);
    rockets->Push(p2);
    // p1 went in before p2, yet p2 comes out first. Code that relies on the order of reuse cannot
    // be carried over from skins to projectiles.
    EXPECT_EQ(rockets->Pool("arrow"), p2);
}

TEST_F(BattlePools, ADoubleReturnStoresTheObjectOnce)
{
    // Every pool: a second return of one object must not hand it to two users.
    auto* rockets = ObjectPoolSkillCastProjectile::Instance();
    auto* p = rockets->Pool("arrow");
    rockets->Push(p);
    rockets->Push(p);
    EXPECT_EQ(rockets->StoredCount("arrow"), 1);

    auto* effects = ObjectPoolSkillEffectProjectile::Instance();
    auto* e = effects->Pool("burn");
    effects->Push(e);
    effects->Push(e);
    EXPECT_EQ(effects->StoredCount("burn"), 1);
    EXPECT_EQ(effects->Pool("burn"), e);
    // The take before this one emptied the pool, so this one must be newly made. Had the double
    // return been filed twice, e would come out again here.
    EXPECT_NE(effects->Pool("burn"), e);

    auto* markers = ObjectPoolSkillTargetingProjectile::Instance();
    auto* m = markers->Pool("ring");
    markers->Push(m);
    markers->Push(m);
    EXPECT_EQ(markers->StoredCount("ring"), 1);

    auto* spawns = ObjectPoolMonsterSpawnEffect::Instance();
    auto* v = spawns->Pool("puff");
    spawns->Push(v);
    spawns->Push(v);
    EXPECT_EQ(spawns->StoredCount("puff"), 1);
    EXPECT_EQ(v->GetObject()->Parent(), nullptr) << "stored spawn visuals have no parent";

    auto* u = ObjectPoolBattleUnit::Pool();
    ObjectPoolBattleUnit::Push(u);
    ObjectPoolBattleUnit::Push(u);
    // The pool starts with 16 units: the take leaves 15, the first return makes 16 and the second
    // must not make 17.
    EXPECT_EQ(ObjectPoolBattleUnit::Instance()->StoredCount(), 16);
}

TEST_F(BattlePools, EffectVisualsStayWhereTheyAreWhenTaken)
{
    auto* effects = ObjectPoolSkillEffectProjectile::Instance();
    auto* e = effects->Pool("burn");
    effects->Push(e);
    EXPECT_EQ(e->GetObject()->Parent(), effects->GetObject());
    EXPECT_EQ(effects->Pool("burn"), e);
    // A cast projectile leaves its pool with no parent, but an effect visual is still under the
    // pool after the take. Whoever takes it has to place it.
    EXPECT_EQ(e->GetObject()->Parent(), effects->GetObject());
    EXPECT_TRUE(e->GetObject()->ActiveSelf());
}

TEST_F(BattlePools, ASkinReturnedUnderANameNeverTakenStaysOut)
{
    auto* skins = ObjectPoolMonsterSkin::Instance();
    auto* s = skins->Pool("orc");
    // The expected error text contains the name of the object, so the name is fixed here.
    s->GetObject()->SetName("orc(Clone)");
    Engine::LogCapture log;
    skins->Push("goblin", s);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "ObjectPoolMonsterSkin.Push(goblin, orc(Clone)) key NOT found!"));
    // The skin is filed neither under the unknown key nor under the one it was taken with, so a
    // later take of "goblin" cannot receive an orc skin.
    EXPECT_EQ(skins->StoredCount("goblin"), 0);
    EXPECT_EQ(skins->StoredCount("orc"), 0);
    EXPECT_FALSE(s->GetObject()->ActiveSelf());
    EXPECT_EQ(s->GetObject()->Parent(), skins->GetObject()) << "parked under the pool";
}

TEST_F(BattlePools, AMissingTemplateGivesNothingAndSaysWhich)
{
    auto* rockets = ObjectPoolSkillCastProjectile::Instance();
    Engine::LogCapture log;
    EXPECT_EQ(rockets->Pool("ghost"), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "ObjectPoolSkillCastProjectile.Pool(ghost) template NOT found!"));
    // A template without the pool's component is no use either; its copy goes.
    EXPECT_EQ(rockets->Pool("bare"), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "ObjectPoolSkillCastProjectile.Pool(bare) template NOT found!"));
    rockets->Preload("ghost", 2);
    EXPECT_EQ(rockets->StoredCount("ghost"), 0);
    // A step gives the removal of the rejected copy time to finish before the lookup by name.
    runtime.Step(0.02);
    EXPECT_EQ(runtime.FindObject("bare"), nullptr);
}

TEST_F(BattlePools, TheUnitPoolStartsWithSixteenAndANewSceneGetsANewPool)
{
    runtime.RegisterScene("Battle", [](Engine::Scene&) {});
    Engine::Scene* battle = runtime.LoadScene("Battle", Engine::LoadSceneMode::Additive);
    ASSERT_NE(battle, nullptr);

    auto* units = ObjectPoolBattleUnit::Instance();
    EXPECT_EQ(units->StoredCount(), 16);
    auto* rockets = ObjectPoolSkillCastProjectile::Instance();
    rockets->Preload("arrow", 2);
    // The battle controller moves the pools into the battle scene.
    ASSERT_TRUE(runtime.MoveObjectToScene(units->GetObject(), battle));
    ASSERT_TRUE(runtime.MoveObjectToScene(rockets->GetObject(), battle));
    auto* unit = ObjectPoolBattleUnit::Pool();
    ASSERT_NE(unit, nullptr);
    // The unit follows the pool to its current scene, not to the one where the pool was created.
    EXPECT_EQ(unit->GetObject()->GetScene(), battle);

    runtime.UnloadSceneAsync(battle);
    runtime.Step(0.02);
    runtime.Step(0.02);
    // Existing reports a pool without making one. Instance would create a new pool here and hide
    // the fact that the old one went.
    EXPECT_EQ(ObjectPoolBattleUnit::Existing(), nullptr);
    EXPECT_EQ(ObjectPoolSkillCastProjectile::Existing(), nullptr);

    auto* fresh = ObjectPoolBattleUnit::Instance();
    EXPECT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->StoredCount(), 16);
    // The two preloaded arrows went with the old pool. The sixteen units above are the new unit
    // pool's own starting stock, not a carry-over.
    EXPECT_EQ(ObjectPoolSkillCastProjectile::Instance()->StoredCount("arrow"), 0);
}

} // namespace

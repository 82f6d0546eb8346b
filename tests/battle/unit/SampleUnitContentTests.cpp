// The sample content as scene units use it: the unit template, the visuals the
// effects, markers and monsters name, and the boss's summons, all loaded from
// the content folder by name.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "config/fakes/SampleRecords.h"
#include "battle/abilities/AbilityComponents.h"
#include "battle/model/BattleEffectLinked.h"
#include "battle/model/BattleEffectSummon.h"
#include "battle/model/BattleSkill.h"
#include "battle/pools/ObjectPoolBattleUnit.h"
#include "battle/pools/ObjectPoolMonsterSpawnEffect.h"
#include "battle/pools/ObjectPoolSkillEffectProjectile.h"
#include "battle/pools/ObjectPoolSkillTargetingProjectile.h"
#include "battle/support/BattleFixture.h"
#include "battle/unit/BattleUnit.h"
#include "config/RecordRef.h"
#include "config/battle/Skill.h"
#include "foundation/json/Deserializer.h"
#include "foundation/services/FolderContentLoader.h"
#include "foundation/services/LL.h"
#include "foundation/services/LanguageSettings.h"
#include "foundation/services/ResourceManager.h"
#include "platform/content/ContentSource.h"
#include "support/TestSupport.h"

namespace
{

using namespace BattleCore;
namespace fs = std::filesystem;

// Drives the sample records through the live pools and battle units, so a name in the content that
// nothing can load or build fails here. SetUp installs a loader over the content folder and a
// resolver for record references, and both stay in force process-wide until TearDown removes them.
// One test gathers visual names from the raw records and asks the pools for each. The other spawns
// the dragon, finds its two summoning skills by title in the records and by id on the unit, then
// runs them.
constexpr const char* DragonId = "033247f5-19f9-5238-a413-370a6a7277f3";

struct SampleUnits : BattleTest::BattleFixture
{
    void SetUp() override
    {
        BattleFixture::SetUp();
        // The sample's skills name ability classes: registered as the host does.
        Ravik::Battle::Abilities::RegisterComponents();
        // Language state is static and outlives a test, so it is cleared both before and after
        // each one.
        Kelvo::Localization::LanguageSettings::Reset();
        Kelvo::Localization::LL::Unload();
        // The loader has to be in place before the first Load, since Spawn and the resolver both
        // read through it.
        Kelvo::ContentLoader::Install(std::make_shared<Kelvo::FolderContentLoader>(
            std::make_shared<Engine::FolderContentSource>(RavikTest::SourceDir() / "content")));
        // Record references (a monster's skills) resolve from the same folder.
        Data::RecordRefs::SetResolver(
            [](const Kelvo::AssetSystem::AssetRef& ref) -> std::shared_ptr<Data::Asset>
            { return Kelvo::ResourceManager::Load<Data::Skill>(ref.guid, Kelvo::ResourceType::Skill); });
        // Cleared last, so that the error check at the end of a test doesn't count lines logged
        // during setup.
        log.Clear();
    }
    void TearDown() override
    {
        // Units go first, while the loader, the resolver and the base fixture they were built on
        // still stand.
        BattleUnit::DisposeAll();
        Data::RecordRefs::SetResolver(nullptr);
        Kelvo::ContentLoader::Install(nullptr);
        Kelvo::Localization::LanguageSettings::Reset();
        Kelvo::Localization::LL::Unload();
        BattleFixture::TearDown();
    }
    template <typename T> static std::vector<std::shared_ptr<T>> ReadFolder(const std::string& folder)
    {
        // The set is local, and the records outlive it through their shared pointers. Tests match
        // them to a unit's skills by id, not by address.
        RavikTest::SampleRecordSet set;
        return set.ReadFolder<T>(folder);
    }
    static std::shared_ptr<Data::Skill> SkillOf(const std::string& title)
    {
        // Reads the whole folder on each call and returns the first match, or null when no title
        // fits, so callers assert on the result.
        for (const auto& skill : ReadFolder<Data::Skill>("Skills"))
            if (skill->title == title) return skill;
        return nullptr;
    }
    BattleUnit* Spawn(const std::string& monsterId)
    {
        auto monster = Kelvo::ResourceManager::Load<Data::Monster>(monsterId, Kelvo::ResourceType::Monster);
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_NE(monster, nullptr) << monsterId;
        BattleUnit* unit = ObjectPoolBattleUnit::Pool();
        EXPECT_NE(unit, nullptr);
        return unit ? unit->Initialize(monster, Data::TeamMember::Monsters, 1, nullptr, nullptr, 0) : nullptr;
    }
};

TEST_F(SampleUnits, EveryVisualTheContentNamesExists)
{
    // Keyed by name and position together: a visual named at two positions makes two entries,
    // while repeated rows collapse into one.
    std::set<std::pair<std::string, Data::EffectProjectilePosition>> visuals;
    std::set<std::string> markers;
    for (const auto& skill : ReadFolder<Data::Skill>("Skills"))
    {
        // An empty name means that the skill has no marker, so it is left out rather than asked of
        // the pool.
        if (!skill->rocketTargetingEffect.empty()) markers.insert(skill->rocketTargetingEffect);
        for (const auto* rows : {&skill->effects, &skill->conditionEffects})
            for (const auto& row : *rows)
                if (!row.rocket.empty()) visuals.insert({row.rocket, row.rocketPosition});
    }
    using P = Data::EffectProjectilePosition;
    // Three known pairs, one for each position checked, prove that the set was filled. The loop
    // below would pass on an empty set.
    EXPECT_TRUE(visuals.count({"poison", P::Bottom}));
    EXPECT_TRUE(visuals.count({"slow", P::Center}));
    EXPECT_TRUE(visuals.count({"shield", P::Top}));
    for (const auto& [name, where] : visuals)
        EXPECT_NE(ObjectPoolSkillEffectProjectile::Instance()->Pool(name), nullptr) << name;
    EXPECT_FALSE(markers.empty()) << "the card skill aims with a marker";
    for (const auto& name : markers)
        EXPECT_NE(ObjectPoolSkillTargetingProjectile::Instance()->Pool(name), nullptr) << name;
    // Counted so that the test can't pass merely because no monster names a spawn effect.
    int spawnVisuals = 0;
    for (const auto& monster : ReadFolder<Data::Monster>("Monsters"))
        if (!monster->spawnEffect.empty())
        {
            ++spawnVisuals;
            EXPECT_NE(ObjectPoolMonsterSpawnEffect::Instance()->Pool(monster->spawnEffect), nullptr) << monster->title;
        }
    EXPECT_GT(spawnVisuals, 0);
    // The message's index is evaluated only on failure, when the list has at least one entry.
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty()) << log.Texts(Engine::LogLevel::Error)[0];
}

TEST_F(SampleUnits, TheDragonBroodsWhelpsAndLeavesAClutchWhenItFalls)
{
    BattleUnit* dragon = Spawn(DragonId);
    ASSERT_NE(dragon, nullptr);
    EXPECT_TRUE(dragon->ForceHideHealthUI()) << "a boss: the HUD shows its bar";

    // The brood call in its second slot.
    auto brood = SkillOf("skill_dragon_brood_title");
    ASSERT_NE(brood, nullptr);
    // One entry must match slot, skill and animation together; the others can't clear the flag
    // once it is set.
    bool slotted = false;
    for (const auto& slot : dragon->Brain()->info()->skillsActive.list)
        slotted |= slot.slot == Data::SkillSlot::Slot1 && slot.skill.guid == brood->id && slot.anim == AnimationType::Cast;
    EXPECT_TRUE(slotted);
    // The record read above is only configuration; this is the dragon's own running skill, found
    // by the record's id.
    BattleSkill* broodSkill = dragon->Brain()->SkillByID(brood->id);
    ASSERT_NE(broodSkill, nullptr);
    // Its first row calls the egg, its second the whelps the egg hatches into.
    auto* call = dynamic_cast<BattleEffectSummon*>(&broodSkill->EffectByIndex(1));
    // Indexes start at 0, so index 1 is the second row. The cast gives null if that row is another
    // kind of effect.
    ASSERT_NE(call, nullptr);
    // Put on the dragon directly, with no cast or frames, so both summons must exist when the call
    // returns.
    Data::BattleServices::Instance().PutOn(*call, *dragon->Brain(), 0);
    ASSERT_EQ(call->SummonsCount(), 2);
    BattleMonster* whelp = call->SummonAt(0);
    EXPECT_EQ(whelp->Name(), "Dragon Whelp");
    EXPECT_TRUE(whelp->Behaviour()->Skin() != nullptr);
    EXPECT_GT(whelp->HPMax(), 0);

    // The last clutch: a passive trigger on its death whose child summons.
    auto clutch = SkillOf("skill_dragon_death_brood_title");
    ASSERT_NE(clutch, nullptr);
    // Fatal, because the next line reads entry 0.
    ASSERT_EQ(dragon->Brain()->info()->skillsPassive.size(), 1u);
    EXPECT_EQ(dragon->Brain()->info()->skillsPassive[0].guid, clutch->id);
    // The dragon wears it from the start: its death trigger is on it already.
    BattleSkill* clutchSkill = nullptr;
    for (const auto& skill : dragon->Brain()->skillsPassive)
        if (skill->ID() == clutch->id) clutchSkill = skill.get();
    // A borrowed pointer: the skill stays owned by the dragon's brain.
    ASSERT_NE(clutchSkill, nullptr);
    ASSERT_EQ(clutchSkill->ConditionEffectsCount(), 1);
    auto* hatch = dynamic_cast<BattleEffectSummon*>(clutchSkill->ConditionEffectByIndex(0).get());
    ASSERT_NE(hatch, nullptr);
    // Taken after the two whelps exist, so only what the death adds is measured. The list must
    // grow by exactly 3, so the dead dragon and brood can't have left it yet.
    const size_t before = BattleUnit::units.size();
    // Far more damage than the dragon can survive. No frame runs before the checks, so the death
    // trigger has to summon within this call.
    dragon->Brain()->Damage(100000, true);
    EXPECT_FALSE(dragon->Brain()->IsAlive());
    EXPECT_EQ(hatch->SummonsCount(), 3);
    EXPECT_EQ(BattleUnit::units.size(), before + 3);
    for (int32_t i = 0; i < hatch->SummonsCount(); ++i)
        EXPECT_TRUE(hatch->SummonAt(i)->IsAlive()) << "the clutch outlives the dragon";
    // A slot that is already null counts as dead here, as does a whelp that is still listed but
    // not alive.
    for (int32_t i = 0; i < call->SummonsCount(); ++i)
        EXPECT_FALSE(call->SummonAt(i) && call->SummonAt(i)->IsAlive()) << "the brood dies with it";
}

} // namespace

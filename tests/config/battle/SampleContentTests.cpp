#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "config/RecordRef.h"
#include "config/fakes/SampleRecords.h"
#include "config/battle/Skill.h"
#include "config/battle/SkillCard.h"
#include "config/battle/SkillSet.h"
#include "config/battle/SkillSlots.h"
#include "config/battle/Talent.h"
#include "foundation/content/ContentRecords.h"
#include "foundation/json/JSON.h"
#include "platform/Log.h"
#include "platform/content/ContentSource.h"
#include "support/TestSupport.h"

using namespace Data;
namespace fs = std::filesystem;

namespace
{
// The battle records of the sample content by asset guid (from their meta
// files), read through the mapping as the asset system would, with record
// references resolved among them.
struct SampleContent
{
    RavikTest::SampleRecordSet records;
    std::vector<std::shared_ptr<Skill>> skills = records.ReadFolder<Skill>("Skills");
    std::vector<std::shared_ptr<SkillCard>> cards = records.ReadFolder<SkillCard>("SkillCards");
    std::vector<std::shared_ptr<SkillSet>> sets = records.ReadFolder<SkillSet>("SkillSets");
    std::vector<std::shared_ptr<Talent>> talents = records.ReadFolder<Talent>("Talents");
};
} // namespace

TEST(SampleContent, BattleRecordsLoadThroughTheMapping)
{
    Engine::LogCapture log;
    SampleContent content;
    ASSERT_GE(content.skills.size(), 4u);
    ASSERT_GE(content.cards.size(), 4u);
    // The player's deck, the battle tutorial's and the sample zone deck.
    ASSERT_EQ(content.sets.size(), 3u);
    ASSERT_GE(content.talents.size(), 3u);

    // Every card stands for a skill of the content, and its synergies name
    // that skill and rows it has, with a curve for each.
    for (const auto& card : content.cards)
    {
        ASSERT_TRUE(card->skill) << card->id;
        EXPECT_GE(card->values.size(), card->synergyEffect->synergies.size()) << card->id;
        EXPECT_EQ(card->synergyEffect->property, PropertyType::Synergy);
        for (const SynergyItem& s : card->synergyEffect->synergies)
        {
            EXPECT_EQ(s.SkillID(), card->skill->id) << card->id;
            if (s.Type() == SynergyType::SkillEffect)
            {
                EXPECT_NE(card->skill->FindEffect(s.EffectID()), nullptr) << card->id;
            }
        }
    }

    // The deck draws its override sequence first, then by weight.
    const auto sample = std::find_if(content.sets.begin(), content.sets.end(),
                                     [](const auto& set) { return set->id == "b7c9ede2-429e-49bd-9a90-fd92c9001363"; });
    ASSERT_NE(sample, content.sets.end());
    SkillSet deck = **sample;
    // Ten cards dealt (the tower cards among them), the spells of each
    // targeting shape held back.
    ASSERT_EQ(deck.items.size(), 18u);
    EXPECT_EQ(std::count_if(deck.items.begin(), deck.items.end(), [](const auto& item) { return item.used; }), 10);
    for (const auto& item : deck.items)
        EXPECT_TRUE(item.skill) << item.skill.guid;
    bool ignore = false;
    EXPECT_EQ(deck.PickRandomSkill(ignore, 0)->id, deck.overrideSequence[0]);
    EXPECT_TRUE(ignore);
    EXPECT_NE(deck.PickRandomSkill(ignore, 5), nullptr);
    EXPECT_FALSE(ignore);

    // Projectile parameters and talent values read as authored (those of the
    // ability classes, "Orlun_...", are checked with their classes).
    int withParams = 0;
    for (const auto& skill : content.skills)
        if (!skill->rocketCustomParams.empty() && skill->rocketCastEffectType.rfind("Orlun_", 0) != 0)
        {
            ++withParams;
            EXPECT_EQ(skill->RocketCustomValues()["bounces"]->AsInt(), 3);
        }
    EXPECT_EQ(withParams, 2) << "the chain and the double chain";
    int valueTalents = 0;
    for (const auto& talent : content.talents)
    {
        for (const auto& entry : talent->effectValues)
            EXPECT_LT(static_cast<size_t>(entry.effectIndex), talent->effects.size()) << talent->id;
        if (talent->target == TalentTarget::StartingCards)
        {
            EXPECT_EQ(talent->GetValue(3), 3.0f);
            ++valueTalents;
        }
        if (talent->target == TalentTarget::ChanceInstantCardDropOnCast)
        {
            EXPECT_FLOAT_EQ(talent->GetValue(talent->levelCount), 0.25f);
            ++valueTalents;
        }
    }
    EXPECT_EQ(valueTalents, 2);
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
}

TEST(RecordRef, ResolvesOnceAndReportsWhatItCannot)
{
    Engine::LogCapture log;
    RecordRef<Skill> none;
    EXPECT_FALSE(none);
    auto linked = std::make_shared<Skill>();
    RecordRef<Skill> direct = linked;
    EXPECT_EQ(direct.Get(), linked);

    int calls = 0;
    RecordRefs::SetResolver(
        [&](const Kelvo::AssetSystem::AssetRef& ref) -> std::shared_ptr<Asset>
        {
            ++calls;
            if (ref.guid == "talent") return std::make_shared<Talent>();
            return ref.guid == "skill" ? linked : nullptr;
        });
    RecordRef<Skill> stored;
    stored.guid = "skill";
    stored.localId = 1;
    EXPECT_EQ(stored.Get(), linked);
    EXPECT_EQ(stored.Get(), linked);
    EXPECT_EQ(calls, 1);
    // A monster's slots name their skills the same way.
    auto slots = Kelvo::JSON::Deserializer::Deserialize<SkillSlots>(std::string_view(
        R"({"list":[{"slot":1,"skill":{"guid":"skill","localId":1,"isMainAsset":true},"anim":6,"castOnInit":true}]})"));
    ASSERT_NE(slots, nullptr);
    linked->id = "main-skill";
    ASSERT_NE(slots->operator[]("main-skill"), nullptr);
    EXPECT_EQ(slots->GetAnimationTypeForSkill("main-skill"), AnimationType::Cast);
    EXPECT_TRUE(slots->list[0].castOnInit);
    RecordRef<Skill> wrongType;
    wrongType.guid = "talent";
    EXPECT_EQ(wrongType.Get(), nullptr);
    RecordRef<Skill> missing;
    missing.guid = "gone";
    EXPECT_EQ(missing.Get(), nullptr);
    RecordRefs::SetResolver(nullptr);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              std::vector<std::string>{"RecordRef: [gone] cannot be resolved!"});
}

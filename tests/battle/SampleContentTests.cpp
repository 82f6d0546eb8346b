// The sample content as the battle reads it: every unit definition fights with
// the stats the model needs, and the sample skills use every effect type.

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "battle/support/BattleFixture.h"
#include "config/battle/Skill.h"
#include "foundation/json/Deserializer.h"
#include "support/TestSupport.h"

using namespace BattleTest;
namespace fs = std::filesystem;

namespace
{
using SampleContent = BattleFixture;

template <typename T> std::vector<std::shared_ptr<T>> ReadFolder(const std::string& folder)
{
    std::vector<std::shared_ptr<T>> records;
    for (const auto& entry : fs::directory_iterator(RavikTest::SourceDir() / "content/Maelon/Data" / folder))
    {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string json = text.str();
        auto record = Kelvo::JSON::Deserializer::Deserialize<T>(std::string_view(json));
        EXPECT_TRUE(record) << entry.path();
        if (record) records.push_back(record);
    }
    return records;
}
} // namespace

TEST_F(SampleContent, EveryUnitDefinitionHasHPPowerSpeedAndManaThatRegenerates)
{
    const auto monsters = ReadFolder<Data::Monster>("Monsters");
    ASSERT_FALSE(monsters.empty());
    for (const auto& monster : monsters)
    {
        BattleCore::BattleMonster& unit = Headless(monster);
        EXPECT_GT(unit.HPMax(), 0) << monster->title;
        EXPECT_GT(unit.Power(), 0) << monster->title;
        EXPECT_GT(unit.AttackSpeed(), 0) << monster->title;
        EXPECT_GT(unit.ManaMax(), 0) << monster->title;
        EXPECT_GT(unit.ManaRegen(), 0) << monster->title;
        EXPECT_GE(unit.ManaFraction(), 0.0f);
    }
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
}

TEST_F(SampleContent, TheSampleSkillsUseEveryEffectTypeAndEachRowBuildsItsEffect)
{
    std::set<EffectType> types;
    for (const auto& skill : ReadFolder<Data::Skill>("Skills"))
        for (const auto* rows : {&skill->effects, &skill->conditionEffects})
            for (const auto& row : *rows)
            {
                types.insert(row.type);
                auto effect = Make(std::make_shared<Data::Effect>(row));
                ASSERT_TRUE(effect) << skill->id;
                EXPECT_EQ(effect->type(), row.type);
            }
    for (int32_t type = 0; type <= static_cast<int32_t>(EffectType::Skill); ++type)
        EXPECT_TRUE(types.count(static_cast<EffectType>(type))) << Data::ToText(static_cast<EffectType>(type));
}

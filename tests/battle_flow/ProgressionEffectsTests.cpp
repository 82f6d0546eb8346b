#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleEffect.h"
#include "battle/model/BattleMonster.h"
#include "battle/unit/BattleUnit.h"
#include "battle_flow/support/WaveFixture.h"
#include "config/levels/LevelMutation.h"
#include "foundation/json/JSON.h"

namespace
{

using ProgressionEffects = FlowTest::WaveFixture;

// A Player item, a Tower item (conditional, its child in the list) and a
// Monster item, which the battle flow puts on nobody.
const char* MutationJson = R"({"type":"LevelMutationEffectBased","items":[
    {"target":0,"effect":{"id":"player","type":0,"property":60,"value":0.2}},
    {"target":1,"effect":{"id":"tower","type":1,"property":60,"value":0.1,"conditionEffectID":"child"},
     "effectsConditional":[{"id":"child","type":4,"property":60,"value":5}]},
    {"target":2,"effect":{"id":"monster","type":0,"property":60,"value":1}}]})";

TEST_F(ProgressionEffects, TheLevelsEffectBasedMutationReachesThePlayerAndEachTowerOnceAtSetup)
{
    auto level = Level({10}, {{Set(FlowTest::GoblinId, 1, 0, 0, Lane::Lane_I)}});
    level->mutations.resize(1);
    level->mutations[0].mutation = Ravik::LevelMutation::FromJSON(Kelvo::JSON::JSONNode::Parse(MutationJson));
    ASSERT_NE(Play(level), nullptr);

    const auto& effects = Battle()->ProgressionEffects();
    BattleCore::BattleMonster* player = BattleCore::PlayerController::Instance()->unit->Brain();
    std::vector<std::string> rows;
    for (const auto& effect : effects)
        rows.push_back(effect->IDRow());
    EXPECT_EQ(rows, (std::vector<std::string>{"player", "tower", "tower", "tower", "tower"}));
    ASSERT_EQ(effects.size(), 5u);
    EXPECT_EQ(effects[0]->Caster(), player);
    const auto& lanes = Battle()->levelController->lanes;
    for (size_t i = 0; i < lanes.size(); ++i)
    {
        EXPECT_EQ(effects[i + 1]->Caster(), Battle()->TowerOf(*lanes[i])->Unit()->Brain()) << "lane " << i;
        ASSERT_NE(effects[i + 1]->ConditionalEffect(), nullptr);
    }
}

} // namespace

// A level's mutations as the battle puts them on its units.

#include "battle/model/LevelMutations.h"
#include "battle/support/BattleFixture.h"
#include "foundation/json/JSON.h"

using namespace BattleTest;

namespace
{
using LevelMutationsTest = BattleFixture;

// Parses level mutations from JSON, applies them to a player, towers and a monster, and checks
// which effects are built and for whom. Effect-based mutations are applied to the player and
// towers together, stats mutations to one unit at a time. Both return the built effects, which the
// test names by their row ids.
std::shared_ptr<Ravik::LevelMutation> Mutation(const char* json)
{
    return Ravik::LevelMutation::FromJSON(Kelvo::JSON::JSONNode::Parse(json));
}

// Row ids name what each row is for, so the built effects say where they went.
const char* EffectBasedJson = R"({"type":"LevelMutationEffectBased","items":[
    {"target":0,"effect":{"id":"player","type":0,"property":60,"value":0.2}},
    {"target":1,"effect":{"id":"tower","type":1,"property":60,"value":0.1,"conditionEffectID":"child"},
     "effectsConditional":[{"id":"other","type":4},{"id":"child","type":4,"property":60,"value":5}]},
    {"target":2,"effect":{"id":"monster","type":0,"property":60,"value":1}}]})";
// Only the first row may produce an effect, as the second is switched off in the row itself.
const char* StatsJson = R"({"type":"LevelMutationStats","effects":[
    {"id":"armour","type":0,"property":82,"value":0.3},
    {"id":"off","used":false,"type":0,"property":53,"value":-0.1}]})";
const char* UnusedStatsJson = R"({"type":"LevelMutationStats","effects":[{"id":"unused","type":0,"property":82}]})";

} // namespace

TEST_F(LevelMutationsTest, EachKindReachesItsUnitsOnlyWhenUsed)
{
    Data::Level level;
    level.mutations.resize(3);
    level.mutations[0].mutation = Mutation(EffectBasedJson);
    level.mutations[1].mutation = Mutation(StatsJson);
    level.mutations[2].mutation = Mutation(UnusedStatsJson);
    // Here the level's entry is switched off, not the row, so the whole mutation has to be passed
    // over.
    level.mutations[2].used = false;

    auto definition = Definition({{PropertyType::HP, 100}});
    BattleCore::BattleMonster& player = Headless(definition);
    // The empty place in the middle has to be skipped without ending the walk: the third tower
    // still gets its effect.
    std::vector<BattleCore::BattleMonster*> towers = {&Headless(definition), nullptr, &Headless(definition)};
    BattleCore::BattleMonster& monster = Headless(definition, Data::TeamMember::Monsters);

    auto describe = [](const BattleCore::LevelMutations::Effects& effects)
    {
        std::vector<std::string> out;
        // An effect with a conditional child is written as parent>child. The child is found by its
        // id, as "child" stands second in its list.
        for (const auto& e : effects)
            out.push_back(e->IDRow() + (e->ConditionalEffect() ? ">" + e->ConditionalEffect()->IDRow() : ""));
        return out;
    };
    const auto atStart = BattleCore::LevelMutations::ApplyEffectBased(level, &player, towers);
    EXPECT_EQ(describe(atStart), (std::vector<std::string>{"player", "tower>child", "tower>child"}));
    EXPECT_EQ(atStart[0]->Caster(), &player);
    EXPECT_EQ(atStart[1]->Caster(), towers[0]);
    EXPECT_EQ(atStart[2]->Caster(), towers[2]);
    // Each tower is the caster of its own effect and of the child too, so nothing is shared
    // between towers.
    EXPECT_EQ(atStart[1]->ConditionalEffect()->Caster(), towers[0]);
    EXPECT_TRUE(atStart[1]->ConditionalEffect()->IsConditional());

    // Without a player only the towers get theirs.
    EXPECT_EQ(describe(BattleCore::LevelMutations::ApplyEffectBased(level, nullptr, towers)),
              (std::vector<std::string>{"tower>child", "tower>child"}));

    // The row meant for monsters in the effect-based mutation does not show up here or at the
    // start.
    const auto spawned = BattleCore::LevelMutations::ApplyStats(level, monster);
    EXPECT_EQ(describe(spawned), (std::vector<std::string>{"armour"}));
    EXPECT_EQ(spawned[0]->Caster(), &monster);
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
}

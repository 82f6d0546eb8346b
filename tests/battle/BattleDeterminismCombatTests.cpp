// A battle with hits from both sides, critical hits and evasion, kills,
// regeneration, timed and over-time effects and a get-hit trigger replays
// exactly from its seed; another seed changes HP through the rolls alone.

#include <memory>
#include <vector>

#include "battle/support/BattleDeterminism.h"

using namespace BattleTest;
using BattleCore::BattleEffect;
using BattleCore::BattleMonster;

namespace
{

// One set of content serves all the runs of the test, so a difference between them can't come from
// the definitions. Scripts keep a reference to it, so it must outlive them.
struct Arsenal
{
    std::shared_ptr<Data::Monster> tower = BattleDeterminism::FromJson<Data::Monster>(
        R"({"id":"tower","properties":{"list":[{"type":0,"value":400},{"type":1,"value":10},)"
        R"({"type":50,"value":0.3},{"type":51,"value":2},{"type":61,"value":1},{"type":5,"value":3}]}})");
    std::shared_ptr<Data::Monster> orc = BattleDeterminism::FromJson<Data::Monster>(
        R"({"id":"orc","properties":{"list":[{"type":0,"value":60},{"type":1,"value":4},{"type":97,"value":0.25},)"
        R"({"type":6,"value":20},{"type":8,"value":2},{"type":5,"value":1},{"type":61,"value":1}]}})");
    std::shared_ptr<Data::Effect> arrow =
        BattleDeterminism::FromJson<Data::Effect>(R"({"id":"arrow","type":4,"property":0,"value":-1.5,"source":1,"target":2})");
    std::shared_ptr<Data::Effect> claw = BattleDeterminism::FromJson<Data::Effect>(
        R"({"id":"claw","type":4,"property":0,"value":-2,"source":1,"target":2,"chanceForGetHit":0.5})");
    // A duration of 2 s is 60 frames at the test's step of 1/30 s. A tower puts its burn on every
    // 17 frames, so a new one can arrive while earlier ones still run.
    std::shared_ptr<Data::Effect> burn = BattleDeterminism::FromJson<Data::Effect>(
        R"({"id":"burn","type":2,"property":0,"value":-3,"duration":2,"stackType":2,"target":2})");
    std::shared_ptr<Data::Effect> slow = BattleDeterminism::FromJson<Data::Effect>(
        R"({"id":"slow","type":3,"property":87,"value":0.3,"duration":1.5,"stackType":2,"target":2})");
    // Carries the trigger, while the spike below is the effect it sets off; Clash joins the two.
    // Its duration of 100 s outlasts the 5 s battle, so it doesn't run out on the way.
    std::shared_ptr<Data::Effect> spikes = BattleDeterminism::FromJson<Data::Effect>(
        R"({"id":"spikes","type":1,"property":0,"duration":100,"condition":3,"conditionTarget":1,"chanceToExecute":0.5,"target":3})");
    std::shared_ptr<Data::Effect> spike = BattleDeterminism::FromJson<Data::Effect>(
        R"({"id":"spike","type":4,"property":0,"value":-0.5,"source":201,"target":3})");
};

// A unit with the effects it applies. An orc keeps its spikes in burn and leaves slow null, which
// works because only the towers' loop reads those two. The unit pointer is still read after a
// death, through IsAlive, so units must stay allocated for the whole run.
struct Side
{
    BattleMonster* unit;
    std::shared_ptr<BattleEffect> hit;
    std::shared_ptr<BattleEffect> burn;
    std::shared_ptr<BattleEffect> slow;
};

// No draw of its own: every difference between seeds comes from the pipeline's rolls
// (and the unit ids).
BattleDeterminism::Script Clash(const Arsenal& arsenal, std::vector<float>& hp)
{
    // The lists live on the heap so that copies of the returned script share them. A new call of
    // Clash makes new lists, so a run doesn't start with units of the one before.
    auto towers = std::make_shared<std::vector<Side>>();
    auto orcs = std::make_shared<std::vector<Side>>();
    return [&arsenal, &hp, towers, orcs](BattleDeterminism::World& world, int frame) {
        Data::BattleServices& battle = Data::BattleServices::Instance();
        if (frame == 0)
            for (int i = 0; i < 2; ++i)
            {
                // The tower is passed along when its effects are generated, so the two towers have
                // separate effects even though they share the rows.
                BattleMonster& t = world.Spawn(arsenal.tower, Data::TeamMember::Player);
                towers->push_back({&t, Data::BattleServices::Instance().BattleEffectGenerationForSkill(nullptr, arsenal.arrow, &t),
                                   battle.BattleEffectGenerationForSkill(nullptr, arsenal.burn, &t),
                                   battle.BattleEffectGenerationForSkill(nullptr, arsenal.slow, &t)});
            }
        // Frames 0, 20, and so on to 140 bring eight orcs into a run of 150 frames.
        if (frame % 20 == 0)
        {
            BattleMonster& o = world.Spawn(arsenal.orc, Data::TeamMember::Monsters);
            auto spikes = battle.BattleEffectGenerationForSkill(nullptr, arsenal.spikes, &o);
            // The spike is joined to the spikes before they are put on, so the trigger never
            // stands on an orc without its effect.
            battle.SetConditionalEffect(*spikes, battle.BattleEffectGenerationForSkill(nullptr, arsenal.spike, &o));
            battle.PutOn(*spikes, o, 0);
            orcs->push_back({&o, battle.BattleEffectGenerationForSkill(nullptr, arsenal.claw, &o), spikes, nullptr});
        }
        // Rebuilt on each frame, after the spawn: the pointers lead into the orcs' vector, and a
        // push_back may move its elements. The list is not refreshed between the attacks below, so
        // an orc killed in this frame keeps its place in it until the next.
        std::vector<Side*> living;
        for (auto& side : *orcs)
            if (side.unit->IsAlive()) living.push_back(&side);
        if (!living.empty())
        {
            for (size_t i = 0; i < towers->size(); ++i)
            {
                Side& t = (*towers)[i];
                // Shifts the target by one per frame and per tower. In frame 7 with three living
                // orcs, tower 1 takes (7 + 1) % 3 = 2, the third of them.
                BattleMonster& target = *living[(size_t(frame) + i) % living.size()]->unit;
                // The remainder keeps the towers apart: tower 0 shoots in frames 0, 3, 6 and tower
                // 1 in frames 1, 4, 7. The burn and slow below follow the same pattern with
                // periods 17 and 11, and their last argument changes with the frame.
                if (frame % 3 == int(i)) battle.PutOn(*t.hit, target, 0);
                if (frame % 17 == int(i)) battle.PutOn(*t.burn, target, 100 + frame);
                if (frame % 11 == int(i)) battle.PutOn(*t.slow, target, 200 + frame);
            }
            // Orcs strike every fourth frame, staggered by their place among the living: the first
            // in frames 0, 4, 8, the second in 3, 7, 11. Places alternate between the two towers,
            // and a death moves later orcs up.
            for (size_t i = 0; i < living.size(); ++i)
                if ((frame + int(i)) % 4 == 0) battle.PutOn(*living[i]->hit, *(*towers)[i % towers->size()].unit, 0);
        }
        // Overwritten on each frame, so after a run the caller holds the HP of the last frame.
        hp.clear();
        for (const BattleMonster* unit : BattleMonster::bodies)
            hp.push_back(unit->HPFraction());
    };
}

} // namespace

TEST_F(BattleDeterminism, HitsKillsRegenerationAndTimedEffectsReplayFromTheSeed)
{
    Arsenal arsenal;
    std::vector<float> hpFirst, hpSecond, hpOther;
    int deaths = 0;
    Engine::Subscription counting(BattleMonster::OnDeathFinalAny,
                                  BattleMonster::OnDeathFinalAny.Add([&](auto*, auto*) { ++deaths; }));
    const auto first = Run(77, 150, 1.0 / 30, Clash(arsenal, hpFirst));
    // The counter keeps running across runs, so the first total is saved before the second run
    // adds its own.
    const int firstDeaths = deaths;
    const auto second = Run(77, 150, 1.0 / 30, Clash(arsenal, hpSecond));
    ASSERT_EQ(first.size(), second.size());
    // Comparing frame by frame stops at the first difference and names the frame where the runs
    // part. The sizes are checked before, which keeps the index in range.
    for (size_t frame = 0; frame < first.size(); ++frame)
        ASSERT_EQ(first[frame], second[frame]) << "frame " << frame;
    EXPECT_EQ(hpFirst, hpSecond);
    // Without a kill the runs could agree while the death path was never used.
    EXPECT_GT(firstDeaths, 0);
    EXPECT_EQ(deaths, 2 * firstDeaths);

    Run(78, 150, 1.0 / 30, Clash(arsenal, hpOther));
    // HP is compared rather than the digests, because unit ids also differ between seeds and could
    // make the digests differ without a single roll.
    EXPECT_NE(hpFirst, hpOther);
}

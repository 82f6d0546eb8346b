// A battle is a function of its seed, its content and its inputs.

#include <memory>
#include <set>
#include <vector>

#include "battle/support/BattleDeterminism.h"
#include "battle/support/SkinTemplates.h"
#include "foundation/content/EngineComponents.h"
#include "battle/support/TemplateLoader.h"

using namespace BattleTest;
using BattleCore::BattleMonster;
using BattleCore::TimeManager;

namespace
{

// The pool the scripts draw from by index, so the order of the entries matters: moving one changes
// which row a given seed picks.
struct Content
{
    std::vector<std::shared_ptr<Data::Monster>> monsters = {
        BattleDeterminism::FromJson<Data::Monster>(
            R"({"id":"orc","startMana":10,"properties":{"list":[{"type":0,"value":90},{"type":4,"value":1.5},{"type":6,"value":40}]}})"),
        BattleDeterminism::FromJson<Data::Monster>(
            R"({"id":"archer","properties":{"list":[{"type":0,"value":35},{"type":2,"value":6},{"type":6,"value":20}]}})"),
    };
    std::vector<std::shared_ptr<Data::Effect>> rows = {
        BattleDeterminism::FromJson<Data::Effect>(R"({"id":"armour","type":0,"property":59,"value":0.25})"),
        BattleDeterminism::FromJson<Data::Effect>(R"({"id":"hex","type":3,"property":151,"value":1})"),
        BattleDeterminism::FromJson<Data::Effect>(R"({"id":"ward","type":6,"property":66,"value":0.5})"),
        BattleDeterminism::FromJson<Data::Effect>(R"({"id":"burn","type":7,"property":0,"value":-4})"),
        BattleDeterminism::FromJson<Data::Effect>(R"({"id":"mana","type":0,"property":62,"value":-0.5})"),
    };
};

// Units join and leave on set frames; slots of random rows and cast ids come
// and go; the effect tick counts slots down, as timed effects do.
BattleDeterminism::Script Skirmish(const Content& content, std::shared_ptr<Engine::Subscription> ticks)
{
    // The subscription is shared with the test, which can then release it after the run, when the
    // script itself is no longer at hand.
    return [&content, ticks](BattleDeterminism::World& world, int frame) {
        if (frame == 0)
            *ticks = Engine::Subscription(TimeManager::OnUpdateEffects, TimeManager::OnUpdateEffects.Add([](float t) {
                                              // The handler captures nothing and so has no world
                                              // to ask; it reaches the units through the static
                                              // list of bodies.
                                              for (BattleMonster* unit : BattleMonster::bodies)
                                                  for (int32_t i = 0; i < unit->EffectsLinkedCount(); ++i)
                                                      unit->GetEffectLinkedAt(i).DecreaseTime(t);
                                          }));
        if (frame % 15 == 0)
        {
            // The upper bound of an integer range is left out, so this gives 0 or 1, one for each
            // of the two monsters. A third monster would not be drawn until the bound is raised.
            const auto& definition = content.monsters[size_t(Engine::Random::Range(0, 2))];
            BattleMonster& unit = world.Spawn(definition, Data::TeamMember::Monsters);
            unit.UpdateHPFraction(Engine::Random::Range(0.0f, 30.0f));
        }
        // Runs in frames 1, 5, 9 and so on. The check for an empty list matters because there
        // would be no valid index to draw.
        if (frame % 4 == 1 && !world.units.empty())
        {
            BattleMonster& unit = *world.units[size_t(Engine::Random::Range(0, int32_t(world.units.size())))];
            const auto& row = content.rows[size_t(Engine::Random::Range(0, int32_t(content.rows.size())))];
            auto effect = BattleCore::BattleUtils::BattleEffectGenerationForSkill(nullptr, row, &unit);
            // Each value is drawn in a statement of its own, which fixes the order of the draws.
            // Written as constructor arguments they could be evaluated in any order, and a seed
            // would give different slots on different compilers.
            const float timeLeft = Engine::Random::Range(0.5f, 3.0f);
            const int32_t castId = Engine::Random::Range(100000, 999999);
            // About four slots in five start enabled.
            const bool enabled = Engine::Random::Value() < 0.8f;
            auto slot = std::make_shared<BattleCore::BattleEffectSlot>(&unit, effect, timeLeft, castId, enabled);
            world.slots.push_back(slot);
            unit.AttachPassiveEffect(slot);
        }
        if (frame % 9 == 5 && !world.slots.empty())
        {
            const size_t pick = size_t(Engine::Random::Range(0, int32_t(world.slots.size())));
            // Copying the pointer keeps the slot alive after it is erased from the list, as it is
            // still needed for the detach.
            auto slot = world.slots[pick];
            world.slots.erase(world.slots.begin() + std::ptrdiff_t(pick));
            // The target may have been removed from the world by now. Its pointer is therefore
            // only compared with the units still listed, and used when one of them matches.
            for (BattleMonster* unit : BattleMonster::bodies)
                if (unit == slot->target) unit->DetachPassiveEffect(slot);
        }
        // Units have joined at frames 0, 15, 30 and 45 by then, so the second of four leaves while
        // slots may still name it as their target.
        if (frame == 50 && world.units.size() > 1) world.Remove(1);
    };
}

} // namespace

TEST_F(BattleDeterminism, OneSeedGivesEqualDigestsInFreshRuntimesAndAnotherSeedOthers)
{
    Content content;
    auto ticks = std::make_shared<Engine::Subscription>();
    const auto first = Run(1234, 90, 1.0 / 30, Skirmish(content, ticks));
    // The event is static and outlasts the run, so without this the handler would remain on it
    // while the unrelated objects below are made.
    ticks->Release();

    // Unrelated work between the runs: other allocations, other effect rows and units.
    std::vector<std::unique_ptr<std::vector<char>>> noise;
    // Blocks of 3 to 3386 bytes, kept until the test ends, shift where the second run's objects
    // land in memory. A digest that depended on addresses would then differ.
    for (int i = 0; i < 200; ++i)
        noise.push_back(std::make_unique<std::vector<char>>(size_t(17 * i + 3)));
    std::vector<std::shared_ptr<Data::Effect>> rows(50, nullptr);
    for (auto& row : rows)
        row = std::make_shared<Data::Effect>();
    // These units stay alive during the second run, so a result that leaned on how many units were
    // made before would show up.
    auto strangers = std::make_unique<BattleMonster[]>(7);

    const auto second = Run(1234, 90, 1.0 / 30, Skirmish(content, ticks));
    ticks->Release();
    ASSERT_EQ(first.size(), second.size());
    for (size_t frame = 0; frame < first.size(); ++frame)
        ASSERT_EQ(first[frame], second[frame]) << "frame " << frame;

    // The run did something: the digest moved on many frames.
    EXPECT_GT(std::set<uint64_t>(first.begin(), first.end()).size(), first.size() / 4);

    const auto other = Run(4321, 90, 1.0 / 30, Skirmish(content, ticks));
    ticks->Release();
    EXPECT_NE(first, other);
}

namespace
{

// Walkers join on set frames at random points and walk to random points of
// the lane ground, some with retries past its edge; some attack or cast on
// the way, and each turns toward a random point now and then.
BattleDeterminism::Script Walkers(const Content& content)
{
    return [&content](BattleDeterminism::World& world, int frame) {
        if (frame == 0)
        {
            // The ground is made in frame 0 because it belongs to the run's own runtime. Its sides
            // lie 6 from the middle, while walk targets are drawn up to 8 away, so some fall
            // outside.
            Engine::Object* lanes = world.runtime.CreateObject("Lanes");
            lanes->AddComponent<Engine::NavSurface>()->Rects().push_back({-6, -20, 6, 20});
        }
        // Eight walkers join, at frames 0, 8 and so on to 56; the remaining frames only move them.
        if (frame % 8 == 0 && frame < 60)
        {
            const auto& definition = content.monsters[size_t(Engine::Random::Range(0, 2))];
            const Engine::Vector3 at(Engine::Random::Range(-6.0f, 6.0f), 0, 20);
            // Archers get the orc skin as well, since it is the one template the test installs.
            world.SpawnWalker(definition, Data::TeamMember::Monsters, "orc", at);
        }
        for (auto& unit : world.units)
        {
            auto* navigation = BattleDeterminism::World::Navigation(*unit);
            // Leaves before the roll, so a unit without navigation uses up no random number.
            if (!navigation) continue;
            // One roll decides the whole turn. Below 0.2 a standing unit sets off; from 0.95 to
            // 0.97 it turns, up to 0.985 it attacks, and above that it casts. A unit already
            // walking that rolls 0.1 just walks on.
            const float roll = Engine::Random::Value();
            if (!navigation->IsMoving() && roll < 0.2f)
                navigation->MoveTo(Engine::Vector3(Engine::Random::Range(-8.0f, 8.0f), 0, Engine::Random::Range(-20.0f, 20.0f)),
                                   Engine::Random::Value() < 0.3f);
            else if (roll > 0.97f)
                BattleDeterminism::World::Skin(*unit)->Play(roll > 0.985f ? AnimationType::Cast : AnimationType::Attack,
                                                            std::string());
            else if (roll > 0.95f)
                navigation->SyncRotation(Engine::Vector3(Engine::Random::Range(-6.0f, 6.0f), 0, 0), false);
        }
    };
}

} // namespace

TEST_F(BattleDeterminism, WalkingAnimatedUnitsGiveEqualDigestsForOneSeed)
{
    Kelvo::Content::RegisterEngineComponents();
    // The path must end in the same skin name that Walkers passes when it spawns a unit.
    BattleTest::TemplateLoader::Install({{"Maelon/Templates/MonsterSkins/orc", BattleTest::SkinTemplate(false, true)}});
    Content content;
    const auto first = Run(77, 150, 1.0 / 30, Walkers(content));
    std::vector<std::unique_ptr<std::vector<char>>> noise;
    for (int i = 0; i < 100; ++i)
        noise.push_back(std::make_unique<std::vector<char>>(size_t(13 * i + 5)));
    const auto second = Run(77, 150, 1.0 / 30, Walkers(content));
    // Takes the templates out again before the assertions, because a failed ASSERT leaves the test
    // at once and would skip a later cleanup.
    Kelvo::ContentLoader::Install(nullptr);
    ASSERT_EQ(first.size(), second.size());
    for (size_t frame = 0; frame < first.size(); ++frame)
        ASSERT_EQ(first[frame], second[frame]) << "frame " << frame;
    // Walking moves the digest on nearly every frame.
    EXPECT_GT(std::set<uint64_t>(first.begin(), first.end()).size(), first.size() * 3 / 4);
}

/*
 * Drives gold, experience and stamina of the player's general data from a small stored JSON
 * document. A test calls Load() to store the text and attach the listeners, then changes a value
 * through P().general() and compares the balance, the events and the counted tasks. A test that
 * loads twice calls Progress::Unload() in between, so that the second text is read and not the
 * document already in memory.
 */
#include "progress/ProgressFixture.h"

#include "foundation/services/NetworkDateTime.h"
#include "platform/storage/SettingsStore.h"

using namespace ProgressTest;
using Ravik::Progress;
using Ravik::PlayerTaskType;
using General = Ravik::Progress::General;

namespace
{

struct EconomyTest : ProgressFixture
{
    std::vector<int> levels, experience;
    std::vector<PlayerTaskType> counted;

    // A stored player, so task counting is live.
    void Load(const std::string& general)
    {
        Engine::StoredSettings::SetString(Progress::KeyPlayerProgress, R"({"name":"A","general":)" + general + "}");
        // Cleared before the listener is added, so that loading again within one test doesn't
        // record each counted task twice.
        Progress::OnTaskProgressCounted().Clear();
        General::OnLevelChanged().Add([this](int32_t l) { levels.push_back(l); });
        General::OnExperienceChanged().Add([this](int32_t e) { experience.push_back(e); });
        Progress::OnTaskProgressCounted().Add([this](PlayerTaskType t, int32_t) { counted.push_back(t); });
    }
    void TearDown() override
    {
        // The listener captures this fixture, so it has to go before the fixture does.
        Progress::OnTaskProgressCounted().Clear();
        ProgressFixture::TearDown();
    }
    static int64_t Now() { return Kelvo::NetworkDateTime::UtcNow().Ticks(); }
};

} // namespace

TEST_F(EconomyTest, ExperienceRaisesLevelsOnePerRequirement)
{
    // In the second row 350 experience pays for three levels of 100 and leaves 50 at level 4. In
    // the third the level is at its cap: 20 plus 90 is held at 100, and the level event still
    // fires with 10.
    struct Case
    {
        int level, experience, add;
        int levelAfter, experienceAfter;
        std::vector<int> levelEvents;
    };
    // 100 experience per level, level 10 at most.
    const Case cases[] = {
        {1, 30, 70, 2, 0, {2}},
        {1, 0, 350, 4, 50, {2, 3, 4}},
        {10, 20, 90, 10, 100, {10}},
        {1, 10, 50, 1, 60, {}},
    };
    for (const Case& c : cases)
    {
        Progress::Unload();
        levels.clear();
        experience.clear();
        counted.clear();
        Load(R"({"level":)" + std::to_string(c.level) + R"(,"experience":)" + std::to_string(c.experience) + "}");
        EXPECT_TRUE(P().general()._AddExperience(c.add));
        EXPECT_EQ(General::Level(), c.levelAfter);
        EXPECT_EQ(P().general()._Experience(), c.experienceAfter);
        EXPECT_EQ(levels, c.levelEvents);
        // One experience event per grant, carrying what is left after the last level-up.
        EXPECT_EQ(experience, std::vector<int>{c.experienceAfter});
        // Zero at the cap: the level event sent there counts no task.
        const size_t raised = static_cast<size_t>(c.levelAfter - c.level);
        EXPECT_EQ(counted, std::vector<PlayerTaskType>(raised, PlayerTaskType::ReachPlayerLevel));
    }
    EXPECT_FALSE(P().general()._AddExperience(0));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "PlayerProgress.General.AddExperience(0) value invalid!"));
}

TEST_F(EconomyTest, ASpendBeyondTheBalanceIsRefusedWhole)
{
    Load(R"({"gold":40})");
    // 40 minus 50 would be -10, so nothing is taken and no task counts. Spending exactly 40 is
    // allowed.
    EXPECT_FALSE(P().general()._AddGold(-50));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "PlayerProgress.General.AddGold(-50) result is less the zero! had[40].result[-10]"));
    EXPECT_EQ(General::Gold(), 40);
    EXPECT_TRUE(counted.empty());
    EXPECT_TRUE(P().general()._AddGold(-40));
    EXPECT_EQ(counted, std::vector<PlayerTaskType>{PlayerTaskType::SpendGold});
}

TEST_F(EconomyTest, StaminaRegeneratesOnTheNetworkClockAndRefusesAClockBeforeItsStamp)
{
    Load(R"({"stamina":4.5,"staminaLastDateTimeTicksUTC":)" + std::to_string(Now()) + "}");
    // The missing half point takes two seconds, and Stamina() gives whole points only.
    EXPECT_EQ(General::SecondsLeftToNextStamina(), 2);
    EXPECT_EQ(General::Stamina(), 4);

    // A stamp in the future: every change is refused.
    Progress::Unload();
    const int64_t future = Now() + 600'000'000;
    Load(R"({"stamina":5,"staminaLastDateTimeTicksUTC":)" + std::to_string(future) + "}");
    EXPECT_FALSE(P().general()._AddStamina(3));
    EXPECT_FALSE(General::SpendStamina(-1));
    bool tricked = false;
    for (const auto& line : log.Texts(Engine::LogLevel::Error))
        tricked |= line.find("User is trying to trick the system!") != std::string::npos;
    EXPECT_TRUE(tricked);
    EXPECT_LT(General::StaminaFloat(), 5);
    // Spends are passed as negative amounts, so zero is refused for its sign, whatever the clock
    // says.
    EXPECT_FALSE(General::SpendStamina(0));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Progress.SpendStamina(0) value has to be negative!"));
}

// The raid player the battle registers for progress, on the sample content:
// built from the configuration's player definition, read for its bonuses and
// disposed; a raid through it with fixed waves standing in for the battle flow.

#include <gtest/gtest.h>

#include "battle/model/BattleMonster.h"
#include "battle/services/BattleHooks.h"
#include "battle/services/RaidUnitServices.h"
#include "platform/Random.h"
#include "progress/SampleProgressFixture.h"

namespace
{

// The registered unit part with fixed waves for the level.
class FixedWaves : public BattleCore::RaidUnitServices
{
  public:
    // Gives the same two waves whatever the level. Returning true tells the raid that it has waves
    // to run; the last test shows the refusal that follows without them.
    bool GenerateWaveInfo(const Data::Level&, std::vector<WaveInfo>& waves, float& length) override
    {
        waves = {{0, {5}}, {1, {4, 4}}};
        length = 30;
        return true;
    }
};

struct RaidPlayerTest : ProgressTest::SampleProgressFixture
{
    void SetUp() override
    {
        // The sample content is set up before the hooks are installed, and TearDown undoes the two
        // in reverse order.
        SampleProgressFixture::SetUp();
        BattleCore::BattleHooks::Install();
    }
    void TearDown() override
    {
        // Covers a test that leaves its raid open, as the last one does, or that stops early at a
        // failed assertion.
        if (Ravik::Progress::IsRaidStarted()) Ravik::Progress::RaidEnd();
        BattleCore::BattleHooks::Uninstall();
        SampleProgressFixture::TearDown();
    }
};

} // namespace

TEST_F(RaidPlayerTest, TheInstalledBuilderMakesAHeadlessPlayerWithTheLevelsHP)
{
    Ravik::RaidServices& services = Ravik::RaidServices::Instance();
    auto player = services.BuildRaidPlayer();
    ASSERT_TRUE(player);
    const auto definition = Config()->general.player.Get();
    EXPECT_EQ(player->info(), definition);
    EXPECT_EQ(player->Team(), Data::TeamMember::Player);
    EXPECT_EQ(player->Level(), 0);
    EXPECT_EQ(player->Parent(), nullptr);
    EXPECT_EQ(player->transform(), nullptr) << "headless";
    EXPECT_TRUE(player->Initialized());

    // A unit from the same definition, team and level but without the raid builder, so the
    // difference in maximum HP is what the builder adds.
    BattleCore::BattleMonster plain;
    BattleCore::BMInit init(definition, Data::TeamMember::Player);
    init.level = 0;
    plain.Initialize(init);
    const float curve = Config()->Balance()->playerLevelHP.Evaluate(Ravik::Progress::General::Level());
    // With a curve of zero the comparison below would pass even if no bonus were added.
    ASSERT_GT(curve, 0);
    EXPECT_NEAR(player->HPMaxFloat() - plain.HPMaxFloat(), curve, 0.01f) << "the player level's HP";
    EXPECT_FLOAT_EQ(services.MagicFind(*player), player->MagicFind());
    EXPECT_FLOAT_EQ(services.GoldDrop(*player), player->GoldDrop());
    services.DisposeRaidPlayer(*player);
    EXPECT_FALSE(player->Initialized());
    plain.Dispose();
    // The front of the list is read only when the expectation fails, when the list is not empty.
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty()) << log.Texts(Engine::LogLevel::Error).front();
}

TEST_F(RaidPlayerTest, ARaidRunsThroughTheRegisteredPlayerAndTheWavesOfTheFlow)
{
    // Replaces the instance registered by SetUp, before the raid starts.
    Ravik::RaidServices::SetInstance(std::make_shared<FixedWaves>());
    Ravik::Progress::RaidStart();
    ASSERT_TRUE(Ravik::Progress::IsRaidStarted());
    // A fixed seed makes the rewards the same on each run.
    Engine::Random::InitState(5);
    const int32_t stamina = Ravik::Progress::General::Stamina();
    std::vector<ItemPtr> rewards;
    ASSERT_TRUE(Ravik::Progress::Raid("c01_nightmare_01", rewards));
    EXPECT_FALSE(rewards.empty());
    EXPECT_EQ(Ravik::Progress::General::Stamina(), stamina - Config()->Balance()->raidStaminaCost);
    Ravik::Progress::RaidEnd();
}

TEST_F(RaidPlayerTest, UntilTheFlowGeneratesWavesARaidIsRefusedWithoutSpending)
{
    // No fixed waves are set here, so the raid asks the services that SetUp installed and gets
    // none.
    Ravik::Progress::RaidStart();
    const int32_t stamina = Ravik::Progress::General::Stamina();
    std::vector<ItemPtr> rewards;
    EXPECT_FALSE(Ravik::Progress::Raid("c01_nightmare_01", rewards));
    EXPECT_EQ(Ravik::Progress::General::Stamina(), stamina);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error).back(),
              Engine::Format(Ravik::Progress::RaidNoWavesText, "c01_nightmare_01"));
}

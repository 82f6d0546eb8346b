// The raid with the battle flow's services: a sample level is raided (not
// refused), its waves rolled as the wave director rolls them (one template
// per slot, one count per monster set, used or not) and the length of the
// latest used set's end.

#include <gtest/gtest.h>

#include <vector>

#include "battle_flow/support/FlowFixture.h"
#include "config/Configuration.h"
#include "platform/Random.h"
#include "progress/Progress.h"
#include "progress/RaidServices.h"

namespace
{

struct FlowRaid : FlowTest::FlowFixture
{
};

TEST_F(FlowRaid, ASampleLevelIsRaidedWithTheWavesTheDirectorWouldRoll)
{
    const auto* quest = Quest("C01D02L01");
    ASSERT_NE(quest, nullptr);
    const Data::Level& level = *quest->level.Get();

    Engine::Random::InitState(21);
    std::vector<Ravik::RaidServices::WaveInfo> waves;
    float length = 0;
    ASSERT_TRUE(Ravik::RaidServices::Instance().GenerateWaveInfo(level, waves, length));
    ASSERT_EQ(waves.size(), level.waveSlots.size()) << "one roll per slot";
    float latest = 0;
    for (size_t s = 0; s < waves.size(); ++s)
    {
        ASSERT_GE(waves[s].templateIndex, 0);
        const auto& sets = level.waveTemplates[size_t(waves[s].templateIndex)].monsters;
        ASSERT_EQ(waves[s].monstersCountPerSet.size(), sets.size()) << "a count per set, used or not";
        for (size_t i = 0; i < sets.size(); ++i)
        {
            EXPECT_GE(waves[s].monstersCountPerSet[i], sets[i].rangeMin);
            EXPECT_LE(waves[s].monstersCountPerSet[i], sets[i].rangeMax);
            if (sets[i].used)
                latest = std::max(latest, float(level.waveSlots[s].time) + sets[i].delayStart +
                                              sets[i].delayStep * float(waves[s].monstersCountPerSet[i]));
        }
    }
    EXPECT_FLOAT_EQ(length, latest);
    Ravik::Progress::Quests::MarkLevelCompleted(quest->id);
    Ravik::Progress::RaidStart();
    const int32_t stamina = Ravik::Progress::General::Stamina();
    std::vector<Ravik::Progress::ItemPtr> rewards;
    EXPECT_TRUE(Ravik::Progress::Raid(quest->id, rewards)) << "not refused";
    EXPECT_FALSE(rewards.empty());
    EXPECT_EQ(Ravik::Progress::General::Stamina(), stamina - Configuration()->Balance()->raidStaminaCost);
    Ravik::Progress::RaidEnd();
}

} // namespace

// The raid: a completed level swept for its drops without a battle.

#include "config/Configuration.h"
#include "config/DropEntity.h"
#include "config/Monster.h"
#include "config/RootSettings.h"
#include "config/levels/Chapter.h"
#include "config/levels/Level.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "progress/Progress.h"
#include "progress/ProgressUtils.h"
#include "progress/RaidServices.h"

namespace Ravik
{

namespace
{
// The raid state is this one pointer: set by RaidStart, cleared by RaidEnd, and non-null exactly
// while a raid is started.
std::shared_ptr<BattleCore::BattleMonster>& RaidPlayer()
{
    static std::shared_ptr<BattleCore::BattleMonster> player;
    return player;
}
} // namespace

bool Progress::IsRaidStarted()
{
    return RaidPlayer() != nullptr;
}

void Progress::RaidStart()
{
    auto& player = RaidPlayer();
    if (player)
    {
        Engine::Log::Error(RaidAlreadyStartedText);
        return;
    }
    // A null answer leaves the raid not started, so RaidStart may be tried again and Raid keeps
    // refusing.
    player = RaidServices::Instance().BuildRaidPlayer();
}

void Progress::RaidEnd()
{
    auto& player = RaidPlayer();
    if (!player)
    {
        Engine::Log::Error(RaidEndNotStartedText);
        return;
    }
    // Disposal needs the live unit, so it comes before the pointer is dropped.
    RaidServices::Instance().DisposeRaidPlayer(*player);
    player.reset();
}

// Needs a RaidStart first and leaves the raid player in place, so several levels can be swept
// before one RaidEnd. The drops are rolled before anything is spent, and rewards stays empty
// whenever the answer is false.
bool Progress::Raid(const std::string& lid, std::vector<ItemPtr>& rewards)
{
    rewards.clear();
    const auto& player = RaidPlayer();
    if (!player)
    {
        Engine::Log::Error(Engine::Format(RaidNotStartedText, lid));
        return false;
    }
    const auto configuration = RootSettings::Configuration();
    const auto balance = configuration ? configuration->Balance() : nullptr;
    if (!balance)
    {
        Engine::Log::Error(Engine::Format(RaidNoLevelText, lid));
        return false;
    }
    RaidServices& services = RaidServices::Instance();
    const int32_t cost = balance->raidStaminaCost;
    const float goldDrop = services.GoldDrop(*player);
    const float magicFind = services.MagicFind(*player);

    int32_t chapterIndex = 0;
    ProgressDifficulty difficulty{};
    const auto* quest = configuration->quests.FindLevelByID(lid, chapterIndex, difficulty);
    const auto level = quest ? quest->level.Get() : nullptr;
    if (!level)
    {
        // An id with no quest returns without a message from this method; the log line is for a
        // quest whose level does not resolve.
        if (quest) Engine::Log::Error(Engine::Format(RaidNoLevelText, lid));
        return false;
    }
    std::vector<RaidServices::WaveInfo> waves;
    float length = 0;
    if (!services.GenerateWaveInfo(*level, waves, length))
    {
        Engine::Log::Error(Engine::Format(RaidNoWavesText, lid));
        return false;
    }

    std::vector<ItemPtr> list;
    for (const auto& wave : waves)
    {
        if (wave.templateIndex < 0 || size_t(wave.templateIndex) >= level->waveTemplates.size()) continue;
        const auto& sets = level->waveTemplates[size_t(wave.templateIndex)].monsters;
        // Counts pair with monster sets by position and the shorter list ends the loop: with three
        // sets and two counts, the third set drops nothing.
        for (size_t i = 0; i < sets.size() && i < wave.monstersCountPerSet.size(); ++i)
        {
            if (!sets[i].used) continue;
            const auto& monster = sets[i].monster.Get();
            const auto& table = monster ? monster->dropEntity.Get() : nullptr;
            if (!table) continue;
            // The table is rolled once per monster, so a count of 4 adds up to four items, and a
            // count of 0 adds none.
            for (int32_t n = 0; n < wave.monstersCountPerSet[i]; ++n)
                if (auto item = table->Evaluate(*configuration, magicFind, goldDrop, 1))
                    list.push_back(std::move(item));
        }
    }
    ProgressUtils::Stack(list);
    // Nothing to grant: the raid is refused before the stamina is spent or the
    // raid counted, rather than taking the stamina for an error.
    if (list.empty())
    {
        Engine::Log::Warning(Engine::Format(RaidNothingDroppedText, lid));
        return false;
    }
    // SpendStamina takes a signed change, so a cost of 5 is passed as -5; a cost of 0 or less
    // skips the call. A refusal returns here, before the task is counted or an item is added.
    if (cost > 0 && !General::SpendStamina(-cost)) return false;
    AddTaskProgress(PlayerTaskType::RAIDPlay, 1, false);
    Progress& progress = instance();
    progress.AddItems(nullptr, list);
    progress.Save();
    // The list is moved out last because AddItems still needs it above.
    rewards = std::move(list);
    return true;
}

} // namespace Ravik

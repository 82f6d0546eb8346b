/*
 * Holds the player's level, experience, gold, gems and stamina, and raises an event when one of
 * them changes. The methods with a leading underscore change or read one record and don't save;
 * the static ones apply them to the current Progress document and save after a successful change.
 * Stamina isn't ticked: an amount and the time it was valid are stored, and each read adds the
 * regeneration since then. Limits and rates come from balance curves evaluated at the player's
 * level.
 */
#include "progress/records/General.h"

#include <algorithm>
#include <cmath>

#include "config/Configuration.h"
#include "config/DropEntity.h"
#include "config/RootSettings.h"
#include "config/levels/StaticConfiguration.h"
#include "foundation/services/NetworkDateTime.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "progress/Progress.h"

namespace Ravik::ProgressRecords
{

namespace
{
// One tick is 100 nanoseconds.
constexpr double TicksPerSecond = 1e7;

const Data::Balance* Balance()
{
    auto configuration = RootSettings::Configuration();
    return configuration ? configuration->Balance().get() : nullptr;
}

// A balance curve at the level; 0 without a balance.
float Curve(Kelvo::RoundedCurve Data::Balance::*curve, int32_t level)
{
    // The pointer to member selects which curve of the balance is read, so the null check is
    // written once for all of them.
    const Data::Balance* balance = Balance();
    return balance ? (balance->*curve).Evaluate(level) : 0.0f;
}

int64_t NowTicks()
{
    return Kelvo::NetworkDateTime::UtcNow().Ticks();
}
} // namespace

General& General::Current()
{
    return Progress::instance().general();
}

// Gold and gems share this path, and the sign of value selects the gain or the spend task. A value
// of 0 is refused without a log.
bool General::AddCurrency(int32_t& balance, int32_t value, const char* negativeText, int taskGain, int taskSpend,
                          Engine::Event<int32_t>& changed)
{
    if (value == 0) return false;
    // The sum is formed in 64 bits, so it can't overflow before the checks. A balance of 100 and a
    // value of -150 give -50, which is refused with nothing changed.
    const int64_t result = static_cast<int64_t>(balance) + value;
    if (result < 0)
    {
        Engine::Log::Error(Engine::Format(negativeText, value, balance, result));
        return false;
    }
    // std::abs is undefined for INT32_MIN, but that value can't get here: even with the largest
    // balance the sum would be -1 and is refused above.
    Progress::AddTaskProgress(static_cast<PlayerTaskType>(value > 0 ? taskGain : taskSpend), std::abs(value), false);
    // A gain beyond the 32-bit range stops at INT32_MAX. The balance is stored before the event,
    // so listeners that read it see the new value.
    balance = static_cast<int32_t>(std::min<int64_t>(result, INT32_MAX));
    changed.Raise(balance);
    return true;
}

bool General::_AddGold(int32_t value)
{
    return AddCurrency(gold, value, AddGoldNegativeText, static_cast<int>(PlayerTaskType::AquireGold),
                       static_cast<int>(PlayerTaskType::SpendGold), onGoldChanged);
}

bool General::_AddGems(int32_t value)
{
    return AddCurrency(gems, value, AddGemsNegativeText, static_cast<int>(PlayerTaskType::AquireGems),
                       static_cast<int>(PlayerTaskType::SpendGems), onGemsChanged);
}

// Regeneration is per second. A stored 10 that is 6 seconds old at a rate of 0.25 reads as 11.5,
// and the level's maximum caps the result. Without a balance the cap is 0.
float General::_StaminaFloat() const
{
    const double seconds = static_cast<double>(NowTicks() - staminaLastDateTimeTicksUTC) / TicksPerSecond;
    const double regen = Curve(&Data::Balance::staminaRegenPerPlayerLevel, level);
    const double maximum = Curve(&Data::Balance::staminaPerPlayerLevel, level);
    return static_cast<float>(std::min(static_cast<double>(stamina) + seconds * regen, maximum));
}

int32_t General::_StaminaMax() const
{
    return static_cast<int32_t>(Curve(&Data::Balance::staminaPerPlayerLevel, level));
}

float General::_StaminaFraction() const
{
    const float maximum = Curve(&Data::Balance::staminaPerPlayerLevel, level);
    // The check avoids a division by zero when no balance is configured.
    return maximum > 0 ? std::clamp(_StaminaFloat() / maximum, 0.0f, 1.0f) : 0.0f;
}

int32_t General::_SecondsLeftToNextStamina() const
{
    const double s = _StaminaFloat();
    const double rate = Curve(&Data::Balance::staminaRegenPerPlayerLevel, level);
    // A whole value returns 0, which covers a full bar with a whole maximum; a rate of 0 would
    // otherwise divide by zero.
    if (s == std::floor(s) || rate <= 0) return 0;
    // Only the missing part up to the next whole point counts: at 11.5 with 0.25 per second, 0.5 /
    // 0.25 gives 2 seconds.
    return static_cast<int32_t>(std::floor((std::ceil(s) - s) / rate));
}

float General::_LevelFraction() const
{
    const float need = Curve(&Data::Balance::experiencePerPlayerLevel, level);
    // The divisor is at least 1, so a missing balance doesn't divide by zero.
    return std::clamp(static_cast<float>(experience) / std::max(1.0f, need), 0.0f, 1.0f);
}

bool General::_AddStamina(int32_t value)
{
    if (value == 0)
    {
        Engine::Log::Error(Engine::Format(AddStaminaZeroText, value));
        return false;
    }
    const int64_t now = NowTicks();
    // A clock behind the stored time would make the elapsed time negative and reduce the readable
    // stamina, so the change is refused.
    if (now < staminaLastDateTimeTicksUTC)
    {
        Engine::Log::Error(Engine::Format(AddStaminaClockText, value, staminaLastDateTimeTicksUTC, now));
        return false;
    }
    const float readable = _StaminaFloat();
    const float result = readable + static_cast<float>(value);
    if (result < 0)
    {
        Engine::Log::Error(Engine::Format(AddStaminaNegativeText, value, static_cast<int32_t>(readable), result));
        return false;
    }
    // The regenerated amount is folded into the stored one: with 11.5 readable, spending 5 stores
    // 6.5. The stored value is limited to ten times the level's maximum.
    stamina = std::min(result, 10.0f * static_cast<float>(_StaminaMax()));
    // The time has to move together with the amount; otherwise the regeneration just folded in
    // would be added again on the next read.
    staminaLastDateTimeTicksUTC = NowTicks();
    onStaminaChanged.Raise(static_cast<int32_t>(_StaminaFloat()));
    return true;
}

bool General::_AddExperience(int32_t value)
{
    if (value < 1)
    {
        Engine::Log::Error(Engine::Format(AddExperienceInvalidText, value));
        return false;
    }
    const Data::Balance* balance = Balance();
    const int32_t levelMax = balance ? balance->playerLevelMax : 1;
    // The pool is the progress within the current level plus the gain. With 40 held, 230 gained
    // and needs of 100, 150 and 200, it shrinks from 270 to 170 to 20: two levels are gained and
    // 20 experience remains.
    int64_t pool = static_cast<int64_t>(experience) + value;
    while (pool > 0)
    {
        const int32_t need = static_cast<int32_t>(Curve(&Data::Balance::experiencePerPlayerLevel, level));
        // Without this stop a level with no need would be passed without taking anything from the
        // pool.
        if (need <= 0)
        {
            Engine::Log::Error(Engine::Format(ExperienceForLevelInvalidText, value, level, need));
            break;
        }
        if (pool < need)
        {
            experience = static_cast<int32_t>(pool);
            break;
        }
        bool levelled = false;
        if (level < levelMax)
        {
            ++level;
            // Runs after the level was raised, so stamina is filled to the new level's maximum; a
            // larger stored amount is kept.
            stamina = std::max(stamina, static_cast<float>(_StaminaMax()));
            Progress::AddTaskProgress(PlayerTaskType::ReachPlayerLevel, 1, false);
            pool -= need;
            levelled = true;
        }
        else
        {
            // At the highest level the experience stays at the full need and the rest of the pool
            // is dropped.
            experience = need;
            pool = 0;
        }
        onLevelChanged.Raise(level);
        // When the pool is used up exactly, the loop would end without writing experience, and the
        // old level's value would remain.
        if (levelled && pool == 0)
        {
            experience = 0;
            break;
        }
    }
    // Raised once per gain, after all level changes, with the experience held in the level
    // reached.
    onExperienceGained.Raise(experience);
    return true;
}

bool General::_SyncLevelUnlocked()
{
    // The stored level only moves up, and false tells the caller that there is nothing to save.
    if (lastLevelUnlocked >= level) return false;
    lastLevelUnlocked = level;
    return true;
}

int32_t General::Level()
{
    return Current()._Level();
}

float General::LevelFraction()
{
    return Current()._LevelFraction();
}

int32_t General::Gold()
{
    return Current()._Gold();
}

int32_t General::Gems()
{
    return Current()._Gems();
}

float General::StaminaFloat()
{
    return Current()._StaminaFloat();
}

int32_t General::Stamina()
{
    return static_cast<int32_t>(Current()._StaminaFloat());
}

int32_t General::StaminaMax()
{
    return Current()._StaminaMax();
}

float General::StaminaFraction()
{
    return Current()._StaminaFraction();
}

int32_t General::SecondsLeftToNextStamina()
{
    return Current()._SecondsLeftToNextStamina();
}

int32_t General::LastLevelUnlocked()
{
    return Current().lastLevelUnlocked;
}

bool General::ReceivedFirstPurchaseReward()
{
    return Current().receivedFirstPurchaseReward;
}

void General::AddExperience(int32_t value)
{
    if (Current()._AddExperience(value)) Progress::instance().Save();
}

bool General::SpendStamina(int32_t value)
{
    // Spending is passed as a negative number: -5 takes 5 stamina.
    if (value >= 0)
    {
        Engine::Log::Error(Engine::Format(SpendStaminaNotNegativeText, value));
        return false;
    }
    if (!Current()._AddStamina(value)) return false;
    // Counted only after the stamina was taken, as a positive amount, so a refused spend doesn't
    // advance the task.
    Progress::AddTaskProgress(PlayerTaskType::UseStamina, std::abs(value), true);
    Progress::instance().Save();
    return true;
}

void General::SyncLevelUnlocked()
{
    if (Current()._SyncLevelUnlocked()) Progress::instance().Save();
}

bool General::ClaimFirstPurchaseRewards(std::vector<ItemPtr>& rewards)
{
    rewards.clear();
    General& general = Current();
    if (general.receivedFirstPurchaseReward)
    {
        Engine::Log::Error(FirstPurchaseAlreadyText);
        return false;
    }
    auto configuration = RootSettings::Configuration();
    if (configuration && configuration->general.staticConfiguration &&
        configuration->general.staticConfiguration->firstPurchaseReward)
        for (const auto& table : configuration->general.staticConfiguration->firstPurchaseReward->rewards)
            if (table.Get())
                if (auto item = table.Get()->Evaluate(*configuration, 0, 0, 1)) rewards.push_back(item);
    // The claimed flag is set only after the items were added, so a refused grant leaves the
    // reward open for another attempt.
    if (!Progress::instance().AddItems(nullptr, rewards))
    {
        Engine::Log::Error(FirstPurchaseNotAddedText);
        return false;
    }
    general.receivedFirstPurchaseReward = true;
    Progress::instance().Save();
    return true;
}

Engine::Event<int32_t>& General::OnLevelChanged()
{
    return Current().onLevelChanged;
}

Engine::Event<int32_t>& General::OnExperienceChanged()
{
    return Current().onExperienceGained;
}

Engine::Event<int32_t>& General::OnGoldChanged()
{
    return Current().onGoldChanged;
}

Engine::Event<int32_t>& General::OnGemsChanged()
{
    return Current().onGemsChanged;
}

Engine::Event<int32_t>& General::OnStaminaChanged()
{
    return Current().onStaminaChanged;
}

} // namespace Ravik::ProgressRecords

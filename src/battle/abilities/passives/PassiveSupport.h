#pragma once
// What the passive ability classes share: the configuration's skill catalogue
// looked up by entry id, chance rolls on the battle's random, the battle
// clock, subscriptions to one unit's event that survive the unit going away,
// the check of a timer parameter, and the player-effect entries with texts
// from the language table.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "assets/AssetRef.h"
#include "battle/model/BattleMonster.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"

namespace Data
{
class Skill;
}

namespace Ravik::UI
{
class UIPlayerEffect;
}

namespace Ravik::Battle::Abilities::Passives
{

// {0} the class, {1} the skill id, {2} the parameter key, {3} its value.
inline constexpr const char* BadIntervalText =
    "{0}[{1}] parameter \"{2}\" is {3}; it must be above 0: the passive does not start.";
// {0} the localisation key, {1} the placeholders its text has, {2} how many the passive fills.
inline constexpr const char* DescriptionArgumentsText =
    "Player-effect description [{0}] has {1} placeholder(s); {2} are filled.";

// The skill definition of the first catalogue entry with that id; none
// without a configuration or a matching entry.
std::shared_ptr<const Data::Skill> ConfigurationSkill(std::string_view entryId);
// The caster of the passive's own skill; none once the skill has gone.
BattleCore::BattleMonster* CasterOf(const BattleCore::SkillCastProjectile& passive);
// A draw in [0, 1] at most the chance.
bool Roll(float chance);
// Scaled battle time in seconds.
float BattleTime();
// A timer parameter must be above 0 (a missing key reads 0): otherwise logs
// BadIntervalText and answers false.
bool IntervalValid(const char* className, const BattleCore::SkillCastProjectile& passive, const char* key,
                   float value);

// The localised text of the key; when it asks for another number of arguments
// than `arguments`, logged once per key for the run.
std::string DescriptionFormat(const std::string& key, int32_t arguments);

// A new entry with the sprite, description and progress, shown on the player-effect panel.
std::shared_ptr<UI::UIPlayerEffect> ShowEntry(Kelvo::AssetSystem::SpriteRef& sprite, std::string description,
                                              float progress = 0);
// Off the panel and forgotten; nothing without one.
void HideEntry(std::shared_ptr<UI::UIPlayerEffect>& entry);

// One listener on one event of one unit, taken off when replaced, removed or
// destroyed, and never touching a unit that has gone.
template <class... Args> class UnitListener
{
  public:
    using EventMember = Engine::Event<Args...> BattleCore::BattleMonster::*;

    UnitListener() = default;
    UnitListener(const UnitListener&) = delete;
    UnitListener& operator=(const UnitListener&) = delete;
    ~UnitListener() { Remove(); }

    void Add(BattleCore::BattleMonster& unit, EventMember member, std::function<void(Args...)> listener)
    {
        Remove();
        event = member;
        holder = &unit;
        id = (unit.*member).Add(std::move(listener));
    }
    void Remove()
    {
        if (BattleCore::BattleMonster* unit = holder.Get(); unit && id) (unit->*event).Remove(id);
        id = 0;
        holder.Reset();
    }
    bool Active() const { return id != 0; }

  private:
    Engine::Handle<BattleCore::BattleMonster> holder;
    EventMember event = nullptr;
    Engine::ListenerId id = 0;
};

} // namespace Ravik::Battle::Abilities::Passives

/*
 * Small stateless helpers the passives call through a launch: look up a skill, find the caster,
 * check the interval, then show an entry and later hide it. The one thing remembered between calls
 * is the set of description keys already reported. Lookups answer null instead of failing, so
 * callers test the result.
 */
#include "battle/abilities/passives/PassiveSupport.h"

#include <set>

#include "battle/flow/panels/CanvasPlayPlayerEffectsHandler.h"
#include "battle/flow/panels/PanelParts.h"
#include "battle/flow/panels/UIPlayerEffect.h"
#include "battle/model/BattleSkill.h"
#include "config/Configuration.h"
#include "config/RootSettings.h"
#include "config/battle/Skill.h"
#include "foundation/services/LL.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "platform/engine/Time.h"

namespace Ravik::Battle::Abilities::Passives
{

std::shared_ptr<const Data::Skill> ConfigurationSkill(std::string_view entryId)
{
    const auto configuration = RootSettings::Configuration();
    if (!configuration) return nullptr;
    // The first matching id ends the search even if its skill resolves to null; a later duplicate
    // is not tried.
    for (const auto& entry : configuration->skills.skills)
        if (entry.id == entryId) return entry.skill.Get();
    return nullptr;
}

BattleCore::BattleMonster* CasterOf(const BattleCore::SkillCastProjectile& passive)
{
    return passive.skill() ? passive.skill()->Caster() : nullptr;
}

bool Roll(float chance)
{
    // The draw is taken either way, so a chance of 0 changes no later draw;
    // it never succeeds, even on a draw of exactly 0.
    const float draw = Engine::Random::Value();
    // With a chance of 0.25 a draw of 0.25 succeeds and 0.26 fails; a chance of 1 succeeds on
    // every draw.
    return chance > 0 && draw <= chance;
}

float BattleTime() { return static_cast<float>(Engine::Time::TimeSinceStart()); }

bool IntervalValid(const char* className, const BattleCore::SkillCastProjectile& passive, const char* key,
                   float value)
{
    // Written as "above 0" so that NaN is refused too.
    if (value > 0) return true;
    const BattleCore::BattleSkill* skill = passive.skill();
    Engine::Log::Error(Engine::Format(BadIntervalText, className, skill ? skill->ID() : std::string(), key, value));
    return false;
}

std::string DescriptionFormat(const std::string& key, int32_t arguments)
{
    std::string text = Kelvo::Localization::LL::Get(key);
    static std::set<std::string> reported;
    // The key is inserted only on a mismatch, and insert reports true only the first time, which
    // keeps a repeated launch from logging again. The text is returned either way.
    if (const int32_t asked = Engine::FormatArgumentCount(text); asked != arguments && reported.insert(key).second)
        Engine::Log::Error(Engine::Format(DescriptionArgumentsText, key, asked, arguments));
    return text;
}

std::shared_ptr<UI::UIPlayerEffect> ShowEntry(Kelvo::AssetSystem::SpriteRef& sprite, std::string description,
                                              float progress)
{
    // Progress and description are set before the entry is added, so the panel receives it
    // complete.
    auto entry = UI::UIPlayerEffect::Create(UI::SpriteOf(sprite));
    entry->SetProgress(progress);
    entry->SetDescription(std::move(description));
    UI::CanvasPlayPlayerEffectsHandler::TryAddEffect(entry);
    return entry;
}

void HideEntry(std::shared_ptr<UI::UIPlayerEffect>& entry)
{
    // Removal needs the pointer, so the reset comes last; it also makes a second call harmless.
    if (entry) UI::CanvasPlayPlayerEffectsHandler::TryRemoveEffect(entry);
    entry.reset();
}

} // namespace Ravik::Battle::Abilities::Passives

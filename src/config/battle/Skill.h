#pragma once
// One castable ability: its timing, cost, range, targeting, projectile
// ("rocket") settings and the effect rows a cast applies. The battle model
// wraps it in a battle skill per caster; only the parsed projectile values are
// written at run time.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/AssetRef.h"
#include "config/Asset.h"
#include "config/battle/Effect.h"
#include "config/battle/SkillEnums.h"
#include "config/battle/SkillTargetingRavik.h"
#include "foundation/json/JSONClass.h"
#include "foundation/json/Record.h"

namespace Data
{

class Skill : public Asset
{
  public:
    static constexpr const char* BadRocketParamsText = "Skill[{0}].RocketCustomValues cannot be read: {1}";

    // Localisation keys.
    std::string title;
    std::string description;
    Kelvo::AssetSystem::SpriteRef iconSprite;
    float delay = 0;
    // Seconds between casts.
    float cooldown = 0.1f;
    // Mana cost of a cast.
    int32_t cost = 0;
    // Weight in the card draw.
    float dropWeight = 1;
    // Most cards of this skill placed in one battle, and waiting at the same time; 0: no limit.
    int32_t dropLimit = 0;
    int32_t dropParallelLimit = 0;
    float castRange = 0;
    float radius = 0;
    int32_t maxTargets = 1;
    SkillTarget target = SkillTarget::Self;
    SkillTargeting targeting = SkillTargeting::AutoSelf;
    SkillTargetingRavik targetingRavik = SkillTargetingRavik::Self;
    SkillUsage usage = SkillUsage::Offensive;
    PositionAlterationType positionAlterationType = PositionAlterationType::None;
    float positionAlterationDistance = 0;
    ProjectileSlowTimeMode projectileSlowTimeMode = ProjectileSlowTimeMode::None;
    float projectileSlowRate = 0;
    RocketType rocketType = RocketType::None;
    bool rocketStartInSpawnPoint = false;
    // Template ids of the aiming and the cast projectile (empty: none).
    std::string rocketTargetingEffect;
    std::string rocketCastEffect;
    // Type name of the projectile behaviour; its declared parameters are the keys of rocketCustomParams.
    std::string rocketCastEffectType;
    float rocketMoveSpeed = 0;
    float rocketLifeSpan = 0;
    bool rocketDestroyOnDeath = true;
    // JSON object text: parameter name to value.
    std::string rocketCustomParams;
    std::vector<Effect> effects;
    // Child rows of conditional rows, found by id.
    std::vector<Effect> conditionEffects;

    // The parsed rocketCustomParams, parsed on first read and then shared by
    // every reader (changes made to it are seen by all). Empty text gives an
    // empty object; text that is not a JSON object logs an error and gives an
    // empty object too.
    const Kelvo::JSON::JSONClassPtr& RocketCustomValues() const;
    // Writes the parsed object back into rocketCustomParams (authoring).
    void SaveRocketCustomValues();
    // The row of `effects` with that id; when the search passes a conditional
    // row, the first row of `conditionEffects` with that id; none otherwise.
    const Effect* FindEffect(std::string_view id) const;
    // cooldown x clamp01(1 - reduction).
    float CooldownAfterReduction(float reduction) const;

    KELVO_RECORD_DERIVED(
        Skill, Asset, KELVO_FIELD(title), KELVO_FIELD(description), KELVO_FIELD(iconSprite),
        KELVO_FIELD(delay), KELVO_FIELD(cooldown), KELVO_FIELD(cost), KELVO_FIELD(dropWeight),
        KELVO_FIELD(dropLimit), KELVO_FIELD(dropParallelLimit), KELVO_FIELD(castRange), KELVO_FIELD(radius),
        KELVO_FIELD(maxTargets), KELVO_FIELD(target), KELVO_FIELD(targeting), KELVO_FIELD(targetingRavik),
        KELVO_FIELD(usage), KELVO_FIELD(positionAlterationType), KELVO_FIELD(positionAlterationDistance),
        KELVO_FIELD(projectileSlowTimeMode), KELVO_FIELD(projectileSlowRate), KELVO_FIELD(rocketType),
        KELVO_FIELD(rocketStartInSpawnPoint), KELVO_FIELD(rocketTargetingEffect),
        KELVO_FIELD(rocketCastEffect), KELVO_FIELD(rocketCastEffectType), KELVO_FIELD(rocketMoveSpeed),
        KELVO_FIELD(rocketLifeSpan), KELVO_FIELD(rocketDestroyOnDeath), KELVO_FIELD(rocketCustomParams),
        KELVO_FIELD(effects), KELVO_FIELD(conditionEffects), KELVO_FIELD(rocketCustomValues, Private))

  private:
    mutable Kelvo::JSON::JSONClassPtr rocketCustomValues;
};

} // namespace Data

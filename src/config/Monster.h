#pragma once
// A battle unit's definition: the player's unit, every enemy, and the unit
// that embodies a tower. The battle reads its body, targeting, rank, base
// stats and skills; a kill rolls its drop table; its behaviour asset (ai, none:
// the unit acts only when told) steers it in a battle.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assets/AssetRef.h"
#include "config/Asset.h"
#include "config/RecordRef.h"
#include "config/battle/AI.h"
#include "config/DropEntity.h"
#include "config/battle/PropertyList.h"
#include "config/battle/SkillSlots.h"
#include "config/enums/MonsterElitness.h"
#include "foundation/json/EngineRecords.h"
#include "foundation/json/Record.h"
#include "platform/math/Color.h"

namespace Data
{

class Skill;

class Monster : public Asset
{
public:
    // Localisation keys.
    std::string title;
    std::string description;
    // Id of the unit's visual template in the skin pool.
    std::string skinTemplate;
    Kelvo::AssetSystem::SpriteRef icon;
    // Body radius; path finding uses it times monsterNavigationRadiusAmplifier.
    float radius = 1;
    Engine::Color shadowColor;
    float shadowRadius = 1;
    float shadowFadeDuration = 1;
    float targetingRadius = 1;
    float angularSpeed = 360;
    MonsterElitness elitness = MonsterElitness::Normal;
    // Strength for estimating a wave's power.
    int32_t powerRating = 1;
    // Strength shown to the player; towers ignore targets below their threshold.
    int32_t powerRatingDisplayed = 1;
    int32_t experienceOnDeath = 1;
    float monsterInfoHeight = 1;
    // Path finding: the agent's priority is 99 - navigationPriority.
    int32_t navigationPriority = 0;
    float navigationBaseOffset = 0;
    int32_t navigationAreaIndex = 0;
    bool manaDamageIgnoreDefence = false;
    bool isBoss = false;
    float startMana = 0;
    // Id of the spawn effect template.
    std::string spawnEffect;
    // Rolled when the monster dies.
    RecordRef<DropEntity> dropEntity;
    // Base stats.
    PropertyList properties;
    SkillSlots skillsActive;
    std::vector<RecordRef<Skill>> skillsPassive;
    // Resolved as the behaviour class its file names.
    RecordRef<AI> ai;

    // The localised texts.
    std::string Title() const;
    std::string Description() const;

    // The skill ids of the active slots, then those of the passive skills.
    std::vector<std::string> AllSkillIDs() const;

    KELVO_RECORD_DERIVED(Monster, Asset, KELVO_FIELD(title), KELVO_FIELD(description), KELVO_FIELD(skinTemplate),
                         KELVO_FIELD(icon), KELVO_FIELD(radius), KELVO_FIELD(shadowColor), KELVO_FIELD(shadowRadius),
                         KELVO_FIELD(shadowFadeDuration), KELVO_FIELD(targetingRadius), KELVO_FIELD(angularSpeed),
                         KELVO_FIELD(elitness), KELVO_FIELD(powerRating), KELVO_FIELD(powerRatingDisplayed),
                         KELVO_FIELD(experienceOnDeath), KELVO_FIELD(monsterInfoHeight),
                         KELVO_FIELD(navigationPriority), KELVO_FIELD(navigationBaseOffset),
                         KELVO_FIELD(navigationAreaIndex), KELVO_FIELD(manaDamageIgnoreDefence), KELVO_FIELD(isBoss),
                         KELVO_FIELD(startMana), KELVO_FIELD(spawnEffect), KELVO_FIELD(dropEntity),
                         KELVO_FIELD(properties), KELVO_FIELD(skillsActive), KELVO_FIELD(skillsPassive),
                         KELVO_FIELD(ai))
};

} // namespace Data

#include "battle/BattleComponents.h"

#include "battle/ai/BattleUnitAIHelper.h"
#include "battle/ai/AIMonsterRules.h"

#include "battle/ai/AITowerRules.h"

#include "battle/lanes/BattleScene.h"
#include "battle/navigation/BattleUnitNavigation.h"
#include "battle/numbers/BattleUnitNumbersUI.h"
#include "battle/numbers/BattleUnitNumbersUIItem.h"
#include "battle/projectiles/BattleMonsterSpawner.h"
#include "battle/projectiles/EffectProjectile.h"
#include "battle/projectiles/MonsterSpawnEffect.h"
#include "battle/projectiles/ProjectileParameterAttribute.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "battle/projectiles/SkillCastProjectileCollisions.h"
#include "battle/projectiles/SkillCastProjectileLauncher.h"
#include "battle/projectiles/SkillTargetingProjectile.h"
#include "battle/skin/AnimationStateBehaviours.h"
#include "battle/skin/BattleUnitSkin3D.h"
#include "battle/skin/BattleUnitSkin3DMaterialsHandler.h"
#include "battle/skin/BattleUnitSkin3DMaterialsHandlerV2.h"
#include "battle/skin/BattleUnitSkin3DModel.h"
#include "battle/unit/BattleUnit.h"
#include "foundation/content/AnimatorData.h"
#include "foundation/content/RecordFields.h"

namespace BattleCore
{

// One line per component: RecordFields::RegisterComponent<Type>("Type") for a
// component declared with KELVO_RECORD. The battle clock (TimeManager) is not
// listed: it is one per run, created by its start-up hook, never by data.
void RegisterComponents()
{
    using Kelvo::Content::RecordFields;
    RecordFields::RegisterComponent<BattleUnit>("BattleUnit");
    RecordFields::RegisterComponent<BattleUnitSkin3D>("BattleUnitSkin3D");
    RecordFields::RegisterComponent<BattleUnitSkin3DModel>("BattleUnitSkin3DModel");
    RecordFields::RegisterComponent<BattleUnitSkin3DFlipper>("BattleUnitSkin3DFlipper");
    RecordFields::RegisterComponent<BattleUnitSkin3DMaterialsHandler>("BattleUnitSkin3DMaterialsHandler");
    RecordFields::RegisterComponent<BattleUnitSkin3DMaterialsHandlerV2>("BattleUnitSkin3DMaterialsHandlerV2");
    RecordFields::RegisterComponent<AnimatorCallbacks>("AnimatorCallbacks");
    RecordFields::RegisterComponent<BattleUnitNavigation>("BattleUnitNavigation");
    RecordFields::RegisterComponent<BattleUnitNumbersUI>("BattleUnitNumbersUI");
    RecordFields::RegisterComponent<BattleUnitNumbersUIItem>("BattleUnitNumbersUIItem");
    RecordFields::RegisterComponent<SkillCastProjectile>("SkillCastProjectile");
    RecordFields::RegisterComponent<EffectProjectile>("EffectProjectile");
    RecordFields::RegisterComponent<SkillTargetingProjectile>("SkillTargetingProjectile");
    RecordFields::RegisterComponent<MonsterSpawnEffect>("MonsterSpawnEffect");
    RecordFields::RegisterComponent<BattleMonsterSpawner>("BattleMonsterSpawner");
    RecordFields::RegisterComponent<LaneController>("LaneController");
    RecordFields::RegisterComponent<LevelController>("LevelController");
    RecordFields::RegisterComponent<PlayerController>("PlayerController");
    RecordFields::RegisterComponent<TowerController>("TowerController");
    RecordFields::RegisterComponent<TowerTurnMarker>("TowerTurnMarker");

    RecordFields::RegisterComponent<BattleUnitAIHelper>("BattleUnitAIHelper");
    RecordFields::RegisterComponent<SkillCastProjectileCollisions>("SkillCastProjectileCollisions");

    using Kelvo::Content::StateBehaviourRegistry;
    StateBehaviourRegistry::RegisterRecord<StateChangeStatusOnEnter>("StateChangeStatusOnEnter");
    StateBehaviourRegistry::RegisterRecord<StateChangeStatusOnExit>("StateChangeStatusOnExit");
    StateBehaviourRegistry::RegisterRecord<StateRand>("StateRand");
    StateBehaviourRegistry::RegisterRecord<StateIntRandomizer>("StateIntRandomizer");
    StateBehaviourRegistry::RegisterRecord<StateResetTriggerOnExit>("StateResetTriggerOnExit");

    // Custom parameters of the projectile classes the content names (the keys
    // of a skill's rocketCustomParams and the types they are read as).
    using Param = ProjectileParameterAttribute;
    using Kelvo::JSON::JSONValueType;
    Param::Register("RocketChainLightning",
                    {Param("bounces", JSONValueType::Int), Param("bounceRange", JSONValueType::Float)});

    // A cast's projectile is launched by the projectile base.
    SkillCastProjectileLauncher::Install();

    // What the lane towers' behaviour classes do.
    RegisterTowerAIRules();

    // What the monster, elite and boss behaviour classes do.
    RegisterMonsterAIRules();
}

} // namespace BattleCore

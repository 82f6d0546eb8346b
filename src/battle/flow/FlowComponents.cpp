/*
 * Makes the battle flow's component types available under string names and supplies the raid
 * service that adds worn effects and the wave director's rolls. RegisterComponents and
 * InstallRaidServices share no state and can be read apart. The service leans on its base class to
 * build and dispose of a raid player, and keeps a map from the player's address to the effects
 * applied to it, filled at build and emptied at disposal.
 */
#include "battle/flow/FlowComponents.h"

#include <map>

#include "battle/flow/cameras/BattleCameras.h"
#include "battle/flow/cameras/ScreenPlayArea.h"
#include "battle/flow/cards/CardAimComponents.h"
#include "battle/flow/cards/SkillCardItem.h"
#include "battle/flow/cards/SkillCardsController.h"
#include "battle/flow/cards/SkillCardsProvider.h"
#include "battle/flow/cards/SkillTargetingOutlineUI.h"
#include "battle/flow/cards/SlowTimeController.h"
#include "battle/flow/decoration/DecorationComponents.h"
#include "battle/flow/hud/HudComponents.h"
#include "battle/flow/lanes/LaneTriggers.h"
#include "battle/flow/level/LevelPlayController.h"
#include "battle/flow/level/LevelWaveController.h"
#include "battle/flow/level/NewMonsterController.h"
#include "battle/flow/level/PlayController.h"
#include "battle/flow/level/PlayerDamageController.h"
#include "battle/flow/panels/PanelComponents.h"
#include "battle/flow/results/ResultsComponents.h"
#include "battle/flow/tutorial/TutorialComponents.h"
#include "battle/services/RaidUnitServices.h"
#include "foundation/content/RecordFields.h"

namespace Ravik::Battle
{

namespace
{
// The raid player wearing the player's talents and equipment, and the raid's
// waves rolled as the wave director rolls a level.
class FlowRaidServices : public BattleCore::RaidUnitServices
{
  public:
    std::shared_ptr<BattleMonster> BuildRaidPlayer() override
    {
        std::shared_ptr<BattleMonster> player = RaidUnitServices::BuildRaidPlayer();
        // Returned before the map is touched, so a failed build leaves no entry under a null key.
        if (!player) return player;
        // Held while the player lives: a skill-kind effect owns the skill it casts.
        LevelPlayController::Effects& held = worn[player.get()];
        // The reference taken above survives later inserts for other players, since a std::map
        // does not move its elements.
        LevelPlayController::Effects made = LevelPlayController::ApplyWorn(player.get(), {});
        // Appended, not assigned: effects already held for this address stay alive beside the new
        // ones.
        held.insert(held.end(), made.begin(), made.end());
        return player;
    }
    // The base disposes first, while the effects are still held, and the entry goes last. Erasing
    // an address that has no entry does nothing.
    void DisposeRaidPlayer(BattleMonster& player) override
    {
        RaidUnitServices::DisposeRaidPlayer(player);
        worn.erase(&player);
    }
    bool GenerateWaveInfo(const Data::Level& level, std::vector<WaveInfo>& waves, float& length) override
    {
        return LevelWaveController::GenerateWaveInfo(level, waves, length);
    }

  private:
    // The key serves as an identity and owns nothing. An entry lasts until its player is disposed
    // of or the service itself is destroyed.
    std::map<const BattleMonster*, LevelPlayController::Effects> worn;
};
} // namespace

// One line per component declared with KELVO_RECORD.
void RegisterComponents()
{
    using Kelvo::Content::RecordFields;
    // The string is passed apart from the type, so a class renamed in C++ can keep the name that
    // scene data already uses.
    RecordFields::RegisterComponent<PlayController>("PlayController");
    RecordFields::RegisterComponent<LevelPlayController>("LevelPlayController");
    RecordFields::RegisterComponent<LevelWaveController>("LevelWaveController");
    RecordFields::RegisterComponent<LaneWalkTrigger>("LaneWalkTrigger");
    RecordFields::RegisterComponent<LaneWinTrigger>("LaneWinTrigger");
    RecordFields::RegisterComponent<NewMonsterController>("NewMonsterController");
    RecordFields::RegisterComponent<PlayerDamageController>("PlayerDamageController");
    RecordFields::RegisterComponent<PlayerDamageItem>("PlayerDamageItem");
    RecordFields::RegisterComponent<BattleCamera2D>("BattleCamera2D");
    RecordFields::RegisterComponent<BattleCamera3D>("BattleCamera3D");
    RecordFields::RegisterComponent<CameraShakeClient>("CameraShakeClient");
    RecordFields::RegisterComponent<CameraShake>("CameraShake");
    RecordFields::RegisterComponent<ScreenPlayAreaCalculator>("ScreenPlayAreaCalculator");
    RecordFields::RegisterComponent<RectTransformRectInCanvas>("RectTransformRectInCanvas");
    RecordFields::RegisterComponent<CameraToWorldCaster>("CameraToWorldCaster");
    // This type sits in the global namespace, unlike its neighbours, yet its registered name
    // carries no qualifier.
    RecordFields::RegisterComponent<::AudioListenerAutoSwitcher>("AudioListenerAutoSwitcher");
    RecordFields::RegisterComponent<SkillCardsProvider>("SkillCardsProvider");
    RecordFields::RegisterComponent<SkillCardsController>("SkillCardsController");
    RecordFields::RegisterComponent<SkillCardItem>("SkillCardItem");
    RecordFields::RegisterComponent<SlowTimeController>("SlowTimeController");
    RecordFields::RegisterComponent<SkillTargetingOutlineUI>("SkillTargetingOutlineUI");
    RegisterCardAimComponents();
    RegisterPanelComponents();
    RegisterHudComponents();
    RegisterResultsComponents();
    RegisterTutorialComponents();
    RegisterDecorationComponents();
}

// Each call makes a new service with an empty map, so effects held by an earlier instance are not
// carried over to it.
void InstallRaidServices()
{
    RaidServices::SetInstance(std::make_shared<FlowRaidServices>());
}

} // namespace Ravik::Battle

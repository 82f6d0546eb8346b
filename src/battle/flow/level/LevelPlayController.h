#pragma once
// The controlling component of a battle scene: one per battle scene, alive
// exactly as long as that scene. It wires itself to the scene's level and
// player controllers on its first frame, prepares a level (a copy of the card
// deck holding the player's deck skills, the player's base unit and one tower
// unit per lane), starts it, and pauses and resumes it.
//
// Three callers prepare and start a level: the entering routine of
// PlayController (a quest battle: LevelPrepare, then LevelStart once the
// loader has opened), the first battle's tutorial script (LevelPrepare with
// ignoreProgress, then LevelStart), and its own first frame when the scene
// runs without a main scene (solo play: setup from the scene's own values, then
// LevelStart after startDelay seconds).
//
// The units come from the unit pool: the player's below the player
// controller's object, each tower's below its tower object (TowerController
// holds it). The level controller's wave director (LevelWaveController) plays
// the level: the setup sets its level, LevelStart plays it, a pause stops it,
// the clear stops it.
//
// Wrong-state calls log the texts below and change nothing. A scene that
// lacks what a battle needs (MissingForBattle) is refused by the setup with
// an error naming what is missing. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/flow/cards/SceneEvent.h"
#include "config/Monster.h"
#include "config/RecordRef.h"
#include "config/Tower.h"
#include "config/battle/SkillSet.h"
#include "config/levels/Level.h"
#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "progress/items/Item.h"

namespace BattleCore
{
class BattleEffect;
class BattleMonster;
class HitInfo;
class BattleUnit;
class LaneController;
class LevelController;
class PlayerController;
class TowerController;
} // namespace BattleCore

namespace Ravik
{
class AmbientMusicController;
}

namespace Ravik::UI
{
class CanvasPlay;
}

namespace Data
{
class LevelWaveMusicOverride;
}

namespace Ravik::Battle
{

class LevelWaveController;
class PlayerDamageController;

// The results popup's answers.
enum class BattleResultFeedback
{
    Leave = 0,
    Replay = 1,
    DoubleRewards = 10,
    AddSkipGold = 11,
};

class LevelPlayController : public Engine::Component
{
  public:
    static constexpr const char* AlreadyStartedText = "LevelPlayController.LevelStart() already started!";
    static constexpr const char* PauseNotStartedText = "LevelPlayController.LevelPause() NOT started!";
    static constexpr const char* AlreadyPausedText = "LevelPlayController.LevelPause() already paused!";
    static constexpr const char* UnpauseNotStartedText = "LevelPlayController.LevelUnpause() NOT started!";
    static constexpr const char* NotPausedText = "LevelPlayController.LevelUnpause() NOT paused!";
    static constexpr const char* LevelClearText = "LevelPlayController.LeaveClear()";
    static constexpr const char* AlreadyCompleteText = "Level already complete!";
    // Most loot-box attempts of a level that drops one for sure.
    static constexpr int32_t DropForSureAttempts = 16;
    static constexpr const char* SetupRefusedText = "LevelPlayController.InitializeBattleSetup() {0}";
    static constexpr const char* DefaultChapterTitle = "Solo Play";
    // What MissingForBattle names.
    static constexpr const char* NoLevelControllerText = "the scene has no LevelController";
    static constexpr const char* NoWaveControllerText = "the LevelController has no LevelWaveController";
    static constexpr const char* NoPlayerControllerText = "the scene has no PlayerController";
    static constexpr const char* LaneCountText = "the scene has {0} lanes, not 4";
    static constexpr const char* NoTowerText = "lane {0} has no tower";
    static constexpr const char* NoTowerUnitText = "the tower of lane {0} has no unit";
    static constexpr const char* NoPlayerUnitText = "the player has no unit";
    static constexpr const char* NoPlayerDefinitionText = "the battle has no player definition";
    static constexpr const char* NoTowerDefinitionText = "the battle has no tower definition";
    static constexpr size_t LaneCount = 4;
    static constexpr const char* UnimplementedTalentTargetText = "Unimplemented TalentTarget[{0}]!";
    // A conditional effect whose condition is missing from its list: {0} its
    // source (below), {1} its id, {2} the condition id it names.
    static constexpr const char* MissingConditionText =
        "LevelPlayController.InitializeBattleSetup() {0} effect[{1}] names the condition effect[{2}], which its list lacks: the effect is skipped";
    static constexpr const char* TalentSourceText = "talent[{0}]";
    static constexpr const char* ItemSourceText = "item[{0}]";
    static constexpr const char* MutationSourceText = "mutation[{0}]";

    using ItemPtr = std::shared_ptr<ProgressItems::Item>;
    using Effects = std::vector<std::shared_ptr<BattleCore::BattleEffect>>;

    LevelPlayController();
    // A copy is a new scene's controller: it takes the scene's values only.
    LevelPlayController(const LevelPlayController& other);
    ~LevelPlayController() override;

    // The controller of the loaded battle scene; none outside battles.
    static LevelPlayController* Current() { return current.Get(); }
    // Raised when a battle scene's controller is created and when it goes:
    // battle-wide state of the abilities starts afresh with every battle.
    static inline Engine::Event<> OnBattleSceneChanged;

    // The ending opens the scene's results popup (PopupBattleResults); a scene
    // without one logs NoResultsPopupText and answers Leave at once, so the
    // battle is still left.
    static constexpr const char* NoResultsPopupText = "LevelPlayController.ShowResults() the scene has no PopupBattleResults: leaving at once";
    // With subscribers, the popup's answers go to them instead.
    Engine::Event<BattleResultFeedback> OnBattleResultsPopupDidHideEvent;

    // Raised by LevelPause and LevelUnpause.
    Engine::Event<> OnPaused;
    Engine::Event<> OnUnpaused;

    // Set by the scene: switched on while the battle runs, off while paused.
    Engine::Handle<Engine::Component> slowTimeController;
    // Found at the first frame.
    Engine::Handle<BattleCore::PlayerController> playerController;
    // The damage markers (found at the first frame; may be none).
    Engine::Handle<PlayerDamageController> damageController;
    // The battle HUD (found at the first frame; may be none). Its skip
    // trigger is bound to SkipTime then.
    Engine::Handle<UI::CanvasPlay> canvasPlay;
    // The battle's ambient music (set by the scene; may be none).
    Engine::Handle<AmbientMusicController> musicController;
    // Invoked after the setup, at the start and at the victory; the scene
    // wires the victory's calls (the battle tutorial's mark).
    Engine::Event<> onLevelSetup;
    Engine::Event<> onLevelStart;
    SceneEvent onLevelComplete;
    // The player's base unit and the tower of every lane: the scene's values,
    // replaced from the progress by LevelPrepare unless it ignores the progress.
    Data::RecordRef<Data::Monster> player;
    Data::RecordRef<Data::Tower> tower;
    // The level and the deck: the scene's for solo play, else LevelPrepare's.
    Data::RecordRef<Data::Level> level;
    Data::RecordRef<Data::SkillSet> skillSet;
    // Solo play: the wait between setup and start, in battle seconds.
    float startDelay = 0;
    int32_t playerLevel = 1;
    // Solo play: set up and start by itself.
    bool autoPlaySolo = true;
    bool applyLevelDifficultyModifiers = false;
    bool applyPlayerProgress = false;
    // Experience and skip gold collected in this battle.
    float exprience = 0;
    int32_t goldForSkip = 0;
    // The battle map, taken at the first frame.
    Engine::Handle<BattleCore::LevelController> levelController;
    bool started = false;
    bool paused = false;
    bool completed = false;
    bool victory = false;
    // `skillSet` is this battle's own copy, which goes with the scene.
    bool skillSetInstantiated = false;
    std::string chapterTitle = DefaultChapterTitle;
    // Drops collected in this battle.
    std::vector<ItemPtr> rewards;
    // Drop and experience factor of a replay, computed at the start.
    float dropMinifyForPreviousCompletedLevel = 1;

    bool Completed() const { return completed; }
    AmbientMusicController* MusicController() const;

    // Stores the title and the level and prepares the battle (below) without
    // starting it: the player's level from the progress; unless ignoreProgress
    // (the tutorial keeps the given deck and the scene's player and tower), the
    // selected tower, the configuration's player and a copy of the deck holding
    // the catalogue's skills that are unlocked and in the current deck, in
    // catalogue order. False when the scene lacks what a battle needs (logged).
    bool LevelPrepare(std::string chapterTitle, std::shared_ptr<Data::Level> level,
                      std::shared_ptr<Data::SkillSet> skillSet, bool ignoreProgress);
    // Starts the prepared level: the replay factor, the level clock, the music.
    void LevelStart();
    void LevelPause();
    void LevelUnpause();
    // For a component that holds the battle for itself (a hint, a panel):
    // pauses the current battle when it has started and runs, true when this
    // call paused it; a battle held already (the pause menu) is left alone.
    static bool PauseCurrentIfRunning();
    // Resumes the current battle when `claim` says its holder paused it and it
    // is still paused; clears the claim either way.
    static void ResumeOwnPause(bool& claim);
    // Ends the battle's activity: the level clock stops, every unit goes back
    // to its pool, the shots in flight are returned. Nothing when not started.
    void LevelClear();
    // A kill while the battle runs: experience, a task step, a battle-pass
    // kill and one roll of the monster's drop table. Deaths without a killing
    // hit (a monster at a tower) and deaths of non-monsters count nothing.
    void OnMonsterDeath(BattleCore::HitInfo* hitInfo, BattleCore::BattleMonster* monster);
    // The endings, once per battle: a second logs AlreadyCompleteText.
    void OnTriggerVictory();
    void OnTriggerLose();
    // The results popup's answer. Leave hands the rewards over once; each
    // other feedback counts once per battle.
    void OnBattleResultsPopupAction(BattleResultFeedback mode);

    // Takes the skip of the wait before the next wave (refused while the
    // director offers none) and adds its gold to goldForSkip; the gold paid
    // (0 when refused or worth nothing).
    int32_t SkipTime();
    // Merges equal items (ProgressUtils::Stack) and orders them for display
    // by item type (Data::ItemTypeHelper::Order; unknown types first).
    static void SortRewards(std::vector<ItemPtr>& items);
    // Cross-fades the battle's music to a wave's own.
    void SwapMusic(const Data::LevelWaveMusicOverride& music);

    // At least `units` units in the unit pool and, per skin template name,
    // that many skins in the skin pool, so a battle creates none while it runs.
    static void WarmPools(int32_t units, const std::map<std::string, int32_t>& skins);

    // The units, the tower monsters and the rest of the setup; false (logged)
    // when the scene lacks what a battle needs.
    bool InitializeBattleSetup(bool applyProgress);
    // The progression effects (cast id 0). Setup calls them in this order,
    // the first three only when the progress is applied. The two statics also
    // serve headless units outside battles (the raid player); either target
    // may be absent, and the caller holds the effects they return.
    //
    // Each talent above level 0 onto its target (PlayerEffects the player,
    // TowerEffects every tower, PlayerTowerEffects both), its level values
    // injected with mode Set; the card provider's kinds put nothing.
    static Effects ApplyTalents(BattleCore::BattleMonster* playerMonster,
                                const std::vector<BattleCore::BattleMonster*>& towers);
    // The effect entries of every equipped item whose startOnRarity the item
    // has reached, onto the player (Player entries) or every tower (Tower).
    static Effects ApplyEquipment(BattleCore::BattleMonster* playerMonster,
                                  const std::vector<BattleCore::BattleMonster*>& towers);
    // Both of the above, talents first.
    static Effects ApplyWorn(BattleCore::BattleMonster* playerMonster,
                             const std::vector<BattleCore::BattleMonster*>& towers);
    // The synergy effect of each unlocked deck card at its level onto the
    // player and, when its target has the Friendly bit, onto every tower.
    void ApplySkillsLevels(BattleCore::BattleMonster* playerMonster,
                           const std::vector<BattleCore::BattleMonster*>& towers);
    // The level's effect-based mutations onto the player (Player items) and
    // each tower (Tower items).
    void ApplyMutations(BattleCore::BattleMonster* playerMonster, const std::vector<BattleCore::BattleMonster*>& towers);
    // Every control item at the player's Control stat, when above 0.
    void ApplyControlLevel(BattleCore::BattleMonster* playerMonster);
    // The effects the setup put on the player and the towers, held for the battle.
    const Effects& ProgressionEffects() const { return progressionEffects; }

    // What the scene lacks for a battle (a level controller with four lanes,
    // each lane's tower, a player controller), as one text; empty when nothing.
    std::string MissingForBattle() const;
    // The tower object guarding the lane; none when the scene has none.
    BattleCore::TowerController* TowerOf(const BattleCore::LaneController& lane) const;
    // The tower units' monsters, in lane order (lanes without a tower unit left out).
    std::vector<BattleCore::BattleMonster*> TowerMonsters() const;

    // The level controller's wave director; none without one.
    LevelWaveController* Waves() const;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;

    KELVO_RECORD(LevelPlayController, KELVO_FIELD(player), KELVO_FIELD(tower), KELVO_FIELD(level),
                 KELVO_FIELD(skillSet), KELVO_FIELD(startDelay), KELVO_FIELD(autoPlaySolo),
                 KELVO_FIELD(applyLevelDifficultyModifiers), KELVO_FIELD(applyPlayerProgress),
                 KELVO_FIELD(onLevelComplete))

  private:
    static inline Engine::Handle<LevelPlayController> current;

    Engine::Routine coStart();
    // The part both endings share; false (logged) when the battle has ended.
    bool BeginEnding(bool won);
    void RewardsAddLevelUniqueDrop(bool victory);
    void GenerateLootbox();
    void RewardsAddToPlayerProgress();
    void ShowResults(bool win);

    Effects progressionEffects;
    Engine::ListenerId deathListener = 0;
    Engine::ListenerId victoryListener = 0;
    Engine::ListenerId loseListener = 0;
    Engine::ListenerId skipTimeListener = 0;
    // Each answer of the popup counts once per battle.
    bool handedOver = false;
    bool rewardsDoubled = false;
    bool skipGoldPaid = false;
    // The player's unit and one tower unit per lane; false when a unit could
    // not be had (the pool logs why).
    bool InitializeBattleStart();
    void InitializeBattleComplete();
    void CalculateMinifiedDrop();
    // The unit a pool gives, put below `holder` and brought to life.
    BattleCore::BattleUnit* PlaceUnit(Engine::Object& holder, const std::shared_ptr<Data::Monster>& monster);
};

} // namespace Ravik::Battle

/*
 * Runs one battle from set-up to clean-up. It begins in LevelPrepare or, for a scene played alone,
 * in coStart; both go through InitializeBattleSetup, which checks the scene, places units, applies
 * progression and warms the pools. The scene lookups at the head of coStart must have run before
 * that. LevelStart then hooks winning and losing and sets map, cards and music going, pausing
 * halts and resumes them together, and LevelClear ends the battle. The started and paused flags
 * reject calls made out of order.
 */
#include "battle/flow/level/LevelPlayController.h"

#include <algorithm>
#include <cmath>

#include "battle/clock/TimeManager.h"
#include "battle/flow/cards/SkillCardsProvider.h"
#include "battle/flow/cards/SlowTimeController.h"
#include "battle/flow/hud/CanvasPlay.h"
#include "battle/flow/level/LevelWaveController.h"
#include "battle/flow/level/PlayController.h"
#include "battle/flow/level/PlayerDamageController.h"
#include "battle/flow/prewarm/BattleAssetsPrewarm.h"
#include "battle/flow/prewarm/ResourceToGPULoader.h"
#include "battle/flow/results/CanvasPlaySkipTimeToNextWave.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleEffect.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/pools/ObjectPoolBattleUnit.h"
#include "battle/pools/ObjectPoolMonsterSkin.h"
#include "battle/pools/ObjectPoolMonsterSpawnEffect.h"
#include "battle/pools/ObjectPoolSkillCastProjectile.h"
#include "battle/pools/ObjectPoolSkillEffectProjectile.h"
#include "battle/pools/ObjectPoolSkillTargetingProjectile.h"
#include "battle/numbers/BattleUnitNumbersUI.h"
#include "battle/unit/BattleUnit.h"
#include "config/Configuration.h"
#include "config/RootSettings.h"
#include "config/levels/LevelWaveMusicOverride.h"
#include "config/levels/WaveSkipSettings.h"
#include "foundation/audio/AmbientMusicController.h"
#include "foundation/audio/AudioManager.h"
#include "foundation/render/CameraLayer.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "progress/Progress.h"

namespace Ravik::Battle
{

using BattleCore::TimeManager;

namespace
{

// Every battle object pool (each made on first use) into the battle scene, so
// that it ends with the scene.
template <class... Pools> void MovePools(Engine::Scene& scene)
{
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) return;
    (
        [&] {
            // The fold over the comma operator runs this block once for each pool type, in the
            // order listed.
            Engine::Object* object = Pools::Instance()->GetObject();
            // A pool already in the scene, or one that sits below a parent, stays where it is.
            if (object->GetScene() != &scene && !object->Parent()) runtime->MoveObjectToScene(object, &scene);
        }(),
        ...);
}

// A level's clip, resolved when the music picks it. The headless engine keeps
// no samples, so the clip has no length of its own.
AmbientMusicController::ClipReference ClipOf(Kelvo::AssetSystem::AudioClipRef ref)
{
    // The reference is captured by value in a mutable lambda, so resolving it may change the
    // lambda's own copy. An asset that does not resolve gives a null clip.
    return [ref]() mutable -> std::shared_ptr<Engine::AudioClip> {
        auto asset = ref.Asset();
        return asset ? Engine::AudioClip::Create(asset->Name(), 0) : nullptr;
    };
}

const Engine::Curve* ReplayCurve(const Data::Balance& balance, ProgressDifficulty difficulty)
{
    switch (difficulty)
    {
    case ProgressDifficulty::Normal: return &balance.dropForPreviousCompletedLevelD1;
    case ProgressDifficulty::Nightmare: return &balance.dropForPreviousCompletedLevelD2;
    case ProgressDifficulty::Hell: return &balance.dropForPreviousCompletedLevelD3;
    }
    // Reached only for a value outside the three cases; CalculateMinifiedDrop then keeps its
    // factor of 1.
    return nullptr;
}

} // namespace

// Copies the settings only. Whatever is absent from this list, such as listener ids, controllers
// found in the scene and the state of a running battle, starts at its default, so a copy does not
// carry another battle's subscriptions.
LevelPlayController::LevelPlayController(const LevelPlayController& other)
    : Component(other), onLevelComplete(other.onLevelComplete), player(other.player), tower(other.tower),
      level(other.level), skillSet(other.skillSet), startDelay(other.startDelay), autoPlaySolo(other.autoPlaySolo),
      applyLevelDifficultyModifiers(other.applyLevelDifficultyModifiers),
      applyPlayerProgress(other.applyPlayerProgress)
{
}

LevelPlayController::LevelPlayController() = default;

LevelPlayController::~LevelPlayController() = default;

AmbientMusicController* LevelPlayController::MusicController() const
{
    return musicController.Get();
}

void LevelPlayController::OnCreate()
{
    current = this;
    if (!GetObject()->IsTemplate())
    {
        // Raised after current is set, so a listener that asks for the current battle gets this
        // one.
        OnBattleSceneChanged.Raise();
        // The event is static and reports the death of any monster, so the id is kept for
        // OnDestroyed to remove it.
        deathListener = BattleCore::BattleMonster::OnDeathFinalAny.Add(
            [this](BattleCore::HitInfo* hit, BattleCore::BattleMonster* monster) { OnMonsterDeath(hit, monster); });
    }
    if (Engine::Scene* scene = GetObject()->GetScene())
        MovePools<BattleCore::ObjectPoolBattleUnit, BattleCore::ObjectPoolMonsterSkin,
                  BattleCore::ObjectPoolMonsterSpawnEffect, BattleCore::ObjectPoolSkillCastProjectile,
                  BattleCore::ObjectPoolSkillEffectProjectile, BattleCore::ObjectPoolSkillTargetingProjectile>(
            *scene);
}

void LevelPlayController::OnFirstFrame()
{
    // A routine, because a battle played alone waits for startDelay before it starts.
    StartRoutine(coStart());
}

Engine::Routine LevelPlayController::coStart()
{
    levelController = BattleCore::LevelController::Current();
    if (Engine::Runtime* runtime = Engine::Runtime::Current())
    {
        playerController = runtime->FindComponentOfType<BattleCore::PlayerController>();
        damageController = runtime->FindComponentOfType<PlayerDamageController>();
        // A controller that is already set wins; the search only fills gaps.
        if (!slowTimeController) slowTimeController = runtime->FindComponentOfType<SlowTimeController>();
        if (!canvasPlay) canvasPlay = runtime->FindComponentOfType<UI::CanvasPlay>();
        if (UI::CanvasPlay* hud = canvasPlay.Get()) skipTimeListener = hud->onSkipTime.Add([this] { SkipTime(); });
    }
    AudioManager::SetVolumeSFXBattle(1);
    // With a play controller present, or without solo play, the routine ends after the lookups,
    // and LevelPrepare and LevelStart are left to be called from outside.
    if (PlayController::self() || !autoPlaySolo) co_return;
    CameraLayer::TransitionToLayer(CameraLayer::Layer::Battle);
    // A refused set-up has already logged its reason, so the battle is just not started.
    if (!InitializeBattleSetup(applyPlayerProgress)) co_return;
    co_await Engine::WaitSeconds(startDelay);
    LevelStart();
}

void LevelPlayController::OnDestroyed()
{
    // The listeners here capture this controller, so each must be removed before it goes. An event
    // whose owner is already gone is skipped.
    BattleCore::BattleMonster::OnDeathFinalAny.Remove(deathListener);
    if (LevelWaveController* director = Waves()) director->onTriggerVictory.Remove(victoryListener);
    if (BattleCore::PlayerController* base = playerController.Get()) base->onTriggerLose.Remove(loseListener);
    // The HUD may outlive the battle's controller.
    if (UI::CanvasPlay* hud = canvasPlay.Get()) hud->onSkipTime.Remove(skipTimeListener);
    // The flag marks a deck that LevelPrepare built for this battle; any other deck reference is
    // left as it is.
    if (skillSetInstantiated)
    {
        skillSet = {};
        skillSetInstantiated = false;
    }
    // A newer controller may already be current when scenes overlap, and its claim must stay.
    if (current.Get() == this) current.Reset();
    // Raised after the reset, so listeners no longer find this battle as the current one.
    if (!GetObject()->IsTemplate()) OnBattleSceneChanged.Raise();
}

bool LevelPlayController::LevelPrepare(std::string title, std::shared_ptr<Data::Level> levelToPlay,
                                       std::shared_ptr<Data::SkillSet> deck, bool ignoreProgress)
{
    chapterTitle = std::move(title);
    level = Data::RecordRef<Data::Level>(std::move(levelToPlay));
    // Read before the set-up, which evaluates the player's HP curve at this level. It is taken
    // from progress even when ignoreProgress is set.
    playerLevel = Progress::General::Level();
    // On this path the deck is used as given, the player and tower references stay as they were,
    // and worn effects and skill levels are not applied.
    if (ignoreProgress)
    {
        skillSet = Data::RecordRef<Data::SkillSet>(std::move(deck));
        skillSetInstantiated = false;
        return InitializeBattleSetup(false);
    }
    auto configuration = RootSettings::Configuration();
    // Without a selected tower the reference set earlier stays in use.
    if (const Progress::Towers::Entry* selected = Progress::Towers::SelectedTower())
        tower = Data::RecordRef<Data::Tower>(selected->tower.Get());
    if (configuration) player = Data::RecordRef<Data::Monster>(configuration->general.player.Get());
    if (deck)
    {
        // The items are rebuilt below, so this works on a copy and leaves the caller's deck with
        // its own list.
        auto copy = std::make_shared<Data::SkillSet>(*deck);
        copy->ClearRuntime();
        // The copied items are dropped and refilled in the configuration's order with the skills
        // that are both unlocked and in the chosen deck. Without a configuration the deck stays
        // empty.
        copy->items.clear();
        if (configuration)
            for (const auto& entry : configuration->skills.skills)
                if (Progress::Skills::IsSkillUnlocked(entry.id) &&
                    Progress::Skills::IsSkillInDeck(entry.id, Progress::Skills::DeckIndex()))
                {
                    Data::SkillSet::Item item;
                    item.skill = entry.skill;
                    item.used = true;
                    copy->items.push_back(std::move(item));
                }
        // Comes after the loop because the delay depends on how many skills were added. The cast
        // cuts off the fraction, so a curve value of 2.9 is stored as 2.
        if (configuration && configuration->Balance())
            copy->cardRepeatedDropDelay = static_cast<int32_t>(
                configuration->Balance()->cardsRepeatedDropDelay.Evaluate(static_cast<int32_t>(copy->items.size())));
        skillSet = Data::RecordRef<Data::SkillSet>(std::move(copy));
        skillSetInstantiated = true;
    }
    return InitializeBattleSetup(true);
}

// Gives the first missing part as text, or an empty string when the battle can be set up. Later
// tests lean on earlier ones, since the lanes are read only once the map is known, so keep the
// order.
std::string LevelPlayController::MissingForBattle() const
{
    const BattleCore::LevelController* map = levelController.Get();
    if (!map) return NoLevelControllerText;
    // The cast gives null both for no wave controller and for one of another type, so both get the
    // same text.
    if (!dynamic_cast<const LevelWaveController*>(map->WaveController())) return NoWaveControllerText;
    if (map->lanes.size() != LaneCount) return Engine::Format(LaneCountText, map->lanes.size());
    for (const BattleCore::LaneController* lane : map->lanes)
        if (!TowerOf(*lane)) return Engine::Format(NoTowerText, ToText(lane->lane));
    if (!playerController) return NoPlayerControllerText;
    return {};
}

// Needs levelController, which MissingForBattle checks first. Towers come in lane order and a
// tower without a unit is left out, but an entry can still be null when its unit has no brain.
std::vector<BattleCore::BattleMonster*> LevelPlayController::TowerMonsters() const
{
    std::vector<BattleCore::BattleMonster*> towers;
    for (const BattleCore::LaneController* lane : levelController->lanes)
        if (BattleCore::TowerController* guard = TowerOf(*lane); guard && guard->Unit())
            towers.push_back(guard->Unit()->Brain());
    return towers;
}

// Matches by lane type, not by place in the hierarchy, and includes inactive objects. If two
// towers name the same lane, the first one found is used. Each call walks the scene again.
BattleCore::TowerController* LevelPlayController::TowerOf(const BattleCore::LaneController& lane) const
{
    Engine::Scene* scene = GetObject()->GetScene();
    if (!scene) return nullptr;
    for (Engine::Object* root : scene->Roots())
        for (BattleCore::TowerController* candidate : root->GetComponentsInChildren<BattleCore::TowerController>(true))
            if (candidate->laneType == lane.lane) return candidate;
    return nullptr;
}

// Checks come first, so a scene with a missing part is refused before the battle clock starts or a
// unit is placed. Each refusal is logged and returns false.
bool LevelPlayController::InitializeBattleSetup(bool applyProgress)
{
    std::string missing = MissingForBattle();
    // Each further test runs only while nothing is missing, so the first reason is the one logged.
    if (missing.empty() && !player) missing = NoPlayerDefinitionText;
    if (missing.empty() && !(tower && tower->towerMonster)) missing = NoTowerDefinitionText;
    if (!missing.empty())
    {
        Engine::Log::Error(Engine::Format(SetupRefusedText, missing));
        return false;
    }
    if (!InitializeBattleStart()) return false;
    // The progression effects go onto the player's and the towers' monsters
    // here, once they exist.
    const std::vector<BattleCore::BattleMonster*> towers = TowerMonsters();
    const BattleCore::PlayerController* base = playerController.Get();
    BattleCore::BattleMonster* playerMonster = base && base->unit ? base->unit->Brain() : nullptr;
    // Without progress only the worn effects and skill levels are left out; mutations and the
    // control level below apply either way.
    if (applyProgress)
    {
        Effects worn = ApplyWorn(playerMonster, towers);
        progressionEffects.insert(progressionEffects.end(), worn.begin(), worn.end());
        ApplySkillsLevels(playerMonster, towers);
    }
    ApplyMutations(playerMonster, towers);
    ApplyControlLevel(playerMonster);
    InitializeBattleComplete();
    // Raised last, when units, effects, cards and pools are ready for listeners to read.
    onLevelSetup.Raise();
    return true;
}

BattleCore::BattleUnit* LevelPlayController::PlaceUnit(Engine::Object& holder,
                                                       const std::shared_ptr<Data::Monster>& monster)
{
    BattleCore::BattleUnit* unit = BattleCore::ObjectPoolBattleUnit::Pool();
    // The callers turn this null into a logged refusal of the set-up.
    if (!unit) return nullptr;
    // Below its holder before it comes to life: the tower behaviour finds its
    // tower among the unit's parents when it binds.
    Engine::Object* object = unit->GetObject();
    object->SetParent(&holder, false);
    object->SetLocalPosition(Engine::Vector3());
    object->SetLocalRotation(Engine::Quaternion::Identity());
    if (monster) object->SetName(monster->id);
    unit->Initialize(monster, Data::TeamMember::Player, 1, nullptr, nullptr, 0);
    return unit;
}

bool LevelPlayController::InitializeBattleStart()
{
    // Before any unit of the battle comes to life: their schedules count battle frames.
    TimeManager::StartBattle();
    if (Engine::Component* slowTime = slowTimeController.Get()) slowTime->SetEnabled(true);
    // Used below without a test, because MissingForBattle has already refused a scene without it.
    BattleCore::PlayerController* base = playerController.Get();
    // A unit already attached is kept; one is taken from the pool only when there is none.
    BattleCore::BattleUnit* unit = base->unit ? base->unit : PlaceUnit(*base->GetObject(), player.Get());
    if (!unit)
    {
        Engine::Log::Error(Engine::Format(SetupRefusedText, NoPlayerUnitText));
        return false;
    }
    base->SetUnit(unit);
    auto configuration = RootSettings::Configuration();
    // The level's HP goes in here, ahead of the progression effects that InitializeBattleSetup
    // applies afterwards.
    if (BattleCore::BattleMonster* brain = unit->Brain(); brain && configuration && configuration->Balance())
        brain->SetBalanceProperty(Data::PropertyType::HP, configuration->Balance()->playerLevelHP.Evaluate(playerLevel));

    const std::shared_ptr<Data::Monster> towerMonster = tower ? tower->towerMonster.Get() : nullptr;
    const std::vector<BattleCore::LaneController*>& lanes = levelController->lanes;
    for (size_t i = 0; i < lanes.size(); ++i)
    {
        // Not null here, as MissingForBattle found a tower for each lane.
        BattleCore::TowerController* guard = TowerOf(*lanes[i]);
        // Lane and tower point at each other, so both sides have to be set together.
        guard->lane = lanes[i];
        lanes[i]->tower = guard;
        BattleCore::BattleUnit* towerUnit = guard->Unit() ? guard->Unit() : PlaceUnit(*guard->GetObject(), towerMonster);
        if (!towerUnit)
        {
            Engine::Log::Error(Engine::Format(SetupRefusedText, Engine::Format(NoTowerUnitText, ToText(lanes[i]->lane))));
            return false;
        }
        guard->unit = towerUnit;
        // Lanes are bit flags taken from the position in the list: index 0 gives 1, index 1 gives
        // 2 and index 2 gives 4. The order of the level controller's lanes therefore matters.
        towerUnit->SetLane(static_cast<Lane>(1 << i));
    }
    return true;
}

void LevelPlayController::InitializeBattleComplete()
{
    if (SkillCardsProvider* cards = SkillCardsProvider::Current())
    {
        // Starting cards need both a play controller and a finished battle tutorial, so a battle
        // played alone gets none.
        if (PlayController::self() && Progress::Tutorial::IsFinished(TutorialStep::BattleTutorial))
            if (auto configuration = RootSettings::Configuration())
                cards->AddStartingCards(configuration->skills.startingCards);
        cards->SetSkills(skillSet.Get());
    }
    LevelWaveController* director = Waves();
    BattleAssetsPrewarm::Counted counted;
    if (const std::shared_ptr<Data::Level>& toPlay = level.Get(); director && toPlay)
    {
        // Set before WaveIndexes is read, so that the rolls counted below belong to this level.
        director->SetLevel(toPlay);
        // Every monster the rolls bring is made before the battle starts.
        int32_t units = 0;
        std::map<std::string, int32_t> skins;
        const auto& rolls = director->WaveIndexes();
        for (const auto& wave : rolls)
        {
            // A negative index stands for a wave without a template and would read outside the
            // array.
            if (wave.templateIndex < 0) continue;
            const auto& sets = toPlay->waveTemplates[size_t(wave.templateIndex)].monsters;
            // The sets and their rolled counts are walked side by side and the shorter list ends
            // the loop: three sets with two counts use the first two.
            for (size_t i = 0; i < sets.size() && i < wave.monstersCountPerSet.size(); ++i)
                if (sets[i].used && sets[i].monster)
                {
                    // Counts add up over all waves, not just the largest one. Two sets of 4 and 6
                    // monsters with the same skin give 10 units and 10 of that skin.
                    units += wave.monstersCountPerSet[i];
                    skins[sets[i].monster->skinTemplate] += wave.monstersCountPerSet[i];
                    counted.rolled.emplace_back(sets[i].monster.Get().get(), wave.monstersCountPerSet[i]);
                }
        }
        WarmPools(units, skins);
    }
    // One instance of every template the battle can use, beside the counts above.
    BattleAssetsPrewarm::PrewarmLevel(level.Get().get());
    BattleAssetsPrewarm::PrewarmSkillSet(skillSet.Get().get());
    BattleAssetsPrewarm::PrewarmMonster(player.Get().get());
    if (const std::shared_ptr<Data::Tower>& towers = tower.Get())
        BattleAssetsPrewarm::PrewarmMonster(towers->towerMonster.Get().get());
    // And as many shots and effect visuals as can be out at once.
    if (const BattleCore::PlayerController* base = playerController.Get(); base && base->unit) ++counted.others;
    for (const BattleCore::BattleMonster* brain : TowerMonsters())
    {
        // Each tower counts as one more shooter, even when it has no main skill and so adds no
        // entry below.
        ++counted.others;
        if (const BattleCore::BattleSkill* main = brain ? brain->SkillMain() : nullptr)
            counted.towers.push_back({main->Info().get(), main->CooldownFull(), brain->AttackSpeed()});
    }
    counted.field = levelController->Bounds();
    BattleAssetsPrewarm::PrewarmCounted(counted);
    // Comes after the prewarming, so that what it has just loaded is pushed as well.
    ResourceToGPULoader::PushAllLoadedObjects();
    // Has to precede the scale set below, which takes its value from this maximum. A paused clock
    // keeps its scale.
    TimeManager::ResetToDefultMaxTimeScale();
    // The battle starts at its running speed; from then on the slow-time
    // controller (when the scene has one) eases the scale toward it each frame.
    if (!TimeManager::IsPaused()) TimeManager::SetTimeScale(TimeManager::TimeScaleMax());
}

void LevelPlayController::WarmPools(int32_t units, const std::map<std::string, int32_t>& skins)
{
    // Taken all at once (the stored first, then new ones) and given back.
    std::vector<BattleCore::BattleUnit*> taken;
    // Holding the units together is what makes the pool grow; taking and returning them one by one
    // could hand out the same unit each time. With 3 stored and 10 needed, 7 are made.
    for (int32_t i = 0; i < units; ++i)
        if (BattleCore::BattleUnit* unit = BattleCore::ObjectPoolBattleUnit::Pool()) taken.push_back(unit);
    // Spare floating-number labels, kept off the units until one needs them.
    if (!taken.empty())
        if (BattleCore::BattleUnitNumbersUI* numbers = taken.front()->NumbersUI())
            numbers->WarmSpareLabels(BattleCore::BattleUnitNumbersUI::SpareLabelsFor(units));
    for (BattleCore::BattleUnit* unit : taken)
        BattleCore::ObjectPoolBattleUnit::Push(unit);
    // Monsters with an empty skin name count as units but have no skin to preload.
    for (const auto& [name, count] : skins)
        if (!name.empty()) BattleCore::ObjectPoolMonsterSkin::Instance()->Preload(name, count);
}

// Null without a map or when its wave controller is of another type, so callers test the result.
LevelWaveController* LevelPlayController::Waves() const
{
    const BattleCore::LevelController* map = levelController.Get();
    return map ? dynamic_cast<LevelWaveController*>(map->WaveController()) : nullptr;
}

void LevelPlayController::LevelStart()
{
    // A second start without a LevelClear between would wipe the rewards of the running battle, so
    // it is logged and dropped.
    if (started)
    {
        Engine::Log::Error(AlreadyStartedText);
        return;
    }
    started = true;
    // Worked out once per start, since SkipTime scales its gold by the result.
    CalculateMinifiedDrop();
    exprience = 0;
    completed = false;
    victory = false;
    rewards.clear();
    handedOver = rewardsDoubled = skipGoldPaid = false;
    if (LevelWaveController* director = Waves())
    {
        // Removed before it is added because the battle can start again after LevelClear;
        // otherwise one victory would be reported twice.
        director->onTriggerVictory.Remove(victoryListener);
        victoryListener = director->onTriggerVictory.Add([this] { OnTriggerVictory(); });
    }
    if (BattleCore::PlayerController* base = playerController.Get())
    {
        base->onTriggerLose.Remove(loseListener);
        loseListener = base->onTriggerLose.Add([this] { OnTriggerLose(); });
    }
    // Played only after the win and lose listeners are in place, so an early end is not missed.
    if (BattleCore::LevelController* map = levelController.Get()) map->Play();
    if (SkillCardsProvider* cards = SkillCardsProvider::Current()) cards->Launch();
    AmbientMusicController* music = musicController.Get();
    // A level without music of its own leaves the controller's clips as they are.
    if (const std::shared_ptr<Data::Level>& playing = level.Get(); music && playing && !playing->ambientMusic.empty())
    {
        std::vector<AmbientMusicController::ClipReference> clips;
        for (const auto& clip : playing->ambientMusic)
            clips.push_back(ClipOf(clip));
        music->SetClips(std::move(clips));
    }
    // Enabled after the clips are set, so the music begins with the level's own list.
    if (music) music->SetEnabled(true);
    onLevelStart.Raise();
}

void LevelPlayController::CalculateMinifiedDrop()
{
    float factor = 1;
    auto configuration = RootSettings::Configuration();
    const std::shared_ptr<Data::Level>& played = level.Get();
    ProgressDifficulty difficulty = ProgressDifficulty::Normal;
    int32_t index = 0;
    // The factor stays 1 without a play controller or when the configuration does not list this
    // level as a quest.
    if (PlayController::self() && configuration && played && configuration->Balance() &&
        configuration->quests.TryGetProgressDifficultyForQuest(*played, difficulty, index))
    {
        int32_t completedAfter = 0;
        int32_t chapterIndex = -1, levelIndex = -1;
        // Counts the completed levels directly after this one and stops at the first gap or at the
        // end of the list. For index 4 with 5, 6 and 8 completed it counts 2, because 7 ends the
        // run.
        for (int32_t next = index + 1;; ++next)
        {
            const auto* quest = configuration->quests.GetDifficultyQuestAtIndex(difficulty, next, chapterIndex, levelIndex);
            if (!quest || !Progress::Quests::IsLevelCompleted(quest->id)) break;
            ++completedAfter;
        }
        // The curve is read at negative positions: two completed later levels ask for its value at
        // -2. A result below 0 becomes 0, so gold cannot turn negative.
        if (const Engine::Curve* curve = ReplayCurve(*configuration->Balance(), difficulty))
            factor = std::max(0.0f, curve->Evaluate(static_cast<float>(-completedAfter)));
    }
    dropMinifyForPreviousCompletedLevel = factor;
}

void LevelPlayController::LevelPause()
{
    if (!started)
    {
        Engine::Log::Error(PauseNotStartedText);
        return;
    }
    // Pauses do not nest: a second one is logged and dropped, and a single LevelUnpause ends the
    // first.
    if (paused)
    {
        Engine::Log::Error(AlreadyPausedText);
        return;
    }
    paused = true;
    TimeManager::Pause();
    // Switched off during the pause, because this controller eases the time scale each frame and
    // would work against it.
    if (Engine::Component* slowTime = slowTimeController.Get()) slowTime->SetEnabled(false);
    if (BattleCore::LevelController* map = levelController.Get()) map->Pause();
    if (AmbientMusicController* music = musicController.Get()) music->Pause();
    // Raised once clock, map and music have stopped, so listeners see a battle that is fully
    // paused.
    OnPaused.Raise();
}

// True means that this very call paused the battle. The caller keeps the result as its claim and
// hands it to ResumeOwnPause, so a pause made by someone else is not ended by mistake.
bool LevelPlayController::PauseCurrentIfRunning()
{
    LevelPlayController* battle = Current();
    if (!battle || !battle->started || battle->paused) return false;
    battle->LevelPause();
    return true;
}

void LevelPlayController::ResumeOwnPause(bool& claim)
{
    // The claim is cleared before LevelUnpause raises its events, so a listener that comes back
    // here with the same claim cannot resume twice. It is cleared even if there is nothing to
    // resume.
    const bool resume = claim;
    claim = false;
    LevelPlayController* battle = Current();
    if (resume && battle && battle->paused) battle->LevelUnpause();
}

void LevelPlayController::LevelUnpause()
{
    if (!started)
    {
        Engine::Log::Error(UnpauseNotStartedText);
        return;
    }
    if (!paused)
    {
        Engine::Log::Error(NotPausedText);
        return;
    }
    // Undoes LevelPause step by step, so a part added to one belongs in the other too.
    paused = false;
    TimeManager::Unpause();
    if (Engine::Component* slowTime = slowTimeController.Get()) slowTime->SetEnabled(true);
    if (BattleCore::LevelController* map = levelController.Get()) map->Unpause();
    if (AmbientMusicController* music = musicController.Get()) music->Unpause();
    OnUnpaused.Raise();
}

void LevelPlayController::LevelClear()
{
    // A repeated call, or one before the start, does nothing.
    if (!started) return;
    // Clearing the flag is also what lets LevelStart run again.
    started = false;
    Engine::Log::Message(LevelClearText);
    if (SkillCardsProvider* cards = SkillCardsProvider::Current()) cards->SetEnabled(false);
    if (BattleCore::LevelController* map = levelController.Get()) map->Stop();
    // Markers still waiting or flying deal nothing once the battle is over.
    if (PlayerDamageController* markers = damageController.Get()) markers->ReturnAll();
}

int32_t LevelPlayController::SkipTime()
{
    LevelWaveController* director = Waves();
    float seconds = 0;
    std::shared_ptr<const WaveSkipSettings> settings;
    // Returns 0 without a wave controller or when it refuses the skip; otherwise it reports the
    // skipped seconds and the settings used below.
    if (!director || !director->SkipTime(seconds, settings)) return 0;
    const float amplifier = settings ? settings->goldDropAmplifier : 1;
    // Rounds down before the replay factor and up after it. If the time is worth 10.6 gold and the
    // amplifier is 2, floor(21.2) is 21, and a factor of 0.5 gives 10.5, paid as 11. A factor of 0
    // pays nothing.
    const auto gold = static_cast<int32_t>(std::ceil(
        dropMinifyForPreviousCompletedLevel * std::floor(Progress::AFKRewards::CalculateGoldForTimeAsFloat(seconds) * amplifier)));
    if (gold > 0)
    {
        // The total grows with each skip, while the HUD control is told only this skip's gold.
        goldForSkip += gold;
        if (UI::CanvasPlay* hud = canvasPlay.Get())
            if (CanvasPlaySkipTimeToNextWave* control = hud->SkipTimeItem().Get()) control->Claim(gold);
    }
    return std::max(gold, 0);
}

void LevelPlayController::SwapMusic(const Data::LevelWaveMusicOverride& music)
{
    // This local hides the member of the same name, which holds the player's monster definition.
    AmbientMusicController* player = musicController.Get();
    if (!player) return;
    // The resolver from ClipOf is called at once, because the swap takes the clip itself, whereas
    // SetClips in LevelStart takes resolvers to run later.
    player->SwapMusic(ClipOf(music.audioClip)(), music.musicOut, music.musicIn);
}

} // namespace Ravik::Battle

// LevelPlayController preparing, starting, pausing and resuming a battle of
// the sample content: the units in their order and places, the deck copy, the
// replay factor, the state texts, what a pause stops, and a scene running
// alone.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assets/Assets.h"
#include "battle/clock/TimeManager.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/flow/level/LevelWaveController.h"
#include "battle/unit/BattleUnit.h"
#include "battle_flow/support/FlowFixture.h"
#include "config/Configuration.h"
#include "config/Tower.h"
#include "foundation/audio/AmbientMusicController.h"
#include "platform/Log.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"

namespace
{

using BattleCore::TimeManager;
using Ravik::Battle::LevelPlayController;

// The quest most of these tests enter. The replay test needs at least four more levels after it on
// the same difficulty.
constexpr const char* FirstQuest = "C01D01L01";

// Stands for the slow-time controller: only its switch is read.
class Switch : public Engine::Component
{
};

// Loaded returns while the battle has not started yet, so a test can still add listeners, put in
// its own controllers or call LevelPrepare itself. Tests that only need the battle after its entry
// call the base fixture's Enter instead.
struct LevelSetup : FlowTest::FlowFixture
{
    // Enters the quest and steps until its scene's controller has had its first frame.
    LevelPlayController* Loaded(const std::string& questId)
    {
        play->QuestStart(*Quest(questId));
        // A fatal ASSERT works only in a void function, so a timeout is merely recorded here and
        // the pointer returned may be null. That is why callers check the result before using it.
        EXPECT_TRUE(FrameUntil([] { return Battle() && Battle()->levelController; }));
        return Battle();
    }
    static const Data::Balance& Balance() { return *Ravik::RootSettings::Configuration()->Balance(); }
};

TEST_F(LevelSetup, TheBaseAndOneTowerUnitPerLaneComeFirstThenTheCompletionThenOnLevelSetup)
{
    // Unit names and event markers go into one list, so a single comparison at the end proves the
    // order across two different events.
    std::vector<std::string> order;
    // The event belongs to the class and not to one battle, so it can be listened to before the
    // scene exists and no early unit is missed. The handler writes to a local list, so it is taken
    // off by its handle once the battle has started.
    auto units = BattleCore::BattleUnit::OnBattleUnitInitialized.Add([&](BattleCore::BattleUnit* unit) {
        // The parent's name tells the place the unit stands in: the player's base or one of the
        // towers.
        order.push_back(unit->GetObject()->Parent()->Name());
    });
    LevelPlayController* battle = Loaded(FirstQuest);
    ASSERT_NE(battle, nullptr);
    // This event is a member of the controller, so it can only be added once the scene is loaded.
    // The setup has not run by then.
    battle->onLevelSetup.Add([&] {
        // The completion ran before: the level's list rolled, the battle's speed set.
        order.push_back(battle->Waves() && !battle->Waves()->WaveIndexes().empty() ? "complete" : "not complete");
        // Checked inside the handler, because the question is what already holds when listeners
        // are called, not what holds some frames later.
        EXPECT_FLOAT_EQ(TimeManager::TimeScaleMax(), Configuration()->general.timeScaleNormal);
        order.push_back("onLevelSetup");
    });
    ASSERT_TRUE(FrameUntil(Started));
    BattleCore::BattleUnit::OnBattleUnitInitialized.Remove(units);
    EXPECT_EQ(order, (std::vector<std::string>{"Player", "Tower_I", "Tower_II", "Tower_III", "Tower_IV", "complete",
                                               "onLevelSetup"}));

    // The player's base: the configuration's player, level 1, HP by the player's level.
    BattleCore::PlayerController* base = BattleCore::PlayerController::Instance();
    ASSERT_NE(base, nullptr);
    ASSERT_NE(base->unit, nullptr);
    BattleCore::BattleMonster* player = base->unit->Brain();
    EXPECT_EQ(player->info(), Configuration()->general.player.Get());
    EXPECT_EQ(player->Team(), Data::TeamMember::Player);
    EXPECT_EQ(player->Level(), 1);
    // Two levels are kept apart: the unit itself stays at level 1, while the HP curve is read at
    // the level taken from the general progress.
    EXPECT_EQ(battle->playerLevel, Ravik::Progress::General::Level());
    EXPECT_FLOAT_EQ(player->propertiesBalance()[Data::PropertyType::HP].value,
                    Balance().playerLevelHP.Evaluate(battle->playerLevel));

    // The selected tower on every lane, the lane by its place in the list.
    const auto* selected = Ravik::Progress::Towers::SelectedTower();
    ASSERT_NE(selected, nullptr);
    const auto& lanes = battle->levelController->lanes;
    ASSERT_EQ(lanes.size(), 4u);
    for (size_t i = 0; i < lanes.size(); ++i)
    {
        BattleCore::TowerController* tower = battle->TowerOf(*lanes[i]);
        ASSERT_NE(tower, nullptr);
        BattleCore::BattleUnit* unit = tower->Unit();
        ASSERT_NE(unit, nullptr) << i;
        EXPECT_EQ(unit->GetObject()->Parent(), tower->GetObject());
        EXPECT_EQ(unit->Brain()->info(), selected->tower.Get()->towerMonster.Get()) << i;
        EXPECT_EQ(unit->Brain()->Team(), Data::TeamMember::Player);
        EXPECT_EQ(unit->Brain()->Level(), 1);
        // The flag follows from the place in the list: index 0 gives 1, index 3 gives 8.
        // Reordering the scene's lanes without their flags would fail here.
        EXPECT_EQ(unit->GetLaneFlag(), static_cast<Lane>(1 << i));
        EXPECT_EQ(unit->GetLaneController(), lanes[i]);
        EXPECT_EQ(tower->lane, lanes[i]);
    }
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty()) << log.Texts(Engine::LogLevel::Error).front();
}

TEST_F(LevelSetup, TheDeckCopyHoldsTheUnlockedSkillsOfTheCurrentDeckInCatalogueOrder)
{
    const auto& catalogue = Configuration()->skills.skills;
    const int32_t deck = Ravik::Progress::Skills::DeckIndex();
    std::vector<std::string> unlocked, locked;
    // Both lists are filled in one walk over the catalogue and so keep its order: unlocked[0]
    // comes before unlocked[1] there.
    for (const auto& entry : catalogue)
        (Ravik::Progress::Skills::IsSkillUnlocked(entry.id) ? unlocked : locked).push_back(entry.id);
    // Two unlocked skills go into the deck, so a third one guarantees that at least one stays out.
    // The copy's size of 2 then shows that the deck decides, not the unlocking alone.
    ASSERT_GE(unlocked.size(), 3u);
    // The deck holds the second and the first unlocked skill (in that order) and a locked one.
    for (int32_t slot = 0; slot < 16; ++slot)
        Ravik::Progress::Skills::SetSkillIdInDeckSlot(deck, slot, "");
    // The slots are filled against the catalogue's order, so finding unlocked[0] first in the copy
    // cannot come from the slot order.
    ASSERT_TRUE(Ravik::Progress::Skills::SetSkillIdInDeckSlot(deck, 0, unlocked[1]));
    ASSERT_TRUE(Ravik::Progress::Skills::SetSkillIdInDeckSlot(deck, 1, unlocked[0]));
    // The result is left unchecked on purpose of the count below: whether or not the slot takes a
    // locked skill, the copy must hold just the two unlocked ones.
    if (!locked.empty()) Ravik::Progress::Skills::SetSkillIdInDeckSlot(deck, 2, locked[0]);
    Frame(3);

    const std::shared_ptr<Data::SkillSet> template_ = Configuration()->skills.skillset.Get();
    ASSERT_NE(Enter(FirstQuest), nullptr);
    std::shared_ptr<Data::SkillSet> copy = Battle()->skillSet.Get();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, template_) << "a copy of the configuration's deck";
    EXPECT_TRUE(Battle()->skillSetInstantiated);
    ASSERT_EQ(copy->items.size(), 2u);
    EXPECT_EQ(copy->items[0].skill.Get(), Ravik::Progress::Skills::GetSkillById(unlocked[0])->skill.Get());
    EXPECT_EQ(copy->items[1].skill.Get(), Ravik::Progress::Skills::GetSkillById(unlocked[1])->skill.Get());
    for (const auto& item : copy->items)
        EXPECT_TRUE(item.used);
    // The curve is read at the number of skills in the copy, here 2, and the cast drops the
    // fraction, so 3.9 would become 3.
    EXPECT_EQ(copy->cardRepeatedDropDelay, static_cast<int32_t>(Balance().cardsRepeatedDropDelay.Evaluate(2)));
    EXPECT_EQ(copy->cardsPoolSize, template_->cardsPoolSize) << "the rest is the template's";

    // The copy goes with the scene.
    std::weak_ptr<Data::SkillSet> held = copy;
    // The local pointer has to be released first, or it would keep the copy alive and the weak
    // pointer could not expire with the scene.
    copy.reset();
    Quit();
    EXPECT_TRUE(held.expired());

    // An empty deck still reads the curve, at 0.
    for (int32_t slot = 0; slot < 16; ++slot)
        Ravik::Progress::Skills::SetSkillIdInDeckSlot(deck, slot, "");
    ASSERT_NE(Enter(FirstQuest), nullptr);
    EXPECT_TRUE(Battle()->skillSet.Get()->items.empty());
    EXPECT_EQ(Battle()->skillSet.Get()->cardRepeatedDropDelay,
              static_cast<int32_t>(Balance().cardsRepeatedDropDelay.Evaluate(0)));
}

TEST_F(LevelSetup, IgnoringTheProgressKeepsTheGivenDeckAndTheScenesPlayerAndTower)
{
    Ravik::Progress::Tutorial::Clear(Ravik::TutorialStep::BattleTutorial);
    LevelPlayController* battle = Loaded(FirstQuest);
    ASSERT_NE(battle, nullptr);
    Frame(3);
    // Both are read before LevelPrepare, so the comparisons after it show that the call left them
    // as they were.
    const auto scenePlayer = battle->player.Get();
    const auto sceneTower = battle->tower.Get();
    ASSERT_NE(scenePlayer, nullptr);
    ASSERT_NE(sceneTower, nullptr);
    auto deck = std::make_shared<Data::SkillSet>();
    // The last argument makes the call ignore the progress. The replay test passes false for it.
    ASSERT_TRUE(battle->LevelPrepare("tutorial", Quest(FirstQuest)->level.Get(), deck, true));
    EXPECT_EQ(battle->skillSet.Get(), deck) << "the deck itself";
    // The flag tells a copy made by the controller from a deck handed in. Here the deck is used as
    // it is, so it stays false.
    EXPECT_FALSE(battle->skillSetInstantiated);
    EXPECT_EQ(battle->player.Get(), scenePlayer);
    EXPECT_EQ(battle->tower.Get(), sceneTower);
    EXPECT_EQ(BattleCore::PlayerController::Instance()->unit->Brain()->info(), scenePlayer);
    EXPECT_EQ(battle->TowerOf(*battle->levelController->lanes[0])->Unit()->Brain()->info(),
              sceneTower->towerMonster.Get());
}

TEST_F(LevelSetup, AReplayOfALevelWhoseNextThreeAreWonReadsItsDifficultysCurveAtMinusThree)
{
    const auto& quests = Configuration()->quests;
    Ravik::ProgressDifficulty difficulty{};
    int32_t index = -1;
    const auto* first = Quest(FirstQuest);
    // Fills in the difficulty and the quest's index within it, which the lookups below count on
    // from.
    ASSERT_TRUE(quests.TryGetProgressDifficultyForQuest(*first->level.Get(), difficulty, index));
    int32_t chapter = -1, level = -1;
    // With the quest at index 0 this marks the levels at 1, 2 and 3 as won.
    for (int32_t next = index + 1; next <= index + 3; ++next)
    {
        const auto* later = quests.GetDifficultyQuestAtIndex(difficulty, next, chapter, level);
        ASSERT_NE(later, nullptr);
        Ravik::Progress::Quests::MarkLevelCompleted(later->id);
    }
    // A further level exists and is not marked here, so the minus three comes from the levels won
    // and not from the end of the list.
    ASSERT_NE(quests.GetDifficultyQuestAtIndex(difficulty, index + 4, chapter, level), nullptr);
    Frame(3);
    ASSERT_NE(Enter(FirstQuest), nullptr);
    // The curve is read at the negated number of won levels after this one, and a value below zero
    // is raised to 0.
    const float expected = std::max(0.0f, Balance().dropForPreviousCompletedLevelD1.Evaluate(-3));
    EXPECT_FLOAT_EQ(Battle()->dropMinifyForPreviousCompletedLevel, expected);
    // Without a value below 1 the check above could not tell a replay from the default factor.
    EXPECT_LT(expected, 1) << "the sample's curve lowers a replay";
    Quit();

    // A level no questline holds keeps the factor 1.
    LevelPlayController* battle = Loaded(FirstQuest);
    Frame(3);
    log.Clear();
    // A freshly made level belongs to no quest of the configuration, so looking up its place fails
    // and logs the error expected below.
    ASSERT_TRUE(battle->LevelPrepare("elsewhere", std::make_shared<Data::Level>(), nullptr, false));
    battle->LevelStart();
    EXPECT_FLOAT_EQ(battle->dropMinifyForPreviousCompletedLevel, 1);
    EXPECT_FALSE(log.Texts(Engine::LogLevel::Error).empty()) << "the configuration says it is not found";
}

TEST_F(LevelSetup, WrongStateCallsAreRefusedAndAPauseStopsClockSlowTimeLevelClockAndMusic)
{
    LevelPlayController* battle = Loaded(FirstQuest);
    ASSERT_NE(battle, nullptr);
    // The scene's slow time and music.
    Engine::Object* extras = Engine::CreateObject("Extras");
    runtime->MoveObjectToScene(extras, battle->GetObject()->GetScene());
    Switch* slowTime = extras->AddComponent<Switch>();
    // Switched off by hand first, so that finding it on after the start can only be the
    // controller's doing.
    slowTime->SetEnabled(false);
    battle->slowTimeController = slowTime;
    // The music as a scene holds it: off until the level starts.
    Engine::Object* musicTemplate = runtime->CreateTemplate("Music");
    auto* templateSource = musicTemplate->AddComponent<Engine::AudioSource>();
    auto* templateMusic = musicTemplate->AddComponent<Ravik::AmbientMusicController>();
    templateMusic->source = templateSource;
    templateMusic->SetClips({Ravik::AmbientMusicController::Direct(Engine::AudioClip::Create("battle", 60))});
    templateMusic->SetEnabled(false);
    Engine::Object* musicObject = runtime->Instantiate("Music");
    runtime->MoveObjectToScene(musicObject, battle->GetObject()->GetScene());
    auto* music = musicObject->GetComponent<Ravik::AmbientMusicController>();
    // Taken from the instantiated controller, since the template's own source is not the one the
    // scene plays.
    Engine::AudioSource* source = music->source.Get();
    battle->musicController = music;

    log.Clear();
    // Both calls must come before the frames that start the battle, as each has its own error text
    // for a battle not started yet.
    battle->LevelPause();
    battle->LevelUnpause();
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              (std::vector<std::string>{LevelPlayController::PauseNotStartedText,
                                        LevelPlayController::UnpauseNotStartedText}));
    ASSERT_TRUE(FrameUntil(Started));
    EXPECT_TRUE(slowTime->Enabled()) << "on from the setup";
    EXPECT_TRUE(music->Enabled()) << "on from the start";
    Frame(2);
    ASSERT_TRUE(source->IsPlaying());

    log.Clear();
    // The same kind of misuse in the running state: a second start, and a resume without a pause.
    battle->LevelStart();
    battle->LevelUnpause();
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              (std::vector<std::string>{LevelPlayController::AlreadyStartedText, LevelPlayController::NotPausedText}));

    int pauses = 0, resumes = 0;
    // The handlers check the state from inside the events, so everything has to be stopped before
    // OnPaused is raised and running again before OnUnpaused is raised.
    battle->OnPaused.Add([&] {
        ++pauses;
        EXPECT_TRUE(TimeManager::IsPaused());
        EXPECT_FALSE(slowTime->Enabled());
        EXPECT_FALSE(battle->Waves()->Enabled());
        EXPECT_FALSE(source->IsPlaying());
    });
    battle->OnUnpaused.Add([&] {
        ++resumes;
        EXPECT_FALSE(TimeManager::IsPaused());
        EXPECT_TRUE(slowTime->Enabled());
        EXPECT_TRUE(battle->Waves()->Enabled());
        EXPECT_TRUE(source->IsPlaying());
    });
    battle->LevelPause();
    log.Clear();
    // The second pause may only log. The count of one pause below shows that it did not raise the
    // event again.
    battle->LevelPause();
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error), std::vector<std::string>{LevelPlayController::AlreadyPausedText});
    const double clock = battle->Waves()->Time();
    const int64_t frames = battle->Waves()->Frames();
    // Frames go on running during the pause, so an unchanged level clock means it was stopped and
    // not merely left without steps.
    Frame(30);
    EXPECT_EQ(battle->Waves()->Time(), clock) << "the level clock stands";
    EXPECT_EQ(battle->Waves()->Frames(), frames);
    battle->LevelUnpause();
    Frame(30);
    EXPECT_GT(battle->Waves()->Time(), clock);
    // A count of exactly one also proves that the handlers ran at all, since otherwise their
    // checks would have passed unseen.
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(resumes, 1);
}

TEST_F(LevelSetup, ASceneRunningAloneSetsItselfUpStartsAfterItsDelayAndReloadsItselfToLeave)
{
    // With the play controller gone the scene has nobody to prepare it, and a frame passes before
    // its instance is checked to be null.
    Engine::Destroy(play->GetObject());
    Frame();
    ASSERT_EQ(Ravik::PlayController::self(), nullptr);
    Kelvo::AssetSystem::Assets::LoadSceneAsync("Maelon/Scenes/Battle", Engine::LoadSceneMode::Additive);
    // The wave controller holding a level is taken as the sign that the scene has set itself up.
    ASSERT_TRUE(FrameUntil([] { return Battle() && Battle()->Waves() && Battle()->Waves()->Level(); }));
    LevelPlayController* battle = Battle();
    const double delay = battle->startDelay;
    ASSERT_GT(delay, 0) << "the sample scene waits before it starts";
    EXPECT_FALSE(battle->started);
    EXPECT_NE(BattleCore::PlayerController::Instance()->unit, nullptr) << "set up from the scene's own values";
    EXPECT_EQ(battle->player.Get(), Configuration()->general.player.Get());
    const double setupAt = Engine::Time::TimeSinceStart();
    ASSERT_TRUE(FrameUntil(Started));
    // The start falls between the delay and a tenth of a second more: for a delay of 1, from 1 to
    // 1.1. The tiny addition absorbs rounding in the subtraction.
    EXPECT_GE(Engine::Time::TimeSinceStart() - setupAt + 1e-9, delay);
    EXPECT_LT(Engine::Time::TimeSinceStart() - setupAt, delay + 0.1);
    EXPECT_FLOAT_EQ(battle->dropMinifyForPreviousCompletedLevel, 1) << "solo play";
    Frame(60);

    const std::string saved = Engine::StoredSettings::GetString(Ravik::Progress::KeyPlayerProgress);
    // A handle turns null once its object is destroyed, which the raw pointer cannot show.
    Engine::Handle<LevelPlayController> first(battle);
    Ravik::PlayController::ReloadSoloPlay(*battle);
    // Read right after the call and before any frame, while the old controller still exists.
    EXPECT_FALSE(battle->started) << "cleared";
    EXPECT_TRUE(BattleCore::BattleUnit::units.empty()) << "every unit back in its pool";
    // Waiting for a controller alone could be met by the old scene, so the old one must be gone as
    // well.
    ASSERT_TRUE(FrameUntil([&] { return !first && Battle(); }));
    // Exactly one show and one hide: the reload covers the change of scenes once and lifts the
    // cover again.
    EXPECT_EQ(shell->Names(), (std::vector<std::string>{"LoaderShow", "LoaderHide"}));
    ASSERT_TRUE(FrameUntil(Started)) << "the reloaded scene starts again";
    EXPECT_EQ(Engine::StoredSettings::GetString(Ravik::Progress::KeyPlayerProgress), saved)
        << "nothing is handed to the progress";
    EXPECT_TRUE(online->creates.empty() && online->updates.empty());
}

} // namespace

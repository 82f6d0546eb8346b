/*
 * Drives the audio manager through its static calls and checks the result on the mixer levels and
 * audio sources behind it. The manager is created on first use from a registered template, so a
 * template has to exist before the first call, and its first frame copies the stored music and
 * effects switches onto the mixer. The fixture builds such a template in code; the later tests
 * work without one, load the sample content, or feed in faulty data. Stored settings, the random
 * source and the content loader are reached statically, so tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <memory>

#include "foundation/audio/AudioManager.h"
#include "foundation/audio/AudioManagerLoader.h"
#include "foundation/audio/AudioProxyList.h"
#include "foundation/audio/AudioRandomPlay.h"
#include "foundation/audio/AudioTestSupport.h"
#include "foundation/content/EngineComponents.h"
#include "foundation/content/FoundationComponents.h"
#include "foundation/content/ObjectTreeData.h"
#include "foundation/services/FolderContentLoader.h"
#include "foundation/services/SettingsManager.h"
#include "platform/content/ContentSource.h"
#include "support/TestSupport.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/SettingsStore.h"

using namespace Ravik;
using Engine::StoredSettings;

namespace
{

class AudioManagerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Discarded before and after each test, so switches stored by one test cannot change the
        // levels another one finds.
        StoredSettings::Discard();
        // Registers the template without creating a manager yet. The returned mixer is the one the
        // created manager writes to, which is why tests can read levels from it directly.
        mixer = RavikTest::BuildAudioManagerTemplate(runtime);
    }
    void TearDown() override { StoredSettings::Discard(); }

    Engine::Runtime runtime;
    std::shared_ptr<Engine::AudioMixer> mixer;
};

TEST_F(AudioManagerTest, VolumesMapLinearlyOntoDecibels)
{
    struct Case
    {
        float volume;
        float decibels;
        float readBack;
    };
    // With the default range of -80 to 0 dB the level is -80 + volume * 80, so 0.25 gives -60.
    // Volumes are clamped to 0..1 first: 1.5 ends at 0 dB and reads back as 1, -1 ends at -80 dB
    // and reads back as 0.
    const Case cases[] = {{1.5f, 0.0f, 1.0f},   {-1.0f, -80.0f, 0.0f}, {0.5f, -40.0f, 0.5f},
                          {0.0f, -80.0f, 0.0f}, {1.0f, 0.0f, 1.0f},    {0.25f, -60.0f, 0.25f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.volume);
        AudioManager::SetVolumeMusic(c.volume);
        EXPECT_FLOAT_EQ(*mixer->GetFloat(AudioManager::MusicParameter), c.decibels);
        EXPECT_FLOAT_EQ(AudioManager::VolumeMusic(), c.readBack);
    }
    // Each volume reaches its own parameter.
    AudioManager::SetVolumeMaster(0.5f);
    // Three different values, giving -40, -80 and -20 dB, so a setter writing to the wrong
    // parameter shows up.
    AudioManager::SetVolumeSFX(0.0f);
    AudioManager::SetVolumeSFXBattle(0.75f);
    EXPECT_FLOAT_EQ(*mixer->GetFloat(AudioManager::MasterParameter), -40.0f);
    EXPECT_FLOAT_EQ(*mixer->GetFloat(AudioManager::SfxParameter), -80.0f);
    EXPECT_FLOAT_EQ(*mixer->GetFloat(AudioManager::SfxBattleParameter), -20.0f);
    EXPECT_FLOAT_EQ(AudioManager::VolumeSFXBattle(), 0.75f);

    // The template may narrow the range.
    AudioManager* manager = AudioManager::instance();
    manager->rowVolumeMin = -40.0f;
    manager->rowVolumeMax = -10.0f;
    // Now -40 + 0.5 * 30 = -25. Reading back uses the same range, (-25 + 40) / 30 = 0.5; the
    // default range would have given 0.6875.
    AudioManager::SetVolumeMusic(0.5f);
    EXPECT_FLOAT_EQ(*mixer->GetFloat(AudioManager::MusicParameter), -25.0f);
    EXPECT_FLOAT_EQ(AudioManager::VolumeMusic(), 0.5f);
}

TEST_F(AudioManagerTest, CreatedOnceFromTheTemplateAndKeptAcrossScenes)
{
    runtime.RegisterScene("Scenes/Other", [](Engine::Scene&) {});
    AudioManager* manager = AudioManager::instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetObject()->Name(), "AudioManager");
    EXPECT_EQ(AudioManager::instance(), manager);
    // The sources of the copy, not of the template.
    EXPECT_FALSE(manager->src_music->GetObject()->IsTemplate());
    EXPECT_EQ(manager->src_music->GetObject()->Parent(), manager->GetObject());

    runtime.LoadScene("Other");
    runtime.Step(0.02);
    EXPECT_EQ(AudioManager::instance(), manager);

    // A destroyed manager is made anew on the next use.
    Engine::Handle<AudioManager> old(manager);
    Engine::Destroy(manager->GetObject());
    runtime.Step(0.02);
    // A handle notices that its object is gone, which a raw pointer cannot. Comparing old and new
    // addresses would prove nothing, as memory may be reused.
    ASSERT_TRUE(old.IsNull());
    AudioManager* again = AudioManager::instance();
    ASSERT_NE(again, nullptr);
    // The lookup by name has to find the new object, so the destroyed one no longer answers to it.
    EXPECT_EQ(runtime.FindObject("AudioManager"), again->GetObject());
}

TEST_F(AudioManagerTest, FirstFrameAppliesThePlayerSwitches)
{
    StoredSettings::SetInt(SettingsManager::MusicKey, 0);
    StoredSettings::SetInt(SettingsManager::SfxKey, 1);
    // Both starting levels differ from the 0 and -80 a switch can write, so an overwritten level
    // can be told from an untouched one.
    mixer->SetFloat(AudioManager::SfxParameter, -30.0f);
    mixer->SetFloat(AudioManager::SfxBattleParameter, -12.0f);
    // Creates the manager but runs no frame, so the stored switches have not reached the mixer
    // yet.
    AudioManager::Load();
    EXPECT_FLOAT_EQ(*mixer->GetFloat(AudioManager::MusicParameter), 0.0f); // not before its first frame
    runtime.Step(0.02);
    EXPECT_FLOAT_EQ(*mixer->GetFloat(AudioManager::MusicParameter), -80.0f);
    EXPECT_FLOAT_EQ(*mixer->GetFloat(AudioManager::SfxParameter), 0.0f);
    // The battle level keeps what the mixer holds.
    EXPECT_FLOAT_EQ(*mixer->GetFloat(AudioManager::SfxBattleParameter), -12.0f);
}

TEST_F(AudioManagerTest, MusicRestartsAndEffectsOverlap)
{
    auto song = Engine::AudioClip::Create("song", 60);
    auto hit = Engine::AudioClip::Create("hit", 0.5);
    AudioManager::PlayMusic(song);
    runtime.Step(1.0);
    Engine::AudioSource* music = AudioManager::instance()->src_music.Get();
    EXPECT_DOUBLE_EQ(music->Time(), 1.0);
    AudioManager::PlayMusic(song); // from the beginning again
    EXPECT_DOUBLE_EQ(music->Time(), 0.0);
    EXPECT_TRUE(music->IsPlaying());

    AudioManager::PlaySFX(hit, 0.8f);
    runtime.Step(0.1);
    // Only 0.1 s of the 0.5 s clip has passed, so the first effect is still sounding and both must
    // be listed. The omitted scale counts as 1.
    AudioManager::PlaySFX(hit);
    Engine::AudioSource* sfx = AudioManager::instance()->src_sfx.Get();
    ASSERT_EQ(sfx->OneShots().size(), 2u);
    EXPECT_FLOAT_EQ(sfx->OneShots()[0].volumeScale, 0.8f);
    EXPECT_FLOAT_EQ(sfx->OneShots()[1].volumeScale, 1.0f);
    EXPECT_EQ(music->Clip(), song); // effects leave the music alone
}

TEST_F(AudioManagerTest, ProxyListCountsItsSilencing)
{
    auto tab = Engine::AudioClip::Create("tab", 1);
    auto list = std::make_shared<AudioProxyList>();
    // Two items share an id but differ in clip and volume, so the checks below can tell which one
    // was played.
    list->items = {{"tab_select", tab, 0.5f}, {"tab_select", Engine::AudioClip::Create("second", 1), 1.0f}};
    Engine::AudioSource* sfx = AudioManager::instance()->src_sfx.Get();

    struct Step
    {
        const char* action;
        // A running total over all rows, not the number started by that row.
        size_t shotsAfterPlay;
    };
    // Each row: change the counter, then play once; count the one-shots started.
    const Step steps[] = {{"", 1},       {"disable", 1}, {"disable", 1},
                          {"enable", 1}, {"enable", 2},  {"enable", 2}};
    for (const Step& s : steps)
    {
        std::string action = s.action;
        if (action == "disable") list->Disable();
        if (action == "enable") list->Enable();
        list->PlaySFX("tab_select");
        EXPECT_EQ(sfx->OneShots().size(), s.shotsAfterPlay)
            << "after " << action << ", state " << list->state;
    }
    EXPECT_EQ(list->state, 1); // an Enable without a Disable silences the list
    EXPECT_FALSE(list->Enabled());
    EXPECT_EQ(sfx->OneShots()[0].clip, tab); // the first item of the id
    EXPECT_FLOAT_EQ(sfx->OneShots()[0].volumeScale, 0.5f);

    Engine::LogCapture log;
    // Brings the counter from 1 back to 0, so silencing cannot be the reason why the missing id
    // plays nothing.
    list->Disable();
    list->PlaySFX("missing");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "AudioProxyList.FindItemByID(missing) NOT found!"));
    EXPECT_EQ(sfx->OneShots().size(), 2u);
}

TEST_F(AudioManagerTest, RandomPlayPicksWithTheEngineGenerator)
{
    Engine::Object* root = runtime.CreateTemplate("Chest");
    auto* source = root->AddComponent<Engine::AudioSource>();
    auto* random = root->AddComponent<AudioRandomPlay>();
    random->source = source;
    random->volumeScale = 0.3f;
    auto a = Engine::AudioClip::Create("a", 1), b = Engine::AudioClip::Create("b", 1),
         c = Engine::AudioClip::Create("c", 1);
    random->audioClips = {a, b, c};
    Engine::Object* chest = runtime.Instantiate("Chest");
    auto* player = chest->GetComponent<AudioRandomPlay>();
    // The reference set on the template must point to the copy's own source after instantiation,
    // or the shots would land on the template.
    ASSERT_EQ(player->source.Get(), chest->GetComponent<Engine::AudioSource>());

    // Words chosen to land on the last and the first index.
    Engine::Random::SetSource(
        std::make_shared<Engine::SequenceSource>(std::vector<uint32_t>{0xFFFFFFFFu, 0u}));
    // Each call uses up one word of the sequence: the highest picks index 2, clip c, and 0 picks
    // index 0, clip a.
    player->PlayOneShotRandom();
    player->PlayOneShotRandom();
    // Reset before the assertions, because a failing ASSERT leaves the test at once and the
    // scripted source would stay in place for later tests.
    Engine::Random::ResetSource();
    const auto& shots = chest->GetComponent<Engine::AudioSource>()->OneShots();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].clip, c);
    EXPECT_EQ(shots[1].clip, a);
    EXPECT_FLOAT_EQ(shots[0].volumeScale, 0.3f);

    Engine::LogCapture log;
    player->audioClips.clear();
    player->PlayOneShotRandom();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, AudioRandomPlay::NoClipsText));
}

// Uses no fixture, since its SetUp would register the very template that has to be absent here.
TEST(AudioManagerMissingTest, WithoutTemplateCallsDoNothing)
{
    Engine::Runtime runtime;
    Engine::LogCapture log;
    EXPECT_EQ(AudioManager::instance(), nullptr);
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error,
                     "AudioManager.instance template [Assets/Maelon/Audio/AudioManager.json] NOT found!"));
    AudioManager::SetVolumeMusic(1.0f);
    AudioManager::PlaySFX(Engine::AudioClip::Create("x", 1));
    // With no manager to ask, the volume reads as 0, even right after setting it to 1.
    EXPECT_EQ(AudioManager::VolumeMusic(), 0.0f);

    // A template without the component leaves nothing behind.
    Engine::Object* root = runtime.CreateTemplate("Assets/Maelon/Audio/AudioManager.json");
    runtime.CreateObject("Music", root);
    log.Clear();
    EXPECT_EQ(AudioManager::instance(), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "AudioManager.instance template "
                             "[Assets/Maelon/Audio/AudioManager.json] has NO AudioManager!"));
    // Lets a frame pass before looking for leftovers of the rejected copy.
    runtime.Step(0.02);
    EXPECT_EQ(runtime.FindObject("Assets/Maelon/Audio/AudioManager.json"), nullptr);

    // A loader in a scene creates the manager once the template is there.
    Engine::Object* loaderObject = runtime.CreateObject("Loader");
    RavikTest::BuildAudioManagerTemplate(runtime);
    // Adding the component is enough: the manager exists without any frame being run.
    loaderObject->AddComponent<AudioManagerLoader>();
    EXPECT_NE(runtime.FindObject("AudioManager"), nullptr);
}

// The manager the game gets is the sample content's template, loaded through
// the content loader: its mixer, groups and routed sources come from the data,
// and the player's switches reach the mixer.
TEST(AudioManagerContentTest, TheSampleTemplateGivesAWorkingManager)
{
    StoredSettings::Discard();
    // The component types must be known before the template is loaded, as its data names them by
    // type.
    Kelvo::Content::RegisterEngineComponents();
    Kelvo::Content::RegisterFoundationComponents();
    Kelvo::ContentLoader::Install(std::make_shared<Kelvo::FolderContentLoader>(
        std::make_shared<Engine::FolderContentSource>(RavikTest::SourceDir() / "content")));
    // Only the effects switch is stored. The music level of 0 dB expected after the first frame
    // therefore also shows that music counts as on when nothing is stored.
    StoredSettings::SetInt(SettingsManager::SfxKey, 0);
    {
        // The inner block destroys the runtime before the content loader is removed below.
        Engine::Runtime runtime;
        runtime.Start();
        Engine::LogCapture log;
        AudioManager::Load();
        AudioManager* manager = AudioManager::instance();
        ASSERT_NE(manager, nullptr);
        // The message is evaluated only when the check fails, so Texts()[0] is not reached with an
        // empty log.
        EXPECT_TRUE(log.Entries().empty()) << log.Texts()[0];
        ASSERT_TRUE(manager->src_music && manager->src_sfx);
        EXPECT_EQ(manager->src_music->GetObject()->Parent(), manager->GetObject());
        EXPECT_EQ(manager->src_music->OutputGroup(), manager->amg_music);
        EXPECT_EQ(manager->src_sfx->OutputGroup(), manager->amg_sfx);
        EXPECT_TRUE(manager->src_music->Loop());
        auto mixer = manager->amg_music->Mixer();
        ASSERT_TRUE(mixer);
        for (auto* group : {&manager->amg_master, &manager->amg_sfx, &manager->amg_sfx_battle})
            EXPECT_EQ((*group)->Mixer(), mixer);

        runtime.Step(0.02); // its first frame applies the stored switches
        EXPECT_EQ(mixer->GetFloat(AudioManager::MusicParameter), 0.0f);
        EXPECT_EQ(mixer->GetFloat(AudioManager::SfxParameter), -80.0f);
        // Unlike the stored values, these setters change the mixer at once, with no frame in
        // between.
        SettingsManager::SetMusicOn(false);
        SettingsManager::SetSFXOn(true);
        EXPECT_EQ(mixer->GetFloat(AudioManager::MusicParameter), -80.0f);
        EXPECT_EQ(mixer->GetFloat(AudioManager::SfxParameter), 0.0f);
        AudioManager::PlaySFX(Engine::AudioClip::Create("click", 1));
        EXPECT_EQ(manager->src_sfx->OneShots().size(), 1u);
    }
    Kelvo::ContentLoader::Install(nullptr);
    StoredSettings::Discard();
}

// A source path naming no audio source is a warning naming the file, the
// object and the field; the rest of the manager loads.
TEST(AudioManagerContentTest, ABadSourcePathIsReported)
{
    Kelvo::Content::RegisterEngineComponents();
    Kelvo::Content::RegisterFoundationComponents();
    Engine::Runtime runtime;
    Engine::LogCapture log;
    const char* text = R"({"components":[{"type":"AudioManager","fields":{
        "mixer":{"name":"M","exposed":{"volumeMusic":0}},"amg_music":"Music","src_music":"Nowhere","volume":1}}],
        "children":[{"name":"Music","components":[{"type":"AudioSource"}]}]})";
    Engine::Object* t = Kelvo::Content::ObjectTreeData::RegisterTemplate(runtime, "am", text, "am.json");
    ASSERT_NE(t, nullptr);
    // The unknown field is reported first although it stands last in the data, and this comparison
    // pins that order as well as the wording.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Warning),
              (std::vector<std::string>{
                  "am.json: object [am] component [AudioManager] field [volume]: unknown field, left out",
                  "am.json: object [am] component [AudioManager] field [src_music]: no AudioSource on the object "
                  "[Nowhere], left out"}));
    auto* manager = t->GetComponent<AudioManager>();
    ASSERT_NE(manager, nullptr);
    // The unresolved reference stays empty, while the valid one beside it is still set.
    EXPECT_FALSE(manager->src_music);
    EXPECT_TRUE(manager->amg_music);
}

} // namespace

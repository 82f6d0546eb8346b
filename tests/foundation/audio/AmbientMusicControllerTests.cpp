#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/audio/AmbientMusicController.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/engine/Runtime.h"

using namespace Ravik;
using Engine::AudioClip;
using Engine::AudioSource;
using Engine::Curve;

namespace
{

class AmbientMusicTest : public ::testing::Test
{
  protected:
    void TearDown() override { Engine::Random::ResetSource(); }

    // A controller template: main and alternative sources at an authored volume of
    // 0.8, fade-in 0 -> 1 and fade-out 1 -> 0 over `fade` seconds (none for 0).
    AmbientMusicController* Make(const std::string& name, std::shared_ptr<AudioClip> clip, float fade = 1.0f,
                                 float pauseScale = 0.5f, bool active = true)
    {
        Engine::Object* root = runtime.CreateTemplate(name);
        auto* main = runtime.CreateObject("Main", root)->AddComponent<AudioSource>();
        auto* alt = runtime.CreateObject("Alt", root)->AddComponent<AudioSource>();
        main->SetVolume(0.8f);
        alt->SetVolume(0.8f);
        auto* controller = root->AddComponent<AmbientMusicController>();
        controller->source = main;
        controller->sourceAlternative = alt;
        controller->clips = {AmbientMusicController::Direct(std::move(clip))};
        if (fade > 0)
        {
            controller->curveStart = Curve::Linear(0, 0, fade, 1);
            controller->curveStop = Curve::Linear(0, 1, fade, 0);
        }
        controller->pauseVolumeScale = pauseScale;
        root->SetActive(active);
        return runtime.Instantiate(name)->GetComponent<AmbientMusicController>();
    }
    static AudioSource* Main(AmbientMusicController* c) { return c->source.Get(); }
    static AudioSource* Alt(AmbientMusicController* c) { return c->sourceAlternative.Get(); }
    void Frames(int count, double seconds)
    {
        for (int i = 0; i < count; ++i)
            runtime.Step(seconds);
    }

    Engine::Runtime runtime;
    std::shared_ptr<AudioClip> songA = AudioClip::Create("A", 600);
    std::shared_ptr<AudioClip> songB = AudioClip::Create("B", 600);
};

TEST_F(AmbientMusicTest, StackFadesOutTheOldAndRestartsItWhenTheTopGoes)
{
    AmbientMusicController* a = Make("World", songA);
    EXPECT_TRUE(a->IsActive());
    EXPECT_FLOAT_EQ(a->InitialVolume(), 0.8f);
    EXPECT_FALSE(Main(a)->IsPlaying()); // the fade-in starts at volume 0: silent, not playing
    runtime.Step(0.25);
    EXPECT_TRUE(Main(a)->IsPlaying());
    EXPECT_FLOAT_EQ(Main(a)->Volume(), 0.2f);
    Frames(3, 0.25);
    EXPECT_FLOAT_EQ(Main(a)->Volume(), 0.8f);

    // Started between frames, the fades take their first step with the last frame's time.
    AmbientMusicController* b = Make("Level", songB);
    ASSERT_EQ(AmbientMusicController::list().size(), 2u);
    EXPECT_FALSE(a->IsActive());
    EXPECT_TRUE(b->IsActive());
    EXPECT_FLOAT_EQ(Main(a)->Volume(), 0.6f);
    EXPECT_FLOAT_EQ(Main(b)->Volume(), 0.2f);
    EXPECT_TRUE(Main(b)->IsPlaying());
    // The time scale does not slow starting and stopping.
    runtime.Clock().timeScale = 0;
    runtime.Step(0.5);
    EXPECT_FLOAT_EQ(Main(a)->Volume(), 0.2f);
    EXPECT_FLOAT_EQ(Main(b)->Volume(), 0.6f);
    runtime.Step(0.5);
    EXPECT_FLOAT_EQ(Main(a)->Volume(), 0.0f);
    EXPECT_TRUE(Main(a)->IsPlaying()); // stops one frame after the last value
    EXPECT_FLOAT_EQ(Main(b)->Volume(), 0.8f);
    runtime.Step(0.5);
    EXPECT_FALSE(Main(a)->IsPlaying());

    Engine::LogCapture log;
    int playsBefore = Main(a)->PlayCount();
    b->GetObject()->SetActive(false);
    EXPECT_FALSE(Main(b)->IsPlaying()); // at once, no fade
    ASSERT_EQ(AmbientMusicController::list().size(), 1u);
    EXPECT_TRUE(a->IsActive());
    EXPECT_TRUE(Main(a)->IsPlaying());
    EXPECT_EQ(Main(a)->PlayCount(), playsBefore + 1); // a new start from the beginning
    EXPECT_DOUBLE_EQ(Main(a)->Time(), 0.0);
    EXPECT_FLOAT_EQ(Main(a)->Volume(), 0.4f);
    runtime.Step(0.5);
    EXPECT_FLOAT_EQ(Main(a)->Volume(), 0.8f);
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());

    // Activating B again gives it its music back (it is not left marked as playing).
    b->GetObject()->SetActive(true);
    EXPECT_TRUE(b->IsActive());
    runtime.Step(0.5);
    EXPECT_TRUE(Main(b)->IsPlaying());
    EXPECT_FALSE(a->IsActive());
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
}

TEST_F(AmbientMusicTest, WithoutCurvesStartAndStopAtOnce)
{
    AmbientMusicController* a = Make("World", songA, 0);
    EXPECT_TRUE(Main(a)->IsPlaying());
    EXPECT_FLOAT_EQ(Main(a)->Volume(), 0.8f);
    a->Stop();
    EXPECT_FALSE(Main(a)->IsPlaying());

    // A fade-in of one key at time 0 sets the volume and starts at once.
    a->curveStart = Curve({{0.0f, 0.5f, 0, 0}});
    a->PlayRandom();
    EXPECT_TRUE(Main(a)->IsPlaying());
    EXPECT_FLOAT_EQ(Main(a)->Volume(), 0.4f);

    // PlayLast on a stack whose top already plays: the top refuses.
    Engine::LogCapture log;
    AmbientMusicController::PlayLast();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, AmbientMusicController::AlreadyActiveText));
    EXPECT_TRUE(Main(a)->IsPlaying());
}

TEST_F(AmbientMusicTest, WrongStateCallsLogAndChangeNothing)
{
    AmbientMusicController* a = Make("World", songA, 0, 0.5f, false);
    Engine::LogCapture log;
    a->Stop();
    a->Pause();
    a->Unpause();
    a->SwapMusic(songB, Curve::Linear(0, 1, 2, 0), Curve::Linear(0, 0, 2, 1));
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              (std::vector<std::string>{"AmbientMusicController.Stop() NOT active!",
                                        "AmbientMusicController.Pause() NOT active!",
                                        "AmbientMusicController.Unpause() NOT active!",
                                        "AmbientMusicController.SwapMusic(B) NOT active!"}));
    EXPECT_FALSE(Main(a)->IsPlaying());
    EXPECT_FALSE(Alt(a)->IsPlaying());

    // An empty clip list is refused instead of indexing nothing.
    log.Clear();
    a->clips.clear();
    a->GetObject()->SetActive(true);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, AmbientMusicController::NoClipsText));
    EXPECT_FALSE(a->IsActive());
}

TEST_F(AmbientMusicTest, PauseTweensOnUnscaledTimeFromTheReachedVolume)
{
    AmbientMusicController* a = Make("Level", songA, 0, 0.5f);
    runtime.Clock().timeScale = 0; // the game is paused
    a->Pause();
    runtime.Step(0.1); // 0.1 of the 0.25 s from 0.8 towards 0.4
    EXPECT_NEAR(Main(a)->Volume(), 0.64f, 1e-5);
    a->Unpause();        // before the first tween is over
    runtime.Step(0.125); // halfway from the reached 0.64 back to 0.8
    EXPECT_NEAR(Main(a)->Volume(), 0.72f, 1e-5);
    EXPECT_TRUE(a->PauseTween().IsRunning());
    runtime.Step(0.125);
    EXPECT_FLOAT_EQ(Main(a)->Volume(), 0.8f);
    EXPECT_FALSE(a->PauseTween().IsRunning());
    EXPECT_TRUE(Main(a)->IsPlaying());
}

TEST_F(AmbientMusicTest, PauseWithoutScaleHoldsThePlayback)
{
    AmbientMusicController* a = Make("Level", songA, 0, 0.0f);
    runtime.Step(2.0);
    a->Pause();
    EXPECT_TRUE(Main(a)->IsPaused());
    runtime.Step(3.0);
    a->Unpause();
    EXPECT_TRUE(Main(a)->IsPlaying());
    EXPECT_DOUBLE_EQ(Main(a)->Time(), 2.0);
    EXPECT_EQ(Main(a)->PlayCount(), 1);

    // Paused during its fade-in, the music is held, not started over.
    AmbientMusicController* b = Make("Chest", songB, 1.0f, 0.0f);
    runtime.Step(0.25);
    ASSERT_TRUE(Main(b)->IsPlaying());
    b->Pause();
    runtime.Step(0.25);
    EXPECT_TRUE(Main(b)->IsPaused());
    EXPECT_EQ(Main(b)->PlayCount(), 1);
}

TEST_F(AmbientMusicTest, SwapCrossFadesOnScaledTime)
{
    AmbientMusicController* a = Make("Level", songA, 0);
    a->SwapMusic(songA, Curve::Linear(0, 1, 2, 0), Curve::Linear(0, 0, 2, 1));
    EXPECT_EQ(a->SourceActive(), Main(a)); // the same clip: nothing
    EXPECT_FALSE(Alt(a)->IsPlaying());

    runtime.Clock().timeScale = 0; // a halted game halts the cross-fade
    runtime.Step(0.5);
    a->SwapMusic(songB, Curve::Linear(0, 1, 2, 0), Curve::Linear(0, 0, 2, 1));
    EXPECT_EQ(a->SourceActive(), Alt(a));
    EXPECT_EQ(Alt(a)->Clip(), songB);
    EXPECT_TRUE(Alt(a)->IsPlaying());
    Frames(4, 0.5);
    EXPECT_FLOAT_EQ(Main(a)->Volume(), 0.8f);
    EXPECT_FLOAT_EQ(Alt(a)->Volume(), 0.0f);
    EXPECT_TRUE(Main(a)->IsPlaying());
    runtime.Clock().timeScale = 0.5; // slowed time slows it
    Frames(2, 1.0);
    EXPECT_FLOAT_EQ(Main(a)->Volume(), 0.4f);
    EXPECT_FLOAT_EQ(Alt(a)->Volume(), 0.4f);
    EXPECT_TRUE(Main(a)->IsPlaying());
    runtime.Clock().timeScale = 1;
    runtime.Step(0.5);
    EXPECT_TRUE(Main(a)->IsPlaying());
    runtime.Step(0.5); // 2 s of game time: the end values
    EXPECT_FLOAT_EQ(Main(a)->Volume(), 0.0f);
    EXPECT_FLOAT_EQ(Alt(a)->Volume(), 0.8f);
    runtime.Step(0.5); // and the old source stops
    EXPECT_FALSE(Main(a)->IsPlaying());
    EXPECT_TRUE(Alt(a)->IsPlaying());

    // A swap back uses the main source again, and Stop acts on the active one.
    a->SwapMusic(songA, Curve::Linear(0, 1, 1, 0), Curve::Linear(0, 0, 1, 1));
    EXPECT_EQ(a->SourceActive(), Main(a));
    Frames(2, 1.0);
    EXPECT_FALSE(Alt(a)->IsPlaying());
    a->Stop(); // without a fade-out the active source stops at once
    EXPECT_FALSE(Main(a)->IsPlaying());
}

TEST_F(AmbientMusicTest, StopDuringFadeInFadesOutFromThere)
{
    AmbientMusicController* a = Make("World", songA, 1.0f);
    a->curveStop = Curve::Linear(0, 0.5f, 1, 0);
    runtime.Step(0.25);
    runtime.Step(0.25);
    EXPECT_FLOAT_EQ(Main(a)->Volume(), 0.4f);
    a->Stop(); // the fade-in no longer writes; the fade-out takes over
    EXPECT_FLOAT_EQ(Main(a)->Volume(), 0.3f);
    runtime.Step(0.5);
    EXPECT_FLOAT_EQ(Main(a)->Volume(), 0.1f);
    EXPECT_TRUE(Main(a)->IsPlaying());
    Frames(2, 0.5);
    EXPECT_FALSE(Main(a)->IsPlaying());
    EXPECT_FALSE(a->IsActive());
}

} // namespace

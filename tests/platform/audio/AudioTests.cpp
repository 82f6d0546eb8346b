/*
 * Checks the mixer's parameters and the audio source's playback state without listening to any
 * sound. Time moves only when a test steps the runtime, so positions and endings follow exactly
 * from the step lengths. A source has one main clip, which can pause and loop, and a separate list
 * of one-shots that each keep their own position and volume.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/Log.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Runtime.h"

using namespace Engine;

TEST(AudioMixerTest, ExposedParametersOnly)
{
    auto mixer = AudioMixer::Create("Main", {{"volumeMaster", 0.0f}, {"volumeMusic", -10.0f}});
    auto music = AudioMixer::CreateGroup(mixer, "Music");
    EXPECT_EQ(music->Mixer(), mixer);
    EXPECT_EQ(mixer->GetFloat("volumeMusic"), -10.0f);
    EXPECT_TRUE(music->Mixer()->SetFloat("volumeMusic", -80.0f));
    EXPECT_EQ(mixer->GetFloat("volumeMusic"), -80.0f);
    EXPECT_FALSE(mixer->SetFloat("volumeSFX", -3.0f));
    EXPECT_FALSE(mixer->GetFloat("volumeSFX").has_value());
    // The name is exposed, so it is the value that is refused here: a NaN never reaches the mixer.
    EXPECT_FALSE(mixer->SetFloat("volumeMaster", std::numeric_limits<float>::quiet_NaN()));
    // Only the accepted set counts; the unknown name and the NaN do not.
    EXPECT_EQ(mixer->SetCount(), 1);
    EXPECT_TRUE(mixer->ClearFloat("volumeMusic"));
    // Clearing brings back the value given at creation, not zero.
    EXPECT_EQ(mixer->GetFloat("volumeMusic"), -10.0f);
}

TEST(AudioSourceTest, PlaybackFollowsRealTime)
{
    Runtime runtime;
    auto* source = CreateObject("music")->AddComponent<AudioSource>();
    auto song = AudioClip::Create("song", 2.0);
    source->Play();
    EXPECT_FALSE(source->IsPlaying()); // no clip yet
    source->SetClip(song);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    runtime.Clock().timeScale = 0; // sound ignores the time scale
    runtime.Step(0.5);
    EXPECT_DOUBLE_EQ(source->Time(), 0.5);

    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->IsPaused());
    runtime.Step(0.5);
    source->UnPause();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_DOUBLE_EQ(source->Time(), 0.5); // resumed where it was held

    // Held at 0.5 s, the clip needs exactly 1.5 s more to reach its 2.0 s length, so arriving at
    // the end already counts as ended.
    runtime.Step(1.5); // a clip that does not loop ends by itself
    EXPECT_FALSE(source->IsPlaying());

    source->SetLoop(true);
    source->Play();
    runtime.Step(2.5);
    EXPECT_TRUE(source->IsPlaying());
    // Play started again from the beginning, and 2.5 s in a looping 2.0 s clip leaves 0.5 s of the
    // second round.
    EXPECT_DOUBLE_EQ(source->Time(), 0.5);
    // The call without a clip and the UnPause are not counted.
    EXPECT_EQ(source->PlayCount(), 2);

    source->SetClip(AudioClip::Create("other", 3.0)); // another clip stops the old one
    EXPECT_FALSE(source->IsPlaying());

    source->SetVolume(1.5f);
    // Volume is clamped to the range 0 to 1 instead of being refused.
    EXPECT_EQ(source->Volume(), 1.0f);
    source->SetVolume(-1.0f);
    EXPECT_EQ(source->Volume(), 0.0f);
}

TEST(AudioSourceTest, OneShotsOverlapAndStopWithTheSource)
{
    Runtime runtime;
    Object* object = CreateObject("sfx");
    auto* source = object->AddComponent<AudioSource>();
    auto click = AudioClip::Create("click", 1.0);
    source->PlayOneShot(click, 0.5f);
    runtime.Step(0.25);
    source->PlayOneShot(click, 1.0f);
    ASSERT_EQ(source->OneShots().size(), 2u); // the second does not cut the first off
    EXPECT_EQ(source->OneShots()[0].volumeScale, 0.5f);
    // The first is now at 0.25 + 0.8 = 1.05 s, past its 1.0 s length, while the second has played
    // 0.8 s.
    runtime.Step(0.8);
    ASSERT_EQ(source->OneShots().size(), 1u); // the first ended, the second plays on
    EXPECT_DOUBLE_EQ(source->OneShots()[0].position, 0.8);

    LogCapture log;
    source->PlayOneShot(nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
    // A null clip costs one warning and adds no entry, and the one-shot already playing is left
    // alone.
    EXPECT_EQ(source->OneShots().size(), 1u);

    source->SetClip(click);
    source->Play();
    object->SetActive(false); // a deactivated source falls silent
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->OneShots().empty());
}

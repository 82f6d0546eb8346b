/*
 * Follows a parent and a child particle system through playing, emitting and stopping while time
 * is stepped by hand. Emitting ends first, and a system goes on playing for its start lifetime,
 * here 0.5 s, before it counts as stopped. Calls on the parent reach the child unless they are
 * told to leave children out. The fixture silences both systems first, so a test begins from rest.
 */
#include <gtest/gtest.h>

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/render/ParticleSystem.h"

using namespace Engine;

namespace
{

// The systems loop unless a test says otherwise. The pointers are to components created through
// `runtime`, so they are good only as long as the fixture lives.
struct Systems
{
    Runtime runtime;
    ParticleSystem* parent = nullptr;
    ParticleSystem* child = nullptr;

    Systems()
    {
        Object* root = runtime.CreateObject("Burst");
        parent = root->AddComponent<ParticleSystem>();
        Object* sparks = runtime.CreateObject("Sparks");
        sparks->SetParent(root);
        child = sparks->AddComponent<ParticleSystem>();
        for (ParticleSystem* s : {parent, child})
        {
            s->SetPlayOnAwake(false);
            s->SetStartLifetime(0.5);
            s->SetDuration(1.0);
            s->Clear(false); // it started on awake when added
        }
    }
    void Advance(double seconds) { runtime.Step(seconds); }
};

} // namespace

TEST(ParticleSystemState, StopEmittingKeepsPlayingForTheStartLifetimeAndClearEndsBoth)
{
    Systems s;
    EXPECT_FALSE(s.parent->IsPlaying());
    s.parent->Play();
    EXPECT_TRUE(s.parent->IsEmitting());
    EXPECT_TRUE(s.child->IsPlaying());
    s.Advance(3.0); // looping: still emitting past its duration
    EXPECT_TRUE(s.parent->IsEmitting());

    // Reaches the child too. The tail of 0.5 s starts here: both still play after 0.4 s and are
    // done at 0.6 s.
    s.parent->Stop(true);
    EXPECT_FALSE(s.parent->IsEmitting());
    EXPECT_FALSE(s.child->IsEmitting());
    EXPECT_TRUE(s.parent->IsPlaying());
    s.Advance(0.4);
    EXPECT_TRUE(s.child->IsPlaying());
    s.Advance(0.2);
    EXPECT_FALSE(s.child->IsPlaying());
    EXPECT_TRUE(s.child->IsStopped());

    s.parent->Play(false); // without children
    EXPECT_TRUE(s.parent->IsPlaying());
    EXPECT_FALSE(s.child->IsPlaying());
    // Unlike a stop, clearing leaves no tail: playing ends together with emitting, without a step
    // in between.
    s.parent->Clear(false);
    EXPECT_FALSE(s.parent->IsPlaying());
    EXPECT_FALSE(s.parent->IsEmitting());
}

TEST(ParticleSystemState, NonLoopingStopsEmittingAtItsEndAndScaledTimeCanBeIgnored)
{
    Systems s;
    s.parent->SetLooping(false);
    s.child->SetLooping(false);
    s.child->SetUseUnscaledTime(true);
    s.parent->Play();
    // The scale is global, so it is set back at the end of the test, or later tests would run at
    // half speed.
    Time::SetTimeScale(0.5);
    s.Advance(1.2); // 0.6 s of battle time, 1.2 s unscaled
    EXPECT_TRUE(s.parent->IsEmitting());
    EXPECT_FALSE(s.child->IsEmitting());
    // The child stopped emitting at 1.0 s and its tail lasts until 1.5 s, so at 1.2 s it is in
    // between.
    EXPECT_TRUE(s.child->IsPlaying());
    s.Advance(1.0); // 1.1 s battle time: past the duration, inside the tail
    EXPECT_FALSE(s.parent->IsEmitting());
    EXPECT_TRUE(s.parent->IsPlaying());
    EXPECT_FALSE(s.child->IsPlaying());
    s.Advance(1.0);
    // The parent has now had 1.6 s of scaled time, past the 1.0 s duration plus the 0.5 s tail.
    EXPECT_FALSE(s.parent->IsPlaying());
    Time::SetTimeScale(1.0);
}

TEST(ParticleSystemState, ModulesAndPlayOnAwake)
{
    Systems s;
    s.parent->SetEmissionRate(25);
    s.parent->SetShapePosition(Vector3(0, 1, 0));
    s.parent->SetShapeScale(Vector3(2, 2, 2));
    s.parent->SetLocalScale(Vector3(3, 3, 3));
    EXPECT_EQ(s.parent->EmissionRate(), 25);
    EXPECT_EQ(s.parent->ShapePosition(), Vector3(0, 1, 0));
    EXPECT_EQ(s.parent->ShapeScale(), Vector3(2, 2, 2));
    // The scale set through the system is the object's own local scale, not a separate value.
    EXPECT_EQ(s.parent->GetObject()->LocalScale(), Vector3(3, 3, 3));
    s.parent->SetDuration(-1); // refused
    EXPECT_EQ(s.parent->Duration(), 1.0);

    // A system that plays on awake starts when its object is shown.
    s.child->SetPlayOnAwake(true);
    // Hidden first because the start comes from the change to active. Hiding a playing system, as
    // below, ends it at once with no tail.
    s.child->GetObject()->SetActive(false);
    s.child->GetObject()->SetActive(true);
    EXPECT_TRUE(s.child->IsEmitting());
    s.child->GetObject()->SetActive(false);
    EXPECT_FALSE(s.child->IsPlaying());
}

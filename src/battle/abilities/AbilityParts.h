#pragma once
// What the ability classes do to the parts of their templates, each part
// named by its path below the projectile's object (a missing part is left
// alone): show or hide it (never the projectile itself), scale it evenly,
// play or stop the component on it, restart its animator.

#include <string>

#include "battle/abilities/targeting/TargetingUnits.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/math/Vector3.h"

namespace Ravik::Battle::Abilities::AbilityParts
{

// The battle frame's time: 0 while paused.
inline float FrameTime() { return static_cast<float>(Engine::Time::DeltaTime()); }

inline void Show(Engine::Object* root, const std::string& path, bool shown)
{
    if (path.empty()) return;
    if (Engine::Object* part = FindPart(root, path)) part->SetActive(shown);
}

inline void Scale(Engine::Object* root, const std::string& path, float scale)
{
    if (path.empty()) return;
    if (Engine::Object* part = FindPart(root, path)) part->SetLocalScale(Engine::Vector3(1, 1, 1) * scale);
}

template <typename T> void Play(Engine::Object* root, const std::string& path)
{
    if (auto* part = FindPartComponent<T>(root, path)) part->Play();
}

template <typename T> void Stop(Engine::Object* root, const std::string& path)
{
    if (auto* part = FindPartComponent<T>(root, path)) part->Stop();
}

// From its first state again, so a pooled projectile plays from the start.
inline void Restart(Engine::Animator* animation)
{
    if (animation) animation->SetController(animation->Controller());
}

} // namespace Ravik::Battle::Abilities::AbilityParts

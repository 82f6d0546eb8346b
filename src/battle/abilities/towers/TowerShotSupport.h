#pragma once
// What the tower shots share: the damage rule of one hit, the random clip of
// a list, the editor references they resolve by path on their template, and
// the texture swap of the quad look.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/render/Material.h"

namespace Engine
{
class AudioClip;
class AudioSource;
class Object;
class Renderer;
} // namespace Engine

namespace BattleCore
{
class BattleMonster;
class BattleSkill;
class LaneController;
} // namespace BattleCore

namespace Ravik::Battle::Abilities
{

namespace TowerShot
{
// Wall colliders of the battlefield carry this tag.
inline constexpr const char* WallTag = "LevelBounderies";

// Effect 0 of the skill carries its configured value x factor for exactly
// this one hit: SetSourceValue, Multiply, the skill's non-collision effects on
// the monster, then the injection reset. A skill without effects hits nothing.
void Hit(BattleCore::BattleSkill& skill, BattleCore::BattleMonster& monster, float factor);

// The lane the unit walks or stands on; none off the lanes.
BattleCore::LaneController* LaneOf(const BattleCore::BattleMonster* unit);

// The shot's sound source at that path (as At), with room for the one-shots
// a launch plays at once: a shot and the impacts of a volley.
Engine::AudioSource* Sound(Engine::Object& root, const std::string& path);
// Clips by name, made once per template instance.
std::vector<std::shared_ptr<Engine::AudioClip>> Clips(const std::vector<std::string>& names);
// One clip drawn uniformly from the engine's random; nothing for an empty
// list or without a source.
void PlayRandom(Engine::AudioSource* source, const std::vector<std::shared_ptr<Engine::AudioClip>>& clips,
                float volumeScale);

// The caster's spawn bone; its own node without a skin, none without a body.
Engine::Object* SpawnBone(const BattleCore::BattleMonster* caster);
// Nothing without an object.
void SetActive(Engine::Object* object, bool value);

// The object below root at that path; none for an empty path.
Engine::Object* Child(Engine::Object& root, const std::string& path);
// The component T on the object at that path (the root itself for an empty path).
template <class T> T* At(Engine::Object& root, const std::string& path);

// A named texture as shared content; none for an empty name.
Engine::TexturePtr Texture(const std::string& name);
// Sets one texture of the renderer's own override block (the shared
// materials are left alone).
void SetTexture(Engine::Renderer* renderer, Engine::MaterialPropertyBlock& block, int32_t propertyId,
                const Engine::TexturePtr& texture);
} // namespace TowerShot

} // namespace Ravik::Battle::Abilities

#include "platform/engine/Object.h"

namespace Ravik::Battle::Abilities::TowerShot
{
template <class T> T* At(Engine::Object& root, const std::string& path)
{
    Engine::Object* object = path.empty() ? &root : root.Find(path);
    return object ? object->GetComponent<T>() : nullptr;
}
} // namespace Ravik::Battle::Abilities::TowerShot

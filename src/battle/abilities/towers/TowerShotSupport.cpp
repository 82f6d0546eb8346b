/*
 * Helpers that tower shots and visuals share for damage, sound, node lookup and textures. They
 * keep no state of their own and mostly turn a missing object, path or list into a null result or
 * no action, so callers can chain them without checks. Hit is the exception to watch: it alters
 * the skill's own effect for a moment and has to restore it before returning.
 */
#include "battle/abilities/towers/TowerShotSupport.h"

#include "battle/model/BattleEffect.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/skin/BattleUnitSkin3D.h"
#include "battle/unit/BattleUnit.h"
#include "platform/Random.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Renderer.h"

namespace Ravik::Battle::Abilities::TowerShot
{

namespace
{
// Headless clips carry only a name; the length keeps a one-shot short.
constexpr double ClipSeconds = 0.5;
} // namespace

void Hit(BattleCore::BattleSkill& skill, BattleCore::BattleMonster& monster, float factor)
{
    if (skill.EffectsCount() == 0) return;
    // A reference into the skill, not a copy: without the reset at the end the factor would stay
    // for later uses. With a configured value of 80 and a factor of 1.5 this hit carries 120.
    // Further effects of the skill go on unscaled.
    BattleCore::BattleEffect& effect = skill.EffectByIndex(0);
    effect.Inject(Data::EffectFloatField::Value, Data::EffectFieldMode::SetSourceValue, 0);
    effect.Inject(Data::EffectFloatField::Value, Data::EffectFieldMode::Multiply, factor);
    skill.PutOn_NoneCollisionBasedEffects(&monster);
    effect.ResetInjectionField(Data::EffectFloatField::Value);
}

BattleCore::LaneController* LaneOf(const BattleCore::BattleMonster* unit)
{
    const BattleCore::BattleUnit* body = unit ? unit->Behaviour() : nullptr;
    return body ? body->GetLaneController() : nullptr;
}

Engine::AudioSource* Sound(Engine::Object& root, const std::string& path)
{
    constexpr size_t OneShotsAtOnce = 4;
    Engine::AudioSource* source = At<Engine::AudioSource>(root, path);
    // Four is the reserve for one source, made here once at lookup rather than at each play.
    if (source) source->ReserveOneShots(OneShotsAtOnce);
    return source;
}

std::vector<std::shared_ptr<Engine::AudioClip>> Clips(const std::vector<std::string>& names)
{
    // Order and duplicates are kept, so a name listed twice is drawn twice as often: from a, a, b
    // PlayRandom picks a in two of three cases.
    std::vector<std::shared_ptr<Engine::AudioClip>> clips;
    for (const std::string& name : names)
        clips.push_back(Engine::AudioClip::Create(name, ClipSeconds));
    return clips;
}

void PlayRandom(Engine::AudioSource* source, const std::vector<std::shared_ptr<Engine::AudioClip>>& clips,
                float volumeScale)
{
    if (clips.empty()) return;
    // Drawn before the source is tested, so a missing source still uses up one random number,
    // while an empty list uses none. The index is not checked again and relies on the upper bound
    // being excluded: three clips give 0, 1 or 2.
    const int32_t pick = Engine::Random::Range(0, static_cast<int32_t>(clips.size()));
    if (source) source->PlayOneShot(clips[static_cast<size_t>(pick)], volumeScale);
}

Engine::Object* SpawnBone(const BattleCore::BattleMonster* caster)
{
    Engine::Object* body = caster ? caster->transform() : nullptr;
    if (!body) return nullptr;
    if (auto* skin = body->GetComponentInChildren<BattleCore::BattleUnitSkin3D>())
        if (Engine::Object* bone = skin->Spown()) return bone;
    return body;
}

void SetActive(Engine::Object* object, bool value)
{
    if (object) object->SetActive(value);
}

Engine::Object* Child(Engine::Object& root, const std::string& path)
{
    // Unlike At, an empty path means no object here, not the root.
    return path.empty() ? nullptr : root.Find(path);
}

Engine::TexturePtr Texture(const std::string& name)
{
    if (name.empty()) return nullptr;
    // Each call makes a new object, so two calls with the same name give different pointers.
    return std::make_shared<const Engine::Texture>(Engine::Texture{name});
}

void SetTexture(Engine::Renderer* renderer, Engine::MaterialPropertyBlock& block, int32_t propertyId,
                const Engine::TexturePtr& texture)
{
    if (!renderer) return;
    // Reads the renderer's present overrides into the block first, so that writing it back changes
    // one texture and keeps the rest.
    renderer->GetPropertyBlock(block);
    block.SetTexture(propertyId, texture);
    renderer->SetPropertyBlock(block);
}

} // namespace Ravik::Battle::Abilities::TowerShot

#include "battle/abilities/attacks/BigFishSilence.h"

#include "battle/abilities/targeting/TargetingUnits.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/skin/BattleUnitSkin3D.h"
#include "platform/engine/Object.h"
#include "platform/physics/Collider.h"

namespace Ravik::Battle::Abilities
{

using BattleCore::BattleMonster;

void Orlun_MonsterBigFishSilence::LaunchInit()
{
    MonsterAttackProjectile::LaunchInit();
    const float radius = skill() ? skill()->radius() : 0.0f;
    if (auto* circle = FindPartComponent<Engine::SphereCollider>(GetObject(), sphereCollider)) circle->SetRadius(radius);
    if (Engine::Object* scaled = FindPart(GetObject(), scaler))
        scaled->SetLocalScale(Engine::Vector3::One() * (scaleAmplifier * radius * 2));
}

void Orlun_MonsterBigFishSilence::LaunchStart()
{
    MonsterAttackProjectile::LaunchStart();
    BattleMonster* caster = Caster();
    if (!caster) return;
    holder = caster;
    silencedListener = caster->OnSilenced.Add([this] { OnCasterSilenced(); });
    unSilencedListener = caster->OnUnSilenced.Add([this] { OnCasterUnSilenced(); });
    // A pooled circle may have been returned hidden.
    Show(!caster->IsSilenced());
}

void Orlun_MonsterBigFishSilence::OnCasterSilenced() { Show(false); }
void Orlun_MonsterBigFishSilence::OnCasterUnSilenced() { Show(true); }

void Orlun_MonsterBigFishSilence::Show(bool shown)
{
    // Found when first hidden: a fish cast as it spawns has no skin yet. The
    // skin's own bone only: a skin without one answers with itself.
    if (const BattleCore::BattleUnitSkin3D* skin = CasterSkin(); !shown && !spawnBone && skin)
        if (Engine::Object* bone = skin->Spown(); bone != skin->GetObject()) spawnBone = bone;
    if (!rootGO.empty())
        if (Engine::Object* root = FindPart(GetObject(), rootGO)) root->SetActive(shown);
    if (Engine::Object* bone = spawnBone.Get()) bone->SetActive(shown);
}

bool Orlun_MonsterBigFishSilence::Shown() const
{
    const Engine::Object* root = rootGO.empty() ? nullptr : FindPart(GetObject(), rootGO);
    return root && root->ActiveSelf();
}

void Orlun_MonsterBigFishSilence::ReleaseLaunch()
{
    if (BattleMonster* caster = holder.Get())
    {
        caster->OnSilenced.Remove(silencedListener);
        caster->OnUnSilenced.Remove(unSilencedListener);
    }
    silencedListener = unSilencedListener = 0;
    holder.Reset();
    // The skin goes back to its pool with its bone shown.
    Show(true);
    spawnBone.Reset();
}

} // namespace Ravik::Battle::Abilities

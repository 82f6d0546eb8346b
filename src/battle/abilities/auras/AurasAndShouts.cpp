/*
 * Runs area abilities that put a skill's effects on monsters entering a trigger and take them off
 * when they leave. LaunchInit and LaunchStart size the trigger from the skill's radius and connect
 * a collision relay, whose enter and exit callbacks do the work. The relay's own target list tells
 * BossZone who is still inside at the end, while VigorAura keeps a list of handles for that. A
 * life timer, a silence or an outside call may each ask for the end, so every LaunchEnd returns at
 * once if the object is no longer active, and otherwise undoes its setup before Finish.
 */
#include "battle/abilities/auras/AurasAndShouts.h"

#include <algorithm>

#include "battle/abilities/targeting/TargetingUnits.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleSkill.h"
#include "battle/projectiles/SkillCastProjectileCollisions.h"
#include "battle/skin/BattleUnitSkin3D.h"
#include "battle/unit/BattleUnit.h"
#include "foundation/content/RecordFields.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/math/Vector2.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Ravik::Battle::Abilities
{

using BattleCore::BattleMonster;
using Engine::Vector3;

namespace
{
// A copy: an exit callback may change the list it walks.
template <typename F> void ForEachInside(BattleCore::SkillCastProjectileCollisions* relay, F&& call)
{
    if (!relay) return;
    const std::vector<BattleMonster*> inside = relay->targets;
    for (BattleMonster* monster : inside)
        call(monster);
}
} // namespace

// --- BossZone ---

void BossZone::LaunchInit()
{
    MonsterAbility::LaunchInit();
    const float r = skill()->radius();
    if (auto* sphere = FindPartComponent<Engine::SphereCollider>(GetObject(), sphereCollider)) sphere->SetRadius(r);
    // The collider takes a radius but the picture's scale is a diameter: a radius of 3 gives a
    // scale of 6, which matches for a picture one unit wide.
    if (!circle.empty())
        if (Engine::Object* picture = FindPart(GetObject(), circle)) picture->SetLocalScale(Vector3(1, 1, 1) * (2 * r));
    if (auto* relay = Relay(collisions))
        relay->Init(
            this, [this](BattleMonster* m) { OnMonsterEnter(m); }, [this](BattleMonster* m) { OnMonsterExit(m); },
            nullptr, nullptr);
}

void BossZone::LaunchStart()
{
    MonsterAbility::LaunchStart();
    Invoke("LaunchEnd", RocketLifeSpan(), [this] { LaunchEnd(); });
}

void BossZone::OnMonsterEnter(BattleMonster* monster)
{
    // Enter and exit choose by the same test, so the kind of effect put on is the kind taken off.
    if (CollisionBased()) PutOnCollision(monster);
    else PutOnNoneCollision(monster);
}

void BossZone::OnMonsterExit(BattleMonster* monster)
{
    if (CollisionBased()) PutOffCollision(monster);
    else PutOffNoneCollision(monster);
}

void BossZone::LaunchEnd()
{
    if (!GetObject()->ActiveSelf()) return;
    // Replays the exit for monsters still inside. A zone that doesn't release at its end leaves
    // their effects on; those who walked out earlier lost them on exit.
    if (ReleasesAtEnd()) ForEachInside(Relay(collisions), [this](BattleMonster* m) { OnMonsterExit(m); });
    Finish();
}

// --- Orlun_MonsterDemonBossTalent ---

void Orlun_MonsterDemonBossTalent::OnCreate()
{
    MonsterAbility::OnCreate();
    ShowCircle(false);
}

void Orlun_MonsterDemonBossTalent::ShowCircle(bool shown)
{
    // Switches the canvas component and leaves its object active, so hiding the circle doesn't
    // deactivate anything placed on or below it.
    if (auto* c = FindPartComponent<Engine::Canvas>(GetObject(), canvas)) c->SetEnabled(shown);
}

bool Orlun_MonsterDemonBossTalent::CircleShown() const
{
    const auto* c = FindPartComponent<Engine::Canvas>(GetObject(), canvas);
    return c && c->Enabled();
}

void Orlun_MonsterDemonBossTalent::LaunchInit()
{
    MonsterAbility::LaunchInit();
    const float r = skill()->radius();
    if (auto* sphere = FindPartComponent<Engine::SphereCollider>(GetObject(), sphereCollider)) sphere->SetRadius(r);
    ShowCircle(true);
    if (auto* rect = FindPartComponent<Engine::RectTransform>(GetObject(), circle))
        rect->SetSize(Engine::Vector2(2 * r, 2 * r));
}

void Orlun_MonsterDemonBossTalent::LaunchStart()
{
    MonsterAbility::LaunchStart();
    if (auto* relay = Relay(collisions))
        relay->Init(
            this, [this](BattleMonster* m) { OnMonsterEnter(m); }, [this](BattleMonster* m) { OnMonsterExit(m); },
            nullptr, nullptr);
    BuffCaster();
    // The two callbacks change only whether the circle is seen. No life timer is started here, so
    // the ability runs until LaunchEnd is called from elsewhere.
    ListenSilence([this] { ShowCircle(false); }, [this] { ShowCircle(true); });
}

void Orlun_MonsterDemonBossTalent::OnMonsterEnter(BattleMonster* monster) { PutOnCollision(monster); }

void Orlun_MonsterDemonBossTalent::OnMonsterExit(BattleMonster* monster) { PutOffCollision(monster); }

void Orlun_MonsterDemonBossTalent::LaunchEnd()
{
    if (!GetObject()->ActiveSelf()) return;
    if (auto* relay = Relay(collisions)) relay->Dispose();
    // If the listener stayed, a silence ending after the launch could show the circle of an ended
    // ability again.
    UnlistenSilence();
    UnbuffCaster();
    ShowCircle(false);
    Finish();
}

// --- VigorAura ---

void VigorAura::LaunchInit()
{
    MonsterAbility::LaunchInit();
    // Emptied before the relay is connected, so monsters of an earlier launch are gone and an
    // enter reported during Init isn't lost.
    monsters.clear();
    if (auto* relay = Relay(pc))
        relay->Init(
            this, [this](BattleMonster* m) { OnMonsterEnter(m); }, [this](BattleMonster* m) { OnMonsterExit(m); },
            nullptr, nullptr);
}

void VigorAura::OnMonsterEnter(BattleMonster* monster)
{
    monsters.emplace_back(monster);
    PutOnCollision(monster);
}

void VigorAura::OnMonsterExit(BattleMonster* monster)
{
    std::erase_if(monsters, [monster](const auto& h) { return h.Get() == monster; });
    PutOffCollision(monster);
}

std::vector<BattleMonster*> VigorAura::Affected() const { return InPlay(monsters); }

void VigorAura::ReleaseAll()
{
    // Walks a separate list and empties the member first, so an exit arriving during the loop
    // can't disturb the walk, and a second call finds nothing to release.
    const std::vector<BattleMonster*> affected = Affected();
    monsters.clear();
    for (BattleMonster* monster : affected)
        PutOffCollision(monster);
}

// --- Orlun_MonsterShamanVigorAura ---

void Orlun_MonsterShamanVigorAura::LaunchStart()
{
    VigorAura::LaunchStart();
    auto* sphere = dynamic_cast<Engine::SphereCollider*>(coll3D());
    // The cast gives null both for a missing collider and for one of another shape; either way no
    // timer is set.
    if (!sphere)
    {
        Fail(ComponentName, "its object carries no sphere collider to size");
        return;
    }
    sphere->SetRadius(skill()->radius());
    Invoke("LaunchEnd", RocketLifeSpan(), [this] { LaunchEnd(); });
}

void Orlun_MonsterShamanVigorAura::LaunchEnd()
{
    if (!GetObject()->ActiveSelf()) return;
    ReleaseAll();
    Finish();
}

// --- Orlun_MonsterShamanVigorAuraOnLane ---

void Orlun_MonsterShamanVigorAuraOnLane::LaunchInit()
{
    VigorAura::LaunchInit();
    const BattleMonster* caster = Caster();
    const BattleCore::BattleUnit* unit = caster ? caster->Behaviour() : nullptr;
    casterLane = unit ? unit->GetLaneController() : nullptr;
    mover = FindPart(GetObject(), lane);
    volume = FindPartComponent<Engine::Collider>(GetObject(), box);
    BattleCore::LaneController* laneNow = casterLane.Get();
    Engine::Collider* trigger = volume.Get();
    if (!laneNow || !trigger) return;
    const Vector3 size = laneNow->Bounds().Size();
    Engine::Bounds local = trigger->LocalBounds();
    // Extents are half sizes. On a lane 4 wide and 20 long, a radius of 3 gives 2 across and
    // min(6, 20) / 2 = 3 along; a radius of 15 is cut to 10, the whole lane. The height stays as
    // authored.
    local.extents = Vector3(size.x / 2, local.extents.y, std::min(2 * skill()->radius(), size.z) / 2);
    trigger->SetLocalBounds(local);
}

void Orlun_MonsterShamanVigorAuraOnLane::SetDrums(bool on)
{
    const BattleMonster* caster = Caster();
    const BattleCore::BattleUnit* unit = caster ? caster->Behaviour() : nullptr;
    BattleCore::BattleUnitSkin3D* skin = unit ? unit->Skin() : nullptr;
    if (Engine::Animator* animation = skin ? skin->anim() : nullptr) animation->SetBool(animWithDrums, on);
}

void Orlun_MonsterShamanVigorAuraOnLane::LaunchStart()
{
    VigorAura::LaunchStart();
    // LaunchEnd sets this back to false, also when a silenced caster ends the launch a few steps
    // below.
    SetDrums(true);
    if (!casterLane)
    {
        Fail(ComponentName, NoLaneText);
        return;
    }
    // The listener is added further down, so a silence already on the caster has to be checked for
    // here.
    if (CasterSilenced())
    {
        LaunchEnd();
        return;
    }
    if (auto* drums = FindPartComponent<Engine::AudioSource>(GetObject(), sfxDrums); drums && !drums->IsPlaying())
        drums->Play();
    // A silence ends the launch for good, so nothing is passed for the moment it wears off.
    ListenSilence([this] { LaunchEnd(); }, nullptr);
    Invoke("LaunchEnd", RocketLifeSpan(), [this] { LaunchEnd(); });
}

void Orlun_MonsterShamanVigorAuraOnLane::OnLateFrame()
{
    VigorAura::OnLateFrame();
    const BattleCore::LaneController* laneNow = casterLane.Get();
    Engine::Object* moved = mover.Get();
    if (!InProgress() || !laneNow || !moved) return;
    const Engine::Bounds b = laneNow->Bounds();
    // Starts from the lane's centre and keeps the object's own height; with no caster body this is
    // where it stays.
    Vector3 position(b.center.x, moved->Position().y, b.center.z);
    const BattleMonster* caster = Caster();
    const Engine::Object* body = caster ? caster->transform() : nullptr;
    // A radius longer than the lane leaves the volume centred, as it covers the full length
    // anyway.
    if (body && !(skill() && skill()->radius() > b.Size().z))
    {
        const Engine::Collider* trigger = volume.Get();
        const float half = trigger ? trigger->LocalBounds().extents.z : 0.0f;
        // Follows the caster but keeps the volume within the lane: on a lane from 0 to 20 with a
        // half length of 3, a caster at 1 gives 3, at 10 gives 10 and at 19 gives 17. The inner
        // max keeps the upper limit from falling below the lower one, which std::clamp requires.
        position.z = std::clamp(body->Position().z, b.Min().z + half, std::max(b.Min().z + half, b.Max().z - half));
    }
    moved->SetPosition(position);
}

void Orlun_MonsterShamanVigorAuraOnLane::LaunchEnd()
{
    if (!GetObject()->ActiveSelf()) return;
    if (auto* drums = FindPartComponent<Engine::AudioSource>(GetObject(), sfxDrums); drums && drums->IsPlaying())
        drums->Stop();
    SetDrums(false);
    UnlistenSilence();
    ReleaseAll();
    // With the lane forgotten, OnLateFrame no longer moves the volume.
    casterLane.Reset();
    Finish();
}

void RegisterAurasAndShouts()
{
    using Kelvo::Content::RecordFields;
    RecordFields::RegisterComponent<Orlun_MonsterOgreBossShout>(Orlun_MonsterOgreBossShout::ComponentName);
    RecordFields::RegisterComponent<Orlun_MonsterZombieBossSpeed>(Orlun_MonsterZombieBossSpeed::ComponentName);
    RecordFields::RegisterComponent<Orlun_MonsterDemonBossTalent>(Orlun_MonsterDemonBossTalent::ComponentName);
    RecordFields::RegisterComponent<Orlun_MonsterShamanVigorAura>(Orlun_MonsterShamanVigorAura::ComponentName);
    RecordFields::RegisterComponent<Orlun_MonsterShamanVigorAuraOnLane>(
        Orlun_MonsterShamanVigorAuraOnLane::ComponentName);
}

} // namespace Ravik::Battle::Abilities

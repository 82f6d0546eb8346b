/*
 * Puts a skill's effects on a unit for the length of a launch, or hands them out as heals. For the
 * buffs, LaunchStart puts the effects on, silence and damage events or EffectsUpdate may change
 * them while the launch runs, and LaunchEnd takes them off before calling Finish. An end can come
 * from an event, a tween or a routine as well as from outside, so each LaunchEnd first checks that
 * the object is still active. The heals leave their effects on the target, and they also need an
 * ended flag because their object waits out a delay before it is returned.
 */
#include "battle/abilities/auras/MonsterSelfBuffs.h"

#include <algorithm>

#include "battle/abilities/targeting/TargetingUnits.h"
#include "battle/abilities/towers/ProjectileParameters.h"
#include "battle/flow/panels/CanvasPlayPlayerEffectsHandler.h"
#include "battle/flow/panels/UIPlayerEffect.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleEffect.h"
#include "battle/model/BattleSkill.h"
#include "battle/model/HitInfo.h"
#include "battle/unit/BattleUnit.h"
#include "foundation/content/RecordFields.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/ui/Graphic.h"

namespace Ravik::Battle::Abilities
{

using BattleCore::BattleMonster;
using Engine::Vector3;

namespace
{
using ShieldParameters = ProjectileParameters<Orlun_MonsterBotShield>;
using CritterParameters = ProjectileParameters<Orlun_MonsterCritterHeal>;

const ShieldParameters::Table& ShieldTable()
{
    // Register and Declare both read this table, so a key added here reaches both. hitsCount is
    // absent from the class's KELVO_FIELD list and is exposed through this key instead.
    static const ShieldParameters::Table table = {
        {Orlun_MonsterBotShield::HitsCountKey, &Orlun_MonsterBotShield::hitsCount},
    };
    return table;
}

const CritterParameters::Table& CritterTable()
{
    static const CritterParameters::Table table = {
        {Orlun_MonsterCritterHeal::StartDelayKey, &Orlun_MonsterCritterHeal::startDelay},
    };
    return table;
}

Engine::Color Lerp(Engine::Color a, Engine::Color b, float t)
{
    // Keeps a ratio slightly past 1 from overshooting b. Between channel values 0.2 and 0.6, a t
    // of 0.5 gives 0.4.
    t = Engine::Math::Clamp01(t);
    return a + (b - a) * t;
}
} // namespace

// --- Orlun_MonsterOgreEliteShout (and Orlun_MonsterZombieSpeed) ---

void Orlun_MonsterOgreEliteShout::LaunchStart()
{
    MonsterAbility::LaunchStart();
    // The listener added below reports a silence that begins later, so one already in force has to
    // be checked here.
    if (CasterSilenced())
    {
        LaunchEnd();
        return;
    }
    ListenSilence([this] { LaunchEnd(); }, nullptr);
    BuffCaster();
}

void Orlun_MonsterOgreEliteShout::LaunchEnd()
{
    if (!GetObject()->ActiveSelf()) return;
    UnlistenSilence();
    // Does nothing when the launch ended on the silence check, because casterBuffed was never set.
    UnbuffCaster();
    Finish();
}

// --- Orlun_MonsterDemonTalent ---

void Orlun_MonsterDemonTalent::SetIsOn(bool value)
{
    // The silence callbacks and the effect tick both call this, so repeats are dropped here. _isOn
    // is the wanted state, while casterBuffed tells whether the effects were really put on; the
    // two differ when the caster was already dead.
    if (value == _isOn) return;
    _isOn = value;
    if (value) BuffCaster();
    else UnbuffCaster();
}

void Orlun_MonsterDemonTalent::LaunchStart()
{
    MonsterAbility::LaunchStart();
    _isOn = false;
    // Neither the unsilence callback nor the first switch-on below looks at the caster's health. A
    // caster at full health therefore holds the effects until the next EffectsUpdate takes them
    // off.
    ListenSilence([this] { SetIsOn(false); }, [this] { SetIsOn(true); });
    if (!CasterSilenced()) SetIsOn(true);
}

void Orlun_MonsterDemonTalent::EffectsUpdate(float deltaTime)
{
    MonsterAbility::EffectsUpdate(deltaTime);
    const BattleMonster* caster = Caster();
    if (!InProgress() || !caster) return;
    const float hp = caster->HPFraction();
    // Only a fraction of exactly 1 counts as healed; at 0.99 the effects stay on. The silence
    // check in the second branch keeps the tick from undoing what the silence callback just
    // switched off.
    if (hp == 1 && _isOn) SetIsOn(false);
    else if (hp < 1 && !_isOn && !caster->IsSilenced()) SetIsOn(true);
}

void Orlun_MonsterDemonTalent::LaunchEnd()
{
    if (!GetObject()->ActiveSelf()) return;
    // Dropped before switching off, so an unsilence can't put the effects back on during the end.
    UnlistenSilence();
    SetIsOn(false);
    Finish();
}

// --- Orlun_MonsterBotShield ---

void Orlun_MonsterBotShield::RegisterParameters() { ShieldParameters::Register(ComponentName, ShieldTable()); }

void Orlun_MonsterBotShield::DeclareParameters(ParameterFields& fields)
{
    ShieldParameters::Declare(ShieldTable(), *this, fields);
}

Engine::Renderer* Orlun_MonsterBotShield::ShieldRenderer() const
{
    Engine::Object* part = rendererShield.empty() ? nullptr : GetObject()->Find(rendererShield);
    return part ? part->GetComponent<Engine::Renderer>() : nullptr;
}

int32_t Orlun_MonsterBotShield::TintId()
{
    static const int32_t id = Engine::Shader::PropertyToID(shaderTintColor);
    return id;
}

// The tint goes into the shield renderer's own property block, never into a
// material shared with other shields.
void Orlun_MonsterBotShield::SetTint(Engine::Color color)
{
    // Kept even without a renderer, because Tint() falls back to it.
    tint = color;
    Engine::Renderer* renderer = ShieldRenderer();
    if (!renderer) return;
    // The block is filled from the renderer first, so writing it back changes the tint and keeps
    // the renderer's other properties.
    renderer->GetPropertyBlock(block);
    block.SetVector(TintId(), Engine::Vector4::FromColor(color));
    renderer->SetPropertyBlock(block);
}

Engine::Color Orlun_MonsterBotShield::Tint() const
{
    const Engine::Renderer* renderer = ShieldRenderer();
    if (!renderer) return tint;
    renderer->GetPropertyBlock(block);
    return block.HasVector(TintId()) ? block.GetVector(TintId()).ToColor() : tint;
}

void Orlun_MonsterBotShield::LaunchInit()
{
    MonsterAbility::LaunchInit();
    hitsTaken = 0;
    // hitColors is indexed by the hits left. With 3 colours and a hitsCount of 5, the clamp picks
    // index 2. An empty list is skipped because its upper bound would be -1, below the lower one;
    // LaunchStart then ends the launch.
    if (!hitColors.empty())
        SetTint(hitColors[static_cast<size_t>(std::clamp(hitsCount, 0, static_cast<int32_t>(hitColors.size()) - 1))]);
}

void Orlun_MonsterBotShield::LaunchStart()
{
    MonsterAbility::LaunchStart();
    if (hitColors.empty())
    {
        Fail(ComponentName, NoColorsText);
        return;
    }
    BattleMonster* caster = Caster();
    // CasterSilenced() is false for a missing caster, so the null case is tested separately here.
    if (!caster || caster->IsSilenced())
    {
        LaunchEnd();
        return;
    }
    BuffCaster();
    ListenSilence([this] { LaunchEnd(); }, nullptr);
    // This is the shield's own handle, separate from the private one of the same name in
    // MonsterAbility. StopListening uses this one and UnlistenSilence the other, so LaunchEnd has
    // to call both.
    listened = caster;
    damaged = caster->OnDamagedBegin.Add([this](BattleCore::HitInfo* hit) { OnHit(hit); });
}

void Orlun_MonsterBotShield::OnHit(BattleCore::HitInfo* hit)
{
    (void)hit;
    if (!InProgress()) return;
    // With a hitsCount of 3, the first three hits pop the shield with 2, 1 and 0 hits left, and
    // the effects are still on after the third. A fourth hit that lands while the last pop is
    // playing takes them off early; otherwise the end of that pop does.
    if (hitsTaken < hitsCount)
    {
        ++hitsTaken;
        Pop(hitsCount - hitsTaken);
    }
    else if (hitsTaken == hitsCount)
        UnbuffCaster();
}

void Orlun_MonsterBotShield::Pop(int32_t hitsLeft)
{
    if (hitColors.empty()) return;
    const int32_t last = static_cast<int32_t>(hitColors.size()) - 1;
    // Here a is the colour before the hit and b the one after it. With 4 colours and 2 hits left,
    // the pop goes from index 3 to index 2; with 0 left, from 1 to 0. A single colour gives 0 for
    // both.
    const int32_t a = std::clamp(hitsLeft + 1, 0, last);
    const int32_t b = std::max(a - 1, 0);
    const Engine::Color from = hitColors[static_cast<size_t>(a)];
    const Engine::Color flash = popColor;
    const Engine::Color to = hitColors[static_cast<size_t>(b)];
    const float d = curvePop.EndTime();
    const float h = d / 2;
    // A hit during a running pop replaces it, so two tweens never write the tint and scale
    // together.
    ftPop.Kill();
    Engine::Object* shield = FindPart(GetObject(), transformShield);
    Engine::Handle<Engine::Object> shieldHandle(shield);
    // The value runs over the curve's own time range, so it can be passed straight to Evaluate.
    // With a d of 0.4, a value of 0.1 is halfway from the old colour to the flash, and 0.3 is
    // halfway from the flash to the new colour.
    ftPop = Engine::Tween::To(0, d, d,
                              [this, from, flash, to, h, shieldHandle](double value)
                              {
                                  const float x = static_cast<float>(value);
                                  // A curve without length makes h 0; the guards then avoid the
                                  // division and set the final colour directly.
                                  if (h > 0 && x < h) SetTint(Lerp(from, flash, x / h));
                                  else SetTint(h > 0 ? Lerp(flash, to, (x - h) / h) : to);
                                  if (Engine::Object* s = shieldHandle.Get())
                                      s->SetLocalScale(Vector3(1, 1, 1) * curvePop.Evaluate(x));
                              })
                .SetLink(GetObject())
                .OnComplete(
                    [this, hitsLeft]
                    {
                        ftPop = {};
                        // Ending here rather than in OnHit lets the last pop play out before the
                        // object is returned.
                        if (hitsLeft == 0) LaunchEnd();
                    });
}

void Orlun_MonsterBotShield::StopListening()
{
    if (BattleMonster* monster = listened.Get(); monster && damaged) monster->OnDamagedBegin.Remove(damaged);
    damaged = 0;
    listened.Reset();
}

void Orlun_MonsterBotShield::LaunchEnd()
{
    if (!GetObject()->ActiveSelf()) return;
    // Stopped first, since its updates would go on changing the tint and scale of an object that
    // is being returned.
    ftPop.Kill();
    ftPop = {};
    UnbuffCaster();
    UnlistenSilence();
    StopListening();
    Finish();
}

// --- Orlun_MonsterBossMoveSpeed ---

void Orlun_MonsterBossMoveSpeed::LaunchInit()
{
    MonsterAbility::LaunchInit();
    // Shared ownership keeps the effect alive until LaunchEnd has reset it. A skill without
    // effects leaves this null, and the tick then injects nothing.
    driven = skill()->EffectsCount() > 0 ? skill()->EffectByIndex(0).shared_from_this() : nullptr;
}

void Orlun_MonsterBossMoveSpeed::LaunchStart()
{
    MonsterAbility::LaunchStart();
    BuffCaster();
}

void Orlun_MonsterBossMoveSpeed::EffectsUpdate(float deltaTime)
{
    MonsterAbility::EffectsUpdate(deltaTime);
    const BattleMonster* caster = Caster();
    const BattleCore::BattleUnit* unit = caster ? caster->Behaviour() : nullptr;
    const BattleCore::LaneController* lane = unit ? unit->GetLaneController() : nullptr;
    // When there is no lane or transform to measure from, the value injected last stays in force.
    if (!InProgress() || !driven || !lane || !caster->transform()) return;
    const float base = caster->ValBase(Data::PropertyType::MoveSpeed, Data::PropertyValueType::Positive);
    // The curve's result is the share of base speed to keep. With a base of 2 and a curve value of
    // 0.25, the injected value is -2 * 0.75 = -1.5; a curve value of 1 injects no slowdown.
    // Clamping keeps the value between -base and 0.
    const float f = Engine::Math::Clamp01(
        curveSpeedByDistanceToTower.Evaluate(lane->GetDistanceToTower(caster->transform()->Position())));
    driven->Inject(Data::EffectFloatField::Value, Data::EffectFieldMode::Set, -base * (1 - f));
}

void Orlun_MonsterBossMoveSpeed::LaunchEnd()
{
    if (!GetObject()->ActiveSelf()) return;
    UnbuffCaster();
    // The record's own value again for the skill's next launch.
    if (driven) driven->ResetInjectionField(Data::EffectFloatField::Value);
    driven.reset();
    Finish();
}

// --- Orlun_MonsterBossPlayerManaRegenBoost ---

void Orlun_MonsterBossPlayerManaRegenBoost::LaunchInit()
{
    MonsterAbility::LaunchInit();
    playerUnit.Reset();
    playerBuffed = false;
    // The player controller's unit, not merely the first body of the
    // player's team: the towers share that team, and a battle without the
    // player's unit must not hand the player's effect to a tower.
    const BattleCore::PlayerController* controller = BattleCore::PlayerController::Instance();
    const BattleCore::BattleUnit* unit = controller ? controller->unit : nullptr;
    // A unit whose brain is not initialized counts as no player, which leaves the handle empty.
    if (BattleMonster* brain = unit ? unit->Brain() : nullptr; brain && brain->Initialized()) playerUnit = brain;
}

void Orlun_MonsterBossPlayerManaRegenBoost::LaunchStart()
{
    MonsterAbility::LaunchStart();
    BattleMonster* target = player();
    // The launch keeps running without a player, but with no flag and no icon set its end has
    // nothing to undo.
    if (!target) return;
    PutOnNoneCollision(target);
    // A flag of its own is needed, since casterBuffed covers the caster and these effects sit on
    // another unit.
    playerBuffed = true;
    std::shared_ptr<const Engine::Sprite> sprite;
    if (!effectSprite.empty()) sprite = std::make_shared<Engine::Sprite>(Engine::Sprite{effectSprite, 0, 0});
    icon = UI::UIPlayerEffect::Create(sprite);
    icon->SetId(effectUIId);
    if (skill()->EffectsCount() > 0) icon->SetDescription(skill()->EffectByIndex(0).Description(nullptr));
    icon->SetProgress(0);
    UI::CanvasPlayPlayerEffectsHandler::TryAddEffect(icon);
}

void Orlun_MonsterBossPlayerManaRegenBoost::LaunchEnd()
{
    if (!GetObject()->ActiveSelf()) return;
    if (icon)
    {
        // The panel may be gone, or may have dropped the icon already, so it is asked to remove
        // only an icon it still lists.
        if (auto* panel = UI::CanvasPlayPlayerEffectsHandler::self();
            panel && std::find(panel->activeEffects.begin(), panel->activeEffects.end(), icon) !=
                         panel->activeEffects.end())
            panel->RemoveEffect(icon);
        icon.reset();
    }
    // Has to come before the handle is reset, because player() reads it.
    if (playerBuffed) PutOffNoneCollision(player());
    playerBuffed = false;
    playerUnit.Reset();
    Finish();
}

// --- MonsterHeal ---

void MonsterHeal::LaunchInit()
{
    MonsterAbility::LaunchInit();
    ended = false;
}

void MonsterHeal::PlayParticles(bool on)
{
    auto* trail = FindPartComponent<Engine::ParticleSystem>(GetObject(), particles);
    if (!trail) return;
    if (on) trail->Play();
    else trail->Stop();
}

void MonsterHeal::ApplySkill(BattleMonster* target)
{
    // Silence is checked at each impact, so a caster silenced during the flight delivers neither
    // effects nor sound. A critter heal still flies on to its next patient.
    if (CasterSilenced() || !target || !target->IsAlive()) return;
    if (auto* sound = FindPartComponent<Engine::AudioSource>(GetObject(), sfxImpact)) sound->Play();
    PutOnNoneCollision(target);
}

void MonsterHeal::LaunchEnd()
{
    if (ended || !GetObject()->ActiveSelf()) return;
    // Set before the rest, so another LaunchEnd arriving during endDelay returns at once and can't
    // schedule a second return.
    ended = true;
    PlayParticles(false);
    // The base end is called directly instead of Finish, which would return the object without the
    // delay.
    SkillCastProjectile::LaunchEnd();
    Invoke("DelayedReturn", endDelay, [this] { DelayedReturn(); });
}

void MonsterHeal::DelayedReturn()
{
    // After LaunchEnd's delay, ended is already true and only the return is left. When called
    // directly, as for a critter heal without patients, the base end runs here and there is no
    // delay.
    if (!ended) SkillCastProjectile::LaunchEnd();
    ended = true;
    Return();
}

// --- Orlun_MonsterCritterHeal ---

void Orlun_MonsterCritterHeal::RegisterParameters() { CritterParameters::Register(ComponentName, CritterTable()); }

void Orlun_MonsterCritterHeal::DeclareParameters(ParameterFields& fields)
{
    CritterParameters::Declare(CritterTable(), *this, fields);
}

Engine::Object* Orlun_MonsterCritterHeal::Light() const { return FindPart(GetObject(), motion); }

std::vector<BattleMonster*> Orlun_MonsterCritterHeal::targets() const { return InPlay(patients); }

void Orlun_MonsterCritterHeal::LaunchStart()
{
    // Cleared ahead of the silence check, so targets() can't report an earlier launch's patients.
    patients.clear();
    if (CasterSilenced())
    {
        LaunchEnd();
        return;
    }
    MonsterHeal::LaunchStart();
    // Written as a negated comparison so that NaN is refused too. coFly divides by this speed.
    if (!(RocketMoveSpeed() > 0))
    {
        Fail(ComponentName, NoSpeedText);
        return;
    }
    StartRoutine(coStartDelayed());
}

BattleMonster* Orlun_MonsterCritterHeal::FindTarget(const std::vector<BattleMonster*>& except) const
{
    const BattleCore::BattleSkill* cast = skill();
    if (!cast) return nullptr;
    BattleMonster* best = nullptr;
    // Starting at 1 with a strict comparison leaves out bodies at full health. For fractions 1,
    // 0.7, 0.4 and 0.4, the third body is returned.
    float lowest = 1;
    for (BattleMonster* body : BattleMonster::bodies)
    {
        if (!body || !body->IsAlive() || std::find(except.begin(), except.end(), body) != except.end()) continue;
        if (!cast->IsValidTarget(body)) continue;
        const float hp = body->HPFraction();
        if (hp > 0 && hp < lowest)
        {
            lowest = hp;
            best = body;
        }
    }
    return best;
}

Engine::Routine Orlun_MonsterCritterHeal::coStartDelayed()
{
    co_await Engine::WaitSeconds(startDelay);
    // Patients are picked after the delay, so the choice reflects the health at that moment and
    // not at launch.
    patients.clear();
    std::vector<BattleMonster*> chosen;
    const int32_t count = skill() ? skill()->maxTargets() : 0;
    // Each pass leaves out those already chosen. With a limit of 3 and two wounded allies, the
    // third pass finds nobody and two patients remain.
    for (int32_t i = 0; i < count; ++i)
        if (BattleMonster* next = FindTarget(chosen)) chosen.push_back(next);
    for (BattleMonster* monster : chosen)
        patients.emplace_back(monster);
    if (patients.empty()) DelayedReturn();
    else StartRoutine(coFly());
}

Engine::Routine Orlun_MonsterCritterHeal::coFly()
{
    Engine::Object* light = Light();
    if (light) light->SetLocalPosition(Vector3(0, 1, 0));
    PlayParticles(true);
    const float speed = RocketMoveSpeed();
    // The routine walks its own copy, so changing patients while it is suspended can't invalidate
    // the loop.
    const std::vector<Engine::Handle<BattleMonster>> order = patients;
    for (const Engine::Handle<BattleMonster>& patient : order)
    {
        while (true)
        {
            BattleMonster* target = patient.Get();
            // A patient lost during the flight is skipped, and the light heads for the next one
            // from where it is.
            if (!target || !target->IsAlive() || !target->transform()) break;
            if (light)
            {
                const Vector3 destination = target->transform()->Position() + Vector3(0, 1, 0);
                // The target's position is read anew each frame, so the light follows a moving
                // patient. At distance 4, speed 8 and a frame of 0.1, t is 0.1 / 0.5 = 0.2, a step
                // of 0.8. The lower bound avoids dividing by zero on arrival.
                const float d = std::max(0.0001f, Vector3::Distance(light->Position(), destination));
                const float t = Engine::Math::Clamp01(static_cast<float>(Engine::Time::DeltaTime()) / (d / speed));
                light->SetPosition(Vector3::Lerp(light->Position(), destination, t));
                if (t < 1)
                {
                    co_await Engine::NextFrame();
                    continue;
                }
            }
            // Reached on arrival, or at once when there is no light. No frame is waited for
            // afterwards, so the flight to the next patient starts in the same frame.
            ApplySkill(target);
            break;
        }
    }
    // Also runs when every patient was lost on the way, so the launch ends in either case.
    LaunchEnd();
}

// --- Orlun_MonsterDryadHeal ---

void Orlun_MonsterDryadHeal::LaunchStart()
{
    MonsterHeal::LaunchStart();
    PlayParticles(true);
}

void Orlun_MonsterDryadHeal::EffectsUpdate(float deltaTime)
{
    MonsterHeal::EffectsUpdate(deltaTime);
    if (!InProgress()) return;
    const BattleMonster* patient = target();
    if (patient && patient->IsAlive()) return;
    // The trail stops once the patient is dead or gone, but the launch goes on. Asking IsPlaying
    // first avoids a new Stop on every later tick.
    if (auto* trail = FindPartComponent<Engine::ParticleSystem>(GetObject(), particles); trail && trail->IsPlaying())
        trail->Stop();
}

void Orlun_MonsterDryadHeal::LaunchEnd()
{
    // Repeats the base class's guard because the heal comes before the base call; without it, a
    // second end during endDelay would heal again.
    if (Ended() || !GetObject()->ActiveSelf()) return;
    ApplySkill(target());
    MonsterHeal::LaunchEnd();
}

void RegisterMonsterSelfBuffs()
{
    using Kelvo::Content::RecordFields;
    RecordFields::RegisterComponent<Orlun_MonsterOgreEliteShout>(Orlun_MonsterOgreEliteShout::ComponentName);
    RecordFields::RegisterComponent<Orlun_MonsterZombieSpeed>(Orlun_MonsterZombieSpeed::ComponentName);
    RecordFields::RegisterComponent<Orlun_MonsterDemonTalent>(Orlun_MonsterDemonTalent::ComponentName);
    RecordFields::RegisterComponent<Orlun_MonsterBotShield>(Orlun_MonsterBotShield::ComponentName);
    RecordFields::RegisterComponent<Orlun_MonsterBossMoveSpeed>(Orlun_MonsterBossMoveSpeed::ComponentName);
    RecordFields::RegisterComponent<Orlun_MonsterBossPlayerManaRegenBoost>(
        Orlun_MonsterBossPlayerManaRegenBoost::ComponentName);
    RecordFields::RegisterComponent<Orlun_MonsterCritterHeal>(Orlun_MonsterCritterHeal::ComponentName);
    RecordFields::RegisterComponent<Orlun_MonsterDryadHeal>(Orlun_MonsterDryadHeal::ComponentName);
    // These two classes also register their parameter tables, since hitsCount and startDelay are
    // not among their record fields.
    Orlun_MonsterBotShield::RegisterParameters();
    Orlun_MonsterCritterHeal::RegisterParameters();
}

} // namespace Ravik::Battle::Abilities

/*
 * Moves the ballista's arrows and turns their contacts into hits, bounces and follow-up launches.
 * The shared base steps the arrow along direction on the physics step, and its trigger contacts
 * either reflect it, let it pass or finish it. LaunchStart must set direction before StartFlight
 * checks it. A finished arrow only stops and hides; OnLateFrame ends the launch and returns the
 * arrow once its particles are done. The master waits a frame before flying, then counts down
 * split and multi volleys in OnFrame, each launching slave arrows through a second skill of the
 * same caster.
 */
#include "battle/abilities/towers/TowerArrow.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "battle/abilities/towers/ProjectileParameters.h"
#include "battle/abilities/towers/TowerShotSupport.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/pools/ObjectPoolSkillCastProjectile.h"
#include "battle/pools/ShotFollowUps.h"
#include "battle/skin/BattleUnitSkin3D.h"
#include "battle/unit/BattleUnit.h"
#include "config/battle/Skill.h"
#include "foundation/services/ResourceManager.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"

namespace Ravik::Battle::Abilities
{

using BattleCore::BattleMonster;
using BattleCore::BattleSkill;
using Engine::Vector3;

namespace
{
using TowerShot::SetActive;
using TowerShot::SpawnBone;
float PhysicsStep() { return static_cast<float>(Engine::Time::FixedDeltaTime()); }

// How far beyond the battlefield's box an arrow still flies: the towers stand
// just outside it.
constexpr float OutsideMargin = 5;


// The unit behind a collider: the brain of the unit owning the skin it
// belongs to; none for a collider without a skin.
BattleMonster* MonsterOf(Engine::Collider& other)
{
    // A collider whose own object carries no skin is rejected before the parent search, so other
    // colliders below a unit do not count as that unit.
    Engine::Object* object = other.GetObject();
    if (!object->GetComponent<BattleCore::BattleUnitSkin3D>()) return nullptr;
    auto* unit = object->GetComponentInParent<BattleCore::BattleUnit>(true);
    return unit ? unit->Brain() : nullptr;
}


using MasterParameters = ProjectileParameters<Orlun_TowerMasterArrow>;
// Pairs each parameter key with the member it fills. RegisterParameters and DeclareParameters both
// read this one table, so a new parameter needs its row here to be known to both.
const MasterParameters::Table& MasterTable()
{
    using A = Orlun_TowerMasterArrow;
    static const MasterParameters::Table table = {
        {TowerShotNames::SlaveArrowSkillKey, &A::slaveArrowSkillID},
        {"enableBouncing", &A::bouncing},
        {"bouncingCount", &A::bouncingCount},
        {"enablePenetration", &A::penetration},
        {"penetrationCount", &A::penetrationCount},
        {"penetrationDamageMultiplier", &A::penetrationDamageMultiplier},
        {TowerShotNames::MultiShotKey, &A::multiShotArrows},
        {TowerShotNames::SplitShotKey, &A::splitShotArrows},
        {"damageAmplifier", &A::damageAmplifier},
        {"enableQuadVFX", &A::enableQuadVFX},
    };
    return table;
}
} // namespace

// --- Shared flight ---

void TowerArrowBase::OnCreate()
{
    SkillCastProjectile::OnCreate();
    rootNode = TowerShot::Child(*GetObject(), root);
    impactPool.clear();
    auto* first = particlesImpact.empty() ? nullptr : TowerShot::At<Engine::ParticleSystem>(*GetObject(), particlesImpact);
    if (!first) return;
    impactPool.emplace_back(first);
    // Made with the (pooled) arrow, not at its first busy flight: the impacts
    // of the monsters a penetrating arrow passes, playing at once.
    if (GetObject()->IsTemplate()) return;
    // ImpactsMade includes the original, so with 3 this adds two copies. If a copy fails the pool
    // is just smaller, and PlayImpact tries to grow it when needed.
    for (size_t i = impactPool.size(); i < ImpactsMade; ++i)
        if (Engine::Object* copy = Engine::Instantiate(*first->GetObject(), GetObject()))
            impactPool.emplace_back(copy->GetComponent<Engine::ParticleSystem>());
}

// Expects direction to be set by the caller. It only reports failure: the caller must then end the
// launch itself, the slave at once and the master through Finilize.
bool TowerArrowBase::StartFlight()
{
    // Arrows are reused, so the counters of the last flight are cleared, and the collider and
    // visuals that StopArrow switched off are switched on again.
    bounce = 0;
    penetrated = 0;
    if (Engine::Collider* c = coll3D()) c->SetEnabled(true);
    SetActive(rootNode.Get(), true);
    const char* problem = nullptr;
    if (RocketMoveSpeed() <= 0) problem = NoSpeedText;
    else if (direction.SqrMagnitude() == 0) problem = NoDirectionText;
    if (problem)
    {
        const Data::Skill* d = Definition();
        Engine::Log::Error(Engine::Format(problem, ClassName(), d ? d->id : std::string(), RocketMoveSpeed()));
        return false;
    }
    TurnRoot();
    flying = true;
    flown = 0;
    waitingForParticles = false;
    return true;
}

// Only the visual root turns. The movement uses direction, so the rotation of the arrow object
// itself plays no part in the flight.
void TowerArrowBase::TurnRoot()
{
    if (Engine::Object* r = rootNode.Get()) r->SetRotation(Engine::Quaternion::LookRotation(direction, Vector3::Up()));
}

// Compares x and z only, so height never ends a flight. With a box from -10 to 10 on x, the arrow
// is outside beyond -15 or 15. Without a current level nothing counts as outside, and
// MaxFlightSeconds remains as the limit.
bool TowerArrowBase::Outside() const
{
    const BattleCore::LevelController* level = BattleCore::LevelController::Current();
    if (!level) return false;
    const Engine::Bounds box = level->Bounds();
    const Vector3 p = GetObject()->Position();
    const Vector3 lo = box.Min() - Vector3(OutsideMargin, 0, OutsideMargin);
    const Vector3 hi = box.Max() + Vector3(OutsideMargin, 0, OutsideMargin);
    return p.x < lo.x || p.x > hi.x || p.z < lo.z || p.z > hi.z;
}

void TowerArrowBase::OnPhysicsStep()
{
    if (!flying) return;
    // A requested stop is honoured before the move, so the arrow ends where it stands instead of
    // one step further on.
    if (finilizeMovement)
    {
        Finish();
        return;
    }
    const float step = PhysicsStep();
    GetObject()->SetPosition(GetObject()->Position() + direction * (RocketMoveSpeed() * step));
    flown += step;
    if (Outside() || flown >= MaxFlightSeconds) Finish();
}

// Second half of the ending: Finish has set waitingForParticles, and this polls until StillPlaying
// is false. LaunchEnd comes before Return so that the arrow has its impact effects back under it
// when it is handed back.
void TowerArrowBase::OnLateFrame()
{
    SkillCastProjectile::OnLateFrame();
    if (!waitingForParticles || StillPlaying()) return;
    waitingForParticles = false;
    LaunchEnd();
    Return();
}

void TowerArrowBase::OnTriggerEnter(Engine::Collider& other)
{
    // Contacts that still arrive after the arrow has stopped are ignored, so they cannot hit or
    // finish it a second time.
    if (!InProgress() || !flying) return;
    Engine::Object* object = other.GetObject();
    if (object->CompareTag(TowerShot::WallTag))
    {
        if (bouncing && bounce < bouncingCount)
        {
            ++bounce;
            // Mirrors the direction on the wall's forward axis, d - 2(d.n)n. With d (0.6, 0, 0.8)
            // and n (0, 0, -1), d.n is -0.8 and the result is (0.6, 0, -0.8). The length is kept,
            // and n pointing the other way gives the same result.
            const Vector3 n = (object->Rotation() * Vector3::Forward()).Normalized();
            direction = direction - n * (2 * Vector3::Dot(direction, n));
            TurnRoot();
        }
        else
            Finish();
        return;
    }
    BattleMonster* monster = MonsterOf(other);
    BattleSkill* cast = skill();
    // Dead monsters and those the skill does not accept are flown through without using up a
    // penetration.
    if (!monster || !cast || !monster->IsAlive() || !cast->IsValidTarget(monster)) return;
    OnMonster(*monster);
    // The hit may itself have ended the flight; then no penetration is counted and Finish is not
    // called again.
    if (!flying) return;
    // Counted after the hit, so penetrationCount is the number of monsters passed, not hit. With
    // 2, the first and second raise penetrated to 1 and 2 and the arrow flies on; the third is hit
    // too, raises it to 3 and finishes the arrow.
    if (penetration && ++penetrated <= penetrationCount) return;
    Finish();
}

void TowerArrowBase::AlterPosition(BattleMonster& monster)
{
    const Data::Skill* d = Definition();
    if (!d || d->positionAlterationType == Data::PositionAlterationType::None) return;
    if (auto* unit = monster.Behaviour())
        unit->PositionAlteration(
            BattleSkill::GetPositionAlterationDestination(
                d->positionAlterationType, d->positionAlterationDistance, GetObject()->Position(), monster),
            true);
}

// Hides the root and not the whole arrow, whose frame callbacks are still needed to fire remaining
// volleys and to end the launch.
void TowerArrowBase::StopArrow()
{
    flying = false;
    if (Engine::Collider* c = coll3D()) c->SetEnabled(false);
    SetActive(rootNode.Get(), false);
}

// Takes the first pooled effect that is not playing, or copies the original when all are busy. The
// new copy stays in the pool for later hits.
void TowerArrowBase::PlayImpact(const BattleMonster& monster)
{
    Engine::ParticleSystem* impact = nullptr;
    for (const auto& entry : impactPool)
        if (Engine::ParticleSystem* p = entry.Get(); p && !p->IsPlaying())
        {
            impact = p;
            break;
        }
    if (!impact && !impactPool.empty())
        if (Engine::ParticleSystem* original = impactPool.front().Get())
            if (Engine::Object* copy = Engine::Instantiate(*original->GetObject(), GetObject()))
                impactPool.emplace_back(impact = copy->GetComponent<Engine::ParticleSystem>());
    if (!impact) return;
    // Detached so that the effect stays at the monster while a penetrating arrow flies on.
    impact->GetObject()->SetParent(nullptr);
    Vector3 at = monster.transform() ? monster.transform()->Position() : GetObject()->Position();
    at.y = GetObject()->Position().y;
    impact->GetObject()->SetPosition(at);
    impact->Play();
}

bool TowerArrowBase::AnyImpactPlaying() const
{
    for (const auto& entry : impactPool)
        if (const Engine::ParticleSystem* p = entry.Get(); p && p->IsPlaying()) return true;
    return false;
}

// Gathers the detached impact effects under the arrow again, playing or not, since the next launch
// of this arrow reuses them. Overrides do their own reset first and then call this.
void TowerArrowBase::LaunchEnd()
{
    flying = false;
    waitingForParticles = false;
    for (const auto& entry : impactPool)
        if (Engine::ParticleSystem* p = entry.Get()) p->GetObject()->SetParent(GetObject(), false);
    SkillCastProjectile::LaunchEnd();
}

// --- Follow-up arrow ---

void Orlun_TowerSlaveArrow::LaunchStart()
{
    SkillCastProjectile::LaunchStart();
    direction = Vector3::Forward();
    // A follow-up starts at its launch point and takes no aim from it: the point sets only the
    // position, the direction is fixed.
    GetObject()->SetPosition(point);
    if (!StartFlight())
    {
        LaunchEnd();
        Return();
    }
}

void Orlun_TowerSlaveArrow::OnMonster(BattleMonster& monster)
{
    if (BattleSkill* cast = skill())
    {
        AlterPosition(monster);
        cast->PutOn_NoneCollisionBasedEffects(&monster);
    }
    PlayImpact(monster);
}

void Orlun_TowerSlaveArrow::Finish()
{
    StopArrow();
    EndWhenParticlesStop();
}

// --- Master arrow ---

Orlun_TowerMasterArrow::Orlun_TowerMasterArrow(const Orlun_TowerMasterArrow& other)
    : TowerArrowBase(other), rendererArrow(other.rendererArrow), sfx(other.sfx), canvasGlow(other.canvasGlow),
      particlesQuad(other.particlesQuad), trailQuad(other.trailQuad), audioClipsShoot(other.audioClipsShoot),
      audioClipsImpact(other.audioClipsImpact), volumeScaleShoot(other.volumeScaleShoot),
      volumeScaleImpact(other.volumeScaleImpact), arrowFireCycleDelay(other.arrowFireCycleDelay),
      texQuadShot(other.texQuadShot), arrowTexture(other.arrowTexture)
{
}

void Orlun_TowerMasterArrow::RegisterParameters()
{
    // Follow-ups are announced from the raw parameters, before any arrow has flown. For 2 split
    // shots and 3 multi-shots, perLaunch is 2 x 2 x 2 + 3 = 11. The longer kind has 3 volleys, so
    // with a delay of 0.25 the spread is 2 x 0.25 = 0.5.
    MasterParameters::Register(ComponentName, MasterTable());
    // n split shots fire n volleys of 2n fanned arrows, m multi-shots m
    // volleys of one; both kinds' volleys are arrowFireCycleDelay apart.
    BattleCore::ShotFollowUps::Register(ComponentName, [](const Kelvo::JSON::JSONClass* parameters,
                                                          const BattleCore::SkillCastProjectile* shot)
    {
        auto count = [parameters](const char* key)
        {
            // A missing, non-numeric or negative count is taken as 0, in line with BeginFlight,
            // which also raises negative counts to 0.
            const Kelvo::JSON::JSONNodePtr value = parameters ? parameters->GetIfPresent(key) : nullptr;
            return value && value->Type() == Kelvo::JSON::NodeType::Number ? std::max(value->AsInt(), 0) : 0;
        };
        BattleCore::ShotFollowUps::Release release;
        const Kelvo::JSON::JSONNodePtr id =
            parameters ? parameters->GetIfPresent(TowerShotNames::SlaveArrowSkillKey) : nullptr;
        if (id && id->Type() == Kelvo::JSON::NodeType::String) release.skillID = id->AsString();
        // Capped only so that the square below cannot overflow.
        const int64_t split = std::min(count(TowerShotNames::SplitShotKey), 1 << 20);
        // Summed in 64 bits: at the cap, 2 x split x split is 2 to the power of 41, which the
        // minimum then brings down to the int32 range.
        const int64_t multi = count(TowerShotNames::MultiShotKey);
        release.perLaunch = static_cast<int32_t>(std::min<int64_t>(2 * split * split + multi, INT32_MAX));
        // Both kinds start one delay after the flight; without the template
        // the delay is unknown.
        const auto* master = dynamic_cast<const Orlun_TowerMasterArrow*>(shot);
        const int64_t volleys = std::max(split, multi);
        release.spread =
            master ? static_cast<float>(std::max<int64_t>(volleys - 1, 0)) * std::max(master->arrowFireCycleDelay, 0.0f)
                   : -1;
        return release;
    });
}

void Orlun_TowerMasterArrow::DeclareParameters(ParameterFields& fields)
{
    MasterParameters::Declare(MasterTable(), *this, fields);
}

void Orlun_TowerMasterArrow::OnCreate()
{
    TowerArrowBase::OnCreate();
    Engine::Object& self = *GetObject();
    arrowRenderer = TowerShot::At<Engine::Renderer>(self, rendererArrow);
    sound = TowerShot::Sound(self, sfx);
    glow = TowerShot::Child(self, canvasGlow);
    trail = TowerShot::Child(self, trailQuad);
    quadParticles = particlesQuad.empty() ? nullptr : TowerShot::At<Engine::ParticleSystem>(self, particlesQuad);
    arrowTex = TowerShot::Texture(arrowTexture);
    quadTex = TowerShot::Texture(texQuadShot);
    clipsShoot = TowerShot::Clips(audioClipsShoot);
    clipsImpact = TowerShot::Clips(audioClipsImpact);
}

void Orlun_TowerMasterArrow::LaunchStart()
{
    SkillCastProjectile::LaunchStart();
    lifeCycleComplete = false;
    mainArrowComplete = false;
    waiting = false;
    static const int32_t baseMap = Engine::Shader::PropertyToID(BaseMapProperty);
    // The texture is set on every launch, quad or not, because the reused arrow may still show the
    // look of its previous launch.
    TowerShot::SetTexture(arrowRenderer.Get(), block, baseMap, enableQuadVFX ? quadTex : arrowTex);
    SetActive(glow.Get(), enableQuadVFX);
    SetActive(trail.Get(), enableQuadVFX);
    if (Engine::ParticleSystem* quad = quadParticles.Get(); quad && enableQuadVFX) quad->Play();
    direction = (point - origin()).Normalized();
    TowerShot::PlayRandom(sound.Get(), clipsShoot, volumeScaleShoot);
    split = {};
    multi = {};
    Engine::Object* bone = SpawnBone(skill() ? skill()->Caster() : nullptr);
    // Kept apart from the moving position, because multi-shot volleys launch from here long after
    // the arrow has left.
    startPoint = bone ? bone->Position() : GetObject()->Position();
    GetObject()->SetPosition(startPoint);
    // OnFrame starts the flight only when the frame count has passed this value, so the arrow
    // rests at its start point even if OnFrame still runs in the launch frame.
    launchFrame = Engine::Time::FrameCount();
}

void Orlun_TowerMasterArrow::OnFrame()
{
    if (launchFrame >= 0 && Engine::Time::FrameCount() > launchFrame)
    {
        launchFrame = -1;
        BeginFlight();
    }
    else if (split.left > 0 || multi.left > 0)
        UpdateVolleys();
}

// Arms the volleys only if the arrow really flies. After a good start Finilize returns without
// effect, since mainArrowComplete is still false, and Finish calls it again later. After a failed
// start both flags are set and the ending begins here.
void Orlun_TowerMasterArrow::BeginFlight()
{
    if (StartFlight())
    {
        split.left = std::max(splitShotArrows, 0);
        multi.left = std::max(multiShotArrows, 0);
    }
    else
        // Nothing flies: no volleys either.
        mainArrowComplete = true;
    lifeCycleComplete = true;
    Finilize();
}

float Orlun_TowerMasterArrow::VolleySpeed() const
{
    const BattleMonster* caster = skill() ? skill()->Caster() : nullptr;
    return caster ? caster->AttackSpeed() : 0;
}

// With a delay of 0.25 and an attack speed of 2 a volley is due after 0.125 s. The speed is read
// anew each frame, so a change also applies to a wait already begun. The check for a speed above 0
// also guards the division.
bool Orlun_TowerMasterArrow::VolleyDue(float waited) const
{
    const float speed = VolleySpeed();
    return speed > 0 && waited >= arrowFireCycleDelay / speed;
}

void Orlun_TowerMasterArrow::UpdateVolleys()
{
    const bool running = VolleySpeed() > 0;
    const float frame = static_cast<float>(Engine::Time::DeltaTime());
    for (Volleys* v : {&split, &multi})
    {
        if (v->left <= 0) continue;
        if (running) v->waited += frame;
        if (!VolleyDue(v->waited)) continue;
        // The wait restarts from zero and drops any excess, so a long frame fires at most one
        // volley of each kind.
        v->waited = 0;
        --v->left;
        if (v == &split) FireSplitShot();
        else LaunchFollowUp(startPoint);
    }
}

// Spreads 2n arrows evenly on both sides of the current direction and leaves out the middle one.
// For n = 2, arcStep is 180 / 6 = 30 and mid is 3, which gives -60, -30, 30 and 60 degrees.
// Because direction is the arrow's present one, a bounce before the volley turns the fan too.
void Orlun_TowerMasterArrow::FireSplitShot()
{
    const int32_t n = splitShotArrows;
    const int32_t mid = n + 1;
    const float arcStep = 180.0f / static_cast<float>(2 * n + 2);
    for (int32_t i = 1; i <= 2 * n + 1; ++i)
    {
        if (i == mid) continue;
        const Vector3 offset =
            (Engine::Quaternion::AngleAxis(arcStep * static_cast<float>(i - mid), Vector3::Up()) * direction)
                .Normalized();
        LaunchFollowUp(origin() + offset);
    }
}

// Returns the caster's skill for the follow-ups, or null without a caster or a usable definition.
// A definition needs a rocketCastEffect to count as usable, whether it is held by the caster or
// loaded.
BattleSkill* Orlun_TowerMasterArrow::SlaveSkill()
{
    BattleMonster* caster = skill() ? skill()->Caster() : nullptr;
    if (!caster) return nullptr;
    // Loaded once per id: every volley of every launch reuses it.
    if (!slaveDefinition || slaveDefinitionId != slaveArrowSkillID)
    {
        slaveDefinitionId = slaveArrowSkillID;
        // The caster keeps the skill its first follow-up made: a pooled arrow
        // launching for the first time takes it there, without a load.
        if (BattleSkill* held = caster->SkillByID(slaveArrowSkillID);
            held && held->Info() && !held->Info()->rocketCastEffect.empty())
        {
            slaveDefinition = held->Info();
            return held;
        }
        slaveDefinition = Kelvo::ResourceManager::Load<Data::Skill>(slaveArrowSkillID, Kelvo::ResourceType::Skill);
        if (!slaveDefinition || slaveDefinition->rocketCastEffect.empty())
        {
            // Dropped so that an unusable definition is not taken for a cached one by the next
            // volley.
            slaveDefinition.reset();
            const Data::Skill* d = Definition();
            Engine::Log::Error(Engine::Format(NoSlaveSkillText, d ? d->id : std::string(), slaveArrowSkillID));
            return nullptr;
        }
    }
    return caster->CreateOrReturnBattleSkill(slaveDefinition, BattleCore::SkillType::Active);
}

void Orlun_TowerMasterArrow::LaunchFollowUp(Vector3 at)
{
    BattleSkill* slave = SlaveSkill();
    BattleCore::SkillCastProjectile* rocket = slave ? slave->PrepareRocket() : nullptr;
    auto* arrow = dynamic_cast<Orlun_TowerSlaveArrow*>(rocket);
    if (!arrow)
    {
        // A projectile of another type was already taken out by PrepareRocket, so it is put back
        // instead of being lost to the pool.
        if (rocket) BattleCore::ObjectPoolSkillCastProjectile::Instance()->Push(rocket);
        return;
    }
    // Written before LaunchPoint because the reused arrow still carries the settings of its
    // previous launch.
    arrow->bouncing = bouncing;
    arrow->bouncingCount = bouncingCount;
    arrow->penetration = penetration;
    arrow->penetrationCount = penetrationCount;
    arrow->LaunchPoint(*slave, at);
}

void Orlun_TowerMasterArrow::OnMonster(BattleMonster& monster)
{
    BattleSkill* cast = skill();
    if (!cast) return;
    AlterPosition(monster);
    // penetrated counts the monsters passed before this one. With damageAmplifier 2 and a
    // multiplier of 0.5 the hits are scaled by 2, 1 and 0.5. A multiplier of 0 leaves the first
    // hit whole, as pow(0, 0) is 1, and takes all damage from later ones.
    const float factor =
        damageAmplifier * std::pow(penetrationDamageMultiplier, static_cast<float>(penetrated));
    TowerShot::Hit(*cast, monster, factor);
    PlayImpact(monster);
    TowerShot::PlayRandom(sound.Get(), clipsImpact, volumeScaleImpact);
}

void Orlun_TowerMasterArrow::Finish()
{
    StopArrow();
    mainArrowComplete = true;
    Finilize();
}

// Starts the ending once both flags are set, whichever caller comes last; waiting keeps it from
// running twice in one launch.
void Orlun_TowerMasterArrow::Finilize()
{
    if (!lifeCycleComplete || !mainArrowComplete || waiting) return;
    waiting = true;
    // Only the emission stops. Particles already out live on, and StillPlaying holds the launch
    // open until they are gone.
    if (Engine::ParticleSystem* quad = quadParticles.Get()) quad->Stop(true, Engine::ParticleStopBehavior::StopEmitting);
    EndWhenParticlesStop();
}

bool Orlun_TowerMasterArrow::StillPlaying() const
{
    const Engine::ParticleSystem* quad = quadParticles.Get();
    return AnyImpactPlaying() || (quad && quad->IsPlaying());
}

// Clears the pending start and the volleys, also when the launch is ended early. Otherwise OnFrame
// could begin a flight or fire volleys for a launch that is over.
void Orlun_TowerMasterArrow::LaunchEnd()
{
    waiting = false;
    launchFrame = -1;
    split = {};
    multi = {};
    TowerArrowBase::LaunchEnd();
}

} // namespace Ravik::Battle::Abilities

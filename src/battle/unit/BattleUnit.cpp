/*
 * Runs one unit of a battle scene by joining a brain, navigation, a skin and the child objects for
 * health, shadow and aim. Initialize builds the brain, subscribes to its events and loads the
 * skin; Dispose undoes this and returns the unit to its pool, so one object can live several
 * lives. A cast goes from CastSkill through a skin clip to OnSkinEvent, which releases it in the
 * brain. An order that has to wait sits in queuedAction until OnFrame takes it up. Hide, lock and
 * busy requests are counters that callers must raise and drop in pairs.
 */
#include "battle/unit/BattleUnit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleEffect.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/model/HitInfo.h"
#include "battle/navigation/BattleUnitNavigation.h"
#include "battle/numbers/BattleUnitNumbersUI.h"
#include "battle/pools/ObjectPoolBattleUnit.h"
#include "battle/pools/ObjectPoolMonsterSkin.h"
#include "battle/pools/ObjectPoolSkillTargetingProjectile.h"
#include "battle/projectiles/SkillTargetingProjectile.h"
#include "battle/skin/BattleUnitSkin3D.h"
#include "battle/skin/BattleUnitSkin3DMaterialsHandler.h"
#include "battle/skin/MaskHelper.h"
#include "config/Configuration.h"
#include "config/RootSettings.h"
#include "config/battle/Skill.h"
#include "foundation/services/ResourceManager.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace BattleCore
{

using MaterialType = BattleUnitSkin3DMaterialsHandler::MaterialType;

// Handles to the objects and components below the unit, found once from the path strings. A copied
// unit gets its own empty Parts, so it resolves against its own children and not those of its
// source.
struct BattleUnit::Parts
{
    bool resolved = false;
    Engine::Handle<Engine::Object> cameraOriented;
    Engine::Handle<Engine::Object> cameraOrientedTop;
    Engine::Handle<Engine::Object> effectsTop;
    Engine::Handle<Engine::Object> effectsBottom;
    Engine::Handle<Engine::Canvas> hpBar;
    Engine::Handle<Engine::Canvas> hpBarInner;
    Engine::Handle<Engine::Image> hpFill;
    Engine::Handle<Engine::Object> shadow;
    Engine::Handle<Engine::SpriteRenderer> shadowSprite;
    Engine::Handle<Engine::Object> ring;
    Engine::Handle<Engine::SpriteRenderer> ringSprite;
    Engine::Handle<BattleUnitSkin3D> skinOverride;
    Engine::Handle<BattleUnitNavigation> navigation;
    Engine::Handle<BattleUnitNumbersUI> numbers;
};

int32_t BattleUnit::materialDissolveAmmount()
{
    // The name is looked up on the first call and the id kept for the whole run, so tween steps
    // that ask for it again pay no lookup.
    static const int32_t id = Engine::Shader::PropertyToID(DissolveAmountName);
    return id;
}
int32_t BattleUnit::materialGetHitEdge()
{
    static const int32_t id = Engine::Shader::PropertyToID(GetHitEdgeName);
    return id;
}
int32_t BattleUnit::materialTargetEdge()
{
    static const int32_t id = Engine::Shader::PropertyToID(TargetEdgeName);
    return id;
}

BattleUnit::BattleUnit() : parts(std::make_unique<Parts>()) {}

// Takes over the configured values alone: paths, curves, durations, team and monster id. Brain,
// skin, listeners, tweens and counters are not carried over, so a copy of a running unit needs its
// own Initialize.
BattleUnit::BattleUnit(const BattleUnit& other)
    : Component(other), PoolMember(other), ISkin3DInfo(other), transformCameraOriented(other.transformCameraOriented),
      transformCameraOrientedTop(other.transformCameraOrientedTop), transformEffectsTop(other.transformEffectsTop),
      transformEffectsBottom(other.transformEffectsBottom), canvasHPBar(other.canvasHPBar),
      canvasHPBarInner(other.canvasHPBarInner), hpBarFill(other.hpBarFill), shadowTransform(other.shadowTransform),
      targetingTransform(other.targetingTransform), skinOverride(other.skinOverride),
      getHitDuration(other.getHitDuration), getHitCurve(other.getHitCurve),
      highlightDuration(other.highlightDuration), highlightMinValue(other.highlightMinValue),
      highlightMaxValue(other.highlightMaxValue), shadowAlphaMax(other.shadowAlphaMax), autoInit(other.autoInit),
      monsterID(other.monsterID), team(other.team), parts(std::make_unique<Parts>())
{
}

BattleUnit::~BattleUnit() = default;

// Runs once per object, not once per life. The flag is set before the lookups, so a part with an
// empty path, or one that is not there at this moment, stays null afterwards. Code that reads
// parts directly relies on an earlier Resolve.
void BattleUnit::Resolve() const
{
    if (parts->resolved) return;
    parts->resolved = true;
    Engine::Object* self = GetObject();
    auto find = [self](const std::string& path) -> Engine::Object*
    { return path.empty() ? nullptr : self->Find(path); };
    parts->cameraOriented = find(transformCameraOriented);
    parts->cameraOrientedTop = find(transformCameraOrientedTop);
    parts->effectsTop = find(transformEffectsTop);
    parts->effectsBottom = find(transformEffectsBottom);
    if (Engine::Object* o = find(canvasHPBar)) parts->hpBar = o->GetComponent<Engine::Canvas>();
    if (Engine::Object* o = find(canvasHPBarInner)) parts->hpBarInner = o->GetComponent<Engine::Canvas>();
    if (Engine::Object* o = find(hpBarFill)) parts->hpFill = o->GetComponent<Engine::Image>();
    parts->shadow = find(shadowTransform);
    if (Engine::Object* o = parts->shadow.Get()) parts->shadowSprite = o->GetComponent<Engine::SpriteRenderer>();
    parts->ring = find(targetingTransform);
    if (Engine::Object* o = parts->ring.Get()) parts->ringSprite = o->GetComponent<Engine::SpriteRenderer>();
    if (Engine::Object* o = find(skinOverride)) parts->skinOverride = o->GetComponent<BattleUnitSkin3D>();
    parts->navigation = self->GetComponent<BattleUnitNavigation>();
    parts->numbers = self->GetComponentInChildren<BattleUnitNumbersUI>(true);
}

BattleUnitNavigation* BattleUnit::Navigation() const
{
    Resolve();
    return parts->navigation.Get();
}
BattleUnitNumbersUI* BattleUnit::NumbersUI() const
{
    Resolve();
    return parts->numbers.Get();
}
Engine::Object* BattleUnit::TransformCameraOriented() const
{
    Resolve();
    return parts->cameraOriented.Get();
}
Engine::Object* BattleUnit::TransformCameraOrientedTop() const
{
    Resolve();
    return parts->cameraOrientedTop.Get();
}
Engine::Object* BattleUnit::TransformEffectsTop() const
{
    Resolve();
    return parts->effectsTop.Get();
}
Engine::Object* BattleUnit::TransformEffectsBottom() const
{
    Resolve();
    return parts->effectsBottom.Get();
}
Engine::Canvas* BattleUnit::CanvasHPBar() const
{
    Resolve();
    return parts->hpBar.Get();
}
Engine::Canvas* BattleUnit::CanvasHPBarInner() const
{
    Resolve();
    return parts->hpBarInner.Get();
}
Engine::Image* BattleUnit::HPBarFill() const
{
    Resolve();
    return parts->hpFill.Get();
}
Engine::SpriteRenderer* BattleUnit::ShadowSpriteRenderer() const
{
    Resolve();
    return parts->shadowSprite.Get();
}
Engine::SpriteRenderer* BattleUnit::TargetingSpriteRenderer() const
{
    Resolve();
    return parts->ringSprite.Get();
}

BattleUnitSkin3D* BattleUnit::Skin() const { return skin.Get(); }
LaneController* BattleUnit::GetLaneController() const { return laneController.Get(); }
SkillTargetingProjectile* BattleUnit::Targeting() const { return targeting.Get(); }

const Data::Monster* BattleUnit::Definition() const
{
    // Null before Initialize and again after Dispose has moved the brain away, which is why the
    // readers below carry fallback values.
    return brain ? brain->info().get() : nullptr;
}

// --- Lifecycle ---

BattleUnit* BattleUnit::Initialize(std::shared_ptr<const Data::Monster> monster, Data::TeamMember unitTeam,
                                   int32_t level, BattleMonster* parent, BattleEffectSummon* summonEffect,
                                   float unitLifeSpan)
{
    // A call on a unit that is already live returns it unchanged and ignores the new monster,
    // level and life span. Dispose has to come first.
    if (initialized) return this;
    Resolve();
    // 1.
    initialized = true;
    GetObject()->SetLocalScale(Engine::Vector3::One());
    // 2.
    lifeSpan = 0;
    // Zero or less means no time limit, and lifeSpan then stays 0.
    if (unitLifeSpan > 0)
    {
        lifeSpan = unitLifeSpan;
        StartRoutine(coCountDownLifeSpawn(unitLifeSpan));
    }
    // 3.
    forceLockPosition = 0;
    // Lock and busy counts restart with each life. The hide counters are not reset here, so
    // whoever raised one must also drop it.
    forceBusy = 0;
    // 4.
    retiredBrain.reset();
    // The previous life's brain, parked in retiredBrain by Dispose, was freed just above.
    brain = std::make_unique<BattleMonster>();
    brain->SetBattleUnit(this, GetObject());
    BattleMonster& b = *brain;
    // The order is a contract with Dispose, which removes these listeners by index: 0 is death, 8
    // is evade. They are added before the brain's Initialize, so an event raised during that call
    // already reaches the unit.
    brainListeners = {
        b.OnDeathFinalEmpty.Add([this] { OnDeath(); }),
        b.OnDamaged.Add([this](HitInfo* hit) { OnDamaged(hit); }),
        b.OnHealed.Add([this](HitInfo* hit) { OnHealed(hit); }),
        b.OnPickSkill.Add([this] { OnSkillPick(); }),
        b.OnUnPickSkill.Add([this] { OnSkillUnPick(); }),
        b.OnCastSkillEmpty.Add([this] { OnSkillCast(); }),
        b.OnGetHitEffect.Add([this] { OnGetHitEffect(); }),
        b.OnSilenced.Add([this] { OnSilenced(); }),
        b.OnEvade.Add([this](BattleMonster*) { OnEvade(); }),
    };
    // 5.
    BMInit init(monster, unitTeam);
    init.level = level;
    init.parent = parent;
    init.summonEffect = summonEffect;
    // Has to come before the navigation and skin steps: SkinLoad reads the definition through the
    // brain, and the shadow scale does the same.
    b.Initialize(init);
    b.Update();
    // 6.
    const Data::Monster* definition = monster.get();
    if (BattleUnitNavigation* navigation = Navigation())
    {
        float amplifier = 1;
        if (auto configuration = Ravik::RootSettings::Configuration())
            amplifier = configuration->general.monsterNavigationRadiusAmplifier;
        const float radius = definition ? definition->radius : 0;
        // Priority is turned round: a navigationPriority of 30 is passed as 69, and a missing
        // definition gives 99. The amplifier stays 1 when there is no configuration, so the plain
        // radius is used.
        navigation->Initialize(radius * amplifier, 99 - (definition ? definition->navigationPriority : 0),
                               definition ? definition->navigationAreaIndex : 0,
                               definition ? definition->navigationBaseOffset : 0, brain.get());
        navigationListeners = {navigation->OnMoveStart.Add([this] { OnMoveStart(); }),
                               navigation->OnMoveEnd.Add([this] { OnMoveEnd(); })};
    }
    // 7.
    if (Engine::Canvas* bar = CanvasHPBar()) bar->SetEnabled(false);
    // coShadowFade switched this object off when the last life ended, so a reused unit has to
    // switch it on again.
    if (Engine::Object* shadow = parts->shadow.Get()) shadow->SetActive(true);
    shadowScaleMultiplier = 1;
    SetShadowScaleMultiply(1);
    if (Engine::SpriteRenderer* sprite = ShadowSpriteRenderer())
        if (definition) sprite->SetColor(definition->shadowColor);
    // Must follow SetColor, which replaces the alpha too; this call puts shadowAlphaMax back into
    // it.
    SetShadowAlpha(1);
    if (Engine::Object* ring = parts->ring.Get())
    {
        const float r = definition ? definition->targetingRadius : 1;
        ring->SetLocalScale(Engine::Vector3(r, r, r));
    }
    // Ring and flag are reset together, because SetTargeted returns early when the flag already
    // has the wanted value.
    if (Engine::SpriteRenderer* ringSprite = TargetingSpriteRenderer()) ringSprite->SetEnabled(false);
    isTargeted = false;
    // 8.
    SkinLoad();
    // 9.
    queuedAction = QueuedAction{};
    lane = Lane::None;
    laneController.Reset();
    // 10.
    if (BattleUnitNumbersUI* numbers = NumbersUI())
    {
        const float radius = definition ? definition->radius : 0;
        numbers->SetRadius(radius);
        // Reads the skin loaded in step 8, so this step cannot move above it. Without a skin the
        // height is 0 and NumbersHeightOffset alone lifts the numbers.
        const float height = Skin() ? Skin()->Height() : 0;
        numbers->GetObject()->SetLocalPosition(Engine::Vector3(0, height + NumbersHeightOffset, -radius));
    }
    // 11.
    bossHidesBar = definition && definition->isBoss;
    // The boss rule is one ordinary count among the hide requests. bossHidesBar remembers it, so
    // that Dispose takes back this count and leaves those of other callers.
    if (bossHidesBar) SetForceHideHealthUI(true);
    RefreshHealthUI();
    RefreshShadow();
    RefreshEffects();
    // 12.
    OnInitialized.Raise();
    OnBattleUnitInitialized.Raise(this);
    // The unit joins the list after its events, so a listener that walks units does not meet it
    // yet.
    units.push_back(this);
    return this;
}

// Ends one life of the unit. The initialized flag is cleared first, so a nested call, for instance
// from an OnDispozed listener, returns at once. The push to the pool comes last, when the unit has
// let go of brain events, navigation, marker and skin.
void BattleUnit::Dispose()
{
    if (!initialized) return;
    // 1.
    initialized = false;
    StopTweens();
    // A late Dispose still due must not dispose the unit's next life.
    CancelInvoke();
    std::erase(units, this);
    skillUsed = nullptr;
    // A held marker would stay in the scene with no one to return it.
    TargetingEnd(true);
    // 2.
    const bool alive = brain && brain->IsAlive();
    if (brain)
    {
        BattleMonster& b = *brain;
        b.OnDeathFinalEmpty.Remove(brainListeners[0]);
        b.OnDamaged.Remove(brainListeners[1]);
        b.OnHealed.Remove(brainListeners[2]);
        b.OnPickSkill.Remove(brainListeners[3]);
        b.OnUnPickSkill.Remove(brainListeners[4]);
        b.OnCastSkillEmpty.Remove(brainListeners[5]);
        b.OnGetHitEffect.Remove(brainListeners[6]);
        b.OnSilenced.Remove(brainListeners[7]);
        b.OnEvade.Remove(brainListeners[8]);
        brainListeners = {};
        if (b.Initialized()) b.Dispose();
    }
    // 3.
    if (BattleUnitNavigation* navigation = Navigation())
    {
        // The handlers go before the navigation is disposed, so a move end raised by that call
        // could no longer play a clip on the skin.
        navigation->OnMoveStart.Remove(navigationListeners[0]);
        navigation->OnMoveEnd.Remove(navigationListeners[1]);
        navigationListeners = {};
        navigation->Dispose();
    }
    // 4.
    beingPushedOrPulled = false;
    if (bossHidesBar)
    {
        bossHidesBar = false;
        SetForceHideHealthUI(false);
    }
    // 5.
    SkinUnload();
    // True when the unit was dead or had no brain on entry. The state was read before the brain's
    // Dispose could change it.
    OnDispozed.Raise(!alive);
    OnAnyDispozed.Raise(this);
    // Moved aside instead of destroyed, so a brain whose own event led here stays valid while the
    // call stack unwinds. The next Initialize frees it.
    retiredBrain = std::move(brain);
    ObjectPoolBattleUnit::Push(this);
}

void BattleUnit::DisposeAll()
{
    // Dispose erases the unit from this list, which would break an iterator, so the loop takes the
    // last element afresh each time.
    while (!units.empty())
    {
        const size_t before = units.size();
        units.back()->Dispose();
        // A unit that did not leave the list (it cannot, but a handler might
        // re-add it) is dropped so the loop ends.
        if (units.size() >= before) units.pop_back();
    }
}

// Covers an object destroyed without Dispose: the list must not keep its raw pointer. No dispose
// event is raised here and the pool does not get the unit.
void BattleUnit::OnDestroyed()
{
    std::erase(units, this);
    StopTweens();
}

// Tweens must not reach into the next life: the one in floatTweenDeathBurry ends by calling
// Dispose, which would cut short a unit that had just been reused.
void BattleUnit::StopTweens()
{
    floatTweenDeathBurry.Kill();
    floatTweenGetHit.Kill();
    floatTweenAlterPosition.Kill();
    floatTweenTargetHighlight.Kill();
    floatTweenDeathBurry = {};
    floatTweenGetHit = {};
    floatTweenAlterPosition = {};
    floatTweenTargetHighlight = {};
}

// Prefers the override found in the template and otherwise takes a skin from the pool by the
// definition's skinTemplate. The skin becomes a child at the unit's origin, then its size sets the
// extents and the height of the top parts. With no skin to load, extents and top parts keep their
// earlier values.
void BattleUnit::SkinLoad()
{
    SkinUnload();
    const Data::Monster* definition = Definition();
    BattleUnitSkin3D* loaded = parts->skinOverride.Get();
    if (!loaded && definition) loaded = ObjectPoolMonsterSkin::Instance()->Pool(definition->skinTemplate);
    if (!loaded) return;
    skin = loaded;
    // Kept as the key under which SkinUnload pushes the skin back to the pool.
    skinName = definition ? definition->skinTemplate : std::string();
    Engine::Object* o = loaded->GetObject();
    if (o->Parent() != GetObject()) o->SetParent(GetObject(), false);
    o->SetLocalPosition(Engine::Vector3());
    o->SetLocalRotation(Engine::Quaternion::Identity());
    loaded->Init(this);
    skinListeners = {loaded->OnTapped.Add([this] { OnTap(); }),
                     loaded->OnEventTriggered.Add([this](AnimationEventType e) { OnSkinEvent(e); }),
                     loaded->OnDeathAnimEnded.Add([this] { OnDeathAnimationEnded(); })};
    // Half sizes of a box around the collider: a radius of 0.5 and a height of 2 give (0.5, 1,
    // 0.5).
    extents = Engine::Vector3(loaded->ColliderRadius(), loaded->ColliderHeight() * 0.5f, loaded->ColliderRadius());
    const Engine::Vector3 top = Engine::Vector3::Up() * loaded->Height();
    if (Engine::Object* t = TransformCameraOrientedTop()) t->SetLocalPosition(top);
    if (Engine::Object* t = TransformEffectsTop()) t->SetLocalPosition(top);
}

// With no skin behind the handle this merely clears it, so SkinLoad can call it unconditionally.
// Otherwise the listeners are removed by the indexes SkinLoad gave them, before the skin is
// disposed and handed to the pool for another unit.
void BattleUnit::SkinUnload()
{
    BattleUnitSkin3D* current = skin.Get();
    if (!current)
    {
        skin.Reset();
        return;
    }
    current->OnTapped.Remove(skinListeners[0]);
    current->OnEventTriggered.Remove(skinListeners[1]);
    current->OnDeathAnimEnded.Remove(skinListeners[2]);
    skinListeners = {};
    current->Dispose();
    // The override belongs to the template and stays on it.
    if (current != parts->skinOverride.Get()) ObjectPoolMonsterSkin::Instance()->Push(skinName, current);
    skin.Reset();
    skinName.clear();
}

void BattleUnit::SetLane(Lane value)
{
    lane = value;
    laneController = LevelController::GetLane(value);
    // The brain keeps its pushes and pulls inside the lane it stands on.
    if (brain) brain->SetLane(value);
}

// --- Movement ---

void BattleUnit::MoveTo(Engine::Vector3 destination)
{
    // A locked unit remembers one order: this replaces an earlier move and also a queued cast.
    // OnFrame repeats the move once the lock is gone.
    if (LockedPosition())
    {
        queuedAction.type = QueuedActionType::Move;
        queuedAction.moveDestination = destination;
        return;
    }
    // Reached only in Idle or Walk, so no cast clip is cut off here. It clears a skill left behind
    // by a cast without a clip, for which no OnCastLast arrives.
    skillUsed = nullptr;
    if (BattleUnitNavigation* navigation = Navigation()) navigation->MoveTo(destination, true);
}

void BattleUnit::StopMoving()
{
    // Drops a waiting move but leaves a waiting cast in place.
    if (queuedAction.type == QueuedActionType::Move) queuedAction.type = QueuedActionType::None;
    if (BattleUnitNavigation* navigation = Navigation()) navigation->Stop(true);
}

void BattleUnit::OnMoveStart()
{
    if (BattleUnitSkin3D* s = Skin()) s->Play(AnimationType::Walk, std::string(), false);
}

void BattleUnit::OnMoveEnd()
{
    if (BattleUnitSkin3D* s = Skin()) s->Play(AnimationType::Idle, std::string(), false);
}

// Starts a hop, as for a push or a pull. Until coAlter ends, the raised lock makes MoveTo queue
// its order, and beingPushedOrPulled makes IsCasting true, so non-Main casts queue as well. Dead
// units and moves shorter than HopSameSpot are ignored.
void BattleUnit::PositionAlteration(Engine::Vector3 destination, bool syncRotationOnLanding)
{
    if (!brain || !brain->IsAlive()) return;
    if (Engine::Vector3::Distance(GetObject()->Position(), destination) < HopSameSpot) return;
    beingPushedOrPulled = true;
    SetForceLockPosition(true);
    if (BattleUnitNavigation* navigation = Navigation()) navigation->Stop(true);
    StartRoutine(coAlter(destination, syncRotationOnLanding));
}

Engine::Routine BattleUnit::coAlter(Engine::Vector3 destination, bool syncRotationOnLanding)
{
    const Engine::Vector3 origin = GetObject()->Position();
    // The time grows with the distance but stays between the two limits, so a tiny hop remains
    // visible and a long one does not drag.
    const float duration = Engine::Math::Clamp(Engine::Vector3::Distance(origin, destination) * HopSecondsPerUnit,
                                               HopMinDuration, HopMaxDuration);
    floatTweenAlterPosition.Kill();
    floatTweenAlterPosition = Engine::Tween::To(0, 1, duration)
                                  .SetEase(Engine::Ease::InOutSine)
                                  .SetLink(GetObject())
                                  .OnStep(
                                      [this, origin, destination](double value)
                                      {
                                          const float p = static_cast<float>(value);
                                          GetObject()->SetPosition(origin + (destination - origin) *
                                                                                Engine::Math::Clamp01(p));
                                          // The unit itself moves in a straight line; the arc is
                                          // put on the skin. Its local height is the sine of pi
                                          // times progress: 0 at the start, 1 at the middle and
                                          // back to 0 on landing.
                                          if (BattleUnitSkin3D* s = Skin())
                                              s->GetObject()->SetLocalPosition(
                                                  Engine::Vector3(0, std::sin(Engine::Math::Pi * p), 0));
                                      })
                                  .OnComplete([this] { floatTweenAlterPosition = {}; });
    // The two waits add up to duration, so the lock is released about when the tween lands. The
    // turn falls in between and is given origin, the point the hop started from.
    co_await Engine::WaitSeconds(duration * HopTurnFraction);
    if (syncRotationOnLanding)
        if (BattleUnitNavigation* navigation = Navigation()) navigation->SyncRotation(origin, false);
    co_await Engine::WaitSeconds(duration * (1 - HopTurnFraction));
    SetForceLockPosition(false);
    beingPushedOrPulled = false;
}

// --- Aiming ---

void BattleUnit::TargetingOnHover(Engine::Vector3 point)
{
    // Stored even when no marker is shown, because SkillInRange and GetPositionToCastOnTarget read
    // this point.
    if (brain) brain->TargetPoint = point;
    if (SkillTargetingProjectile* marker = targeting.Get()) marker->SetPosition(point);
}

// Shows a marker for the picked skill if it aims at a point or a target and names an effect. It
// overwrites the targeting handle without returning an old marker, so TargetingEnd has to run
// first, as OnSkillPick does.
void BattleUnit::TargetingBegin()
{
    if (!brain) return;
    BattleSkill* picked = brain->PickedSkill();
    if (!picked || !picked->Info()) return;
    const Data::Skill& info = *picked->Info();
    if (info.targeting != Data::SkillTargeting::Point && info.targeting != Data::SkillTargeting::Target) return;
    if (info.rocketTargetingEffect.empty()) return;
    SkillTargetingProjectile* marker = ObjectPoolSkillTargetingProjectile::Instance()->Pool(info.rocketTargetingEffect);
    if (!marker) return;
    targeting = marker;
    marker->Enable(picked);
}

void BattleUnit::TargetingEnd(bool castCancelled)
{
    SkillTargetingProjectile* marker = targeting.Get();
    // Cleared before the marker is disabled, so a nested call finds nothing and the same marker is
    // not pushed to the pool twice.
    targeting.Reset();
    if (!marker) return;
    marker->Disable(castCancelled);
    ObjectPoolSkillTargetingProjectile::Instance()->Push(marker);
}

void BattleUnit::OnSkillPick()
{
    if (!brain) return;
    BattleSkill* picked = brain->PickedSkill();
    // Picking the main skill leaves the marker of another skill as it is.
    if (picked && picked == brain->MainSkill()) return;
    TargetingEnd(true);
    TargetingBegin();
}

void BattleUnit::OnSkillUnPick() { TargetingEnd(true); }

void BattleUnit::OnSkillCast()
{
    // A main attack going off must not take away the marker of a skill that is still being aimed.
    if (brain && skillUsed && skillUsed == brain->MainSkill()) return;
    TargetingEnd(false);
}

void BattleUnit::UnPickBrainSkill()
{
    if (brain) brain->UnPickSkill();
}

// --- Casting ---

void BattleUnit::Queue(BattleSkill* skill)
{
    // There is one slot, so this replaces a waiting move or an older cast. The skill is kept by id
    // and looked up again when its turn comes. The caller must set queuedCastForm and the aim
    // itself.
    queuedAction.type = QueuedActionType::Cast;
    queuedAction.castSkillID = skill->ID();
}

void BattleUnit::CastSkill(BattleSkill* skill)
{
    if (!skill || !brain) return;
    // While a cast or hop is under way, a Main skill is dropped, since UseSkillMain can ask again,
    // and another skill waits in the queue. The other two forms follow the same rule.
    if (IsCasting())
    {
        if (!skill->IsMain())
        {
            Queue(skill);
            queuedCastForm = QueuedCastForm::Auto;
        }
        return;
    }
    // Must come before the animation, which finds its slot through skillUsed. OnSkillCast also
    // reads it to tell a main attack from other casts.
    BeginCast(skill);
    const Data::SkillTargeting targetingKind = skill->targeting();
    // AutoSelf and Free are the kinds that work without a target. For the others the call ends
    // here, before the brain is asked to cast.
    if (!brain->Target() && targetingKind != Data::SkillTargeting::AutoSelf &&
        targetingKind != Data::SkillTargeting::Free)
    {
        Engine::Log::Error(Engine::Format(CastNoTargetText, brain->Target() != nullptr, targetingKind, skill->ID()));
        return;
    }
    // Has to precede the cast clip, because OnMoveEnd plays Idle and would replace it.
    StopMoving();
    brain->CastSkillAuto(skill);
    InitiateSkillCastAnimation();
    if (targetingKind == Data::SkillTargeting::AutoTarget)
        if (BattleMonster* target = brain->Target())
            if (Engine::Object* at = target->transform())
                if (BattleUnitNavigation* navigation = Navigation()) navigation->SyncRotation(at->Position(), false);
}

void BattleUnit::CastSkill(BattleSkill* skill, BattleUnit* target, bool ignoreRotation)
{
    if (!skill || !brain || !target) return;
    if (IsCasting())
    {
        if (!skill->IsMain())
        {
            Queue(skill);
            queuedAction.castTargetMonster = target->Brain();
            queuedCastForm = QueuedCastForm::Target;
        }
        return;
    }
    BeginCast(skill);
    if (BattleUnitNavigation* navigation = Navigation())
    {
        // Stops the navigation directly instead of through StopMoving, so a move waiting in the
        // queue survives and OnFrame carries it out after the cast. The form that takes a point
        // does the same.
        navigation->Stop(true);
        if (!ignoreRotation) navigation->SyncRotation(target->Trans()->Position(), false);
    }
    brain->CastSelectedSkillOnTarget(skill, target->Brain());
    InitiateSkillCastAnimation();
}

void BattleUnit::CastSkill(BattleSkill* skill, Engine::Vector3 point, bool ignoreRotation)
{
    if (!skill || !brain) return;
    if (IsCasting())
    {
        if (!skill->IsMain())
        {
            Queue(skill);
            queuedAction.castTargetPoint = point;
            queuedCastForm = QueuedCastForm::Point;
        }
        return;
    }
    BeginCast(skill);
    if (BattleUnitNavigation* navigation = Navigation())
    {
        navigation->Stop(true);
        if (!ignoreRotation) navigation->SyncRotation(point, false);
    }
    brain->CastSelectedSkillOnGround(skill, point);
    InitiateSkillCastAnimation();
}

// Opens a new cast: resetting castReleased lets ReleaseCast go through once more.
void BattleUnit::BeginCast(BattleSkill* skill)
{
    skillUsed = skill;
    castReleased = false;
}

// Hands the cast to the brain at most once per BeginCast. The flag is set before the call, so an
// event raised from inside it cannot release the cast again. The brain is not tested here; callers
// must have done so.
void BattleUnit::ReleaseCast(AnimationEventType eventType)
{
    if (castReleased) return;
    castReleased = true;
    brain->OnAnimationCastEvent(skillUsed, eventType);
}

// Returns true when a clip was started; the cast then waits for the clip's OnCast or OnCastLast
// event. In the other cases with a brain and a skill there is no clip to wait for, so the cast is
// released at once with None.
bool BattleUnit::InitiateSkillCastAnimation()
{
    if (!brain || !skillUsed) return false;
    const Data::SkillSlots::Slot* slot = brain->SlotForSkill(skillUsed);
    if (!slot || slot->anim == AnimationType::None)
    {
        ReleaseCast(AnimationEventType::None);
        return false;
    }
    // The mask holds the allowed variants among the first animCount. Mask 101 in binary with a
    // count of 3 gives two choices, and variant 0 or 2 is played. Mask 1000 with a count of 3
    // gives 0, and a count of 0 gives -1; both end in the error below.
    if (MaskHelper::Count(slot->animMask, slot->animCount) > 0)
    {
        if (BattleUnitSkin3D* s = Skin())
        {
            s->Play(slot->anim, MaskHelper::Random(slot->animMask, slot->animCount), false);
            return true;
        }
        ReleaseCast(AnimationEventType::None);
        return false;
    }
    Engine::Log::Error(Engine::Format(ZeroAnimationsText, skillUsed->ID()));
    // The cast has already started its cooldown and spent its mana: releasing
    // it at once, as a slot without animation does, keeps the cast.
    ReleaseCast(AnimationEventType::None);
    return false;
}

void BattleUnit::UseSkillMain()
{
    if (!brain || !brain->CanAutoAttackTarget() || !IsFreeToCastMainSkill()) return;
    CastSkill(brain->SkillMain());
}

void BattleUnit::PerformQueuedCast()
{
    // Cleared before anything else, so a cast dropped by the tests below is not tried again every
    // frame. The id and the aim stay readable after this.
    queuedAction.type = QueuedActionType::None;
    BattleSkill* skill = brain->SkillByID(queuedAction.castSkillID);
    // Decided now: a ready, non-Main skill the unit can pay for is cast at
    // what the queuing call aimed at, while that is still there; anything
    // else is dropped.
    if (!skill || skill->Cooldown() != 0 || skill->IsMain() || !skill->HasMana() || !FreeToCastPickedSkill()) return;
    switch (queuedCastForm)
    {
    case QueuedCastForm::Auto: CastSkill(skill); break;
    case QueuedCastForm::Target:
    {
        BattleMonster* target = queuedAction.castTargetMonster.Get();
        // The target was remembered by its brain, and it may have died or lost its unit while the
        // cast was waiting.
        if (target && target->IsAlive() && target->Behaviour()) CastSkill(skill, target->Behaviour(), false);
        break;
    }
    case QueuedCastForm::Point: CastSkill(skill, queuedAction.castTargetPoint, false); break;
    }
}

// Gives the point on the straight line to the target from which the skill just reaches it. Point
// skills use the aimed point, other kinds the target's position. With neither at hand it logs an
// error and returns the zero vector, not the unit's own position.
Engine::Vector3 BattleUnit::GetPositionToCastOnTarget(BattleSkill* skill) const
{
    const Engine::Vector3 p = GetObject()->Position();
    Engine::Vector3 t;
    if (skill && brain && skill->targeting() == Data::SkillTargeting::Point)
        t = brain->TargetPoint;
    else if (BattleMonster* target = brain ? brain->Target() : nullptr; skill && target && target->transform())
        t = target->transform()->Position();
    else
    {
        Engine::Log::Error(PositionToCastErrorText);
        return Engine::Vector3();
    }
    const float d = Engine::Vector3::Distance(p, t);
    // Also keeps the division below from running with a distance of 0.
    if (d <= 0) return p;
    // At distance 10 with range 4 the factor is 0.6, which leaves 4 to the target. At distance 3
    // it would be negative and is clamped to 0, so a unit already in range stays where it is.
    const float f = Engine::Math::Clamp01((d - skill->castRange()) / d);
    return p + (t - p) * f;
}

bool BattleUnit::SkillInRange(BattleSkill* skill) const
{
    if (!skill || !brain) return false;
    switch (skill->targeting())
    {
    case Data::SkillTargeting::AutoTarget:
    case Data::SkillTargeting::Target: return brain->Target() && skill->TargetInRange(brain->Target());
    case Data::SkillTargeting::Point: return skill->TargetInRange(brain->TargetPoint);
    // Kinds that need no aim have no range to fail.
    default: return true;
    }
}

float BattleUnit::GetAttackRange() const
{
    BattleSkill* main = brain ? brain->SkillMain() : nullptr;
    // Without a main skill the range is 0.
    return main ? main->castRange() : 0;
}

bool BattleUnit::ReadyToHit() const { return brain && brain->SkillMainReady(); }
bool BattleUnit::MainSkillInRange() const { return brain && brain->TargetInMainRange(); }
Engine::Vector3 BattleUnit::PositionToAttackTarget() const
{
    return GetPositionToCastOnTarget(brain ? brain->SkillMain() : nullptr);
}

bool BattleUnit::WaitingForTargeting() const
{
    BattleSkill* picked = brain ? brain->PickedSkill() : nullptr;
    if (!picked || !picked->Info()) return false;
    const auto targetingKind = picked->Info()->targeting;
    return targetingKind == Data::SkillTargeting::Point || targetingKind == Data::SkillTargeting::Target;
}

// --- Skin events ---

void BattleUnit::OnTap() { OnBattleUnitTapped.Raise(this); }

void BattleUnit::OnSkinEvent(AnimationEventType eventType)
{
    // OnHit and the custom events belong to the abilities that listen to the skin.
    if (!brain) return;
    // A clip may carry both releasing events; the cast goes off at the first,
    // and the last one then only ends the cast.
    if (eventType == AnimationEventType::OnCastLast)
    {
        // Copied first, because releasing the cast can run code that changes skillUsed; a MoveTo,
        // for example, clears it.
        BattleSkill* used = skillUsed;
        if (!castReleased)
            ReleaseCast(AnimationEventType::OnCastLast);
        else if (used)
            brain->Callback_OnAppliedSkill();
        // Tested again because the calls above may have led to Dispose, which moves the brain out
        // of the unit.
        if (!brain) return;
        // A main attack leaves the picked skill alone, so aiming goes on through automatic
        // attacks. After other casts the pick is used up.
        if (!used || !used->IsMain()) brain->UnPickSkill();
        skillUsed = nullptr;
    }
    else if (eventType == AnimationEventType::OnCast)
        ReleaseCast(AnimationEventType::OnCast);
}

void BattleUnit::OnSilenced()
{
    if (BattleUnitSkin3D* s = Skin()) s->InterruptCast();
}

// --- Requests ---

namespace
{
// Two requests and one withdrawal leave 1, which still counts as requested. The readers compare
// with 0, so a withdrawal without its request gives -1 and acts like a request too.
void Count(int32_t& counter, bool value) { counter += value ? 1 : -1; }
} // namespace

void BattleUnit::SetForceHideHealthUI(bool value)
{
    Count(forceHideHealthUI, value);
    RefreshHealthUI();
}
void BattleUnit::SetForceHideShadow(bool value)
{
    Count(forceHideShadow, value);
    RefreshShadow();
}
void BattleUnit::SetForceHideNumbers(bool value) { Count(forceHideNumbers, value); }
void BattleUnit::SetForceHideEffects(bool value)
{
    Count(forceHideEffects, value);
    RefreshEffects();
}
void BattleUnit::SetForceLockPosition(bool value) { Count(forceLockPosition, value); }
void BattleUnit::SetForceBusy(bool value) { Count(forceBusy, value); }

void BattleUnit::RefreshHealthUI()
{
    // Requests switch the inner canvas, while damage, healing and death switch the other one, so
    // neither overwrites what the other has set.
    if (Engine::Canvas* inner = CanvasHPBarInner()) inner->SetEnabled(forceHideHealthUI == 0);
}
void BattleUnit::RefreshShadow()
{
    if (Engine::SpriteRenderer* sprite = ShadowSpriteRenderer()) sprite->SetEnabled(forceHideShadow == 0);
}
void BattleUnit::RefreshEffects()
{
    // Hidden by a zero scale instead of being deactivated, so the objects stay active and come
    // back with a change of scale.
    const Engine::Vector3 scale = forceHideEffects != 0 ? Engine::Vector3::Zero() : Engine::Vector3::One();
    if (Engine::Object* t = TransformEffectsTop()) t->SetLocalScale(scale);
    if (Engine::Object* t = TransformEffectsBottom()) t->SetLocalScale(scale);
}

void BattleUnit::SetShadowAlpha(float value)
{
    Engine::SpriteRenderer* sprite = ShadowSpriteRenderer();
    if (!sprite) return;
    Engine::Color c = sprite->GetColor();
    // The value is a share of the configured maximum: with a maximum of 0.5, a value of 0.5 gives
    // an alpha of 0.25.
    c.a = shadowAlphaMax * value;
    sprite->SetColor(c);
}

void BattleUnit::SetShadowScaleMultiply(float value)
{
    shadowScaleMultiplier = value;
    // The multiplier is stored before this test, so it is kept even when there is no shadow or
    // definition to scale.
    Engine::Object* shadow = parts->shadow.Get();
    const Data::Monster* definition = Definition();
    if (!shadow || !definition) return;
    const float s = definition->shadowRadius * value;
    shadow->SetLocalScale(Engine::Vector3(s, s, s));
}

void BattleUnit::SimmulateAttack()
{
    if (BattleUnitSkin3D* s = Skin()) s->Play(AnimationType::Attack, std::string(), false);
}

// --- Feedback ---

void BattleUnit::ShowNumber(float value, int32_t mode)
{
    if (BattleUnitNumbersUI* numbers = NumbersUI())
        numbers->Show(value, static_cast<BattleUnitNumbersUI::Mode>(mode), 0);
}

// Shows the bar, flashes the skin for an immediate hit and raises a number. A hit that reaches
// here with the brain already dead gives no feedback; the bar is then left to OnDeath.
void BattleUnit::OnDamaged(HitInfo* hit)
{
    if (!brain || !brain->IsAlive() || !hit) return;
    if (Engine::Canvas* bar = CanvasHPBar()) bar->SetEnabled(true);
    if (Engine::Image* fill = HPBarFill()) fill->SetFillAmount(brain->HPFraction());
    const bool immediate = hit->effect && hit->effect->type() == Data::EffectType::Immediate;
    BattleUnitSkin3D* s = Skin();
    BattleUnitSkin3DMaterialsHandler* materials = s ? s->materialHandler() : nullptr;
    // The flash starts only from the default look or from a running flash, so it does not displace
    // the target highlight or the dissolve.
    if (immediate && materials &&
        (materials->SelectedType() == MaterialType::Default || materials->SelectedType() == MaterialType::GetHit))
    {
        materials->SetMaterialType(MaterialType::GetHit);
        Engine::MaterialPropertyBlock* block = materials->GetBlock(MaterialType::GetHit);
        // A second hit restarts the flash. Without this the older tween would finish first and put
        // the default materials back in the middle of the new one.
        floatTweenGetHit.Kill();
        // Kept on the unit, so that the tween's callbacks hold only the unit
        // and a hit allocates nothing.
        getHitMaterials = Engine::Handle<BattleUnitSkin3DMaterialsHandler>(materials);
        getHitBlock = block;
        floatTweenGetHit = Engine::Tween::To(0, 1, getHitDuration)
                               .SetLink(GetObject())
                               .OnStep(
                                   [this](double t)
                                   {
                                       BattleUnitSkin3DMaterialsHandler* m = getHitMaterials.Get();
                                       // The handler is tested first because the block can live
                                       // inside it, as in the handler with visual entities, and is
                                       // then gone together with it.
                                       if (!m || !getHitBlock) return;
                                       getHitBlock->SetFloat(materialGetHitEdge(),
                                                             getHitCurve.Evaluate(static_cast<float>(t)));
                                       m->Refresh();
                                   })
                               .OnComplete(
                                   [this]
                                   {
                                       floatTweenGetHit = {};
                                       BattleUnitSkin3DMaterialsHandler* m = getHitMaterials.Get();
                                       // Another look may have been selected while the flash ran,
                                       // and that one must stay.
                                       if (m && m->SelectedType() == MaterialType::GetHit)
                                           m->SetMaterialType(MaterialType::Default);
                                   });
    }
    if (forceHideNumbers == 0 && hit->valueFinal > NumberThreshold)
    {
        BattleUnitNumbersUI::Mode mode = BattleUnitNumbersUI::Mode::DamageOverTime;
        // A critical hit wins over the other modes. A hit without an effect counts as plain
        // damage, and one whose effect is not immediate keeps DamageOverTime. The value is rounded
        // up, so 12.1 shows as 13.
        if (hit->isCrit)
            mode = BattleUnitNumbersUI::Mode::DamageCrit;
        else if (!hit->effect || immediate)
            mode = BattleUnitNumbersUI::Mode::Damage;
        ShowNumber(std::ceil(hit->valueFinal), static_cast<int32_t>(mode));
    }
}

void BattleUnit::OnHealed(HitInfo* hit)
{
    if (!brain || !brain->IsAlive()) return;
    const float fraction = brain->HPFraction();
    // The bar disappears at exactly full health. The fill is then left at its old value, which
    // does not show, since OnDamaged sets it anew when the bar returns.
    if (Engine::Canvas* bar = CanvasHPBar()) bar->SetEnabled(fraction != 1);
    if (fraction != 1)
        if (Engine::Image* fill = HPBarFill()) fill->SetFillAmount(fraction);
    if (hit && forceHideNumbers == 0 && hit->valueFinal > NumberThreshold)
        ShowNumber(std::ceil(hit->valueFinal), static_cast<int32_t>(BattleUnitNumbersUI::Mode::Heal));
}

void BattleUnit::OnEvade()
{
    if (forceHideNumbers == 0) ShowNumber(0, static_cast<int32_t>(BattleUnitNumbersUI::Mode::Miss));
}

void BattleUnit::OnGetHitEffect()
{
    BattleUnitSkin3D* s = Skin();
    if (!s) return;
    const AnimationType state = s->State();
    // Other clips are not interrupted: a cast clip cut short would not bring the event that
    // releases its skill.
    if (state != AnimationType::Idle && state != AnimationType::Walk) return;
    StopMoving();
    s->Play(AnimationType::GetHit, 0, false);
}

// Fades the highlight in or out and swaps materials at the matching end: when targeted before the
// fade in, when released after the fade out. A call with the present state does nothing, so
// repeated calls do not restart the fade.
void BattleUnit::SetTargeted(bool yes)
{
    if (isTargeted == yes) return;
    isTargeted = yes;
    if (Engine::SpriteRenderer* ring = TargetingSpriteRenderer()) ring->SetEnabled(yes);
    BattleUnitSkin3D* s = Skin();
    BattleUnitSkin3DMaterialsHandler* materials = s ? s->materialHandler() : nullptr;
    if (!materials) return;
    Engine::MaterialPropertyBlock* block = materials->GetBlock(MaterialType::TargetHighlight);
    if (yes) materials->SetMaterialType(MaterialType::TargetHighlight);
    // The earlier fade has to stop first, or both tweens would write the same block value in
    // opposite directions.
    floatTweenTargetHighlight.Kill();
    Engine::Handle<BattleUnitSkin3DMaterialsHandler> handler(materials);
    const float from = yes ? highlightMinValue : highlightMaxValue;
    const float to = yes ? highlightMaxValue : highlightMinValue;
    floatTweenTargetHighlight = Engine::Tween::To(from, to, highlightDuration)
                                    .SetUnscaled(true)
                                    .SetLink(GetObject())
                                    .OnStep(
                                        [handler, block](double v)
                                        {
                                            BattleUnitSkin3DMaterialsHandler* m = handler.Get();
                                            if (!m || !block) return;
                                            block->SetFloat(materialTargetEdge(), static_cast<float>(v));
                                            m->Refresh();
                                        })
                                    .OnComplete(
                                        [this, handler]
                                        {
                                            floatTweenTargetHighlight = {};
                                            BattleUnitSkin3DMaterialsHandler* m = handler.Get();
                                            // Reads the flag as it is at the end of the fade, so
                                            // only a unit that is no longer targeted goes back to
                                            // the default materials.
                                            if (m && !isTargeted) m->SetMaterialType(MaterialType::Default);
                                        });
}

// --- Life span and death ---

Engine::Routine BattleUnit::coCountDownLifeSpawn(float seconds)
{
    co_await Engine::WaitSeconds(seconds);
    // A unit that died meanwhile is not killed again: Kill does nothing once
    // the death sequence of this life has run.
    if (brain) brain->Kill();
}

// Stops the unit from acting but does not dispose it. The death clip played last leads on to
// OnDeathAnimationEnded, whose dissolve ends in Dispose. Navigation is disposed here, so the body
// no longer takes part in movement during the clip.
void BattleUnit::OnDeath()
{
    if (!brain) return;
    if (Engine::Canvas* bar = CanvasHPBar()) bar->SetEnabled(false);
    UnPickBrainSkill();
    StopMoving();
    if (BattleUnitNavigation* navigation = Navigation()) navigation->Dispose();
    const Data::Monster* definition = Definition();
    // The fade needs an active unit to run on; a definition with a duration of 0 switches the
    // shadow off without fading.
    if (IsActiveAndEnabled()) StartRoutine(coShadowFade(definition ? definition->shadowFadeDuration : 0));
    if (BattleUnitSkin3D* s = Skin())
    {
        if (Engine::CapsuleCollider* collider = s->capsuleCollider()) collider->SetEnabled(false);
        s->Play(AnimationType::Death, std::string(), false);
    }
}

Engine::Routine BattleUnit::coShadowFade(float duration)
{
    float step = 0;
    while (step < duration)
    {
        // Clamped to duration so that the last pass gives exactly 0. With a duration of 0.5 and a
        // frame of 0.1 the first pass sets 0.8. A duration of 0 never enters the loop, so nothing
        // is divided by it.
        step = Engine::Math::Clamp(step + static_cast<float>(Engine::Time::DeltaTime()), 0.0f, duration);
        SetShadowAlpha(1 - step / duration);
        co_await Engine::NextFrame();
    }
    if (Engine::Object* shadow = parts->shadow.Get()) shadow->SetActive(false);
}

// Dissolves the body and then disposes the unit. The dissolve height runs from just above the
// renderers' bounds to just below them, so the whole model is covered: bounds from 0 to 2 give 2
// plus the margin down to 0 minus the margin.
void BattleUnit::OnDeathAnimationEnded()
{
    BattleUnitSkin3D* s = Skin();
    if (!s) return;
    BattleUnitSkin3DMaterialsHandler* materials = s->materialHandler();
    if (!materials)
    {
        Engine::Log::Error(Engine::Format(NoMaterialHandlerText, s->GetObject()->Name()));
        // Without materials there is nothing to dissolve, yet the unit still has to reach its
        // pool. The call is delayed, and a Dispose that comes earlier cancels it.
        Invoke(DisposeCallName, LateDisposeDelay, [this] { Dispose(); });
        return;
    }
    materials->SetMaterialType(MaterialType::Dissolve);
    const Engine::Bounds bounds = materials->GetRenderersBounds();
    const float duration = s->OverrideDissolveDuration() > 0 ? s->OverrideDissolveDuration() : DissolveDefaultDuration;
    const float from = bounds.Max().y + DissolveMargin;
    const float to = bounds.Min().y - DissolveMargin;
    Engine::MaterialPropertyBlock* block = materials->GetBlock(MaterialType::Dissolve);
    if (block)
    {
        // Written now because the tween starts only after DissolveDelay; until then the block
        // would show the value left by its last use.
        block->SetFloat(materialDissolveAmmount(), from);
        materials->Refresh();
    }
    floatTweenDeathBurry.Kill();
    Engine::Handle<BattleUnitSkin3DMaterialsHandler> handler(materials);
    floatTweenDeathBurry = Engine::Tween::To(from, to, duration)
                               .SetDelay(DissolveDelay)
                               .SetLink(GetObject())
                               .OnStep(
                                   [handler, block](double v)
                                   {
                                       BattleUnitSkin3DMaterialsHandler* m = handler.Get();
                                       if (!m || !block) return;
                                       block->SetFloat(materialDissolveAmmount(), static_cast<float>(v));
                                       m->Refresh();
                                   })
                               .OnComplete(
                                   [this]
                                   {
                                       // Emptied before Dispose, whose StopTweens would otherwise
                                       // kill this tween from inside its own callback.
                                       floatTweenDeathBurry = {};
                                       Dispose();
                                   });
}

// --- Frames ---

void BattleUnit::OnFirstFrame()
{
    // Serves units that start themselves from their configured monsterID; the others wait for a
    // call to Initialize. Such a unit gets level 0, no parent and no time limit.
    if (!autoInit) return;
    auto monster = Kelvo::ResourceManager::Load<Data::Monster>(monsterID);
    Initialize(monster, team, 0, nullptr, nullptr, 0);
}

void BattleUnit::OnFrame()
{
    if (BattleUnitNumbersUI* numbers = NumbersUI()) FaceWorld(numbers->GetObject(), FaceWorldLocal());
    if (!brain || !brain->IsAlive()) return;
    if (queuedAction.type == QueuedActionType::Move && !LockedPosition())
    {
        // Cleared before MoveTo, because MoveTo may queue the order again and clearing afterwards
        // would lose it.
        queuedAction.type = QueuedActionType::None;
        MoveTo(queuedAction.moveDestination);
    }
    else if (queuedAction.type == QueuedActionType::Cast && !IsCasting())
        PerformQueuedCast();
}

void BattleUnit::OnLateFrame()
{
    if (!brain) return;
    // The parts are found below the unit, so turning one leaves the unit's rotation as it was.
    const Engine::Quaternion& local = FaceWorldLocal();
    for (Engine::Object* t : {TransformCameraOriented(), TransformEffectsBottom(), TransformEffectsTop()})
        if (t) FaceWorld(t, local);
    // Comes last, as the update can kill or dispose the unit and nothing after it needs the brain.
    // A dead brain is updated too, since only its existence is tested.
    brain->Update();
}

const Engine::Quaternion& BattleUnit::FaceWorldLocal()
{
    // Four parts per unit per frame, and a walking unit rarely turns: the local
    // rotation that cancels the unit's is worked out once per change of the
    // unit's rotation (the same expression SetRotation evaluates, so the same bits).
    const Engine::Quaternion rotation = GetObject()->Rotation();
    // Compares the raw bits, so the smallest change counts. Two equal values with different bits,
    // such as 0 and -0, merely cost one more calculation.
    if (!faceWorldValid || std::memcmp(&rotation, &faceWorldFrom, sizeof rotation) != 0)
    {
        faceWorldFrom = rotation;
        faceWorldLocal = Engine::Quaternion::Inverse(rotation) * Engine::Quaternion::Identity();
        faceWorldValid = true;
    }
    return faceWorldLocal;
}

// Gives the part a world rotation of identity. For a direct child the unit's inverse rotation is
// enough: a unit turned by 90 degrees gets a part turned by -90. Parents in between could add
// turns of their own, so a deeper part has its world rotation set instead.
void BattleUnit::FaceWorld(Engine::Object* part, const Engine::Quaternion& local)
{
    if (part->Parent() != GetObject())
        part->SetRotation(Engine::Quaternion::Identity());
    else
        part->SetLocalRotation(local);
}

// --- Reads ---

AnimationType BattleUnit::AnimState() const
{
    BattleUnitSkin3D* s = Skin();
    return s ? s->State() : AnimationType::None;
}

// Also true without a skin, because AnimState then gives None, which is neither Idle nor Walk. A
// move speed of 0 counts as locked as well, so an order waits until the speed returns.
bool BattleUnit::LockedPosition() const
{
    if (forceLockPosition != 0) return true;
    if (!brain || brain->MoveSpeed() == 0) return true;
    const AnimationType state = AnimState();
    return state != AnimationType::Idle && state != AnimationType::Walk;
}

bool BattleUnit::IsFreeToCastMainSkill() const
{
    if (forceBusy != 0 || !Skin() || !brain || brain->AttackSpeed() == 0) return false;
    const AnimationType state = AnimState();
    return state == AnimationType::Idle || state == AnimationType::Walk;
}

// A hop counts as casting, so skills ordered in flight wait for the landing. An Attack clip does
// not count, so a skill ordered during one starts at once.
bool BattleUnit::IsCasting() const
{
    const AnimationType state = AnimState();
    return state == AnimationType::Cast || state == AnimationType::Custom || beingPushedOrPulled;
}

Engine::Object* BattleUnit::SpownBone() const
{
    BattleUnitSkin3D* s = Skin();
    // Falls back to the unit's own object, so callers get a usable origin even without a skin.
    return s ? s->Spown() : GetObject();
}

BattleUnit* BattleUnit::Parent() const
{
    BattleMonster* parent = brain ? brain->Parent() : nullptr;
    return parent ? parent->Behaviour() : nullptr;
}

Engine::Vector3 BattleUnit::ChestPosition() const
{
    const float height = Skin() ? Skin()->Height() : 0;
    // Half the skin's height in the unit's local space, so the unit's position, turn and scale all
    // apply. Without a skin this is the unit's own position.
    return GetObject()->TransformPoint(Engine::Vector3(0, height * 0.5f, 0));
}

Engine::Vector3 BattleUnit::ClosestPositionFromPoint(Engine::Vector3 point) const
{
    const Engine::Vector3 p = GetObject()->Position();
    const float d = Engine::Vector3::Distance(p, point);
    const float radius = Definition() ? Definition()->radius : 0;
    // A point inside the radius is returned unchanged, and a distance of 0 does not reach the
    // division below.
    if (d <= radius || d <= 0) return point;
    // With radius 1 and a point 4 away the factor is 0.25, which lands on the edge of the body
    // facing the point.
    return p + (point - p) * Engine::Math::Clamp01(radius / d);
}

float BattleUnit::Radius() const { return Definition() ? Definition()->radius : 0; }

float BattleUnit::MoveSpeedFactor() const
{
    // Without a brain the factor is 1, so the skin's clips run at normal speed; AttackSpeed does
    // the same.
    return brain ? brain->MoveSpeedFactor() : 1;
}

float BattleUnit::AttackSpeed() const { return brain ? brain->AttackSpeed() : 1; }

} // namespace BattleCore

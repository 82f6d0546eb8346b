#pragma once
// The curses the player casts on monsters, each on the cast template the
// skill's rocketCastEffect names:
// - Orlun_CurseDamageTaken: for the skill's life span every monster in a box
//   over the whole battlefield takes more from every hit (its final value
//   times "damageAmplifier", once per live curse holding it); one icon on the
//   player-effect panel, shared by all live curses, shows the newest one's
//   remaining time.
// - Orlun_CurseChainsOfPain: chains up to maxTargets monsters caught in a
//   circle on its first frame; a hit on one of them is dealt again, times
//   "damageMultiplier", to every chained monster (shared damage is never
//   shared again); a line with a scrolling texture joins them.
// - Orlun_CurseCorpseExplosion: one physics step after the cast puts the
//   skill's effects once on every monster in a circle (what a death then does
//   is the effects' content).
// Template references are paths below the projectile's object (empty: the
// object itself).

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "battle/abilities/strikes/StrikeSpells.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"
#include "platform/render/Material.h"

namespace BattleCore
{
class HitInfo;
}

namespace Ravik::UI
{
class UIPlayerEffect;
}

namespace Ravik::Battle::Abilities
{

class Orlun_CurseDamageTaken : public StrikeProjectile
{
  public:
    static constexpr const char* ComponentName = "Orlun_CurseDamageTaken";
    static constexpr const char* DamageAmplifierKey = "damageAmplifier";
    // The box reaches this far past the field's far edge (half of it each way
    // from a centre moved that half along z).
    static constexpr float BoxDepthAddition = 4;

    Orlun_CurseDamageTaken() = default;
    Orlun_CurseDamageTaken(const Orlun_CurseDamageTaken& other) = default;

    std::string boxCollider;
    std::string transformToScale;
    // The sprite's name.
    std::string playerEffectIcon;
    float scaleAmplifier = 0.2f;
    float damageAmplifier = 1.25f;

    // The monsters it amplifies, in the order they entered.
    const std::vector<BattleCore::BattleMonster*>& affectedTargets() const { return affected; }
    bool Affects(const BattleCore::BattleMonster* monster) const { return members.count(monster) != 0; }
    int32_t castId() const { return castIdValue; }

    // What all live curses share: how many run, the panel's icon, the newest
    // curse and when it started.
    static int32_t instancesCount() { return Shared().instancesCount; }
    static const std::shared_ptr<UI::UIPlayerEffect>& playerEffect() { return Shared().playerEffect; }
    static Orlun_CurseDamageTaken* currentInstance() { return Shared().currentInstance.Get(); }
    // Back to none: a battle scene starts or ends (a curse whose end was missed
    // must not hold the count up, nor an icon of a panel that is gone). Curses
    // still live let go of the count and icon; their own effects stay theirs.
    static void ResetShared();

    // The relay's enter and exit: a living monster not yet held is amplified
    // and gets the skill's collision-based effects under the curse's cast id;
    // one held is let go of and they come off.
    void MonsterEnter(BattleCore::BattleMonster* monster);
    void MonsterExit(BattleCore::BattleMonster* monster);

    void OnFrame() override;
    void OnDestroyed() override;

    static void RegisterParameters();

    KELVO_RECORD_DERIVED(Orlun_CurseDamageTaken, StrikeProjectile, KELVO_FIELD(collisions),
                         KELVO_FIELD(boxCollider), KELVO_FIELD(transformToScale),
                         KELVO_FIELD(playerEffectIcon), KELVO_FIELD(scaleAmplifier))

  protected:
    void DeclareParameters(ParameterFields& fields) override;
    void LaunchInit() override;
    void LaunchStart() override;
    void CleanUp() override;

  private:
    struct SharedState
    {
        int32_t instancesCount = 0;
        std::shared_ptr<UI::UIPlayerEffect> playerEffect;
        Engine::Handle<Orlun_CurseDamageTaken> currentInstance;
        double timeOn = 0;
        // Moves on at each reset, so a curse counted before it does not count down after it.
        uint64_t generation = 0;
    };
    static SharedState& Shared();

    void BeforeDamagedAny(BattleCore::HitInfo* hit);
    void DeathFinalAny(BattleCore::BattleMonster* monster);
    // Out of the shared count (the icon goes with the last) and off the static events.
    void LetGoOfShared();

    int32_t castIdValue = 0;
    std::vector<BattleCore::BattleMonster*> affected;
    // The same monsters, for the lookup every hit on any monster makes.
    std::unordered_set<const BattleCore::BattleMonster*> members;
    Engine::ListenerId beforeDamaged = 0;
    Engine::ListenerId deathFinal = 0;
    // The shared generation it was counted in; none while not counted.
    bool counted = false;
    uint64_t countedGeneration = 0;
};

class Orlun_CurseChainsOfPain : public StrikeProjectile
{
  public:
    static constexpr const char* ComponentName = "Orlun_CurseChainsOfPain";
    static constexpr const char* DamageMultiplierKey = "damageMultiplier";
    // The tag of shared damage, which is never shared again.
    static constexpr const char* hitInfoTag = "curse_chains_of_pain";
    static constexpr const char* MainTexST = "_MainTex_ST";

    Orlun_CurseChainsOfPain() = default;
    Orlun_CurseChainsOfPain(const Orlun_CurseChainsOfPain& other) = default;

    std::string sphereCollider;
    std::string lineRenderer;
    // Texture widths per second.
    float tileSpeed = 0.5f;
    float damageMultiplier = 0.5f;

    // Chain or unchain one monster (its damage is shared while chained).
    void TargetAdd(BattleCore::BattleMonster* monster);
    void TargetRemove(BattleCore::BattleMonster* monster);
    // The chained monsters, in chain order (a dead one until the next frame).
    std::vector<BattleCore::BattleMonster*> targets() const;
    size_t ChainedCount() const { return links.size(); }
    bool Setup() const { return setup; }
    // Texture scale x, y and offset x, y of the chain's line.
    Engine::Vector4 Offset() const { return offset; }

    void OnCreate() override;
    void OnFrame() override;
    void OnDestroyed() override;

    static void RegisterParameters();

    KELVO_RECORD_DERIVED(Orlun_CurseChainsOfPain, StrikeProjectile, KELVO_FIELD(collisions),
                         KELVO_FIELD(sphereCollider), KELVO_FIELD(lineRenderer), KELVO_FIELD(tileSpeed))

  protected:
    void DeclareParameters(ParameterFields& fields) override;
    void LaunchInit() override;
    void LaunchStart() override;
    void CleanUp() override;

  private:
    struct Link
    {
        Engine::Handle<BattleCore::BattleMonster> monster;
        Engine::ListenerId damaged = 0;
    };
    void OnDamaged(BattleCore::HitInfo* hit);
    void FormChain();
    void UpdateLine();

    std::vector<Link> links;
    bool setup = false;
    std::vector<Engine::Vector3> points;
    double timeOn = 0;
    Engine::MaterialPropertyBlock lineBlock;
    int32_t materialOffsetXName = 0;
    Engine::Vector4 offset{1, 1, 0, 0};
};

class Orlun_CurseCorpseExplosion : public StrikeProjectile
{
  public:
    static constexpr const char* ComponentName = "Orlun_CurseCorpseExplosion";

    Orlun_CurseCorpseExplosion() = default;
    Orlun_CurseCorpseExplosion(const Orlun_CurseCorpseExplosion& other) = default;

    std::string sphereCollider;

    KELVO_RECORD_DERIVED(Orlun_CurseCorpseExplosion, StrikeProjectile, KELVO_FIELD(collisions),
                         KELVO_FIELD(sphereCollider))

  protected:
    void LaunchInit() override;
    void LaunchStart() override;

  private:
    Engine::Routine coLifeCycle();
};

// Registers the curses and the level mutations under their class names.
void RegisterCurseSpells();

} // namespace Ravik::Battle::Abilities

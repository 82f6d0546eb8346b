#pragma once
// What the monster auras, shouts, self-buffs and heals share: the caster and
// cast id the launch started with, the skill's effects put on and taken off
// under that cast id, effects on the caster that are released only when this
// launch put them on, the caster's silence listeners, and the end that runs
// the base end and goes back to the pool once. A later cast of the same skill
// moves the skill's cast id on; the launch keeps its own, so its end takes off
// exactly what it put on.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "battle/model/BattleMonster.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "foundation/json/Record.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"

namespace BattleCore
{
class SkillCastProjectileCollisions;
}

namespace Ravik::Battle::Abilities
{

// The monsters of the list still in play, in list order.
std::vector<BattleCore::BattleMonster*> InPlay(const std::vector<Engine::Handle<BattleCore::BattleMonster>>& list);

class MonsterAbility : public BattleCore::SkillCastProjectile
{
  public:
    // {0} the class, {1} the skill id, {2} what is missing.
    static constexpr const char* CannotRunText = "{0}[{1}]: {2}; it ends.";

    MonsterAbility() = default;
    MonsterAbility(const MonsterAbility& other) : SkillCastProjectile(other) {}
    ~MonsterAbility() override { UnlistenSilence(); }

    // The caster this launch started with; null once it is gone.
    BattleCore::BattleMonster* Caster() const { return caster.Get(); }
    bool CasterSilenced() const;
    // Whether this launch's non-collision effects are on its caster now.
    bool CasterBuffed() const { return casterBuffed; }

    KELVO_RECORD_DERIVED(MonsterAbility, SkillCastProjectile)

  protected:
    // Records the caster and the cast id, then the base.
    void LaunchInit() override;
    // The skill's effects under this launch's cast id; nothing without a
    // skill, a monster, or for a dead one.
    void PutOnNoneCollision(BattleCore::BattleMonster* monster);
    void PutOffNoneCollision(BattleCore::BattleMonster* monster);
    void PutOnCollision(BattleCore::BattleMonster* monster);
    void PutOffCollision(BattleCore::BattleMonster* monster);
    // The non-collision effects on the caster, once; taken off only when on.
    void BuffCaster();
    void UnbuffCaster();
    // Listens to the caster's silence and unsilence (either may be empty);
    // Unlisten drops both, and is safe to call again.
    void ListenSilence(std::function<void()> onSilenced, std::function<void()> onUnSilenced);
    void UnlistenSilence();
    // The base end and back to the pool, for an object still out.
    void Finish();
    // Logs what the content lacks (CannotRunText) and ends the launch.
    void Fail(const char* className, const std::string& missing);
    const std::string& SkillId() const;
    BattleCore::SkillCastProjectileCollisions* Relay(const std::string& path) const;

  private:
    Engine::Handle<BattleCore::BattleMonster> caster;
    int32_t launchCastId = 0;
    bool casterBuffed = false;
    Engine::ListenerId silenced = 0;
    Engine::ListenerId unsilenced = 0;
    Engine::Handle<BattleCore::BattleMonster> listened;
};

} // namespace Ravik::Battle::Abilities

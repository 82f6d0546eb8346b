#pragma once
// The tests' and benchmarks' minimal ability: a shot that homes on its target
// (a skill with rocket type CasterToTarget), puts the skill's per-hit effects
// on the target when it arrives, and goes back to its pool at every end of
// its launch. Ended early (its caster died, the waves stopped) it hits nothing.
// A template names it by ComponentName once Register() has run.

#include <string>

#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "foundation/content/RecordFields.h"
#include "platform/engine/Object.h"
#include "platform/math/Vector3.h"

namespace BattleTest
{

class HomingShot : public BattleCore::SkillCastProjectile
{
  public:
    static constexpr const char* ComponentName = "HomingShot";
    // Closer than this to its target the shot has arrived.
    static constexpr float ArrivalDistance = 1e-3f;

    HomingShot() = default;
    HomingShot(const HomingShot& other) : SkillCastProjectile(other) {}

    static void Register() { Kelvo::Content::RecordFields::RegisterComponent<HomingShot>(ComponentName); }
    // An object template of the shot alone, for the folder
    // "Maelon/Templates/Projectiles_SkillCast".
    static std::string Template() { return std::string(R"({"components":[{"type":")") + ComponentName + R"("}]})"; }

    KELVO_RECORD_DERIVED(HomingShot, SkillCastProjectile)

  protected:
    void LaunchEnd() override
    {
        BattleCore::BattleMonster* hit = Arrived() ? target() : nullptr;
        BattleCore::BattleSkill* cast = skill();
        SkillCastProjectile::LaunchEnd();
        if (hit && cast) cast->PutOn_NoneCollisionBasedEffects(hit);
        Return();
    }

  private:
    bool Arrived() const
    {
        const BattleCore::BattleMonster* t = target();
        if (!InProgress() || !t || !t->IsAlive() || !t->transform()) return false;
        return Engine::Vector3::Distance(trans()->Position(), t->transform()->Position()) <= ArrivalDistance;
    }
};

} // namespace BattleTest

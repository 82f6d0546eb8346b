/*
 * Runs a cast round each time another interval of battle time has passed since launch. LaunchInit
 * notes the start time and resolves the skill, LaunchStart refuses a bad setup or shows the entry,
 * and EffectsUpdate then counts intervals and calls the subclass's CastRound, while OnFrame only
 * moves the entry's progress. Both timers derive from the same start time, so the display and the
 * casts stay in step.
 */
#include "battle/abilities/passives/PeriodicPassives.h"

#include <algorithm>
#include <cmath>

#include "battle/abilities/towers/ProjectileParameters.h"
#include "battle/flow/cards/SkillCardItem.h"
#include "battle/flow/panels/UIPlayerEffect.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "foundation/services/LL.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "platform/math/Math.h"

namespace Ravik::Battle::Abilities
{

using BattleCore::BattleSkill;
using BattleCore::LaneController;

namespace
{
using Common = ProjectileParameters<PeriodicSkillCaster>;
// One table serves both registering the keys and declaring them on an object, so the two cannot
// disagree.
const Common::Table& CommonTable()
{
    static const Common::Table table = {
        {PeriodicSkillCaster::SkillKey, &PeriodicSkillCaster::skillId},
        {PeriodicSkillCaster::IntervalKey, &PeriodicSkillCaster::castInterval},
    };
    return table;
}

using MinesParameters = ProjectileParameters<Orlun_EffectMines>;
// Repeats the two shared keys because this table replaces the common one for the mines; a
// parameter added to CommonTable must be added here as well.
const MinesParameters::Table& MinesTable()
{
    static const MinesParameters::Table table = {
        {PeriodicSkillCaster::SkillKey, &Orlun_EffectMines::skillId},
        {PeriodicSkillCaster::IntervalKey, &Orlun_EffectMines::castInterval},
        {Orlun_EffectMines::OffsetMinKey, &Orlun_EffectMines::offsetMin},
        {Orlun_EffectMines::OffsetMaxKey, &Orlun_EffectMines::offsetMax},
    };
    return table;
}

// The cast reads the lane as if the player had aimed there.
class AimedLane
{
  public:
    // Remembers the lane on construction and puts it back on destruction, so every way out of a
    // cast round restores the player's aim.
    AimedLane() : remembered(SkillCardItem::CurrentLane()) {}
    ~AimedLane() { SkillCardItem::OverrideCurrentLane(remembered); }
    void Set(LaneController* lane) { SkillCardItem::OverrideCurrentLane(lane); }

  private:
    LaneController* remembered;
};
} // namespace

// --- Shared timer ---

void PeriodicSkillCaster::DeclareCommon(ParameterFields& fields) { Common::Declare(CommonTable(), *this, fields); }

void PeriodicSkillCaster::LaunchInit()
{
    SkillCastProjectile::LaunchInit();
    timeStart = Passives::BattleTime();
    casts = 0;
    skillToCast.Reset();
    BattleCore::BattleMonster* caster = Passives::CasterOf(*this);
    // Without a definition or a caster the handle stays empty, which LaunchStart reports.
    if (const auto definition = Passives::ConfigurationSkill(skillId); definition && caster)
        skillToCast = caster->CreateOrReturnBattleSkill(definition, BattleCore::SkillType::Active);
}

void PeriodicSkillCaster::LaunchStart()
{
    SkillCastProjectile::LaunchStart();
    // Checked before anything else because the timer divides by the interval. LaunchEnd hands the
    // object back, so both failure paths leave at once.
    if (!Passives::IntervalValid(ClassName(), *this, IntervalKey, castInterval))
    {
        LaunchEnd();
        return;
    }
    if (!skillToCast.Get())
    {
        Engine::Log::Error(Engine::Format(NotFoundText(), skillId));
        LaunchEnd();
        return;
    }
    effectUI = Passives::ShowEntry(effectSprite, Kelvo::Localization::LL::Get(effectDescription), EntryStartProgress());
}

void PeriodicSkillCaster::EffectsUpdate(float)
{
    BattleSkill* cast = skillToCast.Get();
    if (!InProgress() || !cast) return;
    // With an interval of 5 and a launch at 100, a tick at 116 gives floor(16 / 5) = 3 due. If
    // casts was 1, one round runs and casts jumps to 3, so the next round comes at 120.
    const auto due = static_cast<int32_t>(std::floor((Passives::BattleTime() - timeStart) / castInterval));
    if (casts >= due) return;
    casts = due;
    CastRound(*cast);
    if (effectUI) effectUI->Pop();
}

void PeriodicSkillCaster::OnFrame()
{
    // A refused interval never gets an entry, so this test also keeps the division below from
    // seeing 0.
    if (!effectUI || !InProgress()) return;
    const float elapsed = Passives::BattleTime() - timeStart;
    // At 116 in the same example the remainder is 1, so the progress is 0.2.
    effectUI->SetProgress(Engine::Math::Clamp01(std::fmod(elapsed, castInterval) / castInterval));
}

// Also runs for a launch that failed before an entry was shown, which HideEntry accepts. Return
// comes last, once the entry, the skill handle and the base class are done with the object.
void PeriodicSkillCaster::LaunchEnd()
{
    Passives::HideEntry(effectUI);
    skillToCast.Reset();
    SkillCastProjectile::LaunchEnd();
    Return();
}

// --- Mines ---

void Orlun_EffectMines::RegisterParameters() { MinesParameters::Register(ComponentName, MinesTable()); }

void Orlun_EffectMines::DeclareParameters(ParameterFields& fields)
{
    MinesParameters::Declare(MinesTable(), *this, fields);
}

void Orlun_EffectMines::CastRound(BattleSkill& mine)
{
    // The shift turns a drawn index into a single-bit lane flag, such as 2 into 4.
    const auto flag = static_cast<::Lane>(1 << Engine::Random::Range(0, 4));
    LaneController* lane = BattleCore::LevelController::GetLane(flag);
    // No lane means no mine this time; the interval is already counted, so the round is not
    // retried.
    if (!lane) return;
    AimedLane aim;
    aim.Set(lane);
    const Engine::Bounds bounds = lane->Bounds();
    Engine::Vector3 point = bounds.center;
    // Only the depth is random. A lane from z 0 to 20 with both margins at 1 gives a point between
    // 1 and 19, centred across the lane.
    point.z = Engine::Random::Range(bounds.Min().z + offsetMin, bounds.Max().z - offsetMax);
    mine.Cast(point);
}

// --- Boulders ---

void Orlun_EffectSpawnBoulders::RegisterParameters() { Common::Register(ComponentName, CommonTable()); }

void Orlun_EffectSpawnBoulders::DeclareParameters(ParameterFields& fields) { DeclareCommon(fields); }

void Orlun_EffectSpawnBoulders::CastRound(BattleSkill& boulder)
{
    BattleCore::LevelController* level = BattleCore::LevelController::Current();
    if (!level) return;
    // One guard spans the whole loop: each pass overrides the lane, and the player's own returns
    // after the last cast.
    AimedLane aim;
    // A copy: a cast may change the scene's lanes.
    const auto lanes = level->lanes;
    for (LaneController* lane : lanes)
    {
        aim.Set(lane);
        boulder.Cast(lane->Bounds().center);
    }
}

} // namespace Ravik::Battle::Abilities

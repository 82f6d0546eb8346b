/*
 * Gives the configuration one process-wide way into the battle model. A single shared pointer
 * holds the installed implementation, and each request for the instance tests it anew, falling
 * back to a stateless object that logs the operation's name and gives a neutral answer. Callers
 * therefore always get a usable reference, but before installation they must expect null pointers,
 * zeros and empty strings. The pointer has no lock, so installing and calling must not overlap on
 * different threads.
 */
#include "config/services/BattleServices.h"

#include "platform/Log.h"
#include "platform/Text.h"

namespace Data
{

namespace
{
// The {0} takes the operation name, so a call to Team logs "BattleServices.Team() called with no
// battle services installed!".
constexpr const char* NotInstalledText = "BattleServices.{0}() called with no battle services installed!";

void NotInstalled(const char* operation)
{
    Engine::Log::Error(Engine::Format(NotInstalledText, operation));
}

// Answers every call with nothing, after an error line naming the operation.
class MissingBattleServices final : public BattleServices
{
public:
    // The null result means a caller that builds effects has to test the pointer before passing it
    // on as a reference to the other operations.
    std::shared_ptr<BattleEffect> BattleEffectGenerationForSkill(BattleSkill*, std::shared_ptr<Effect>,
                                                                 BattleMonster*) override
    {
        NotInstalled("BattleEffectGenerationForSkill");
        return nullptr;
    }
    void ResetInjections(BattleEffect&) override { NotInstalled("ResetInjections"); }
    void Inject(BattleEffect&, EffectFloatField, EffectFieldMode, float) override { NotInstalled("Inject"); }
    float Value(const BattleEffect&) override { return Zero("Value"); }
    float Duration(const BattleEffect&) override { return Zero("Duration"); }
    float Range(const BattleEffect&) override { return Zero("Range"); }
    float ChanceToExecute(const BattleEffect&) override { return Zero("ChanceToExecute"); }
    float ChanceForGetHit(const BattleEffect&) override { return Zero("ChanceForGetHit"); }
    const Effect* Definition(const BattleEffect&) override { return None<const Effect>("Definition"); }
    EffectCondition Condition(const BattleEffect&) override
    {
        NotInstalled("Condition");
        // The enum is only declared in the header, with int32_t beneath it, so empty braces give
        // the value 0 without naming an enumerator.
        return EffectCondition{};
    }
    BattleMonster* Caster(const BattleEffect&) override { return None<BattleMonster>("Caster"); }
    BattleSkill* ParentSkill(const BattleEffect&) override { return None<BattleSkill>("ParentSkill"); }
    float EffectValue(const BattleEffect&, BattleMonster*, BattleMonster*, HitInfo*) override
    {
        return Zero("EffectValue");
    }
    bool HasDescription(const BattleEffect&) override
    {
        NotInstalled("HasDescription");
        return false;
    }
    std::string Description(const BattleEffect&, const BattleEffect*) override
    {
        NotInstalled("Description");
        return {};
    }
    float GetFirstDisplayableParam(const BattleEffect&) override { return Zero("GetFirstDisplayableParam"); }
    void SetCaster(BattleEffect&, BattleMonster*) override { NotInstalled("SetCaster"); }
    void SetConditionalEffect(BattleEffect&, std::shared_ptr<BattleEffect>) override
    {
        NotInstalled("SetConditionalEffect");
    }
    void PutOn(BattleEffect&, BattleMonster&, int32_t) override { NotInstalled("PutOn"); }
    void PutOff(BattleEffect&, BattleMonster&, int32_t) override { NotInstalled("PutOff"); }

    std::shared_ptr<BattleSkill> CreateBattleSkill(std::shared_ptr<Skill>, BattleMonster*) override
    {
        NotInstalled("CreateBattleSkill");
        return nullptr;
    }
    std::string SkillId(const BattleSkill&) override
    {
        NotInstalled("SkillId");
        return {};
    }
    float CastRange(const BattleSkill&) override { return Zero("CastRange"); }
    float Radius(const BattleSkill&) override { return Zero("Radius"); }
    float Cooldown(const BattleSkill&) override { return Zero("Cooldown"); }
    float RocketLifeSpan(const BattleSkill&) override { return Zero("RocketLifeSpan"); }
    float RocketMoveSpeed(const BattleSkill&) override { return Zero("RocketMoveSpeed"); }
    float PositionAlterationDistance(const BattleSkill&) override { return Zero("PositionAlterationDistance"); }
    RocketParamValue GetRocketParamValue(const BattleSkill&, std::string_view) override
    {
        NotInstalled("GetRocketParamValue");
        // Empty braces select the variant's first alternative, std::monostate, which is also the
        // answer for an empty parameter name.
        return {};
    }
    BattleEffect* EffectByRowID(const BattleSkill&, std::string_view) override
    {
        return None<BattleEffect>("EffectByRowID");
    }
    BattleMonster* SkillCaster(const BattleSkill&) override { return None<BattleMonster>("SkillCaster"); }

    BattleSkill* SkillByID(BattleMonster&, std::string_view) override { return None<BattleSkill>("SkillByID"); }
    const SkillSlots::Slot* SlotForSkill(const BattleMonster&, const BattleSkill&) override
    {
        return None<const SkillSlots::Slot>("SlotForSkill");
    }
    TeamMember Team(const BattleMonster&) override
    {
        NotInstalled("Team");
        return TeamMember{};
    }
    std::string UnitName(const BattleMonster&) override
    {
        NotInstalled("UnitName");
        return {};
    }
    float ValActual(const BattleMonster&, PropertyType, PropertyValueType) override { return Zero("ValActual"); }
    // Zero returns a float, so the integer stats convert it explicitly; 0 converts exactly.
    int32_t HPMax(const BattleMonster&) override { return int32_t(Zero("HPMax")); }
    int32_t ManaMax(const BattleMonster&) override { return int32_t(Zero("ManaMax")); }
    float PowerTower(const BattleMonster&) override { return Zero("PowerTower"); }
    float PowerSkill(const BattleMonster&) override { return Zero("PowerSkill"); }

private:
    // Logs before answering, so that a float operation fits in one expression. The operation name
    // is passed by hand and must be kept in step when a method is renamed.
    static float Zero(const char* operation)
    {
        NotInstalled(operation);
        return 0;
    }
    // T appears only in the return type and cannot be deduced, so each call spells it out,
    // including const for the read-only results such as Definition.
    template <typename T>
    static T* None(const char* operation)
    {
        NotInstalled(operation);
        return nullptr;
    }
};

// A function-local static is built on first use, so an implementation can be installed even from
// another file's static initialisation. The reference it returns lets SetInstance assign through
// it.
std::shared_ptr<BattleServices>& Installed()
{
    static std::shared_ptr<BattleServices> installed;
    return installed;
}
} // namespace

// Hands out the same object each time. It has no fields, so sharing it between callers carries
// nothing over from one call to the next.
BattleServices& BattleServices::StandIn()
{
    static MissingBattleServices missing;
    return missing;
}

// The reference does not own the implementation. Fetch it again after SetInstance instead of
// keeping it, because a replacement may destroy the previous object.
BattleServices& BattleServices::Instance()
{
    auto& installed = Installed();
    return installed ? *installed : StandIn();
}

void BattleServices::SetInstance(std::shared_ptr<BattleServices> services)
{
    Installed() = std::move(services);
}

} // namespace Data

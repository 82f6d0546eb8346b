/*
 * Turns one effect definition into the numbers and texts that a fight and its tooltips use. A
 * number starts from the injected field, or from the definition when that field is 0, then passes
 * through the caster's synergies (range skips them), and EffectValue multiplies the result by a
 * stat or a hit. Injections, a new caster and, for a caster with synergy slots, the loss of the
 * skill invalidate remembered stats once a slot has held the effect. Descriptions read the same
 * getters, so their numbers include injections and synergies.
 */
#include "battle/model/BattleEffect.h"

#include <cmath>
#include <optional>

#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/model/HitInfo.h"
#include "config/Monster.h"
#include "config/Configuration.h"
#include "config/RootSettings.h"
#include "config/battle/EffectHelpers.h"
#include "config/battle/PropertyTypeHelper.h"
#include "config/battle/SkillTargetingHelper.h"
#include "foundation/helpers/ColorHelper.h"
#include "foundation/services/ResourceManager.h"
#include "foundation/services/TextLookup.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace BattleCore
{

using Data::EffectFieldMode;
using Data::EffectFloatField;
using Data::EffectPowerSource;
using Data::PropertyType;
using Data::PropertyValueType;

// The skill's condition effects must be in place before an effect that names one is built, because
// the search runs once, here. Null entries are skipped, and an id without a match leaves the
// effect without a child. Linking also writes the child's parent pointer, so when two effects name
// the same child, the one built last is its parent.
BattleEffect::BattleEffect(std::shared_ptr<const Data::Effect> info, BattleSkill* parentSkill, BattleMonster* caster)
    : parentSkill(parentSkill), info(std::move(info)), caster(caster)
{
    const auto& childId = this->info->conditionEffectID;
    if (!childId || childId->empty() || !parentSkill) return;
    for (int32_t i = 0; i < parentSkill->ConditionEffectsCount(); ++i)
    {
        const auto& candidate = parentSkill->ConditionEffectByIndex(i);
        if (candidate && candidate->IDRow() == *childId)
        {
            SetConditionalEffect(candidate);
            return;
        }
    }
}

BattleEffect::~BattleEffect()
{
    // Gives back the one hold SetConditionalHitInfo may have left, so the record can return to its
    // pool.
    if (conditionalHitInfo) conditionalHitInfo->Release();
}

void BattleEffect::SetConditionalHitInfo(HitInfo* hit)
{
    // An effect has at most one hold on a record. Passing the current record again must not take a
    // second one, since a single Release follows on replacement or destruction. Null drops the
    // record.
    if (hit == conditionalHitInfo) return;
    if (hit) hit->Hold();
    if (conditionalHitInfo) conditionalHitInfo->Release();
    conditionalHitInfo = hit;
}

// Effects that act through their condition handlers or in other ways can leave these two as they
// are; the base applies nothing, so it has nothing to remove.
void BattleEffect::PutOn(BattleMonster&, int32_t) {}
void BattleEffect::PutOff(BattleMonster&, int32_t) {}

BattleMonster* BattleEffect::Caster() const
{
    return caster.Get();
}

void BattleEffect::ForgetParentSkill()
{
    parentSkill = nullptr;
    // Without its skill the effect's numbers are no longer synergised, which
    // changes them only while the caster has synergies.
    if (const BattleMonster* from = Caster(); from && from->HasSynergySlots()) NumbersChanged();
}

void BattleEffect::SetCaster(BattleMonster* value)
{
    // The synergies come from the caster, so a new one can change the synergised numbers even
    // though no injection moved.
    caster = value;
    NumbersChanged();
}

void BattleEffect::NumbersChanged() const
{
    // The notice goes to units in general and not to one target, because the effect keeps no list
    // here of the units whose slots hold it.
    if (worn) BattleMonster::StatInputsChangedEverywhere();
}

void BattleEffect::SetConditionalEffect(std::shared_ptr<BattleEffect> child)
{
    // The parent shares ownership of the child, while the child points back with a plain pointer,
    // so the two don't keep each other alive. Null clears the link and stops before the child is
    // touched.
    conditionalEffect = std::move(child);
    if (!conditionalEffect) return;
    conditionalEffect->conditionalParent = this;
    conditionalEffect->isConditional = true;
}

const std::string& BattleEffect::ID() const
{
    // Built on first use and then kept, which holds because the definition is not replaced after
    // construction. A definition "burn" with serial 7 gives "burn_7".
    if (id.empty()) id = Engine::Format(IDFormat, info->ID(), info->Serial());
    return id;
}

bool BattleEffect::IsValidTarget(const BattleMonster* unit) const
{
    const BattleMonster* from = Caster();
    if (!from || !unit) return false;
    return Data::SkillTargetingHelper::IsValidTarget(info->target, *from, *unit);
}

// --- Numbers ---

float BattleEffect::Synergyzed(float base, Data::SynergyMode mode, size_t memo) const
{
    // The memo argument picks the remembered read: 0 value, 1 duration, 2 chance to execute, 3
    // chance to get hit. Each getter needs its own index, and a further synergised number needs a
    // larger array. Without a skill or a living caster the base passes through unchanged.
    const BattleMonster* from = Caster();
    if (!parentSkill || !from) return base;
    return from->EffectSynergyzed(base, mode, parentSkill->ID(), info->ID(), memos[memo]);
}

float BattleEffect::value() const
{
    // With 5 in the definition, an injected 8 gives 8 before synergies and an injected 0 gives 5:
    // zero means that nothing is injected, so it can't be used to force a value of 0. The other
    // getters follow the same rule.
    return Synergyzed(injectedValue != 0 ? injectedValue : info->value, Data::SynergyMode::EffectValue, 0);
}

float BattleEffect::duration() const
{
    return Synergyzed(injectedDuration != 0 ? injectedDuration : info->duration, Data::SynergyMode::EffectDuration, 1);
}

float BattleEffect::chanceToExecute() const
{
    return Synergyzed(injectedChanceToExecute != 0 ? injectedChanceToExecute : info->chanceToExecute,
                      Data::SynergyMode::EffectChanceToExecute, 2);
}

float BattleEffect::chanceForGetHit() const
{
    return Synergyzed(injectedChanceToGetHit != 0 ? injectedChanceToGetHit : info->chanceForGetHit,
                      Data::SynergyMode::EffectChanceForGetHit, 3);
}

float BattleEffect::range() const
{
    return injectedRange != 0 ? injectedRange : info->range;
}

float BattleEffect::EffectValue(const BattleMonster* casterUnit, const BattleMonster* targetUnit,
                                const HitInfo* conditionalHit) const
{
    const float base = value();
    // A source whose unit or hit record is missing gives 0: the effect has
    // nothing to scale.
    float factor = 0;
    // The unit whose DamageOverTime stat is applied below. It stays the caster, also for hit-based
    // sources and None, unless the power comes from the target.
    const BattleMonster* sourceSide = casterUnit;
    switch (info->source)
    {
    case EffectPowerSource::None:
        factor = 1;
        break;
    case EffectPowerSource::CasterPower:
        factor = casterUnit ? casterUnit->Power() : 0.0f;
        break;
    case EffectPowerSource::CasterPowerTower:
        factor = casterUnit ? casterUnit->PowerTower() : 0.0f;
        break;
    case EffectPowerSource::CasterPowerSkill:
        factor = casterUnit ? casterUnit->PowerSkill() : 0.0f;
        break;
    case EffectPowerSource::CasterHPMax:
        factor = casterUnit ? casterUnit->HPMaxFloat() : 0.0f;
        break;
    case EffectPowerSource::TargetPower:
        factor = targetUnit ? targetUnit->Power() : 0.0f;
        sourceSide = targetUnit;
        break;
    case EffectPowerSource::TargetHPMax:
        factor = targetUnit ? targetUnit->HPMaxFloat() : 0.0f;
        sourceSide = targetUnit;
        break;
    case EffectPowerSource::DamageReceived:
    case EffectPowerSource::DamageInflicted:
        // Both sources read the same field; which damage it means depends on the hit the caller
        // passes.
        factor = conditionalHit ? conditionalHit->valueFinal : 0.0f;
        break;
    default:
        Engine::Log::Error(Engine::Format(SourceNotImplementedText, Data::ToText(info->source)));
        return 0;
    }
    float result = base * factor;
    // The sign of the base marks damage, so positive over-time values such as healing skip the
    // stat. With base -10, factor 2, negative part 0.5 and positive part 2, the result is -20 *
    // 1.5 * 2 = -60. Without a unit on the source's side the positive part is 0 and so is the
    // damage, even for source None.
    if (Data::EffectTypeHelper::IsOverTime(info->type) && base < 0)
    {
        // Over-time damage scales with the DamageOverTime stat of the source's side.
        const float negative =
            sourceSide ? sourceSide->ValActual(PropertyType::DamageOverTime_, PropertyValueType::Negative) : 0.0f;
        const float positive =
            sourceSide ? sourceSide->ValActual(PropertyType::DamageOverTime_, PropertyValueType::Positive) : 0.0f;
        result *= (1 + negative) * positive;
    }
    return result;
}

// Works on the injected field alone, not on the number the getters return. On a fresh effect Add 5
// therefore replaces the definition's value with 5, and Multiply leaves 0, so the definition still
// counts. To scale a definition value of 20 by 1.5, inject SetSourceValue first (20), then
// Multiply (30).
void BattleEffect::Inject(EffectFloatField field, EffectFieldMode mode, float v)
{
    float* injected = nullptr;
    float sourceValue = 0;
    switch (field)
    {
    case EffectFloatField::Value:
        injected = &injectedValue;
        sourceValue = info->value;
        break;
    case EffectFloatField::Duration:
        injected = &injectedDuration;
        sourceValue = info->duration;
        break;
    case EffectFloatField::Range:
        injected = &injectedRange;
        sourceValue = info->range;
        break;
    case EffectFloatField::ChanceToExecute:
        injected = &injectedChanceToExecute;
        sourceValue = info->chanceToExecute;
        break;
    case EffectFloatField::ChanceToGetHit:
        injected = &injectedChanceToGetHit;
        sourceValue = info->chanceForGetHit;
        break;
    default:
        Engine::Log::Error(Engine::Format(InjectFieldUnimplementedText, Data::ToText(field), Data::ToText(mode), v));
        // An unknown field leaves the effect untouched, so there is no need to invalidate stats.
        return;
    }
    switch (mode)
    {
    case EffectFieldMode::Add:
        *injected += v;
        break;
    case EffectFieldMode::Multiply:
        *injected *= v;
        break;
    case EffectFieldMode::Set:
        *injected = v;
        break;
    case EffectFieldMode::SetSourceValue:
        *injected = sourceValue;
        break;
    default:
        // Logged before the field is cleared, so the message shows the value that is lost. After
        // that the getters fall back to the definition.
        Engine::Log::Error(Engine::Format(ApplyModeUnimplementedText, Data::ToText(mode), *injected, v));
        *injected = 0;
        break;
    }
    // The effect's numbers moved: stats that sum it must be computed again.
    NumbersChanged();
}

void BattleEffect::ResetInjections()
{
    // Setting 0 is the reset, because the getters read it as no injection.
    for (EffectFloatField field : Data::EffectFloatFieldHelper::Values())
        Inject(field, EffectFieldMode::Set, 0);
}

void BattleEffect::ResetInjectionField(EffectFloatField field)
{
    Inject(field, EffectFieldMode::Set, 0);
}

// --- Descriptions ---

namespace
{
constexpr const char* ChildField = Data::Effect::fieldIsSkillOrEffect;
constexpr const char* EmptyLineText = "<empty>\n";

float DisplayedValue(const Data::Effect& info, float value)
{
    // A percent value is stored as a fraction: 0.125, if the definition's rounding keeps it, shows
    // as 12.5. The second rounding, to two decimals, trims digits the multiplication may add.
    const float rounded = info.ValueRoundedDesc(value);
    if (!info.ValueIsPercent()) return rounded;
    return static_cast<float>(Engine::Numbers::RoundHalfEven(double(rounded * 100.0f), 2));
}

std::string ChanceText(float chance)
{
    const float percent = chance * 100.0f;
    // 0.25 gives "25" and 0.125 gives "12.5" with the locale's separator. The size limit keeps the
    // integer cast defined for huge or infinite values.
    if (std::floor(percent) == percent && std::fabs(percent) < 2147483647.0f)
        return std::to_string(static_cast<int64_t>(percent));
    return Engine::Numbers::LocalFixed(percent, 1);
}

// A parameter text shown in the current locale, read back as a number.
std::optional<double> ParseShown(std::string_view text)
{
    // The sign is matched as a string because a locale's minus may take several bytes. With a
    // comma as separator, "-12,5" becomes "-12.5" and parses; a text such as a name gives nothing.
    const Engine::NumberLocale& locale = Engine::Numbers::CurrentLocale();
    std::string invariant;
    invariant.reserve(text.size() + 1);
    const std::string_view sign = locale.negativeSign;
    if (!sign.empty() && text.substr(0, sign.size()) == sign)
    {
        invariant.push_back('-');
        text.remove_prefix(sign.size());
    }
    for (char c : text)
        invariant.push_back(c == locale.decimalSeparator ? '.' : c);
    return Engine::Numbers::ParseDouble(invariant);
}

// Fills "{N}" (an optional ",alignment" or ":format" after N is ignored) and
// the "{{" / "}}" escapes; nothing for a placeholder without an argument or a
// stray brace, as a strict formatter refuses them.
std::optional<std::string> FormatStrict(std::string_view format, const std::vector<std::string>& args)
{
    std::string out;
    out.reserve(format.size());
    // Traced with "{{{0}}}" and the argument 5: the first pair writes a brace, "{0}" writes 5, the
    // last pair writes the closing brace, giving "{5}". Arguments are copied without being
    // scanned, so braces inside them do no harm.
    for (size_t i = 0; i < format.size(); ++i)
    {
        const char c = format[i];
        if (c == '}')
        {
            if (i + 1 < format.size() && format[i + 1] == '}')
            {
                out += '}';
                ++i;
                continue;
            }
            return std::nullopt;
        }
        if (c != '{')
        {
            out += c;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{')
        {
            out += '{';
            ++i;
            continue;
        }
        const size_t close = format.find('}', i);
        if (close == std::string_view::npos) return std::nullopt;
        std::string_view inside = format.substr(i + 1, close - i - 1);
        // Without a comma or colon the cut is npos and the whole text is taken as the index;
        // "0:F1" is cut to "0".
        const size_t cut = inside.find_first_of(",:");
        const auto index = Engine::Numbers::ParseInt32(inside.substr(0, cut));
        if (!index || *index < 0 || static_cast<size_t>(*index) >= args.size()) return std::nullopt;
        out += args[static_cast<size_t>(*index)];
        i = close;
    }
    return out;
}
} // namespace

std::string BattleEffect::GetFieldValue(std::string_view name) const
{
    // The child is described without a future effect, so a parent's comparison sees its whole
    // description as one text.
    if (name == ChildField)
        return conditionalEffect ? conditionalEffect->Description(nullptr) : std::string(EmptyLineText);
    if (name == "source") return Data::EffectPowerSourceHelper::Localized(info->source);
    if (name == "summonID")
    {
        if (info->summonID.empty()) return EmptyText;
        auto monster = Kelvo::ResourceManager::Load<Data::Monster>(info->summonID, Kelvo::ResourceType::Monster);
        return monster ? monster->Title() : std::string(UnknownParamText);
    }
    if (name == "chanceToExecute") return ChanceText(chanceToExecute());
    if (name == "chanceForGetHit") return ChanceText(chanceForGetHit());
    if (name == "duration") return Engine::Numbers::LocalGeneral(duration());
    if (name == "value") return Engine::Numbers::LocalGeneral(DisplayedValue(*info, value()));
    if (name == "stackCount") return std::to_string(info->stackCount);
    if (name == "condition") return Data::EffectConditionHelper::Localized(info->condition);
    if (name == "property") return Data::PropertyTypeHelper::Localized(info->property);
    return UnknownParamText;
}

std::string BattleEffect::Description(const BattleEffect* futureEffect) const
{
    std::vector<std::string> params;
    params.reserve(info->descParams.size());
    for (const auto& name : info->descParams)
        params.push_back(GetFieldValue(name));

    if (futureEffect)
    {
        std::shared_ptr<Data::Configuration> configuration = Ravik::RootSettings::Configuration();
        const Engine::Color positive =
            configuration ? configuration->general.effectFutureValueColorPositive : Engine::Color();
        const Engine::Color negative =
            configuration ? configuration->general.effectFutureValueColorNegative : Engine::Color();
        const auto& futureParams = futureEffect->info->descParams;
        // Parameters the future effect does not have stay unmarked.
        for (size_t i = 0; i < params.size() && i < futureParams.size(); ++i)
        {
            const std::string future = futureEffect->GetFieldValue(futureParams[i]);
            // The shown texts are compared, so a change too small to survive rounding is not
            // marked.
            if (future == params[i]) continue;
            const auto currentNumber = ParseShown(params[i]);
            const auto futureNumber = ParseShown(future);
            std::string shown;
            Engine::Color color = positive;
            if (currentNumber && futureNumber)
            {
                // From "12" to "15" the difference is 3 and shows as "(+3)"; a drop brings its own
                // minus sign and the negative colour. Colour follows arithmetic, so -10 to -15
                // counts as a drop. Texts that don't parse show the future text in the positive
                // colour.
                const float difference = static_cast<float>(*futureNumber - *currentNumber);
                shown = Engine::Numbers::LocalGeneral(info->ValueRoundedDesc(difference));
                if (difference > 0)
                    shown.insert(shown.begin(), '+');
                else
                    color = negative;
            }
            else
            {
                shown = future;
            }
            params[i] = Engine::Format(FutureValueFormat, params[i], Kelvo::ColorHelper::ToHex(color), shown);
        }
    }

    // A text with a placeholder beyond the parameter list yields the error text; parameters the
    // text doesn't use are ignored.
    auto text = FormatStrict(Kelvo::TextLookup::Get(info->desc), params);
    return text ? *text : std::string(BadFormatText);
}

float BattleEffect::GetFirstDisplayableParam() const
{
    // Must come before front(), which is undefined on an empty list.
    if (info->descParams.empty())
    {
        Engine::Log::Error(NoParamsText);
        return 0;
    }
    const std::string& name = info->descParams.front();
    if (name == "value")
    {
        const float rounded = info->ValueRoundedDesc(value());
        return info->ValueIsPercent() ? rounded * 100.0f : rounded;
    }
    // Chances are returned in percent, 0.25 as 25, to match what ChanceText shows. Other names,
    // duration among them, end in the logged 0 below.
    if (name == "chanceToExecute") return chanceToExecute() * 100.0f;
    if (name == "chanceForGetHit") return chanceForGetHit() * 100.0f;
    Engine::Log::Error(Engine::Format(ParamUnimplementedText, name));
    return 0;
}

} // namespace BattleCore

// The unit's stats: definition value + statable effect sum + balance override,
// clamped per property, and the derived stats built from them. A derived stat
// gathers the effect sums of all the properties it needs in one pass over the
// slots; every sum adds the same values in the same order as one pass per
// property would.

#include <cstring>
#include <limits>

#include "battle/model/BattleEffect.h"
#include "battle/model/BattleEffectSlot.h"
#include "battle/model/BattleMonster.h"
#include "config/battle/EffectHelpers.h"
#include "config/battle/PropertyTypeHelper.h"
#include "config/battle/SynergyItem.h"
#include "platform/Log.h"
#include "platform/Text.h"

namespace BattleCore
{

using Data::PropertyType;
using Data::PropertyValueType;
using PT = Data::PropertyType;

namespace
{
// Stands for no upper limit, though an infinite value is still cut down to the largest finite one.
constexpr float Largest = std::numeric_limits<float>::max();

// The value when it is of that sign (PropertyValueTypeHelper::IsOfType), else 0;
// inline, as stats are read several times per unit and frame.
float BySign(float value, PropertyValueType sign)
{
    // Zero belongs to neither sign and gives 0 either way.
    switch (sign)
    {
    case PropertyValueType::All:
        return value;
    case PropertyValueType::Positive:
        return value > 0 ? value : 0.0f;
    case PropertyValueType::Negative:
        return value < 0 ? value : 0.0f;
    }
    return 0.0f;
}

// The power sources BattleEffect::EffectValue computes (any other logs).
bool KnownSource(Data::EffectPowerSource source)
{
    using S = Data::EffectPowerSource;
    // An unlisted source makes the whole result unfit for the memo, so EffectValue runs, and logs,
    // at each read instead of once. A source newly added to EffectValue needs a case here too.
    switch (source)
    {
    case S::None:
    case S::CasterPower:
    case S::CasterPowerTower:
    case S::CasterPowerSkill:
    case S::CasterHPMax:
    case S::TargetPower:
    case S::TargetHPMax:
    case S::DamageReceived:
    case S::DamageInflicted:
        return true;
    }
    return false;
}

// A derived stat as computed, and whether it may be remembered.
struct Fresh
{
    float value;
    // False leaves the memo unfilled, so the next read computes again.
    bool rememberable;
};

// The list's first value of that type, 0 without one (PropertyList's read).
float ValueOf(const Data::PropertyList& properties, PropertyType type)
{
    // Later entries of the same type are ignored: with 10 and then 5 in the list the result is 10,
    // not 15.
    for (const Data::Property& p : properties.list)
        if (p.type == type) return p.value;
    return 0.0f;
}
} // namespace

// What the effects add to one property, kept in three views so that one pass serves reads of any
// sign. Effects of +0.3 and -0.1 give all 0.2, positive 0.3 and negative -0.1.
struct BattleMonster::Sums
{
    float all = 0;
    float positive = 0;
    float negative = 0;

    float Of(PropertyValueType sign) const
    {
        switch (sign)
        {
        case PropertyValueType::All:
            return all;
        case PropertyValueType::Positive:
            return positive;
        case PropertyValueType::Negative:
            return negative;
        }
        return 0;
    }
};

// Adds up the effects of N properties in one walk over the slots. The caller passes N zeroed sums,
// and sums[i] belongs to types[i], so the order of the types array fixes the indexes used in the
// formulas. Returns whether the result may be remembered.
template <size_t N>
bool BattleMonster::SumEffects(const std::array<PropertyType, N>& types, Sums* sums) const
{
    if (effectsPassive.empty()) return true;
    bool rememberable = true;
    // Read once, so the whole pass uses the same answer.
    const bool silenced = IsSilenced();
    for (const auto& slot : effectsPassive)
    {
        if (!slot->enabled) continue;
        const PropertyType property = slot->property;
        size_t index = 0;
        while (index < N && types[index] != property)
            ++index;
        // The slot's property is not among those asked for.
        if (index == N) continue;
        const BattleEffect& effect = *slot->effect;
        if (!Data::EffectTypeHelper::IsStatable(effect.type())) continue;
        // Silence mutes effects except those marked to ignore it, so a change of silence changes
        // the stats as well.
        if (silenced && !effect.ignoreSilence()) continue;
        // One unknown source is enough to keep the whole result out of the memo, and later slots
        // cannot turn it back.
        rememberable = rememberable && KnownSource(effect.source());
        const float v = effect.EffectValue(nullptr, nullptr, nullptr);
        Sums& s = sums[index];
        // Each value goes into the total and into the part of its own sign; zero changes none of
        // them.
        s.all += v;
        if (v > 0) s.positive += v;
        if (v < 0) s.negative += v;
    }
    return rememberable;
}

// Returns the stat from the unit's memo, or computes and stores it. All remembered stats share one
// key, so any change in it drops them together.
template <typename Compute> float BattleMonster::Remember(Remembered which, Compute compute) const
{
    // With remembering off, the value is computed at each read and the memo stays untouched.
    if (!rememberStats) return compute().value;
    StatMemo& m = statMemo;
    // The clamping limits carry no revision of their own, so their values are part of the key.
    const std::array<float, 3> limits{limit_attack_speed, limit_move_speed, limit_crit_chance};
    if (m.revision != statRevision || m.epoch != statEpoch || m.values != Data::SynergyItem::ValuesRevision() ||
        std::memcmp(m.limits.data(), limits.data(), sizeof limits) != 0)
    {
        m.revision = statRevision;
        m.epoch = statEpoch;
        m.values = Data::SynergyItem::ValuesRevision();
        m.limits = limits;
        // Clearing the bits is enough: old values stay in the array but are not read until their
        // bit is set again.
        m.filled = 0;
    }
    const auto index = static_cast<size_t>(which);
    // One bit per stat, index 3 giving 8. The shift is on a 32-bit number, so the index of a
    // remembered stat must stay below 32.
    const uint32_t bit = 1u << index;
    if (m.filled & bit) return m.value[index];
    // May call Remember again for another stat, as MoveSpeedFactor does with MoveSpeed. The inner
    // call sets its own bit, which the |= below preserves.
    const Fresh fresh = compute();
    if (fresh.rememberable)
    {
        m.value[index] = fresh.value;
        m.filled |= bit;
    }
    return fresh.value;
}

// The definition's value as it stands, without effects, balance or clamping.
float BattleMonster::ValBase(PropertyType type, PropertyValueType sign) const
{
    if (!definition) return 0;
    return BySign(ValueOf(definition->properties, type), sign);
}

float BattleMonster::Actual(PropertyType type, PropertyValueType sign, const Sums& sums) const
{
    // Silence and its resistance come from fields of the unit, not from the slots. SumEffects
    // itself asks whether the unit is silenced before it adds anything.
    float effects;
    if (type == PT::Silence)
        effects = static_cast<float>(silence);
    else if (type == PT::ResistSilence_)
        effects = resistSilence;
    else
        effects = sums.Of(sign) + BySign(ValueOf(balance, type), sign);
    // Definition, effects and balance are each filtered by sign, then added and clamped once. A
    // definition of 0.5 with an effect of -0.2 reads 0.5 as Positive and -0.2 as Negative. A
    // DamageReduction_ of 0.5 + 0.4 + 0.3 = 1.2 is cut to 1 only at the end.
    return Clamp(type, ValBase(type, sign) + effects);
}

// Only what effects and balance add: the definition's value is left out and nothing is clamped.
float BattleMonster::ValEffect(PropertyType type, PropertyValueType sign) const
{
    if (type == PT::Silence) return static_cast<float>(silence);
    if (type == PT::ResistSilence_) return resistSilence;
    Sums sums[1];
    SumEffects(std::array<PropertyType, 1>{type}, sums);
    return sums[0].Of(sign) + BySign(ValueOf(balance, type), sign);
}

float BattleMonster::ValActual(PropertyType type, PropertyValueType sign) const
{
    Sums sums[1];
    // For the two silence properties the sums stay zero, as Actual does not read them.
    if (type != PT::Silence && type != PT::ResistSilence_) SumEffects(std::array<PropertyType, 1>{type}, sums);
    return Actual(type, sign, sums[0]);
}

float BattleMonster::Clamp(PropertyType type, float value) const
{
    // A NaN fails both comparisons and passes through unchanged.
    auto between = [value](float low, float high) { return value < low ? low : (value > high ? high : value); };
    switch (type)
    {
    case PT::HP:
    case PT::Power:
    case PT::AttackSpeed:
    case PT::MoveSpeed:
    case PT::HPRegen:
    case PT::Mana:
    case PT::ManaDamage:
    case PT::ManaRegen:
    case PT::CriticalHitDamage_:
    case PT::HPRegenMax_:
    case PT::ResistSlow_:
    case PT::HPSuper_:
    case PT::PowerTowerSuper_:
    case PT::PowerSkillSuper_:
    case PT::AttackSpeedSuper_:
    case PT::ResistStun_:
    case PT::ManaRegenSuper_:
        // Amounts and purely positive bonuses: they may drop to 0 but not below, with no practical
        // upper limit.
        return between(0, Largest);
    case PT::HPRegen_:
    case PT::HP_:
    case PT::Power_:
    case PT::DamageOverTime_:
    case PT::Mana_:
    case PT::MagicFind_:
    case PT::PowerTower_:
    case PT::PowerSkill_:
    case PT::ManaDamage_:
    case PT::Control_:
    case PT::GoldDrop_:
    // Stands with the modifiers, unlike the other Super properties, because MoveSpeed also reads
    // its negative part, which a floor of 0 would erase.
    case PT::MoveSpeedSuper_:
    case PT::ManaRegen_:
        // These are used as 1 + x, so the floor of -1 brings the factor down to 0 and no further;
        // below it a stat would turn negative.
        return between(-1, Largest);
    case PT::DamageReduction_:
    case PT::ArmorTower_:
    case PT::ArmorSkill_:
        // Damage multiplies by 1 - DamageReduction_, so 1 takes nothing and -1 doubles the hit.
        return between(-1, 1);
    case PT::CooldownReduction_:
    case PT::ResistGetHit_:
    case PT::ResistSilence_:
    case PT::ResistPushPull_:
    case PT::Slow_:
    case PT::Evade_:
        // Shares and chances, from nothing to all.
        return between(0, 1);
    case PT::CriticalHitChance_:
        return between(0, limit_crit_chance);
    case PT::AttackSpeed_:
        // The limit is a floor for slowing effects. If it were -0.7, a sum of -0.9 would count as
        // -0.7 and leave a factor of 0.3.
        return between(limit_attack_speed, Largest);
    case PT::MoveSpeed_:
        return between(limit_move_speed, Largest);
    case PT::Range:
        return value;
    case PT::Stun:
    case PT::Silence:
        // Summed effects may go below zero, but then count as no stun or silence. There is no
        // upper limit.
        return value < 0 ? 0 : value;
    case PT::None:
        return 0;
    // A property without a case, such as Synergy, is logged and reads as 0. A new property that is
    // read as a stat needs a case above.
    default:
        Engine::Log::Error(Engine::Format(NoPropertyText, Data::ToText(type)));
        return 0;
    }
}

// --- Derived stats ---

namespace
{
constexpr auto All = PropertyValueType::All;
constexpr auto Pos = PropertyValueType::Positive;
constexpr auto Neg = PropertyValueType::Negative;
} // namespace

float BattleMonster::HPMaxFloat() const
{
    // Bonuses and penalties are separate factors, not one sum: +0.5 and -0.5 give 1.5 x 0.5 =
    // 0.75, not 1. With HP 100, HP_ of +0.5 and -0.2 and HPSuper_ of 0.1 the result is 100 x 0.8 x
    // 1.1 x 1.5 = 132.
    return Remember(Remembered::HPMaxFloat, [this] {
        static constexpr std::array<PT, 3> types{PT::HP, PT::HP_, PT::HPSuper_};
        Sums s[3];
        const bool keep = SumEffects(types, s);
        return Fresh{Actual(PT::HP, All, s[0]) * (1 + Actual(PT::HP_, Neg, s[1])) *
                         (1 + Actual(PT::HPSuper_, Pos, s[2])) * (1 + Actual(PT::HP_, Pos, s[1])),
                     keep};
    });
}

float BattleMonster::ManaMaxFloat() const
{
    return Remember(Remembered::ManaMaxFloat, [this] {
        static constexpr std::array<PT, 2> types{PT::Mana, PT::Mana_};
        Sums s[2];
        const bool keep = SumEffects(types, s);
        // Both signs of Mana_ come from the same sum, s[1], so two properties are enough for three
        // factors.
        return Fresh{Actual(PT::Mana, All, s[0]) * (1 + Actual(PT::Mana_, Neg, s[1])) *
                         (1 + Actual(PT::Mana_, Pos, s[1])),
                     keep};
    });
}

float BattleMonster::Power() const
{
    return Remember(Remembered::Power, [this] {
        static constexpr std::array<PT, 2> types{PT::Power, PT::Power_};
        Sums s[2];
        const bool keep = SumEffects(types, s);
        // Flat Power is read by its positive part here, while PowerTower and PowerSkill read the
        // full sum: a base of 50 with an effect of -10 counts as 50 here and as 40 there.
        return Fresh{(1 + Actual(PT::Power_, Neg, s[1])) * Actual(PT::Power, Pos, s[0]) *
                         (1 + Actual(PT::Power_, Pos, s[1])),
                     keep};
    });
}

float BattleMonster::PowerTower() const
{
    // Starts from the flat Power property, not from Power(), so Power_ modifiers have no part in
    // it.
    return Remember(Remembered::PowerTower, [this] {
        static constexpr std::array<PT, 3> types{PT::Power, PT::PowerTower_, PT::PowerTowerSuper_};
        Sums s[3];
        const bool keep = SumEffects(types, s);
        return Fresh{Actual(PT::Power, All, s[0]) * (1 + Actual(PT::PowerTower_, Pos, s[1])) *
                         (1 + Actual(PT::PowerTowerSuper_, Pos, s[2])) * (1 + Actual(PT::PowerTower_, Neg, s[1])),
                     keep};
    });
}

float BattleMonster::PowerSkill() const
{
    // The same form as PowerTower with the skill modifiers in place of the tower ones; a change to
    // one formula usually concerns both.
    return Remember(Remembered::PowerSkill, [this] {
        static constexpr std::array<PT, 3> types{PT::Power, PT::PowerSkill_, PT::PowerSkillSuper_};
        Sums s[3];
        const bool keep = SumEffects(types, s);
        return Fresh{Actual(PT::Power, All, s[0]) * (1 + Actual(PT::PowerSkill_, Pos, s[1])) *
                         (1 + Actual(PT::PowerSkillSuper_, Pos, s[2])) * (1 + Actual(PT::PowerSkill_, Neg, s[1])),
                     keep};
    });
}

float BattleMonster::ManaDamage() const
{
    return Remember(Remembered::ManaDamage, [this] {
        static constexpr std::array<PT, 2> types{PT::ManaDamage, PT::ManaDamage_};
        Sums s[2];
        const bool keep = SumEffects(types, s);
        // As in Power, the flat part counts only its positive values.
        return Fresh{(1 + Actual(PT::ManaDamage_, Neg, s[1])) * Actual(PT::ManaDamage, Pos, s[0]) *
                         (1 + Actual(PT::ManaDamage_, Pos, s[1])),
                     keep};
    });
}

float BattleMonster::HPRegen() const
{
    return Remember(Remembered::HPRegen, [this] {
        static constexpr std::array<PT, 2> types{PT::HPRegen, PT::HPRegen_};
        Sums s[2];
        const bool keep = SumEffects(types, s);
        return Fresh{(1 + Actual(PT::HPRegen_, Neg, s[1])) * Actual(PT::HPRegen, All, s[0]) *
                         (1 + Actual(PT::HPRegen_, Pos, s[1])),
                     keep};
    });
}

float BattleMonster::HPRegenMax() const
{
    return Remember(Remembered::HPRegenMax, [this] {
        Sums s[1];
        const bool keep = SumEffects(std::array<PT, 1>{PT::HPRegenMax_}, s);
        // A single property without factors. It goes through the memo so that repeated reads skip
        // the pass over the slots.
        return Fresh{Actual(PT::HPRegenMax_, All, s[0]), keep};
    });
}

float BattleMonster::ManaRegen() const
{
    return Remember(Remembered::ManaRegen, [this] {
        static constexpr std::array<PT, 3> types{PT::ManaRegen, PT::ManaRegen_, PT::ManaRegenSuper_};
        Sums s[3];
        const bool keep = SumEffects(types, s);
        // With a flat 2, ManaRegen_ of +0.5 and ManaRegenSuper_ of 0.2 the result is 2 x 1.5 x 1.2
        // = 3.6.
        return Fresh{(1 + Actual(PT::ManaRegen_, Neg, s[1])) * Actual(PT::ManaRegen, All, s[0]) *
                         (1 + Actual(PT::ManaRegen_, Pos, s[1])) * (1 + Actual(PT::ManaRegenSuper_, Pos, s[2])),
                     keep};
    });
}

float BattleMonster::AttackSpeed() const
{
    return Remember(Remembered::AttackSpeed, [this] {
        static constexpr std::array<PT, 5> types{PT::ResistStun_, PT::Stun, PT::AttackSpeed, PT::AttackSpeed_,
                                                 PT::AttackSpeedSuper_};
        Sums s[5];
        const bool keep = SumEffects(types, s);
        // Stun is all or nothing: a resistance of 0.9 still stops the unit fully, and 1 ignores
        // the stun. The zero is remembered like any other result. MoveSpeed and IsStunned use the
        // same condition, so keep the three alike.
        if (Actual(PT::ResistStun_, All, s[0]) < 1 && Actual(PT::Stun, All, s[1]) > 0) return Fresh{0, keep};
        return Fresh{Actual(PT::AttackSpeed, All, s[2]) * (1 + Actual(PT::AttackSpeed_, Pos, s[3])) *
                         (1 + Actual(PT::AttackSpeedSuper_, Pos, s[4])) * (1 + Actual(PT::AttackSpeed_, Neg, s[3])),
                     keep};
    });
}

float BattleMonster::MoveSpeed() const
{
    return Remember(Remembered::MoveSpeed, [this] {
        static constexpr std::array<PT, 7> types{PT::ResistStun_,     PT::Stun,  PT::MoveSpeed,  PT::MoveSpeed_,
                                                 PT::MoveSpeedSuper_, PT::Slow_, PT::ResistSlow_};
        Sums s[7];
        const bool keep = SumEffects(types, s);
        if (Actual(PT::ResistStun_, All, s[0]) < 1 && Actual(PT::Stun, All, s[1]) > 0) return Fresh{0, keep};
        // MoveSpeedSuper_ counts with both signs here, where the other Super properties add only
        // their positive part.
        const float speed = (1 + Actual(PT::MoveSpeed_, Neg, s[3])) * Actual(PT::MoveSpeed, All, s[2]) *
                            (1 + Actual(PT::MoveSpeed_, Pos, s[3])) * (1 + Actual(PT::MoveSpeedSuper_, Neg, s[4])) *
                            (1 + Actual(PT::MoveSpeedSuper_, Pos, s[4]));
        // Slow_ takes a share of the finished speed, and resistance shrinks that share: speed 4,
        // slow 0.5 and resistance 0.4 give 4 - 4 x 0.5 x 0.6 = 2.8. At a resistance of 1 the slow
        // has no effect.
        return Fresh{speed - speed * Actual(PT::Slow_, All, s[5]) * (1 - Actual(PT::ResistSlow_, All, s[6])), keep};
    });
}

float BattleMonster::MoveSpeedFactor() const
{
    return Remember(Remembered::MoveSpeedFactor, [this] {
        // Has to run before the check below, since this call is what sets the MoveSpeed bit.
        const float speed = MoveSpeed();
        const float base = ValBase(PT::MoveSpeed, All);
        // Kept only while the speed it divides is.
        const bool keep = (statMemo.filled & (1u << static_cast<size_t>(Remembered::MoveSpeed))) != 0;
        // Speed 6 over a definition value of 4 gives 1.5. A base of 0 gives 1, which avoids
        // dividing by zero.
        return Fresh{base != 0 ? speed / base : 1, keep};
    });
}

namespace
{
// (1 + neg x) x pos x, the form of the stats that are only a modifier.
template <typename Read> float Modifier(Read read, PT type)
{
    // Penalties only shrink the bonus: +0.5 and -0.2 give 0.8 x 0.5 = 0.4, and without a bonus the
    // result is 0 however large the penalty.
    return (1 + read(type, Neg)) * read(type, Pos);
}
} // namespace

float BattleMonster::DamageOverTime() const
{
    return Remember(Remembered::DamageOverTime, [this] {
        Sums s[1];
        const bool keep = SumEffects(std::array<PT, 1>{PT::DamageOverTime_}, s);
        // The same form as Modifier, written out so that one pass yields both signs and the result
        // can be remembered.
        return Fresh{(1 + Actual(PT::DamageOverTime_, Neg, s[0])) * Actual(PT::DamageOverTime_, Pos, s[0]), keep};
    });
}

float BattleMonster::ArmorTower() const
{
    // Two ValActual reads mean two passes over the slots, and nothing is remembered. Damage does
    // the same sum from its own reads, so a change to this form has to be made there too.
    return Modifier([this](PT t, PropertyValueType v) { return ValActual(t, v); }, PT::ArmorTower_);
}

float BattleMonster::ArmorSkill() const
{
    return Modifier([this](PT t, PropertyValueType v) { return ValActual(t, v); }, PT::ArmorSkill_);
}

float BattleMonster::MagicFind() const
{
    return Modifier([this](PT t, PropertyValueType v) { return ValActual(t, v); }, PT::MagicFind_);
}

float BattleMonster::GoldDrop() const
{
    return Modifier([this](PT t, PropertyValueType v) { return ValActual(t, v); }, PT::GoldDrop_);
}

// This getter and the plain ones below bypass the memo: each call walks the slots again.
float BattleMonster::DamageReduction() const { return ValActual(PT::DamageReduction_, All); }
float BattleMonster::CriticalHitChance() const { return ValActual(PT::CriticalHitChance_, All); }
float BattleMonster::CriticalHitDamage() const { return ValActual(PT::CriticalHitDamage_, All); }
float BattleMonster::Control() const { return ValActual(PT::Control_, All); }
float BattleMonster::CooldownReduction() const { return ValActual(PT::CooldownReduction_, All); }
// The summed value without regard to resistance; ask IsStunned whether the unit is really held.
float BattleMonster::Stun() const { return ValActual(PT::Stun, All); }
float BattleMonster::Slow() const { return ValActual(PT::Slow_, All); }
float BattleMonster::ResistToPushPull() const { return ValActual(PT::ResistPushPull_, All); }
float BattleMonster::ResistGetHit() const { return ValActual(PT::ResistGetHit_, All); }
float BattleMonster::ResistSlow() const { return ValActual(PT::ResistSlow_, All); }
float BattleMonster::ResistStun() const { return ValActual(PT::ResistStun_, All); }
// Only positive parts count, so a negative effect does not lower the chance. Damage evades when a
// random value is below this, and 0 therefore means no evasion.
float BattleMonster::Evade() const { return ValActual(PT::Evade_, Pos); }
// A resistance of 1 is full immunity in these three checks; anything less counts as not resistant.
bool BattleMonster::IsResistentToPushPull() const { return ValActual(PT::ResistPushPull_, All) >= 1; }
bool BattleMonster::IsResistentToSlow() const { return ValActual(PT::ResistSlow_, All) >= 1; }
bool BattleMonster::IsResistentToStun() const { return ValActual(PT::ResistStun_, All) >= 1; }

bool BattleMonster::IsStunned() const
{
    return Remember(Remembered::IsStunned, [this] {
        static constexpr std::array<PT, 2> types{PT::ResistStun_, PT::Stun};
        Sums s[2];
        const bool keep = SumEffects(types, s);
        // The memo holds floats, so the answer is stored as 1 or 0 and turned back into a bool by
        // the comparison after the call.
        return Fresh{Actual(PT::ResistStun_, All, s[0]) < 1 && Actual(PT::Stun, All, s[1]) > 0 ? 1.0f : 0.0f, keep};
    }) != 0;
}

} // namespace BattleCore

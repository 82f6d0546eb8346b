#pragma once
// The synergy query a battle unit runs behind every synergised value: the
// active rows of the unit that concern one field, in application order, and
// their effect on a base value.
//
// Order: greater sortOrder first; rows with equal sortOrder keep the order in
// which the effects and their rows were given (slot order, then row order), so
// an Add and a Multiply of the same sortOrder always combine the same way.
//
// Arithmetic: every step goes through the value's stored text form (a Float
// value keeps 7 significant digits), exactly as applying the rows to a
// JSONValue does; ApplyFloat gives those same bits without the text round
// trips wherever that can be done exactly, and falls back to them otherwise.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/battle/SynergyEnums.h"
#include "foundation/json/JSONValue.h"

namespace Data
{

class Effect;
class SynergyItem;

class SynergyQuery
{
  public:
    using Rows = std::vector<const SynergyItem*>;

    // Whether a row concerns field `mode` of skill `skillID`: `key` is the
    // effect row id for effect fields and the parameter name for SkillParameter.
    static bool Matches(const SynergyItem& row, SynergyMode mode, std::string_view skillID,
                        std::string_view key);

    // The matching rows of those effects that carry synergies (a type that can
    // and property Synergy), in application order.
    static Rows Collect(std::span<const Effect* const> effects, SynergyMode mode, std::string_view skillID,
                        std::string_view key);
    // Puts rows given in authored order into application order.
    static void Order(Rows& rows);

    // The base value with the rows applied, as through a Float JSONValue; the
    // base itself when no row applies. A row whose value is not a Float logs
    // the type error and is skipped.
    static float ApplyFloat(std::span<const SynergyItem* const> rows, float base);
    // The same through the JSONValue text form at every step (the reference).
    static float ApplyFloatThroughText(std::span<const SynergyItem* const> rows, float base);
    // Applies the rows to a typed value in place (parameters of any type).
    static void Apply(std::span<const SynergyItem* const> rows, Kelvo::JSON::JSONValue& value);

    // A float as it reads back after being stored with 7 significant digits.
    static float RoundTripSingle(float value);

    // One remembered float query, for a reader that asks the same question
    // every frame (a battle skill's radius, an effect's duration): the result
    // is recomputed only when the effect list, the question, the base or any
    // synergy row's value (SetValue, Inject) changed since the last call.
    // Rows changed in other ways (a row list edited in place) need Reset().
    class Memo
    {
      public:
        float Query(std::span<const Effect* const> effects, SynergyMode mode, std::string_view skillID,
                    std::string_view key, float base);
        void Reset() { valid = false; }

      private:
        bool valid = false;
        uint64_t revision = 0;
        uint32_t lastBase = 0;
        SynergyMode lastMode{};
        std::string lastSkill;
        std::string lastKey;
        std::vector<const Effect*> lastEffects;
        float result = 0;
    };
};

} // namespace Data

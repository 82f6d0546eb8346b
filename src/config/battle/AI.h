#pragma once
// A unit's behaviour: a read-only content asset that a monster definition names
// (its `ai`), shared by every unit that uses it. The battle's AI driver runs it
// for each unit: Initialize when the unit starts a life, OnUpdate in the late
// frame pass (on frames divisible by updateSkipFrames; 0 or less: every frame),
// Dispose when the unit is disposed. Per-unit state lives in the driver, never
// in the asset.
//
// The file names its behaviour class in "type" (none: this plain base, which
// does nothing; the classes are in AIBehaviours.h). What a class does belongs
// to the battle, which registers one rule per class at start-up
// (RegisterRule), so the configuration names the battle types only. A class
// without a rule does nothing.

#include <cstdint>
#include <functional>
#include <string>
#include <typeindex>

#include "config/Asset.h"
#include "foundation/content/RecordKinds.h"
#include "foundation/json/Record.h"

namespace BattleCore
{
class BattleUnit;
class BattleUnitAIHelper;
} // namespace BattleCore

namespace Data
{

class AI : public Asset
{
  public:
    static constexpr const char* TypeName = "AI";

    using BattleUnit = BattleCore::BattleUnit;
    using BattleUnitAIHelper = BattleCore::BattleUnitAIHelper;

    int32_t updateSkipFrames = 1;

    // What one behaviour class does; any part may be empty.
    struct Rule
    {
        std::function<void(const AI&, BattleUnit&, BattleUnitAIHelper&)> initialize;
        std::function<void(const AI&, BattleUnit&, BattleUnitAIHelper&)> onUpdate;
        std::function<void(const AI&, BattleUnit&, BattleUnitAIHelper&)> dispose;
    };

    virtual ~AI() = default;

    // The rule of this record's class; none when the battle registered none.
    // The driver looks it up once per unit life.
    const Rule* GetRule() const;
    void Initialize(BattleUnit& unit, BattleUnitAIHelper& helper) const;
    void OnUpdate(BattleUnit& unit, BattleUnitAIHelper& helper) const;
    void Dispose(BattleUnit& unit, BattleUnitAIHelper& helper) const;

    // Whether the behaviour runs on this frame number.
    bool RunsOnFrame(int64_t frame) const { return updateSkipFrames <= 0 || frame % updateSkipFrames == 0; }

    // Every behaviour class, stored under its class name.
    static void DeclareKinds(Kelvo::Content::RecordKinds::List<AI>& kinds);
    // Installs (or, with an empty rule, removes) the rule of class K.
    template <class K> static void RegisterRule(Rule rule) { SetRule(std::type_index(typeid(K)), std::move(rule)); }
    // The same from functions that take the class's own record (either may be empty).
    template <class K> using Step = std::function<void(const K&, BattleUnit&, BattleUnitAIHelper&)>;
    template <class K> static void RegisterStepsOf(Step<K> onUpdate, Step<K> initialize = {})
    {
        Rule rule;
        if (initialize)
            rule.initialize = [initialize](const AI& ai, BattleUnit& unit, BattleUnitAIHelper& helper)
            { initialize(static_cast<const K&>(ai), unit, helper); };
        if (onUpdate)
            rule.onUpdate = [onUpdate](const AI& ai, BattleUnit& unit, BattleUnitAIHelper& helper)
            { onUpdate(static_cast<const K&>(ai), unit, helper); };
        RegisterRule<K>(std::move(rule));
    }
    static void SetRule(std::type_index type, Rule rule);

    KELVO_RECORD_DERIVED(AI, Asset, KELVO_FIELD(updateSkipFrames))
};

} // namespace Data

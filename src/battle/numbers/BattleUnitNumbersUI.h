#pragma once
// Short-lived numbers rising from a unit: damage, critical damage, damage over
// time, heals and misses. Each number borrows a pooled label for the length of
// its animation, driven by the authored curves of its mode. The talents menu
// shows a talent point's value change with the same component.
//
// `sample` names the label template child (a path below this object); it is
// also the first pooled label. Every mode that is shown needs a configuration.
//
// A battle makes its units' spare labels before it starts (WarmSpareLabels),
// on a shelf of their own beside the units: a unit showing more numbers at
// once than it ever did takes one from there into its own pool instead of
// copying its sample mid-battle, and gives back all but its sample when it
// leaves the battle (deactivated), so the units stay as small as they were
// made. The copies of one component (the units of one template) share one
// shelf and its records of running numbers.

#include <cstdint>
#include <string>
#include <memory>
#include <vector>

#include "battle/numbers/BattleUnitNumbersUIItem.h"
#include "foundation/json/EngineRecords.h"
#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Tween.h"
#include "platform/math/Color.h"
#include "platform/math/Curve.h"

namespace BattleCore
{

class BattleUnitNumbersUI : public Engine::Component
{
  public:
    enum class Mode : int32_t
    {
        Damage = 0,
        DamageCrit = 1,
        DamageOverTime = 2,
        Heal = 3,
        Miss = 4,
    };

    struct ModeConfiguration
    {
        std::string name;
        Mode mode = Mode::Damage;
        float duration = 1;
        Engine::Curve curvePosition;
        Engine::Curve curveScale;
        Engine::Curve curveAlpha;
        Engine::Color colorText{1, 1, 1, 1};
        float offsetXMin = -1;
        float offsetXMax = 1;

        KELVO_RECORD(ModeConfiguration, KELVO_FIELD(name), KELVO_FIELD(mode), KELVO_FIELD(duration),
                     KELVO_FIELD(curvePosition), KELVO_FIELD(curveScale), KELVO_FIELD(curveAlpha),
                     KELVO_FIELD(colorText), KELVO_FIELD(offsetXMin), KELVO_FIELD(offsetXMax))
    };

    static constexpr const char* AlreadyContainedText = "BattleNumbersDisplay label already contained!";
    static constexpr const char* NoConfigurationText = "BattleUnitNumbersUI.Show({0}) mode has NO configuration!";
    static constexpr const char* NoSampleText = "BattleUnitNumbersUI sample [{0}] NOT found!";
    static constexpr const char* PlusText = "+";
    static constexpr const char* ShelfName = "BattleUnitNumbersUI spare labels";

    BattleUnitNumbersUI() = default;
    BattleUnitNumbersUI(const BattleUnitNumbersUI& other);

    float radius = 1;
    bool addPlusToPositiveNumbers = false;
    std::string txtMiss;
    std::string sample;
    std::vector<ModeConfiguration> modeConfigurations;
    std::string damageCriticalFormat = "{0}!";

    // value rounded to roundDigits decimals (midpoints to even) and shown in
    // the mode's colour and motion.
    void Show(float value, Mode mode, int32_t roundDigits);
    void SetRadius(float value) { radius = value; }
    Engine::Object* trans() const { return GetObject(); }

    // Copies of the sample made now for this component's family (itself and
    // every copy of the component it was copied from, and of those), up to
    // `count` spares waiting on their shelf, and records for the numbers of
    // twice as many labels (the spares and as many units' own). Nothing
    // without a sample.
    void WarmSpareLabels(int32_t count);
    // The spares a battle of that many units warms: four labels for each of
    // the units under fire at once, counted as at most 32.
    static int32_t SpareLabelsFor(int32_t units);
    int32_t SpareLabelCount() const { return static_cast<int32_t>(spares->labels.size()); }

    // What a test or the HUD reads: idle labels and running animations.
    int32_t IdleLabelCount()
    {
        FindSample();
        return static_cast<int32_t>(stackPool.size());
    }
    int32_t AnimationsInProgress() const { return static_cast<int32_t>(animationsInProgress.size()); }
    // A label back into the idle stack, its canvas off; a label already there
    // is refused (logged), so no two numbers ever share one.
    void Return(BattleUnitNumbersUIItem* item);
    // The text a value gets in a mode, as Show writes it.
    std::string TextFor(float value, Mode mode, int32_t roundDigits) const;

    // A label template copied into a unit (fields in place) pools its sample
    // at once, so the unit shows no label until its first number.
    void OnCreate() override;
    void OnDeactivate() override;

  private:
    // One number on its way: its tween's callbacks hold only a pointer to it,
    // so that starting a number allocates nothing once the unit has shown as
    // many at once before.
    struct Running
    {
        Engine::TweenHandle tween;
        Engine::Handle<BattleUnitNumbersUIItem> item;
        float x = 0;
        const ModeConfiguration* config = nullptr;
    };
    void Finished(Running* running);
    // The sample joins the pool on creation, or on first need when the
    // fields were written after the component was added (code, not data).
    void FindSample();
    BattleUnitNumbersUIItem* Take();
    const ModeConfiguration* Configuration(Mode mode) const;

    // Room for the numbers a unit shows at once, made with it.
    static constexpr size_t InitialCapacity = 8;
    // The family's spare labels, their shelf (an inactive root object) and
    // the records of numbers not running.
    struct Spares
    {
        Engine::Handle<Engine::Object> shelf;
        std::vector<Engine::Handle<BattleUnitNumbersUIItem>> labels;
        std::vector<std::unique_ptr<Running>> records;
    };
    BattleUnitNumbersUIItem* TakeSpare();
    // The idle labels but the sample back onto the family's shelf, if it has one.
    void ShelveExtraLabels();

    Engine::Handle<BattleUnitNumbersUIItem> sampleItem;
    bool sampleLooked = false;
    std::vector<Engine::Handle<BattleUnitNumbersUIItem>> stackPool;
    std::vector<std::unique_ptr<Running>> animationsInProgress;
    std::shared_ptr<Spares> spares = std::make_shared<Spares>();

    KELVO_RECORD(BattleUnitNumbersUI, KELVO_FIELD(radius), KELVO_FIELD(addPlusToPositiveNumbers),
                 KELVO_FIELD(txtMiss), KELVO_FIELD(sample), KELVO_FIELD(modeConfigurations),
                 KELVO_FIELD(damageCriticalFormat))
};

} // namespace BattleCore

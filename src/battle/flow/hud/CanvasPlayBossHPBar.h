#pragma once
// The bosses' HP in the battle HUD, hidden until the first boss of the level
// has initialised: then, after showDelay battle seconds, it slides in (the
// animator's "show"), and with "variant" 0 the boss portrait flies from the
// wave progress line's first unconsumed boss mark into the bar when the show
// animation ends (skipped when the line has no such mark). It shows the mean
// HP of every boss seen (a dead one counts 0) as a bar and "{0}%", and a
// trailing bar that drains towards it at lastHPDecreaseRate per battle second.
// Once shown it never hides; later bosses only join the mean.

#include <vector>

#include "battle/model/BattleMonster.h"
#include "foundation/json/Record.h"
#include "foundation/ui/UIProgressBar.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Tween.h"
#include "platform/math/Curve.h"
#include "platform/math/Vector3.h"
#include "platform/ui/RectTransform.h"

namespace Engine
{
class TextLabel;
}

namespace BattleCore
{
class BattleUnit;
}

namespace Ravik::Battle
{

// What the portrait flight takes of the wave progress line: its first boss
// mark not consumed yet. The call consumes it (its icon hides) and gives its
// world position; false when there is none.
class IBossMarkSource
{
  public:
    virtual ~IBossMarkSource() = default;
    virtual bool ConsumeFirstBossEncounter(Engine::Vector3& worldPosition) = 0;
};

class CanvasPlayBossHPBar : public Engine::Component, public Engine::AnimationEventReceiver
{
  public:
    static constexpr const char* ShowParameter = "show";
    static constexpr const char* VariantParameter = "variant";
    static constexpr const char* ShowEndedEvent = "OnShowEnded";
    static constexpr const char* LabelFormat = "{0}%";
    // Default paths of the parts, below the bar's object.
    static constexpr const char* CurrentBarPath = "Bar/Current";
    static constexpr const char* LastBarPath = "Bar/Last";
    static constexpr const char* CurrentForegroundPath = "Bar/Current/Fill";
    static constexpr const char* LastForegroundPath = "Bar/Last/Fill";
    static constexpr const char* LabelPath = "Label";
    static constexpr const char* BossParentPath = "Portrait";
    static constexpr const char* BossPath = "Portrait/Boss";

    CanvasPlayBossHPBar();
    CanvasPlayBossHPBar(const CanvasPlayBossHPBar& other);

    const int32_t animShow;
    const int32_t animVariant;
    Engine::Handle<Engine::Animator> animator;
    Engine::Handle<Kelvo::UI::UIProgressBar> progressHPCurrent;
    Engine::Handle<Kelvo::UI::UIProgressBar> progressHPLast;
    Engine::Handle<Engine::TextLabel> labelHP;
    Engine::Handle<Engine::RectTransform> rectBossParent;
    Engine::Handle<Engine::RectTransform> rectBoss;
    Engine::Handle<Engine::Object> imageBoss;
    Engine::Handle<Engine::RectTransform> rectFGCurrent;
    Engine::Handle<Engine::RectTransform> rectFGLast;
    // The wave progress line: a component implementing IBossMarkSource, looked
    // for under the HUD canvas when unset.
    Engine::Handle<Engine::Component> levelProgressBar;
    float showDelay = 3;
    float lastHPDecreaseRate = 0.128f;
    float bossTransitionDuration = 1;
    Engine::Curve curveBossPosX;
    Engine::Curve curveBossPosY;
    Engine::Curve curveBossScale;

    bool IsOn() const { return isOn; }
    bool IsHPUpdating() const { return isHPUpdating; }
    float HPFractionTarget() const { return hpFractionTarget; }
    float HPFractionLast() const { return hpFractionLast; }
    size_t BossCount() const { return bosses.size(); }
    bool PortraitFlying() const { return ftBoss.IsRunning(); }

    // Bound to the event at the end of the show animation.
    void OnShowEnded();
    void OnAnimationEvent(const Engine::AnimationEvent& event) override;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroyed() override;

    KELVO_RECORD(CanvasPlayBossHPBar, KELVO_FIELD(showDelay), KELVO_FIELD(lastHPDecreaseRate),
                 KELVO_FIELD(bossTransitionDuration), KELVO_FIELD(curveBossPosX), KELVO_FIELD(curveBossPosY),
                 KELVO_FIELD(curveBossScale))

  private:
    void UnitInitialized(BattleCore::BattleUnit* unit);
    Engine::Routine coBossAct();
    IBossMarkSource* MarkSource();
    void ShowHP(float fraction);

    bool isOn = false;
    bool isHPUpdating = false;
    float hpFractionTarget = 1;
    float hpFractionLast = 1;
    std::vector<Engine::Handle<BattleCore::BattleMonster>> bosses;
    Engine::TweenHandle ftBoss;
    Engine::ListenerId unitListener = 0;
};

} // namespace Ravik::Battle

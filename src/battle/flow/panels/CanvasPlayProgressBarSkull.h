#pragma once
// One mark of the wave progress line at a special or boss wave slot: its icon
// shows the sprite of its kind. A special mark fades away once its wave has
// started (FadeOut, along curveScale and curveAlpha over `duration` battle
// seconds); a boss mark is taken by the boss bar, whose portrait flies out
// of it (Consume hides the icon). Both happen once per battle.
//
// Its parts: the RectTransform and CanvasGroup on its own object and the
// Image below it at IconPath. Main thread only.

#include "assets/AssetRef.h"
#include "battle/flow/panels/EncounterType.h"
#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Tween.h"
#include "platform/math/Curve.h"

namespace Engine
{
class CanvasGroup;
class Image;
class RectTransform;
} // namespace Engine

namespace Ravik::Battle
{

class CanvasPlayProgressBarSkull : public Engine::Component
{
  public:
    static constexpr const char* IconPath = "Icon";

    CanvasPlayProgressBarSkull() = default;
    // A copy is a new mark of the template: its values; parts found anew.
    CanvasPlayProgressBarSkull(const CanvasPlayProgressBarSkull& other)
        : Component(other), spriteEncouterSpecial(other.spriteEncouterSpecial),
          spriteEncouterBoss(other.spriteEncouterBoss), duration(other.duration), curveScale(other.curveScale),
          curveAlpha(other.curveAlpha)
    {
    }

    Engine::Handle<Engine::RectTransform> rect;
    Engine::Handle<Engine::Image> imageIcon;
    Engine::Handle<Engine::CanvasGroup> group;
    Kelvo::AssetSystem::SpriteRef spriteEncouterSpecial;
    Kelvo::AssetSystem::SpriteRef spriteEncouterBoss;
    float duration = 0.25f;
    Engine::Curve curveScale;
    Engine::Curve curveAlpha;

    bool IsTriggered() const { return isTriggered; }
    bool IsConsumed() const { return isConsumed; }
    EncounterType EType() const { return etype; }
    bool Fading() const { return ft.IsRunning(); }

    // Not triggered, scale 1 (consumption, alpha and icon are left as they are).
    void Restore();
    // The kind and its sprite at the sprite's native size.
    void SetType(EncounterType type);
    void SetPosition(float x, float y);
    // The first call only: the fade along the curves on battle time.
    void FadeOut();
    // The first call only: consumed, the icon hidden.
    void Consume();

    void OnCreate() override;
    void OnDeactivate() override;

    KELVO_RECORD(CanvasPlayProgressBarSkull, KELVO_FIELD(spriteEncouterSpecial), KELVO_FIELD(spriteEncouterBoss),
                 KELVO_FIELD(duration), KELVO_FIELD(curveScale), KELVO_FIELD(curveAlpha))

  private:
    bool isTriggered = false;
    bool isConsumed = false;
    EncounterType etype = EncounterType::Special;
    Engine::TweenHandle ft;
};

} // namespace Ravik::Battle

/*
 * Drives one mark on the wave line: its sprite, a one-shot fade and a one-shot hiding of the icon,
 * which do not depend on each other. OnCreate looks up the parts, and later calls test those
 * handles, so a mark without an Image or CanvasGroup still keeps its flags.
 */
#include "battle/flow/panels/CanvasPlayProgressBarSkull.h"

#include "battle/flow/panels/PanelParts.h"
#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Ravik::Battle
{

void CanvasPlayProgressBarSkull::OnCreate()
{
    Engine::Object* own = GetObject();
    rect = Engine::RectTransform::Of(own);
    group = own->GetComponent<Engine::CanvasGroup>();
    imageIcon = UI::PartAt<Engine::Image>(own, IconPath);
}

void CanvasPlayProgressBarSkull::Restore()
{
    isTriggered = false;
    GetObject()->SetLocalScale(Engine::Vector3::One());
}

void CanvasPlayProgressBarSkull::SetType(EncounterType type)
{
    etype = type;
    Engine::Image* icon = imageIcon.Get();
    if (!icon) return;
    Kelvo::AssetSystem::SpriteRef& sprite = type == EncounterType::Special ? spriteEncouterSpecial : spriteEncouterBoss;
    icon->SetSprite(UI::SpriteOf(sprite));
    // A reference that resolves to nothing gives a null sprite; the rectangle then keeps its size.
    if (icon->GetSprite()) icon->SetNativeSize();
}

void CanvasPlayProgressBarSkull::SetPosition(float x, float y)
{
    if (Engine::RectTransform* own = rect.Get()) own->SetAnchoredPosition(Engine::Vector2(x, y));
}

void CanvasPlayProgressBarSkull::FadeOut()
{
    if (isTriggered) return;
    isTriggered = true;
    // v is the tween's progress from 0 to 1, not seconds, so both curves are read over 0..1
    // whatever `duration` is.
    ft = Engine::Tween::To(0, 1, duration,
                           [this](double v) {
                               const float scale = curveScale.Evaluate(float(v));
                               GetObject()->SetLocalScale(Engine::Vector3(scale, scale, scale));
                               if (Engine::CanvasGroup* g = group.Get()) g->SetAlpha(curveAlpha.Evaluate(float(v)));
                           })
             .SetLink(GetObject())
             .OnComplete([this] { ft = {}; });
}

void CanvasPlayProgressBarSkull::Consume()
{
    if (isConsumed) return;
    isConsumed = true;
    if (Engine::Image* icon = imageIcon.Get()) icon->SetEnabled(false);
}

void CanvasPlayProgressBarSkull::OnDeactivate()
{
    // The step lambda captures this, so the tween is ended here. isTriggered stays set: FadeOut
    // does nothing more until Restore clears it.
    ft.Kill();
    ft = {};
}

} // namespace Ravik::Battle

/*
 * Resolves bars and pools by path and builds the component on the found object when it has none.
 * The handle is written last, so each early return leaves the caller's part unset.
 */
#include "battle/flow/hud/HudParts.h"

#include "platform/ui/RectTransform.h"

namespace Ravik::Battle::HudParts
{

void FindBar(Engine::Handle<Kelvo::UI::UIProgressBar>& part, const Engine::Object& root, std::string_view path)
{
    // An empty path would name the root itself.
    if (part || path.empty()) return;
    Engine::Object* found = root.Find(path);
    if (!found) return;
    Kelvo::UI::UIProgressBar* bar = found->GetComponent<Kelvo::UI::UIProgressBar>();
    if (!bar) bar = found->AddComponent<Kelvo::UI::UIProgressBar>();
    // A fill that is already set is kept. Without a "Fill" child the bar is still handed out, with
    // its fill unset.
    if (!bar->rectFill)
        if (Engine::Object* fill = found->Find(FillPath))
            bar->rectFill = Engine::Handle<Engine::RectTransform>(Engine::RectTransform::Of(fill));
    part = Engine::Handle<Kelvo::UI::UIProgressBar>(bar);
}

void FindPool(Engine::Handle<Kelvo::UI::UIPool>& part, const Engine::Object& root, const char* path)
{
    if (part) return;
    Engine::Object* found = root.Find(path);
    if (!found) return;
    Kelvo::UI::UIPool* pool = found->GetComponent<Kelvo::UI::UIPool>();
    if (!pool)
    {
        // The rows are set before the pool is created, so it starts at once.
        Engine::Object* marker = found->Find(MarkerPath);
        // Optional, unlike the marker: without it the pool gets a null handle.
        Engine::Object* parking = found->Find(ParkingPath);
        // Tested before AddComponent, so an object without a marker is not left with a pool that
        // has no row to copy.
        if (!marker) return;
        pool = found->AddComponent<Kelvo::UI::UIPool>();
        pool->sample = Engine::Handle<Engine::RectTransform>(Engine::RectTransform::Of(marker));
        pool->pool_on = Engine::Handle<Engine::RectTransform>(parking ? Engine::RectTransform::Of(parking) : nullptr);
        pool->pool_off = Engine::Handle<Engine::RectTransform>(Engine::RectTransform::Of(found));
    }
    part = Engine::Handle<Kelvo::UI::UIPool>(pool);
}

} // namespace Ravik::Battle::HudParts

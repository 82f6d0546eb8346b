/*
 * Turns the five HUD band shares into pixel heights on layout elements. A write through one of the
 * setters goes to Store, which clamps and saves the share, then through UpdateAll to Refresh on
 * the registered handlers, where those of another band drop out. The shares and the handler list
 * are static, so a share written while no handler is active is kept, and a handler reads it back
 * in OnActivate.
 */
#include "battle/flow/hud/CanvasPlayAreasHandler.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace Ravik::Battle
{

void CanvasPlayAreasHandler::Store(float& share, PlayerAreaType band, float value)
{
    // The clamp turns any negative input into 0, so the -1 of the top notch can come only from its
    // initial value or ResetShares.
    share = std::clamp(value, 0.0f, 1.0f);
    UpdateAll(band, share);
}

void CanvasPlayAreasHandler::SetHeightTopNotch(float value)
{
    Store(heightTopNotch, PlayerAreaType::TopNotch, value);
}
void CanvasPlayAreasHandler::SetHeightTopPanel(float value)
{
    Store(heightTopPanel, PlayerAreaType::TopPanel, value);
}
void CanvasPlayAreasHandler::SetHeightPlay(float value)
{
    Store(heightPlay, PlayerAreaType::PlayerArea, value);
}
void CanvasPlayAreasHandler::SetHeightBottomPanel(float value)
{
    Store(heightBottomPanel, PlayerAreaType::BottomPanel, value);
}
void CanvasPlayAreasHandler::SetHeightBottomNotch(float value)
{
    Store(heightBottomNotch, PlayerAreaType::BottomNotch, value);
}

// Writes the fields directly, since Store would clamp the -1 to 0. Handlers already active keep
// their old heights until the next setter call.
void CanvasPlayAreasHandler::ResetShares()
{
    heightTopNotch = -1;
    heightTopPanel = heightPlay = heightBottomPanel = heightBottomNotch = 0;
}

float CanvasPlayAreasHandler::GetValueByType(PlayerAreaType type)
{
    switch (type)
    {
    case PlayerAreaType::TopNotch: return heightTopNotch;
    case PlayerAreaType::TopPanel: return heightTopPanel;
    case PlayerAreaType::PlayerArea: return heightPlay;
    case PlayerAreaType::BottomPanel: return heightBottomPanel;
    case PlayerAreaType::BottomNotch: return heightBottomNotch;
    default: break;
    }
    Engine::Log::Error(Engine::Format(UnimplementedTypeText, type));
    return -1;
}

void CanvasPlayAreasHandler::UpdateAll(PlayerAreaType type, float value)
{
    for (const Engine::Handle<CanvasPlayAreasHandler>& handle : items)
        if (CanvasPlayAreasHandler* handler = handle.Get()) handler->Refresh(type, value);
}

void CanvasPlayAreasHandler::Initialize()
{
    layout = Engine::Handle<Engine::LayoutElement>(GetObject()->GetComponent<Engine::LayoutElement>());
    Engine::Object* parent = GetObject()->Parent();
    rtransParent = Engine::Handle<Engine::RectTransform>(parent ? parent->GetComponent<Engine::RectTransform>() : nullptr);
}

void CanvasPlayAreasHandler::Refresh(PlayerAreaType band, float value)
{
    if (band != type) return;
    // The handler may have moved under another parent since it looked.
    const Engine::Object* parent = GetObject()->Parent();
    const Engine::RectTransform* known = rtransParent.Get();
    // Also true when no parent rectangle was found before, so the lookup is tried again at each
    // refresh of this band.
    if (!known || known->GetObject() != parent) Initialize();
    Engine::LayoutElement* element = layout.Get();
    const Engine::RectTransform* parentRect = rtransParent.Get();
    if (!element || !parentRect) return;
    // A parent 1334 high with a share of 0.11 gives 146.74, stored as 147; a share of -1 gives a
    // negative height.
    element->minHeight = std::round(parentRect->Height() * value);
}

void CanvasPlayAreasHandler::OnCreate()
{
    Initialize();
}

void CanvasPlayAreasHandler::OnActivate()
{
    items.emplace_back(this);
    Refresh(type, GetValueByType(type));
}

void CanvasPlayAreasHandler::OnDeactivate()
{
    // Expired handles are swept out along with this one.
    std::erase_if(items, [this](const Engine::Handle<CanvasPlayAreasHandler>& h) { return !h || h.Get() == this; });
}

} // namespace Ravik::Battle

#pragma once
// How the HUD's components find the parts the scene leaves unset: by a path
// below their own object. A part already set, or a path that names nothing,
// is left as it is (a bar also for an empty path). Bars and pools are made on
// the object at the path when it has none, from its children "Fill" (a bar's
// fill), "Marker" (a pool's first row) and "Parking" (where a pool keeps
// unused rows).

#include <string_view>

#include "foundation/ui/UIPool.h"
#include "foundation/ui/UIProgressBar.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"

namespace Ravik::Battle::HudParts
{

inline constexpr const char* FillPath = "Fill";
inline constexpr const char* MarkerPath = "Marker";
inline constexpr const char* ParkingPath = "Parking";

template <typename T> void Find(Engine::Handle<T>& part, const Engine::Object& root, const char* path)
{
    if (part) return;
    if (Engine::Object* found = root.Find(path)) part = Engine::Handle<T>(found->GetComponent<T>());
}

inline void FindObject(Engine::Handle<Engine::Object>& part, const Engine::Object& root, const char* path)
{
    if (!part) part = Engine::Handle<Engine::Object>(root.Find(path));
}

void FindBar(Engine::Handle<Kelvo::UI::UIProgressBar>& part, const Engine::Object& root, std::string_view path);
void FindPool(Engine::Handle<Kelvo::UI::UIPool>& part, const Engine::Object& root, const char* path);

} // namespace Ravik::Battle::HudParts

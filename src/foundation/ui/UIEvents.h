#pragma once
// The scene-wired event types of the UI library (multicast, raised in listener
// order).

#include <cstdint>

#include "platform/engine/Event.h"

namespace Engine
{
class Object;
class RectTransform;
} // namespace Engine

namespace Kelvo::UI
{

// (item index, row): fill the row with that item.
using RectTransformEvent = Engine::Event<int32_t, Engine::RectTransform*>;
// A row taken into or handed back from a list.
using CellEvent = Engine::Event<Engine::RectTransform*>;

} // namespace Kelvo::UI

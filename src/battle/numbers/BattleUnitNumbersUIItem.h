#pragma once
// One floating number's label: its canvas (on while shown), alpha group,
// transform and text, found on its own object when it is created.

#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace Engine
{
class Canvas;
class CanvasGroup;
class TextLabel;
} // namespace Engine

namespace BattleCore
{

class BattleUnitNumbersUIItem : public Engine::Component
{
  public:
    BattleUnitNumbersUIItem() = default;
    // A copy finds its own parts.
    BattleUnitNumbersUIItem(const BattleUnitNumbersUIItem& other) : Component(other) {}

    // Found on first use: a tree built from data creates its parent's
    // components before this label's.
    Engine::Canvas* canvas() const;
    Engine::CanvasGroup* group() const;
    Engine::Object* transform() const { return GetObject(); }
    Engine::TextLabel* label() const;
    // The label sits in its owner's stack of idle labels.
    bool inStack = false;

  private:
    void Resolve() const;
    mutable bool resolved = false;
    mutable Engine::Handle<Engine::Canvas> canvasRef;
    mutable Engine::Handle<Engine::CanvasGroup> groupRef;
    mutable Engine::Handle<Engine::TextLabel> labelRef;

    KELVO_RECORD(BattleUnitNumbersUIItem)
};

} // namespace BattleCore

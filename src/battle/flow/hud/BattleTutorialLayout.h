#pragma once
// Layout helpers of the battle's hints: pulling hint rectangles back inside a
// frame, and lining a UI rectangle up with a point of the battlefield.

#include <vector>

#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/ui/RectTransform.h"

namespace Ravik::Battle
{

// Moves each child rectangle by the least that brings its edges inside the
// frame's, on the axes chosen; a child wider than the frame and centred in it
// moves by both differences, which cancel.
class BattleTutorialRectFitter : public Engine::Component
{
  public:
    BattleTutorialRectFitter() = default;
    BattleTutorialRectFitter(const BattleTutorialRectFitter& other)
        : Component(other), horizontal(other.horizontal), vertical(other.vertical)
    {
    }

    // The frame (the parent's rectangle when unset) and the rectangles kept
    // inside it (the object's own when none is set).
    Engine::Handle<Engine::RectTransform> rectParent;
    std::vector<Engine::Handle<Engine::RectTransform>> rectChildren;
    bool horizontal = true;
    bool vertical = true;

    void Refresh();

    void OnCreate() override;

    KELVO_RECORD(BattleTutorialRectFitter, KELVO_FIELD(horizontal), KELVO_FIELD(vertical))
};

// One frame after its first, gives its UI rectangle the horizontal place of a
// battlefield object as the battle camera shows it through the HUD camera.
class BattleTutorialLaneXAligner : public Engine::Component
{
  public:
    static constexpr const char* PointNotFoundText = "Point NOT found!";

    BattleTutorialLaneXAligner() = default;
    BattleTutorialLaneXAligner(const BattleTutorialLaneXAligner& other) : Component(other) {}

    // The object's own rectangle when unset.
    Engine::Handle<Engine::RectTransform> rectTransform;
    Engine::Handle<Engine::Object> transform3D;

    void OnCreate() override;
    void OnFirstFrame() override;

    KELVO_RECORD(BattleTutorialLaneXAligner)

  private:
    Engine::Routine coAlign();
};

} // namespace Ravik::Battle

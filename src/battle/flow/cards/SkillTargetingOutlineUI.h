#pragma once
// An outline image of the battlefield that shows whether a card may be cast
// where the player aims: it blends from the settings' default colour to the
// blocked one and back. Every active outline follows the card's cast-blocked
// state (SetBlocked); the colour changes run on unscaled time, so they stay
// responsive while the battle is slowed down.

#include <vector>

#include "config/RecordRef.h"
#include "config/battle/SkillTargetingOutlineSO.h"
#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Tween.h"

namespace Engine
{
class Image;
}

namespace Ravik::Battle
{

class SkillTargetingOutlineUI : public Engine::Component
{
  public:
    Data::RecordRef<Ravik::SkillTargetingOutlineSO> settings;

    SkillTargetingOutlineUI() = default;
    // A copy takes the settings; its image is its own object's, its colour change its own.
    SkillTargetingOutlineUI(const SkillTargetingOutlineUI& other) : Component(other), settings(other.settings) {}

    // Toggle(blocked, false) on every active outline.
    static void SetBlocked(bool blocked);
    // The active outlines, in order of activation.
    static const std::vector<Engine::Handle<SkillTargetingOutlineUI>>& Actives() { return actives; }

    // Changes this outline's colour toward blocked (or back): at once, or over
    // the last-key time of the curve x the distance still to go.
    void Toggle(bool blocked, bool instant);
    // 0 = default colour, 1 = blocked colour.
    float CurrentFraction() const { return currentFraction; }

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

    KELVO_RECORD(SkillTargetingOutlineUI, KELVO_FIELD(settings))

  private:
    void Show(float fraction, const Engine::Curve* curve);

    static inline std::vector<Engine::Handle<SkillTargetingOutlineUI>> actives;
    // The tinted image, on this object.
    Engine::Handle<Engine::Image> image;
    Engine::TweenHandle ft;
    float currentFraction = 0;
};

} // namespace Ravik::Battle

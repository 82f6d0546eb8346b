#pragma once
// Gives the text label on its object the localised text of a key when it is
// created: the battle tutorial's hints name their texts as data.

#include <string>

#include "foundation/json/Record.h"
#include "platform/engine/Component.h"

namespace Ravik::Battle
{

class BattleTutorialText : public Engine::Component
{
  public:
    static constexpr const char* ComponentName = "BattleTutorialText";

    BattleTutorialText() = default;
    BattleTutorialText(const BattleTutorialText& other) : Component(other), key(other.key) {}

    std::string key;

    void OnCreate() override;

    KELVO_RECORD(BattleTutorialText, KELVO_FIELD(key))
};

} // namespace Ravik::Battle

#pragma once
// The localised text of a key for the text label on its object: the battle
// tutorial's hints name their texts as data, and the tutorial puts them on
// its labels when it takes a battle over (a battle it stands aside in looks
// up none).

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

    // The key's text onto the label (none without a key or a label).
    void Apply();

    KELVO_RECORD(BattleTutorialText, KELVO_FIELD(key))
};

} // namespace Ravik::Battle

#pragma once
// The display model of one icon of the player-effect panel: what an ability
// shows of itself on the battle HUD (an icon, a fill 0..1, a count, a
// description for the tooltip, a pop request). The ability owns the model,
// hands it to the panel (CanvasPlayPlayerEffectsHandler::AddEffect), changes
// it while it runs and takes it away at its end; the panel's row follows the
// change events. The panel never inspects what an effect does.
//
// The id is a version-4 GUID drawn from the engine's seeded random, so a
// battle makes the same ids from the same seed; an ability of which only one
// icon may show replaces it with a fixed id of its kind (SetId) and looks it
// up with FindByID first. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/Event.h"

namespace Engine
{
struct Sprite;
}

namespace Ravik::UI
{

class UIPlayerEffect
{
  public:
    static constexpr const char* EmptyIdText = "PlayerEffect.OverrideId() is null or empty";
    using SpritePtr = std::shared_ptr<const Engine::Sprite>;

    // A new model without an icon: a new id, progress 0, count 0, no description.
    UIPlayerEffect();
    explicit UIPlayerEffect(SpritePtr icon);
    static std::shared_ptr<UIPlayerEffect> Create(SpritePtr icon);

    Engine::Event<float> OnProgressChanged;
    Engine::Event<int32_t> OnCountChanged;
    Engine::Event<const std::string&> OnDescriptionChanged;
    Engine::Event<> OnPopRequested;

    const std::string& Id() const { return id; }
    const SpritePtr& Icon() const { return icon; }
    const std::string& Description() const { return description; }
    float Progress() const { return progress; }
    int32_t Count() const { return count; }

    // Replaces the id; an empty one is refused (EmptyIdText) and the old id stays.
    void SetId(std::string value);
    // A changed value is stored and raised; the value held raises nothing.
    void SetProgress(float value);
    void SetCount(int32_t value);
    // Always raised, so an open tooltip refreshes even with the same text.
    void SetDescription(std::string value);
    // Asks a shown row to play its pop; nothing when not shown.
    void Pop() { OnPopRequested.Raise(); }

  private:
    std::string id;
    SpritePtr icon;
    float progress = 0;
    int32_t count = 0;
    std::string description;
};

} // namespace Ravik::UI

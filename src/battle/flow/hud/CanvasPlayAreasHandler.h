#pragma once
// Keeps a layout element as high as one band of the battle HUD: its minimum
// height is the band's share of the parent's height. The HUD root's layout pass
// writes the five shares (clamped to 0..1) and every active handler of that band
// follows at once; a handler activated later takes the current share when it
// becomes active. The shares live for the whole run; the top notch reads -1
// until the first layout pass, which the layout treats as no minimum.

#include <string>
#include <vector>

#include "config/enums/EnumText.h"
#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace Engine
{
class LayoutElement;
class RectTransform;
} // namespace Engine

namespace Ravik::Battle
{

enum class PlayerAreaType
{
    None = 0,
    TopNotch = 1,
    TopPanel = 2,
    PlayerArea = 3,
    BottomPanel = 4,
    BottomNotch = 5,
};

constexpr Ravik::EnumTable<PlayerAreaType, 6> EnumNames(PlayerAreaType)
{
    return {false, {{
        {PlayerAreaType::None, "None"},
        {PlayerAreaType::TopNotch, "TopNotch"},
        {PlayerAreaType::TopPanel, "TopPanel"},
        {PlayerAreaType::PlayerArea, "PlayerArea"},
        {PlayerAreaType::BottomPanel, "BottomPanel"},
        {PlayerAreaType::BottomNotch, "BottomNotch"},
    }}};
}

inline std::string ToText(PlayerAreaType value) { return Ravik::EnumText(value); }

class CanvasPlayAreasHandler : public Engine::Component
{
  public:
    static constexpr const char* UnimplementedTypeText = "Unimplemented type[{0}]";

    CanvasPlayAreasHandler() = default;
    CanvasPlayAreasHandler(const CanvasPlayAreasHandler& other) : Component(other), type(other.type) {}

    // Each setter clamps to 0..1, stores and refreshes that band's handlers.
    static float HeightTopNotch() { return heightTopNotch; }
    static void SetHeightTopNotch(float value);
    static float HeightTopPanel() { return heightTopPanel; }
    static void SetHeightTopPanel(float value);
    static float HeightPlay() { return heightPlay; }
    static void SetHeightPlay(float value);
    static float HeightBottomPanel() { return heightBottomPanel; }
    static void SetHeightBottomPanel(float value);
    static float HeightBottomNotch() { return heightBottomNotch; }
    static void SetHeightBottomNotch(float value);

    // The stored share of a band; -1 (logged) for None and unknown values.
    static float GetValueByType(PlayerAreaType type);
    static void UpdateAll(PlayerAreaType type, float value);
    // Back to the shares before any layout pass (a new run of the game).
    static void ResetShares();

    PlayerAreaType type = PlayerAreaType::None;

    // Sets the minimum height when `type` is this handler's band.
    void Refresh(PlayerAreaType band, float value);
    // Takes the own layout element and the parent's rectangle.
    void Initialize();

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

    KELVO_RECORD(CanvasPlayAreasHandler, KELVO_FIELD(type))

  private:
    static void Store(float& share, PlayerAreaType band, float value);

    static inline std::vector<Engine::Handle<CanvasPlayAreasHandler>> items;
    static inline float heightTopNotch = -1;
    static inline float heightTopPanel = 0;
    static inline float heightPlay = 0;
    static inline float heightBottomPanel = 0;
    static inline float heightBottomNotch = 0;

    Engine::Handle<Engine::LayoutElement> layout;
    Engine::Handle<Engine::RectTransform> rtransParent;
};

} // namespace Ravik::Battle

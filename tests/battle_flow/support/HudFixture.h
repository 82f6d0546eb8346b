#pragma once
// The battle HUD as the battle scene holds it, entered through the level entry,
// and a HUD of its own for the layout: a root rectangle of a chosen size with
// the five bands below it, each anchored and pivoted at its bottom left. The
// screen, its safe area and the bands' shares are put back after each test.

#include <string>

#include "battle/flow/hud/BattleTutorialTooltip.h"
#include "battle/flow/hud/CanvasPlay.h"
#include "battle/flow/hud/CanvasPlayAreasHandler.h"
#include "battle/flow/level/LevelPlayController.h"
#include "battle_flow/support/WaveFixture.h"
#include "platform/PlatformInfo.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/RectTransform.h"
#include "progress/records/Unlocks.h"

namespace FlowTest
{

struct HudFixture : WaveFixture
{
    using CanvasPlay = Ravik::UI::CanvasPlay;
    using Handler = Ravik::Battle::CanvasPlayAreasHandler;

    // Other suites' battles lay the HUD out too: each test starts before any pass.
    void SetUp() override
    {
        WaveFixture::SetUp();
        Handler::ResetShares();
    }
    void TearDown() override
    {
        Engine::PlatformInfo::ClearSafeArea();
        Engine::PlatformInfo::SetScreenSize(1080, 1920);
        Engine::PointerInput::Reset();
        Handler::ResetShares();
        WaveFixture::TearDown();
    }
    static CanvasPlay* Hud()
    {
        LevelPlayController* battle = Battle();
        return battle ? battle->canvasPlay.Get() : nullptr;
    }
    static Engine::RectTransform* Band(const std::string& name, Engine::RectTransform* parent)
    {
        Engine::RectTransform* band = Engine::RectTransform::Create(name, parent);
        band->SetAnchors(Engine::Vector2(0, 0), Engine::Vector2(0, 0));
        band->SetPivot(Engine::Vector2(0, 0));
        return band;
    }
    // A HUD of its own, `width` x `height` canvas units, laid out at its first frame.
    CanvasPlay* OwnHud(float width, float height)
    {
        Engine::RectTransform* root = Engine::RectTransform::Create("OwnHud");
        root->SetSize(Engine::Vector2(width, height));
        for (const char* name : {CanvasPlay::AreaTopNotchPath, CanvasPlay::AreaTopPanelPath, CanvasPlay::AreaPlayPath,
                                 CanvasPlay::AreaBottomPanelPath, CanvasPlay::AreaBottomNotchPath})
            Band(name, root);
        return root->GetObject()->AddComponent<CanvasPlay>();
    }
    // The sample unlocks SpeedBattle with the first level and SkipTime with the second.
    void UnlockFeatures()
    {
        for (const char* id : {"C01D01L01", "C01D01L02"})
            if (const PlayController::Quest* quest = Quest(id)) Ravik::Progress::Quests::MarkLevelCompleted(quest->id);
    }
};

} // namespace FlowTest

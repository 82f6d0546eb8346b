#pragma once
// The host's stand-in for the application shell while it has no hub: a loader
// that covers and uncovers the screen at once (its callbacks run there and
// then), no screens, no main camera, no hub to enter, and widgets that do
// nothing. Installed for the run of the frame loop.

#include "battle/flow/services/ShellServices.h"

namespace Ravik::Host
{

class HostShell final : public UI::ShellServices
{
  public:
    void ItemUISetItem(Engine::Object&, ItemPtr) override {}
    void ItemUIAnimateCount(Engine::Object&) override {}
    Engine::Camera* MainCamera() override { return nullptr; }
    std::string NewMonsterItemUIMonsterID(Engine::Object&) override { return {}; }
    void SetNewMonsterItemUIMonsterID(Engine::Object&, std::string_view) override {}
    bool MonsterInfoExists() override { return false; }
    void MonsterInfoShow(std::string_view, bool) override {}
    bool LoaderExists() override { return true; }
    void LoaderShow(Callback callback) override
    {
        if (callback) callback();
    }
    void LoaderHide(Callback callback) override
    {
        if (callback) callback();
    }
    void GoTo(UI::ScreenID, std::any, bool, UI::ScreenTransition) override {}
    void LoadScreen(Engine::Object*) override {}
    void TargetingPreviewSetHeightTarget(Engine::Object&, float) override {}
    void TargetingPreviewShow(Engine::Object&, float) override {}
    void TargetingPreviewHide(Engine::Object&) override {}
    void ToggleItemUISwitch(Engine::Object&, bool) override {}
    void RewardsPlayLaunch(Engine::Object&, int32_t, UI::RewardType, std::shared_ptr<const Engine::Sprite>,
                           Callback callback) override
    {
        if (callback) callback();
    }
    void RewardsPlayPull(Engine::Object&, Engine::Object&, Callback callback, Callback callbackFinal) override
    {
        if (callback) callback();
        if (callbackFinal) callbackFinal();
    }
};

} // namespace Ravik::Host

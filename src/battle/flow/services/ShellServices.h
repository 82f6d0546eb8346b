#pragma once
// What the battle flow calls of the application shell: the loader overlay, the
// screens, the hub launcher, the main camera, the monster viewer, and the
// shell's widgets the battle scene holds (the item cell, the new-monster row,
// the switch, the targeting preview of the settings, the top panel's reward
// icons). The shell implements this interface and installs it at start-up; the
// flow never depends on the shell. The widgets are named by the scene object
// that carries them.
//
// Until an implementation is installed, every call logs an error and answers
// nothing / false; the loader's Show and Hide then run their callback at once,
// so that the battle flow goes on without a loader. Main thread only.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/services/ScreenID.h"
#include "progress/items/Item.h"

namespace Engine
{
class Camera;
class Object;
struct Sprite;
} // namespace Engine

namespace Ravik::UI
{

using Ravik::ScreenID;

enum class ScreenTransition : int32_t
{
    None = 0,
    SlideLeft = 1,
    SlideRight = 2,
    SlideUp = 3,
    SlideDown = 4,
};

// The kinds of reward icons the top panel flies.
enum class RewardType : int32_t
{
    Gold = 0,
};

class ShellServices
{
  public:
    static constexpr const char* NotInstalledText = "ShellServices.{0}() called with no shell services installed!";

    using Callback = std::function<void()>;
    using ItemPtr = std::shared_ptr<ProgressItems::Item>;

    virtual ~ShellServices() = default;

    // The installed implementation (a logging stand-in when none is installed).
    static ShellServices& Instance();
    // Installs an implementation; none restores the stand-in.
    static void SetInstance(std::shared_ptr<ShellServices> services);

    // ItemUI.SetItem: shows the item in the item cell (none hides it) and
    // remembers the count shown. ItemUI.AnimateCount: counts the label up to a
    // larger count than the one remembered (above 0) in 1 s on unscaled time.
    virtual void ItemUISetItem(Engine::Object& cell, ItemPtr item) = 0;
    virtual void ItemUIAnimateCount(Engine::Object& cell) = 0;

    // MainCamera.Camera: the main scene's camera, or none.
    virtual Engine::Camera* MainCamera() = 0;

    // NewMonsterItemUI.mid: the monster id of a row of the new-monster strip.
    virtual std::string NewMonsterItemUIMonsterID(Engine::Object& row) = 0;
    virtual void SetNewMonsterItemUIMonsterID(Engine::Object& row, std::string_view monsterId) = 0;

    // OverlayMonsterInfo.self exists; OverlayMonsterInfo.Show: the 3D monster
    // viewer for that monster, its claim button hidden when hideClaim.
    virtual bool MonsterInfoExists() = 0;
    virtual void MonsterInfoShow(std::string_view monsterId, bool hideClaim) = 0;

    // OverlayPlayLoader.self exists. Show covers the screen and runs the
    // callback once it is covered (at once when it is; callbacks given while
    // closing are combined); Hide opens it and runs the callback once it is open
    // (at once when the loader is not shown).
    virtual bool LoaderExists() = 0;
    virtual void LoaderShow(Callback callback) = 0;
    virtual void LoaderHide(Callback callback) = 0;

    // ScreenBase.GoTo: switches screens; None with no transition leaves the
    // current screen at once and shows none.
    virtual void GoTo(ScreenID id, std::any data, bool useLastInput, ScreenTransition transition) = 0;

    // ScreenLauncher.LoadScreen on the launcher that object carries (none: the
    // main scene names none): enters the hub again (the first tab screen, or
    // the first tutorial battle while the battle tutorial is unfinished).
    virtual void LoadScreen(Engine::Object* launcher) = 0;

    // SettingsTargetingPreview: the offset its preview point glides to, and its
    // fades in (at offset times the root canvas height) and out, on unscaled time.
    virtual void TargetingPreviewSetHeightTarget(Engine::Object& preview, float heightTarget) = 0;
    virtual void TargetingPreviewShow(Engine::Object& preview, float offset) = 0;
    virtual void TargetingPreviewHide(Engine::Object& preview) = 0;

    // ToggleItemUI.Switch: animates the switch to on or off (unscaled time).
    virtual void ToggleItemUISwitch(Engine::Object& toggle, bool on) = 0;

    // TopPanelReceiveRewardsAnimator.PlayLaunch: count icons with the sprite
    // burst from its centre; callback once all bursts have ended.
    // TopPanelReceiveRewardsAnimator.PlayPull: the launched icons fly one after
    // another to source's world position; callback at each arrival, callbackFinal
    // once they are back in its pool.
    virtual void RewardsPlayLaunch(Engine::Object& animator, int32_t count, RewardType rewardType,
                                   std::shared_ptr<const Engine::Sprite> sprite, Callback callback) = 0;
    virtual void RewardsPlayPull(Engine::Object& animator, Engine::Object& source, Callback callback,
                                 Callback callbackFinal) = 0;
};

} // namespace Ravik::UI

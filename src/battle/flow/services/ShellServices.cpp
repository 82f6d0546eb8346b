/*
 * Holds the slot for the shell's implementation and a fallback that answers while the slot is
 * empty. Instance() chooses between the two at each call, so SetInstance takes effect from the
 * next call on; a reference kept from before stays bound to the object it was taken from. The
 * fallback has no fields, so one static object serves all callers.
 */
#include "battle/flow/services/ShellServices.h"

#include "platform/Log.h"
#include "platform/Text.h"

namespace Ravik::UI
{

namespace
{

void NotInstalled(const char* operation)
{
    // The operation fills {0}: "GoTo" gives "ShellServices.GoTo() called with no shell services
    // installed!".
    Engine::Log::Error(Engine::Format(ShellServices::NotInstalledText, operation));
}

// Answers every call with nothing after an error line naming the operation; the
// loader's callbacks run at once.
class MissingShellServices final : public ShellServices
{
  public:
    void ItemUISetItem(Engine::Object&, ItemPtr) override { NotInstalled("ItemUISetItem"); }
    void ItemUIAnimateCount(Engine::Object&) override { NotInstalled("ItemUIAnimateCount"); }
    Engine::Camera* MainCamera() override
    {
        NotInstalled("MainCamera");
        return nullptr;
    }
    std::string NewMonsterItemUIMonsterID(Engine::Object&) override
    {
        NotInstalled("NewMonsterItemUIMonsterID");
        return {};
    }
    void SetNewMonsterItemUIMonsterID(Engine::Object&, std::string_view) override
    {
        NotInstalled("SetNewMonsterItemUIMonsterID");
    }
    bool MonsterInfoExists() override
    {
        NotInstalled("MonsterInfoExists");
        return false;
    }
    void MonsterInfoShow(std::string_view, bool) override { NotInstalled("MonsterInfoShow"); }
    bool LoaderExists() override
    {
        NotInstalled("LoaderExists");
        return false;
    }
    void LoaderShow(Callback callback) override
    {
        NotInstalled("LoaderShow");
        // Calling an empty std::function throws, so a caller may pass no callback.
        if (callback) callback();
    }
    void LoaderHide(Callback callback) override
    {
        NotInstalled("LoaderHide");
        if (callback) callback();
    }
    void GoTo(ScreenID, std::any, bool, ScreenTransition) override { NotInstalled("GoTo"); }
    void LoadScreen(Engine::Object*) override { NotInstalled("LoadScreen"); }
    void TargetingPreviewSetHeightTarget(Engine::Object&, float) override
    {
        NotInstalled("TargetingPreviewSetHeightTarget");
    }
    void TargetingPreviewShow(Engine::Object&, float) override { NotInstalled("TargetingPreviewShow"); }
    void TargetingPreviewHide(Engine::Object&) override { NotInstalled("TargetingPreviewHide"); }
    void ToggleItemUISwitch(Engine::Object&, bool) override { NotInstalled("ToggleItemUISwitch"); }
    void RewardsPlayLaunch(Engine::Object&, int32_t, RewardType, std::shared_ptr<const Engine::Sprite>,
                           Callback) override
    {
        // The callback is dropped here, unlike the loader's: code must not wait for it while no
        // shell is installed.
        NotInstalled("RewardsPlayLaunch");
    }
    void RewardsPlayPull(Engine::Object&, Engine::Object&, Callback, Callback) override
    {
        NotInstalled("RewardsPlayPull");
    }
};

std::shared_ptr<ShellServices>& Installed()
{
    // Built at the first call, so the slot can be used during static initialisation too.
    static std::shared_ptr<ShellServices> installed;
    return installed;
}

} // namespace

ShellServices& ShellServices::Instance()
{
    static MissingShellServices missing;
    auto& installed = Installed();
    return installed ? *installed : static_cast<ShellServices&>(missing);
}

void ShellServices::SetInstance(std::shared_ptr<ShellServices> services)
{
    // The slot gives up its share of the previous implementation, which is destroyed now if
    // nothing else owns it.
    Installed() = std::move(services);
}

} // namespace Ravik::UI

#pragma once
// The chapter-pack offer popup as player progress sees it: whether it is shown
// and opening it at an index into the list of unlocked packs. The menus
// implement it and install it at start-up; progress never depends on them.
// Until one is installed, the stand-in reports the popup hidden and logs an
// error for every call. Main thread only.

#include <cstdint>
#include <memory>

namespace Ravik
{

class PopupChapterPacks
{
  public:
    static constexpr const char* NotInstalledText = "PopupChapterPacks.{0}() called with no popup installed!";

    virtual ~PopupChapterPacks() = default;

    // Whether the popup is shown at the moment.
    virtual bool Visible() const = 0;
    // Builds the carousel at that pack index, reports the viewed pack to
    // analytics and shows the popup.
    virtual void Show(int32_t index) = 0;

    // The installed popup (the logging stand-in when none is installed).
    static PopupChapterPacks& Instance();
    // Installs one; none restores the stand-in.
    static void SetInstance(std::shared_ptr<PopupChapterPacks> popup);
};

} // namespace Ravik

#include "progress/offers/PopupChapterPacks.h"

#include "platform/Log.h"
#include "platform/Text.h"

namespace Ravik
{

namespace
{

class MissingPopup final : public PopupChapterPacks
{
  public:
    bool Visible() const override
    {
        Engine::Log::Error(Engine::Format(NotInstalledText, "Visible"));
        return false;
    }
    void Show(int32_t) override { Engine::Log::Error(Engine::Format(NotInstalledText, "Show")); }
};

std::shared_ptr<PopupChapterPacks>& Installed()
{
    static std::shared_ptr<PopupChapterPacks> popup;
    return popup;
}

} // namespace

// The reference does not share ownership, so one kept across SetInstance may refer to a destroyed
// popup; fetch it anew for each use.
PopupChapterPacks& PopupChapterPacks::Instance()
{
    static MissingPopup missing;
    auto& popup = Installed();
    return popup ? *popup : static_cast<PopupChapterPacks&>(missing);
}

void PopupChapterPacks::SetInstance(std::shared_ptr<PopupChapterPacks> popup)
{
    Installed() = std::move(popup);
}

} // namespace Ravik

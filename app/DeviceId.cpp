#include "DeviceId.h"

#include "platform/Guid.h"
#include "platform/Log.h"
#include "platform/PlatformInfo.h"
#include "platform/Text.h"
#include "platform/storage/AppStorage.h"

namespace Ravik::Host
{

namespace
{
constexpr const char* NotStoredWarning = "ravik: the device id cannot be stored in {0}; it lasts for this run only";
constexpr const char* ReplacedWarning = "ravik: {0} did not hold a valid device id; it was replaced by a new one";

std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}
} // namespace

std::string LoadOrCreateDeviceId()
{
    auto& data = Engine::AppStorage::Data();
    std::string id;
    const bool stored = data.FileExists(DeviceIdFile);
    if (stored)
        if (auto text = data.ReadText(DeviceIdFile)) id = Trimmed(*text);
    if (!Engine::Guid::IsGuidText(id))
    {
        // A new device gets its id silently; a damaged one is worth a word, since
        // the player's account may hang on the old id.
        if (stored) Engine::Log::Warning(Engine::Format(ReplacedWarning, DeviceIdFile));
        id = Engine::Guid::NewText();
        if (!data.WriteText(DeviceIdFile, id + "\n"))
            Engine::Log::Warning(Engine::Format(NotStoredWarning, DeviceIdFile));
    }
    Engine::PlatformInfo::SetDeviceUniqueIdentifier(id);
    return id;
}

} // namespace Ravik::Host

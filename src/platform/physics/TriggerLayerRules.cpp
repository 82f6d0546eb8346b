/*
 * Parses each rule into a layer and a bit mask, writes that to the runtime's contact table on
 * activation, and remembers the layers written. Deactivation works from that memory rather than
 * from the rules, so rules replaced in between don't change which layers are opened again.
 */
#include "platform/physics/TriggerLayerRules.h"

#include <string_view>

#include "platform/Layers.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/TriggerContacts.h"

namespace Engine
{

namespace
{
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// The layer of a name, or -1 after the warning.
int LayerOf(const std::string& rule, std::string_view name)
{
    const int layer = Layers::NameToLayer(Trim(name));
    if (layer < 0) Log::Warning(Format(TriggerLayerRules::UnknownLayerText, rule, std::string(Trim(name))));
    return layer;
}
} // namespace

void TriggerLayerRules::OnActivate()
{
    Runtime* runtime = &GetObject()->GetRuntime();
    for (const std::string& rule : rules)
    {
        const std::string_view text = rule;
        const size_t colon = text.find(':');
        const int layer = LayerOf(rule, text.substr(0, colon));
        if (layer < 0) continue;
        uint32_t mask = 0;
        // Without a colon, or with only blanks after it, the mask stays 0 and the layer meets
        // nothing. Known layers 3 and 5 give 8 | 32 = 40. The loop ends once only blanks remain,
        // so a trailing comma logs no warning.
        for (std::string_view rest = colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
             !Trim(rest).empty();)
        {
            const size_t comma = rest.find(',');
            const int other = LayerOf(rule, rest.substr(0, comma));
            if (other >= 0) mask |= uint32_t{1} << other;
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
        // Rules apply in list order and each sets its layer's pairs both ways, so a later rule can
        // reopen or close a pair an earlier one decided.
        runtime->Contacts().SetLayerMeetsOnly(layer, mask);
        applied.push_back(layer);
    }
}

void TriggerLayerRules::OnDeactivate()
{
    for (int layer : applied)
        GetObject()->GetRuntime().Contacts().SetLayerMeetsOnly(layer, ~uint32_t{0});
    // Emptied so that the next activation starts a new record.
    applied.clear();
}

} // namespace Engine

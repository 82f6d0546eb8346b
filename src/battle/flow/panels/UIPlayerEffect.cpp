/*
 * Holds one effect icon's data and reports changes through events. The setters that raise an event
 * store the value first, so a handler reading the model back sees the new one.
 */
#include "battle/flow/panels/UIPlayerEffect.h"

#include "platform/Guid.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace Ravik::UI
{

UIPlayerEffect::UIPlayerEffect() : UIPlayerEffect(nullptr) {}

UIPlayerEffect::UIPlayerEffect(SpritePtr icon)
    : id(Engine::Guid::FromWords(Engine::Random::Source())), icon(std::move(icon))
{
}

std::shared_ptr<UIPlayerEffect> UIPlayerEffect::Create(SpritePtr icon)
{
    return std::make_shared<UIPlayerEffect>(std::move(icon));
}

void UIPlayerEffect::SetId(std::string value)
{
    if (value.empty())
    {
        Engine::Log::Error(EmptyIdText);
        return;
    }
    id = std::move(value);
}

void UIPlayerEffect::SetProgress(float value)
{
    // Exact comparison: even a tiny difference is stored and raised.
    if (value == progress) return;
    progress = value;
    OnProgressChanged.Raise(value);
}

void UIPlayerEffect::SetCount(int32_t value)
{
    if (value == count) return;
    count = value;
    OnCountChanged.Raise(value);
}

void UIPlayerEffect::SetDescription(std::string value)
{
    description = std::move(value);
    // Raises the member, because value has been moved from.
    OnDescriptionChanged.Raise(description);
}

} // namespace Ravik::UI

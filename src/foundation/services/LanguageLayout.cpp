/*
 * Sets a label's reading direction and alignment from the option of the selected language.
 * OnCreate captures the label and its authored alignment, then OnActivate refreshes and listens
 * for language changes until OnDeactivate. Each refresh starts from the captured alignment, not
 * the current one, so repeated switches do not add up.
 */
#include "foundation/services/LanguageLayout.h"

#include "foundation/services/LanguageSettings.h"
#include "platform/engine/Object.h"

namespace Kelvo::Localization
{

void LanguageLayout::OnActivate()
{
    Refresh();
    languageListener =
        LanguageSettings::OnLanguageChanged.Add([this](const std::string&, const std::string&) { Refresh(); });
}

void LanguageLayout::OnDeactivate()
{
    LanguageSettings::OnLanguageChanged.Remove(languageListener);
    languageListener = 0;
}

const std::map<Engine::TextAnchor, Engine::TextAnchor> LanguageLayoutLabel::leftRightMirror = {
    {Engine::TextAnchor::UpperLeft, Engine::TextAnchor::UpperRight},
    {Engine::TextAnchor::MiddleLeft, Engine::TextAnchor::MiddleRight},
    {Engine::TextAnchor::LowerLeft, Engine::TextAnchor::LowerRight},
    {Engine::TextAnchor::BaselineLeft, Engine::TextAnchor::BaselineRight},
    {Engine::TextAnchor::MidlineLeft, Engine::TextAnchor::MidlineRight},
    {Engine::TextAnchor::CaplineLeft, Engine::TextAnchor::CaplineRight},
};

void LanguageLayoutLabel::OnCreate()
{
    _label = GetComponent<Engine::TextLabel>();
    if (Engine::TextLabel* label = _label.Get())
        initialAlignment = label->Alignment();
}

bool LanguageLayoutLabel::HasMirror() const { return leftRightMirror.contains(initialAlignment); }

void LanguageLayoutLabel::Refresh()
{
    Engine::TextLabel* label = _label.Get();
    if (!label)
        return;
    // No option, because the settings are missing or the stored id matches none, counts as
    // left-to-right.
    const LanguageOption* option = LanguageSettings::Option();
    const bool rightToLeft = option && option->isRightToLeftText;
    label->SetRightToLeft(rightToLeft);
    // HasMirror also guards at(), which throws for an alignment not in the map. An authored
    // MiddleLeft becomes MiddleRight in a right-to-left language and MiddleLeft again after
    // switching back.
    if (mirrorTextAlignment && HasMirror())
        label->SetAlignment(rightToLeft ? leftRightMirror.at(initialAlignment) : initialAlignment);
}

} // namespace Kelvo::Localization

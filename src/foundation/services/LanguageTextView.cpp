/*
 * Shows a key's text in a label. Activation, a new key and a change of language all end in
 * RefreshID, which looks the text up anew, so no text is carried from one language to the next.
 */
#include "foundation/services/LanguageTextView.h"

#include "foundation/services/LL.h"
#include "foundation/services/LanguageSettings.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"

namespace Kelvo::Localization
{

void LanguageTextView::SetStringID(std::string_view value)
{
    if (value == stringID)
        return;
    stringID = std::string(value);
    RefreshID(stringID, args);
}

void LanguageTextView::OnActivate()
{
    // With its arguments: a label never shows its raw "{0}" placeholders.
    RefreshID(stringID, args);
    // The lambda holds a bare this, so the listener must be removed before the component goes
    // away.
    languageListener = LanguageSettings::OnLanguageChanged.Add(
        [this](const std::string& oldID, const std::string& newID) { OnLanguageChanged(oldID, newID); });
}

void LanguageTextView::OnDeactivate()
{
    LanguageSettings::OnLanguageChanged.Remove(languageListener);
    languageListener = 0;
}

void LanguageTextView::OnLanguageChanged(const std::string&, const std::string&) { RefreshID(stringID, args); }

void LanguageTextViewLabel::OnCreate() { label = GetComponent<Engine::TextLabel>(); }

void LanguageTextViewLabel::RefreshID(const std::string& id, const std::vector<std::string>& arguments)
{
    // Null until OnCreate has found a label; a key set earlier is only stored and appears on
    // activation.
    Engine::TextLabel* text = label.Get();
    if (!text)
        return;
    const std::string format = LL::Get(id);
    // "Level {0}" with the argument "7" reads "Level 7"; without arguments the text is set
    // unformatted.
    text->SetText(arguments.empty() ? format : Engine::FormatArgs(format, arguments));
}

} // namespace Kelvo::Localization

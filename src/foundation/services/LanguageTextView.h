#pragma once
// Keeps a label showing the text of a key in the selected language: refreshed
// when it becomes active, when its key changes and when the language changes
// while it is active. LanguageTextViewLabel writes into the text label on its
// object; format arguments fill the text's "{0}", "{1}", ... placeholders.

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"

namespace Engine
{
class TextLabel;
}

namespace Kelvo::Localization
{

class LanguageTextView : public Engine::Component
{
  public:
    // The key (the empty text by default).
    std::string stringID;
    // The format arguments.
    std::vector<std::string> args;

    const std::string& StringID() const { return stringID; }
    // A different key is stored and shown at once.
    void SetStringID(std::string_view value);
    // Stored; shown at the next refresh.
    void SetArguments(std::vector<std::string> value) { args = std::move(value); }

    void OnActivate() override;
    void OnDeactivate() override;
    // After the fields were edited in the authoring editor.
    void OnValidate() { RefreshID(stringID, args); }

  protected:
    LanguageTextView() = default;
    LanguageTextView(const LanguageTextView& other) : Component(other), stringID(other.stringID), args(other.args) {}

    virtual void RefreshID(const std::string& id, const std::vector<std::string>& arguments) = 0;
    void OnLanguageChanged(const std::string& oldID, const std::string& newID);

  private:
    Engine::ListenerId languageListener = 0;
};

class LanguageTextViewLabel : public LanguageTextView
{
  public:
    LanguageTextViewLabel() = default;
    LanguageTextViewLabel(const LanguageTextViewLabel& other) : LanguageTextView(other) {}

    void OnCreate() override;

  protected:
    // The key's text, formatted with the arguments when there are any.
    void RefreshID(const std::string& id, const std::vector<std::string>& arguments) override;

  private:
    Engine::Handle<Engine::TextLabel> label;
};

} // namespace Kelvo::Localization

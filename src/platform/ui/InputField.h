#pragma once
// A text input field with the on-screen keyboard, headless: a tap (or
// ActivateInputField) focuses it and opens the keyboard; text typed through
// TypeText (tests and the host stand in for the keyboard) is appended within
// the character limit; closing the keyboard ends the edit. The text shows in
// its text label, or the placeholder while empty.

#include <cstdint>
#include <string>

#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Selectable.h"

namespace Engine
{

class TextLabel;

class InputField : public Selectable, public IClickHandler
{
  public:
    InputField() = default;
    InputField(const InputField& other);

    Handle<TextLabel> textComponent;
    Handle<Graphic> placeholder;
    // Characters (code points); 0 means no limit.
    int32_t characterLimit = 0;
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& Text() const { return text; }
    // Cut to the character limit; raises onValueChanged when it changes.
    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);
    bool IsFocused() const { return focused; }
    bool KeyboardOpen() const { return focused; }

    void ActivateInputField();
    // Closes the keyboard and raises onEndEdit.
    void DeactivateInputField();
    // Appends typed text while focused (ignored otherwise).
    void TypeText(const std::string& typed);

    void OnPointerClick(PointerEventData& data) override;
    void OnDeactivate() override;
    void RemapReferences(const CloneMap& map) override;

  private:
    void Apply(const std::string& value, bool notify);
    void Show();
    std::string text;
    bool focused = false;
};

} // namespace Engine

/*
 * Holds the edited text and a focus flag that also stands for the open keyboard. Typed text goes
 * through SetText into Apply, which cuts it to the limit, stores it, refreshes the label and
 * placeholder and only then notifies, so listeners find everything updated. Losing focus, by
 * request or by deactivation, ends the edit.
 */
#include "platform/ui/InputField.h"

#include "platform/ui/Graphic.h"

namespace Engine
{

namespace
{
// The first `limit` code points of UTF-8 text.
std::string CutToCharacters(const std::string& value, int32_t limit)
{
    if (limit <= 0) return value;
    int32_t count = 0;
    for (size_t i = 0; i < value.size(); ++i)
    {
        auto byte = static_cast<unsigned char>(value[i]);
        // Continuation bytes have the form 10xxxxxx, so any other byte starts a character. A limit
        // of 2 on "aéb" cuts at byte 3, keeping both bytes of "é".
        if ((byte & 0xC0) != 0x80)
        {
            if (count == limit) return value.substr(0, i);
            ++count;
        }
    }
    return value;
}
} // namespace

// Focus and this class's two events are not copied: the new field starts unfocused and without the
// source's listeners.
InputField::InputField(const InputField& other)
    : Selectable(other), IClickHandler(other), textComponent(other.textComponent),
      placeholder(other.placeholder), characterLimit(other.characterLimit), text(other.text)
{
}

void InputField::RemapReferences(const CloneMap& map)
{
    Selectable::RemapReferences(map);
    textComponent = map.Remap(textComponent);
    placeholder = map.Remap(placeholder);
}

void InputField::SetText(const std::string& value)
{
    Apply(value, true);
}

void InputField::SetTextWithoutNotify(const std::string& value)
{
    Apply(value, false);
}

void InputField::Apply(const std::string& value, bool notify)
{
    std::string cut = CutToCharacters(value, characterLimit);
    // Compared after cutting, so typing into a full field raises no event.
    if (cut == text) return;
    text = std::move(cut);
    Show();
    if (notify) onValueChanged.Raise(text);
}

void InputField::Show()
{
    if (TextLabel* label = textComponent.Get()) label->SetText(text);
    if (Graphic* p = placeholder.Get()) p->SetEnabled(text.empty());
}

void InputField::ActivateInputField()
{
    if (!IsInteractable()) return;
    focused = true;
}

void InputField::DeactivateInputField()
{
    if (!focused) return;
    // Reset before the event, so a listener that deactivates the field again does not raise it
    // twice.
    focused = false;
    onEndEdit.Raise(text);
}

void InputField::TypeText(const std::string& typed)
{
    if (focused) SetText(text + typed);
}

void InputField::OnPointerClick(PointerEventData&)
{
    ActivateInputField();
}

void InputField::OnDeactivate()
{
    Selectable::OnDeactivate();
    DeactivateInputField();
}

} // namespace Engine

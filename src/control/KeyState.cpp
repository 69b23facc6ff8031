#include "control/KeyState.h"

#include "control/KeyboardLayout.h"

namespace control
{

namespace
{
constexpr int relevantFlags = juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier
                              | juce::ModifierKeys::altModifier;

class SystemKeyState final : public KeyStateProvider
{
public:
    bool isKeyCurrentlyDown (int keyCode) const override { return juce::KeyPress::isKeyCurrentlyDown (keyCode); }
    juce::ModifierKeys getCurrentModifiers() const override
    {
        return juce::ModifierKeys::getCurrentModifiersRealtime();
    }
};

KeyStateProvider* provider = nullptr;

} // namespace

bool KeyStateProvider::isCurrentlyDown (const juce::KeyPress& keyPress) const
{
    return isKeyCurrentlyDown (keyPress.getKeyCode())
           && (getCurrentModifiers().getRawFlags() & relevantFlags)
                  == (keyPress.getModifiers().getRawFlags() & relevantFlags);
}

KeyStateProvider& getKeyStateProvider()
{
    static SystemKeyState system;
    return provider != nullptr ? *provider : system;
}

void setKeyStateProvider (KeyStateProvider* newProvider)
{
    provider = newProvider;
}

juce::KeyPress normaliseKeyPress (const juce::KeyPress& keyPress)
{
    auto code = keyPress.getKeyCode();

    // A letter means the character it types (ctrl + F finds, on any layout).
    if (code >= 'a' && code <= 'z')
        code = code - 'a' + 'A';
    // Printed characters go by the layout's own keys; named keys (cursor, F1 ...) stay.
    else if (code >= 0x20 && code < 0x10000 && ! (code >= 'A' && code <= 'Z'))
    {
        const bool shift = keyPress.getModifiers().isShiftDown();

        if (const auto key = getKeyboardLayout().findKey (static_cast<juce::juce_wchar> (code), shift))
        {
            // The digit row means its places (hot cues 1 to 8, shift + 0 the pitch), whatever
            // a layout prints on them: French types "&" there unshifted, German "&" on shift + 6.
            if (key->digitRowDigit != 0)
                code = static_cast<int> (key->digitRowDigit);
            // Any other key under shift is named by what it types without it (shift + ",").
            else if (shift && key->unshifted != 0)
                code = static_cast<int> (juce::CharacterFunctions::toUpperCase (key->unshifted));
        }
    }

    if (code == keyPress.getKeyCode())
        return keyPress;

    return juce::KeyPress (code, keyPress.getModifiers(), keyPress.getTextCharacter());
}

} // namespace control

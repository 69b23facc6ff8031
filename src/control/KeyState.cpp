#include "control/KeyState.h"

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

// Shifted symbols of a US keyboard and their keys.
int unshifted (int keyCode) noexcept
{
    static constexpr const char* shifted = "!@#$%^&*()_+{}|:\"<>?~";
    static constexpr const char* plain = "1234567890-=[]\\;',./`";

    for (int i = 0; shifted[i] != 0; ++i)
        if (keyCode == shifted[i])
            return plain[i];

    return keyCode;
}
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

    if (code >= 'a' && code <= 'z')
        code = code - 'a' + 'A';
    else if (keyPress.getModifiers().isShiftDown())
        code = unshifted (code);

    if (code == keyPress.getKeyCode())
        return keyPress;

    return juce::KeyPress (code, keyPress.getModifiers(), keyPress.getTextCharacter());
}

} // namespace control

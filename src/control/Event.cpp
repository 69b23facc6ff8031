#include "control/Event.h"

namespace control
{

std::int32_t KeyboardEvent::identifierOf (const juce::KeyPress& keyPress) noexcept
{
    const auto flags = static_cast<std::uint32_t> (keyPress.getModifiers().getRawFlags())
                       & static_cast<std::uint32_t> (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier
                                                     | juce::ModifierKeys::altModifier);
    auto code = static_cast<std::uint32_t> (keyPress.getKeyCode());

    // On X11 JUCE marks the keys beyond the character range (cursor, function keys) with bit 28,
    // which would sort them above every modifier group; folded to bit 16 they keep the order
    // "keys without modifiers first, by key code, then shift, ctrl, alt" that mapping files use.
    constexpr std::uint32_t x11Extended = 0x10000000u, folded = 0x10000u;
    if ((code & x11Extended) != 0)
        code = (code & ~x11Extended) | folded;

    return static_cast<std::int32_t> ((flags << 24) + code);
}

juce::String KeyboardEvent::localiseDescription (const juce::String& description)
{
    const auto firstPlus = description.indexOfChar ('+');

    if (firstPlus <= 0)
        return description;

    const auto lastPlus = description.lastIndexOfChar ('+');
    juce::String result;
    auto parts = juce::StringArray::fromTokens (description.substring (0, lastPlus), "+", {});

    for (int i = 0; i < parts.size(); ++i)
        result << (i == 0 ? "" : "+ ") << juce::translate (parts[i].trim()) << " ";

    return result + "+ " + description.substring (lastPlus + 1).trimStart();
}

juce::String KeyboardEvent::getDescription (bool localised) const
{
    const auto text = keyPress.getTextDescription();
    return localised ? localiseDescription (text) : text;
}

std::unique_ptr<juce::XmlElement> KeyboardEvent::createXml() const
{
    auto element = std::make_unique<juce::XmlElement> ("keyboard");
    element->setAttribute ("keys", keyPress.getTextDescription());
    return element;
}

bool KeyboardEvent::loadFromXml (const juce::XmlElement& element)
{
    keyPress = {};

    if (! element.hasTagName ("keyboard"))
        return false;

    const auto keys = element.getStringAttribute ("keys");

    if (keys.isEmpty())
        return false;

    keyPress = juce::KeyPress::createFromDescription (keys);
    return isValid();
}

} // namespace control

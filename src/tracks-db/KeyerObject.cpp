#include "tracks-db/KeyerObject.h"

#include "tracks-db/KeyerObjectEditor.h"

#include "core/OutsideText.h"
#include "lube/TokenStream.h"
#include "lube/types/StringTypes.h"

#include <charconv>

namespace tracks_db
{

namespace
{

// Nine significant digits, as "%.9g" writes them in the C locale, whatever the user's locale.
juce::String nineDigits (double value)
{
    char buffer[32] = {};
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer) - 1, value, std::chars_format::general, 9);
    return juce::String (buffer, (size_t) (result.ptr - buffer));
}

template <typename T>
int order (T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

KeyerObject::KeyerObject() = default;

KeyerObject::KeyerObject (const KeyerObject& other)
    : lube::ObjectInterface(), colour (other.colour), keyType (other.keyType), values (other.values)
{
}

KeyerObject::KeyerObject (const juce::String& text)
{
    const auto parts = juce::StringArray::fromTokens (text, ",", "");
    colour = juce::Colour::fromString (parts[0]);
    keyType = core::intFromText (parts[1]);
    for (int index = 0; index < 2; ++index)
        if (parts[index + 2].trim().isNotEmpty())
            values[(size_t) index] = (float) core::doubleFromText (parts[index + 2]);
}

juce::String KeyerObject::toText() const
{
    if (colour == juce::Colours::transparentBlack)
        return {};

    juce::String text;
    text << colour.toString() << "," << keyType;
    for (const auto value : values)
        text << "," << nineDigits ((double) value);
    return lube::StringType::quote (text);
}

void KeyerObject::paint (juce::Graphics& g, const juce::Rectangle<int>& area, const lube::Style&) const
{
    if (colour == juce::Colours::transparentBlack)
        return;

    const auto swatch = area.reduced (3).toFloat();
    g.setColour (colour.withAlpha (1.0f));
    g.fillRoundedRectangle (swatch, 2.0f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawRoundedRectangle (swatch, 2.0f, 1.0f);
}

const juce::String& KeyerObject::getClassName() const
{
    static const juce::String name ("KeyerObject");
    return name;
}

bool KeyerObject::deserialize (lube::TokenStream& tokens)
{
    juce::String text;
    if (! lube::StringType::readText (tokens, text))
        return false;
    *this = KeyerObject (text);
    return true;
}

bool KeyerObject::canCompareWith (const lube::Comparable& other) const
{
    return dynamic_cast<const KeyerObject*> (&other) != nullptr;
}

int KeyerObject::compareTo (const lube::Comparable& other) const
{
    const auto* keyer = dynamic_cast<const KeyerObject*> (&other);
    if (keyer == nullptr)
        return 0;

    if (colour.getARGB() != keyer->colour.getARGB())
    {
        for (const auto difference : { order (colour.getAlpha(), keyer->colour.getAlpha()),
                                       order (colour.getHue(), keyer->colour.getHue()),
                                       order (colour.getSaturation(), keyer->colour.getSaturation()),
                                       order (colour.getBrightness(), keyer->colour.getBrightness()) })
            if (difference != 0)
                return difference;
    }
    if (const int difference = order (keyType, keyer->keyType))
        return difference;
    if (const int difference = order (values[0], keyer->values[0]))
        return difference;
    return order (values[1], keyer->values[1]);
}

lube::ValueEditor* KeyerObject::createEditor()
{
    return new KeyerObjectEditor();
}

bool KeyerObject::isEditorFor (lube::ValueEditor* editor) const
{
    return dynamic_cast<KeyerObjectEditor*> (editor) != nullptr;
}

} // namespace tracks_db

#include "lube/objects/ColourLabelObject.h"
#include "lube/types/StringTypes.h"

#include "lube/EnumerablePopupMenuValueEditor.h"
#include "lube/TokenStream.h"

#include <algorithm>
#include <cstdint>

namespace lube
{

namespace
{
std::int32_t signedArgb (juce::Colour colour) noexcept
{
    return static_cast<std::int32_t> (colour.getARGB());
}
} // namespace

const std::array<juce::Colour, ColourLabelObject::numLabels>& ColourLabelObject::getLabelColours() noexcept
{
    static const std::array<juce::Colour, numLabels> colours {
        juce::Colour (0x00ffffffu), juce::Colour (0xffffc0cbu), juce::Colour (0xffd04f4fu),
        juce::Colour (0xffd08c21u), juce::Colour (0xffe7e540u), juce::Colour (0xff44a93au),
        juce::Colour (0xff53c3bau), juce::Colour (0xff6168f3u), juce::Colour (0xffce7cd5u)
    };

    return colours;
}

ColourLabelObject::ColourLabelObject() : colour (getLabelColours()[0])
{
}

ColourLabelObject::ColourLabelObject (juce::Colour initialColour) : colour (initialColour)
{
}

ColourLabelObject::ColourLabelObject (const ColourLabelObject& other)
    : core::RefCounted(), Object (other), ObjectInterface(), Editable(), Presentable(), ClonableObject(),
      Serializable(), Comparable(), Enumerable(), colour (other.colour)
{
}

const juce::String& ColourLabelObject::getClassName() const
{
    static const juce::String name ("ColourLabelObject");
    return name;
}

ValueEditor* ColourLabelObject::createEditor()
{
    return new EnumerablePopupMenuValueEditor (60, 18);
}

bool ColourLabelObject::isEditorFor (ValueEditor* editor) const
{
    return EnumerablePopupMenuValueEditor::isKindOf (editor);
}

void ColourLabelObject::getPreferredWidths (PreferredWidths& widths, const Style&) const
{
    widths.minimum = 64;
    widths.preferred = 96;
    widths.maximum = 128;
}

void ColourLabelObject::paint (juce::Graphics& g, const juce::Rectangle<int>& area, const Style&) const
{
    const auto side = std::min (area.getWidth(), area.getHeight()) - 4;
    const juce::Rectangle<int> square (area.getX() + 6, area.getY() + 2, side, side);

    g.setColour (colour);
    g.fillRect (square);

    g.setColour (colour.getAlpha() != 0 ? colour.darker (0.75f) : juce::Colour (0x22ffffffu));
    g.drawRect (square, 1);
}

juce::String ColourLabelObject::serialize() const
{
    // Hexadecimal that starts with a digit ("1a2b3c") is not one token for the value scanner.
    const auto hex = colour.toString();
    return juce::CharacterFunctions::isDigit (hex[0]) ? StringType::quote (hex) : hex;
}

bool ColourLabelObject::deserialize (TokenStream& tokens)
{
    juce::String text;
    const auto kind = tokens.next (text);

    if (kind == ValueScanner::quotedString && text.length() >= 2)
    {
        text = text.substring (1, text.length() - 1);
    }
    else if (kind == ValueScanner::integer)
    {
        // Written unquoted before: "1a2b3c" reads as the number 1 and the word "a2b3c", "007f"
        // as three numbers and a word. The numbers and words that follow make up the colour.
        for (juce::String part; text.length() < 8;)
        {
            const auto next = tokens.peek();

            if (next != ValueScanner::integer && next != ValueScanner::identifier)
                break;

            tokens.next (part);
            text << part;
        }
    }

    colour = juce::Colour::fromString (text);
    return true;
}

bool ColourLabelObject::canCompareWith (const Comparable& other) const
{
    return dynamic_cast<const ColourLabelObject*> (&other) != nullptr;
}

int ColourLabelObject::compareTo (const Comparable& other) const
{
    const auto& label = dynamic_cast<const ColourLabelObject&> (other);
    const auto difference = static_cast<std::int64_t> (signedArgb (colour)) - signedArgb (label.colour);
    return static_cast<int> (std::clamp<std::int64_t> (difference, INT32_MIN, INT32_MAX));
}

Index ColourLabelObject::getItemIndex() const
{
    const auto& colours = getLabelColours();
    const auto found = std::find (colours.begin(), colours.end(), colour);
    return Index (found != colours.end() ? found - colours.begin() : 0);
}

void ColourLabelObject::setItemIndex (Index index)
{
    if (index.getValue() >= 0 && index.getValue() < numLabels)
        colour = getLabelColours()[static_cast<std::size_t> (index.getValue())];
}

} // namespace lube

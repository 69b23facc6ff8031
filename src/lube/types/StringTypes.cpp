#include "lube/types/StringTypes.h"

#include "lube/LubeLookAndFeel.h"
#include "lube/Style.h"

namespace lube
{

namespace
{
void store (ValueData& data, const juce::String& text)
{
    if (auto* held = data.hasTag (ValueData::pointerTag) ? static_cast<juce::String*> (data.getPointer()) : nullptr)
        *held = text;
    else
        data.setPointer (new juce::String (text));
}
} // namespace

//==============================================================================
const StringType& StringType::getInstance()
{
    static const StringType instance;
    return instance;
}

const juce::String& StringType::textOf (const ValueData& data)
{
    if (const auto* held = heldBy (data))
        return *held;

    static const juce::String none;
    return none;
}

int StringType::compare (const ValueData& a, const ValueData& b) const
{
    return textOf (a).compare (textOf (b));
}

void StringType::getPreferredWidths (const ValueData& data, PreferredWidths& widths, const Style& style) const
{
    LubeLookAndFeel::getValueTextWidthsWith (style.getLookAndFeel(), widths, textOf (data), style);
}

void StringType::paint (const ValueData& data, juce::Graphics& g, const juce::Rectangle<int>& area,
                        const Style& style) const
{
    LubeLookAndFeel::drawValueTextWith (style.getLookAndFeel(), g, area, textOf (data), style);
}

void StringType::create (ValueData& data, const juce::String& text) const
{
    data.setPointer (new juce::String (lineBreaksToSpaces (text)));
}

void StringType::assign (ValueData& data, const juce::String& text) const
{
    store (data, lineBreaksToSpaces (text.trim()));
}

juce::String StringType::lineBreaksToSpaces (const juce::String& text)
{
    if (! text.containsAnyOf ("\r\n"))
        return text;

    return text.replaceCharacters ("\r\n", "  ");
}

juce::String StringType::collapseWhiteSpace (const juce::String& text)
{
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8());
    bool inRun = false;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (juce::CharacterFunctions::isWhitespace (c))
        {
            if (! inRun)
                result << ' ';

            inRun = true;
        }
        else
        {
            result << juce::String::charToString (c);
            inRun = false;
        }
    }

    return result;
}

juce::String StringType::limitLength (const juce::String& text)
{
    return text.length() > lengthLimit ? text.substring (0, lengthLimit) : text;
}

//==============================================================================
const CaseInsensitiveStringType& CaseInsensitiveStringType::getInstance()
{
    static const CaseInsensitiveStringType instance;
    return instance;
}

int CaseInsensitiveStringType::compare (const ValueData& a, const ValueData& b) const
{
    return textOf (a).compareIgnoreCase (textOf (b));
}

const AtomicStringType& AtomicStringType::getInstance()
{
    static const AtomicStringType instance;
    return instance;
}

//==============================================================================
const LimitedInsensitiveStringType& LimitedInsensitiveStringType::getInstance()
{
    static const LimitedInsensitiveStringType instance;
    return instance;
}

int LimitedInsensitiveStringType::compare (const ValueData& a, const ValueData& b) const
{
    return textOf (a).compareIgnoreCase (textOf (b));
}

void LimitedInsensitiveStringType::create (ValueData& data, const juce::String& text) const
{
    data.setPointer (new juce::String (lineBreaksToSpaces (limitLength (text))));
}

void LimitedInsensitiveStringType::assign (ValueData& data, const juce::String& text) const
{
    store (data, lineBreaksToSpaces (limitLength (text.trim()).trim()));
}

//==============================================================================
const WhitespaceInsensitiveStringType& WhitespaceInsensitiveStringType::getInstance()
{
    static const WhitespaceInsensitiveStringType instance;
    return instance;
}

void WhitespaceInsensitiveStringType::create (ValueData& data, const juce::String& text) const
{
    data.setPointer (new juce::String (lineBreaksToSpaces (collapseWhiteSpace (text))));
}

void WhitespaceInsensitiveStringType::assign (ValueData& data, const juce::String& text) const
{
    store (data, lineBreaksToSpaces (collapseWhiteSpace (text).trim()));
}

//==============================================================================
const TextType& TextType::getInstance()
{
    static const TextType instance;
    return instance;
}

void TextType::create (ValueData& data, const juce::String& text) const
{
    data.setPointer (new juce::String (text));
}

void TextType::assign (ValueData& data, const juce::String& text) const
{
    store (data, text);
}

//==============================================================================
const LimitedTextType& LimitedTextType::getInstance()
{
    static const LimitedTextType instance;
    return instance;
}

void LimitedTextType::create (ValueData& data, const juce::String& text) const
{
    data.setPointer (new juce::String (limitLength (text)));
}

void LimitedTextType::assign (ValueData& data, const juce::String& text) const
{
    store (data, limitLength (text.trim()));
}

} // namespace lube

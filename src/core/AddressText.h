#pragma once

#include <juce_core/juce_core.h>

namespace core
{

/** Form and query decoding of a text from outside: "+" is a blank and "%" with two hexadecimal
    digits the byte they name; anything else, a lone "%" included, stays as it is. The bytes
    are read as strict UTF-8, or as Latin-1 when they are not (juce::URL decodes into unchecked
    UTF-8). */
juce::String percentDecoded (const juce::String& text);

/** An address from outside, scheme://domain/path?name=value&name=value, taken apart without
    juce::URL. The domain ends at the first "/", ":" or "?" after the scheme's slashes; the
    parameters' names and values are percent-decoded; a parameter without "=" has an empty
    value. */
struct AddressParts
{
    juce::String scheme;
    juce::String domain;
    juce::StringArray names;
    juce::StringArray values;

    /** The first parameter of that name, or an empty text. */
    juce::String getParameter (const juce::String& name) const;
};

AddressParts splitAddress (const juce::String& text);

} // namespace core

#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <utility>

namespace pipes
{

/** The text form of a port value of type T, used by ConnectionPort<T> and, per element, by
    ConnectionArrayPort<T>. A value with no text form answers false both ways; a module gives
    its own value class a text form by specialising this template next to the class (before
    any port of it is used):

        template <> struct pipes::PortText<stuff::Uri>
        {
            static bool write (const stuff::Uri& value, juce::String& text);
            static bool read (const juce::String& text, stuff::Uri& value);
        };

    read stores into value only when it answers true. */
template <class T>
struct PortText
{
    static bool write (const T&, juce::String&) { return false; }
    static bool read (const juce::String&, T&) { return false; }
};

/** "on" or "off"; only the exact text "on" reads as true. */
template <>
struct PortText<bool>
{
    static bool write (bool value, juce::String& text);
    static bool read (const juce::String& text, bool& value);
};

/** Decimal; reading takes the text's leading integer, 0 when there is none. */
template <>
struct PortText<int>
{
    static bool write (int value, juce::String& text);
    static bool read (const juce::String& text, int& value);
};

/** "first, second". Reading splits at the first ", " and fails when either side is empty;
    each side gives its leading integer, 0 when there is none. */
template <>
struct PortText<std::pair<int, int>>
{
    static bool write (const std::pair<int, int>& value, juce::String& text);
    static bool read (const juce::String& text, std::pair<int, int>& value);
};

/** The shortest decimal text that reads back to the same float. */
template <>
struct PortText<float>
{
    static bool write (float value, juce::String& text);
    static bool read (const juce::String& text, float& value);
};

/** Written as the shortest text that reads back to the same double. Read at float precision
    and then widened, by design: "0.1" reads as double (0.1f). Do not widen the parse. */
template <>
struct PortText<double>
{
    static bool write (double value, juce::String& text);
    static bool read (const juce::String& text, double& value);
};

template <>
struct PortText<juce::String>
{
    static bool write (const juce::String& value, juce::String& text);
    static bool read (const juce::String& text, juce::String& value);
};

/** Milliseconds since 1970, decimal. */
template <>
struct PortText<juce::Time>
{
    static bool write (juce::Time value, juce::String& text);
    static bool read (const juce::String& text, juce::Time& value);
};

/** "x y width height". Reading splits at commas, semicolons, blanks, tabs and line breaks
    (runs of them count as one) and takes the first four parts as integers, 0 for a missing
    one. */
template <>
struct PortText<juce::Rectangle<int>>
{
    static bool write (const juce::Rectangle<int>& value, juce::String& text);
    static bool read (const juce::String& text, juce::Rectangle<int>& value);
};

/** The 32-bit ARGB value in lower-case hexadecimal without leading zeros; reading takes the
    text's hexadecimal digits and skips everything else. */
template <>
struct PortText<juce::Colour>
{
    static bool write (juce::Colour value, juce::String& text);
    static bool read (const juce::String& text, juce::Colour& value);
};

} // namespace pipes

#pragma once

#include <juce_core/juce_core.h>

namespace lube
{

/** Turns a number into the text an editor, a slider or a table cell shows, and reads such text
    back. Every numeric value type hands one out (createFormatter); the caller owns it.

    Formatters keep no state between calls; one formatter belongs to one thread at a time. */
class NumberFormatter
{
public:
    virtual ~NumberFormatter() = default;

    virtual juce::String format (double number) const = 0;

    /** Reads the text into number; false when the text holds no number (number untouched). */
    virtual bool parse (const juce::String& text, double& number) const = 0;

    /** Whether parse would accept the text; changes nothing. */
    bool isValid (const juce::String& text) const;
};

/** Decimal text with a fixed number of decimal places and an optional unit suffix.

    Reading is forgiving, because users type numbers the way they see them: blanks around the
    number, the suffix, leading "+" signs and any character other than digits, "." and "-" (a
    thousands comma, say) are dropped before the number is read. */
class DecimalNumberFormatter : public NumberFormatter
{
public:
    /** decimals < 0: JUCE's free number text without the suffix. emptyIsNaN: the empty text
        stands for "no value" (NaN) in both directions. */
    DecimalNumberFormatter (int decimals, const juce::String& suffix, bool emptyIsNaN);

    /** With decimals = 0 the number is rounded to the nearest whole number (halves to the even
        one) within the 32-bit range, a NaN counting as 0 unless emptyIsNaN is set. */
    juce::String format (double number) const override;

    /** An emptied text is NaN with emptyIsNaN, otherwise a failure. */
    bool parse (const juce::String& text, double& number) const override;

    int getDecimals() const noexcept { return decimals; }
    const juce::String& getSuffix() const noexcept { return suffix; }
    bool isEmptyNaN() const noexcept { return emptyIsNaN; }

private:
    int decimals;
    juce::String suffix;
    bool emptyIsNaN;
};

} // namespace lube

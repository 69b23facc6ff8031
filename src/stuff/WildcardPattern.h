#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace stuff
{

/** A wildcard pattern compiled once and matched in time linear in the text: "*" stands for any
    run of characters, "?" for any one character, and letters compare with their case folded and
    their accents taken off (appendLowerCase), otherwise with exactly the answers of
    juce::String::matchesWildcard with ignoreCase set (which lowers only what the C library's
    locale knows: "CAFÉ" would not find "café").

    matchesWildcard backtracks at every "*", so a typed word such as "*a*a*a*a*a*" can take
    exponential time on a long text and freeze the search field. Here the pattern is split at
    its stars into segments, and each segment in the middle is placed at its leftmost occurrence
    after the previous one (a later placement never leaves more choices for what follows), found
    with a bit-parallel scan for segments up to 64 characters.

    Two details of matchesWildcard are kept on purpose: a star that is followed by more of the
    pattern matches only while at least one character of the text remains ("a**" does not match
    "a"), and "?" needs a character.

    A value; matching is const and may run on several threads at once. */
class WildcardPattern
{
public:
    /** The pattern that matches only the empty text. */
    WildcardPattern() : WildcardPattern (juce::String()) {}
    explicit WildcardPattern (const juce::String& pattern);

    /** Ignoring case and accents, else as matchesWildcard (pattern, true). */
    bool matches (const juce::String& text) const;

    /** Appends the text as matching compares it, one code point per element: each character's
        case folded and its accents taken off, for every script (ICU's case folding and
        canonical decomposition; marks on their own are dropped). */
    static void appendLowerCase (const juce::String& text, std::vector<juce::juce_wchar>& out);

    /** One character as appendLowerCase compares it; 0 for a mark, which is dropped. */
    static juce::juce_wchar foldCharacter (juce::juce_wchar c);

    /** Matches a text already turned into code points by appendLowerCase: several patterns tried on
        one text lower it once. */
    bool matchesLowered (const juce::juce_wchar* text, std::size_t length) const;

    /** The number of code points of the pattern. */
    std::size_t getLength() const noexcept { return patternLength; }

private:
    /** A run of the pattern without stars; '?' in chars stands for any character. */
    struct Segment
    {
        std::vector<juce::juce_wchar> chars;

        // The bit-parallel scan's masks (segments of at most 64 characters): bit i is set
        // where character i of the segment accepts the text's character.
        std::uint64_t anyMask = 0;
        std::array<std::uint64_t, 128> asciiMasks {};
        std::vector<std::pair<juce::juce_wchar, std::uint64_t>> otherMasks;

        void prepare();
        bool matchesAt (const juce::juce_wchar* text) const noexcept;
        /** The leftmost position at or after from where the segment matches, or -1. */
        std::ptrdiff_t findIn (const juce::juce_wchar* text, std::size_t from, std::size_t length) const noexcept;
    };

    // The pattern is head, then for each star the segment after it; the last one is the tail.
    std::vector<Segment> segments;
    std::size_t patternLength = 0;
    bool hasStar = false;
};

} // namespace stuff

#include "stuff/WildcardPattern.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <atomic>

namespace stuff
{

namespace
{
/** What a character compares as, computed by ICU for the whole of Unicode: its case folded,
    and, when it decomposes into one base character and marks (é, Å, ǖ), the base alone; a mark
    on its own folds to 0 (dropped). A character whose decomposition holds several bases (a
    Hangul syllable) stays itself. */
juce::juce_wchar foldWithIcu (juce::juce_wchar c)
{
    const auto code = static_cast<UChar32> (c);
    if (u_charType (code) == U_NON_SPACING_MARK)
        return 0;

    UErrorCode status = U_ZERO_ERROR;
    const auto* nfd = icu::Normalizer2::getNFDInstance (status);
    icu::UnicodeString decomposed;
    UChar32 base = code;

    if (U_SUCCESS (status) && nfd->getDecomposition (code, decomposed))
    {
        int bases = 0;
        UChar32 found = code;
        for (int i = 0; i < decomposed.length(); i = decomposed.moveIndex32 (i, 1))
        {
            const auto part = decomposed.char32At (i);
            if (u_charType (part) != U_NON_SPACING_MARK)
            {
                ++bases;
                found = part;
            }
        }
        if (bases == 1)
            base = found;
    }

    return static_cast<juce::juce_wchar> (u_foldCase (base, U_FOLD_CASE_DEFAULT));
}

// The program never changes its locale, so the fold of ASCII letters is asked once.
const std::array<juce::juce_wchar, 128>& asciiFolded()
{
    static const auto table = []
    {
        std::array<juce::juce_wchar, 128> lower {};
        for (std::size_t c = 0; c < lower.size(); ++c)
            lower[c] = static_cast<juce::juce_wchar> (u_foldCase (static_cast<UChar32> (c), U_FOLD_CASE_DEFAULT));
        return lower;
    }();
    return table;
}

/** The fold of every character of the Basic Multilingual Plane, computed when first met: the
    texts of a large collection repeat few characters, and ICU's look-ups cost far more than a
    table's. An entry holds the fold plus 1, 0 while not computed; filling it twice is harmless. */
std::atomic<std::uint32_t> bmpFolds[0x10000];

juce::juce_wchar fold (juce::juce_wchar c)
{
    if (c >= 0 && c < 128)
        return asciiFolded()[static_cast<std::size_t> (c)];
    if (c < 0 || c >= 0x10000)
        return foldWithIcu (c);

    auto& entry = bmpFolds[static_cast<std::size_t> (c)];
    if (const auto known = entry.load (std::memory_order_relaxed); known != 0)
        return static_cast<juce::juce_wchar> (known - 1);
    const auto folded = foldWithIcu (c);
    entry.store (static_cast<std::uint32_t> (folded) + 1, std::memory_order_relaxed);
    return folded;
}
} // namespace

WildcardPattern::WildcardPattern (const juce::String& pattern)
{
    segments.emplace_back();

    for (auto p = pattern.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        ++patternLength;

        if (c == '*')
        {
            hasStar = true;
            segments.emplace_back();
        }
        else if (c == '?')
        {
            segments.back().chars.push_back (c);
        }
        else if (const auto folded = fold (c); folded != 0)
        {
            // No letter folds to '?' or '*', so the folded pattern keeps its meaning.
            segments.back().chars.push_back (folded);
        }
    }

    for (auto& segment : segments)
        segment.prepare();
}

juce::juce_wchar WildcardPattern::foldCharacter (juce::juce_wchar c)
{
    return fold (c);
}

void WildcardPattern::appendLowerCase (const juce::String& text, std::vector<juce::juce_wchar>& out)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (const auto folded = fold (p.getAndAdvance()); folded != 0)
            out.push_back (folded);
}

bool WildcardPattern::matches (const juce::String& text) const
{
    std::vector<juce::juce_wchar> lowered;
    appendLowerCase (text, lowered);
    return matchesLowered (lowered.data(), lowered.size());
}

bool WildcardPattern::matchesLowered (const juce::juce_wchar* text, std::size_t length) const
{
    const auto& head = segments.front();

    if (! hasStar)
        return head.chars.size() == length && head.matchesAt (text);

    if (head.chars.size() > length || ! head.matchesAt (text))
        return false;

    auto position = head.chars.size();
    const auto last = segments.size() - 1;

    for (std::size_t s = 1; s <= last; ++s)
    {
        const auto& segment = segments[s];

        // A star that ends the pattern takes whatever is left, even nothing.
        if (s == last && segment.chars.empty())
            return true;

        // Any other star needs a character left to start from.
        if (position >= length)
            return false;

        if (s == last)
        {
            // The tail must end the text; being non-empty, it starts before the end.
            const auto size = segment.chars.size();
            return size <= length - position && segment.matchesAt (text + (length - size));
        }

        const auto found = segment.findIn (text, position, length);

        if (found < 0)
            return false;

        position = static_cast<std::size_t> (found) + segment.chars.size();
    }

    return true;
}

//==============================================================================
void WildcardPattern::Segment::prepare()
{
    if (chars.size() > 64)
        return;

    for (std::size_t i = 0; i < chars.size(); ++i)
    {
        const auto bit = std::uint64_t { 1 } << i;
        const auto c = chars[i];

        if (c == '?')
        {
            anyMask |= bit;
        }
        else if (c >= 0 && c < 128)
        {
            asciiMasks[static_cast<std::size_t> (c)] |= bit;
        }
        else
        {
            auto it = otherMasks.begin();

            while (it != otherMasks.end() && it->first != c)
                ++it;

            if (it == otherMasks.end())
                otherMasks.emplace_back (c, bit);
            else
                it->second |= bit;
        }
    }
}

bool WildcardPattern::Segment::matchesAt (const juce::juce_wchar* text) const noexcept
{
    for (std::size_t i = 0; i < chars.size(); ++i)
        if (chars[i] != '?' && chars[i] != text[i])
            return false;

    return true;
}

std::ptrdiff_t WildcardPattern::Segment::findIn (const juce::juce_wchar* text, std::size_t from, std::size_t length) const noexcept
{
    const auto size = chars.size();

    if (size == 0)
        return from <= length ? static_cast<std::ptrdiff_t> (from) : -1;

    if (size > 64)
    {
        // Nobody types words this long; a plain scan stays polynomial.
        for (auto start = from; start + size <= length; ++start)
            if (matchesAt (text + start))
                return static_cast<std::ptrdiff_t> (start);

        return -1;
    }

    // Shift-And: bit i of state is set when the segment's first i + 1 characters end at the
    // current position.
    const auto done = std::uint64_t { 1 } << (size - 1);
    std::uint64_t state = 0;

    for (auto position = from; position < length; ++position)
    {
        const auto c = text[position];
        auto accepting = anyMask;

        if (c >= 0 && c < 128)
        {
            accepting |= asciiMasks[static_cast<std::size_t> (c)];
        }
        else
        {
            for (const auto& [character, mask] : otherMasks)
                if (character == c)
                    accepting |= mask;
        }

        state = ((state << 1) | 1) & accepting;

        if ((state & done) != 0)
            return static_cast<std::ptrdiff_t> (position + 1 - size);
    }

    return -1;
}

} // namespace stuff

#include "stuff/WildcardPattern.h"

namespace stuff
{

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
        else
        {
            // matchesWildcard tests '?' before it compares letters, and no letter lower-cases
            // to '?', so the lower-cased pattern keeps its meaning.
            segments.back().chars.push_back (c == '?' ? c : juce::CharacterFunctions::toLowerCase (c));
        }
    }

    for (auto& segment : segments)
        segment.prepare();
}

namespace
{
// The program never changes its locale, so the lower case of ASCII letters is asked once.
const std::array<juce::juce_wchar, 128>& asciiLowerCase()
{
    static const auto table = []
    {
        std::array<juce::juce_wchar, 128> lower {};
        for (std::size_t c = 0; c < lower.size(); ++c)
            lower[c] = juce::CharacterFunctions::toLowerCase (static_cast<juce::juce_wchar> (c));
        return lower;
    }();
    return table;
}
} // namespace

void WildcardPattern::appendLowerCase (const juce::String& text, std::vector<juce::juce_wchar>& out)
{
    const auto& ascii = asciiLowerCase();

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        out.push_back (c >= 0 && c < 128 ? ascii[static_cast<std::size_t> (c)] : juce::CharacterFunctions::toLowerCase (c));
    }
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

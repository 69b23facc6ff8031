#include "tracks/ReferenceKey.h"

#include "core/OutsideText.h"

#include "tracks/MusicalKeys.h"

#include <cstdlib>

namespace tracks
{

namespace
{
// The pitch class of each code (1 to 12), by letter.
constexpr int minorPitches[] = { 8, 3, 10, 5, 12, 7, 2, 9, 4, 11, 6, 1 };
constexpr int majorPitches[] = { 5, 12, 7, 2, 9, 4, 11, 6, 1, 8, 3, 10 };

bool isMinor (const juce::String& code)
{
    return code.containsChar ('A');
}

int numberOf (const juce::String& code)
{
    return core::intFromText (code);
}

int pitchOf (int number, bool minor)
{
    const auto index = juce::jlimit (1, 12, number) - 1;
    return minor ? minorPitches[index] : majorPitches[index];
}

using ReferenceKeyChanged = core::UnaryNotification<ReferenceKey, ReferenceKeyListener, const juce::String&,
                                                    &ReferenceKeyListener::referenceKeyChanged>;
} // namespace

JUCE_IMPLEMENT_SINGLETON (ReferenceKey)

ReferenceKey::ReferenceKey() = default;

ReferenceKey::~ReferenceKey()
{
    clearSingletonInstance();
}

bool ReferenceKey::normaliseKey (juce::String& key)
{
    // "None" is in the codes table too, standing for no key: it is not a key to compare.
    if (const auto it = getCodesMap().find (key); it != getCodesMap().end())
        return it->second.isNotEmpty();

    if (const auto it = getToCodeMap().find (key); it != getToCodeMap().end())
    {
        key = it->second;
        return true;
    }

    return false;
}

juce::StringArray ReferenceKey::getCompatibleKeys (const juce::String& key)
{
    auto code = key;

    if (! normaliseKey (code))
        return {};

    const auto n = numberOf (code);
    const juce::String letter (isMinor (code) ? "A" : "B");
    const juce::String otherLetter (isMinor (code) ? "B" : "A");

    return { code, juce::String ((n % 12) + 1) + letter, juce::String (n == 1 ? 12 : n - 1) + letter,
             juce::String (n) + otherLetter };
}

int ReferenceKey::getKeyShift (const juce::String& key, const juce::String& otherKey)
{
    auto code = key;
    auto otherCode = otherKey;

    if (! normaliseKey (code) || ! normaliseKey (otherCode))
        return 0;

    const bool minor = isMinor (code);
    const auto pitch = pitchOf (numberOf (code), minor);

    bool found = false;
    int best = 0;

    for (const auto& candidate : getCompatibleKeys (otherCode))
    {
        if (candidate == code)
            return 0;

        if (isMinor (candidate) != minor)
            continue;

        auto shift = pitchOf (numberOf (candidate), minor) - pitch;

        if (shift < -6)
            shift += 12;
        else if (shift > 6)
            shift -= 12;

        if (! found || std::abs (shift) < std::abs (best))
        {
            best = shift;
            found = true;
        }
    }

    return best;
}

bool ReferenceKey::isCompatible (const juce::String& key) const
{
    auto code = key;
    return normaliseKey (code) && compatibleKeys.contains (code);
}

void ReferenceKey::setKey (const juce::String& key)
{
    referenceKey = key;
    compatibleKeys = key.isNotEmpty() ? getCompatibleKeys (key) : juce::StringArray();
    notify (this, ReferenceKeyChanged (referenceKey));
}

} // namespace tracks

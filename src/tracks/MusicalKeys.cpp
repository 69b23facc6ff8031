#include "tracks/MusicalKeys.h"

#include "tracks/KeyType.h"
#include "tracks/Track.h"
#include "tracks/TrackPropertyIds.h"

#include <array>

namespace tracks
{

namespace
{
struct KeyNames
{
    const char* musical;
    const char* code;
    const char* alternative;
    const char* sharp;
};

// Majors and then minors, each from A flat up, which is also the order of the transposition
// table.
constexpr std::array<KeyNames, 24> keys { {
    { "Ab", "4B", "9d", "G#" },    { "A", "11B", "4d", nullptr },   { "Bb", "6B", "11d", "A#" },
    { "B", "1B", "6d", nullptr },  { "C", "8B", "1d", nullptr },    { "Db", "3B", "8d", "C#" },
    { "D", "10B", "3d", nullptr }, { "Eb", "5B", "10d", "D#" },     { "E", "12B", "5d", nullptr },
    { "F", "7B", "12d", nullptr }, { "Gb", "2B", "7d", "F#" },      { "G", "9B", "2d", nullptr },
    { "Abm", "1A", "6m", "G#m" },  { "Am", "8A", "1m", nullptr },   { "Bbm", "3A", "8m", "A#m" },
    { "Bm", "10A", "3m", nullptr }, { "Cm", "5A", "10m", nullptr }, { "Dbm", "12A", "5m", "C#m" },
    { "Dm", "7A", "12m", nullptr }, { "Ebm", "2A", "7m", "D#m" },   { "Em", "9A", "2m", nullptr },
    { "Fm", "4A", "9m", nullptr },  { "Gbm", "11A", "4m", "F#m" },  { "Gm", "6A", "11m", nullptr },
} };

constexpr const char* noKeyName = "None";

bool isDigit (juce::juce_wchar c) noexcept
{
    return c >= '0' && c <= '9';
}

int signOf (int n) noexcept
{
    return n < 0 ? -1 : (n > 0 ? 1 : 0);
}

/** Position in the transposition table, or -1. */
int tablePosition (const juce::String& name)
{
    for (size_t i = 0; i < keys.size(); ++i)
        if (name == keys[i].musical)
            return static_cast<int> (i);

    return -1;
}

int wrapped (int n) noexcept
{
    return ((n % 12) + 12) % 12;
}
} // namespace

int naturalCompare (const juce::String& a, const juce::String& b)
{
    auto p = a.getCharPointer();
    auto q = b.getCharPointer();

    while (! p.isEmpty() && ! q.isEmpty())
    {
        const bool pDigits = isDigit (*p);
        const bool qDigits = isDigit (*q);

        auto pEnd = p;
        auto qEnd = q;
        int pLength = 0, qLength = 0;

        while (! pEnd.isEmpty() && isDigit (*pEnd) == pDigits)
        {
            ++pEnd;
            ++pLength;
        }

        while (! qEnd.isEmpty() && isDigit (*qEnd) == qDigits)
        {
            ++qEnd;
            ++qLength;
        }

        // Numbers without leading zeros: the longer run is the greater number.
        if (pDigits && qDigits && pLength != qLength)
            return pLength < qLength ? -1 : 1;

        for (auto x = p, y = q; x != pEnd && y != qEnd; ++x, ++y)
            if (*x != *y)
                return *x < *y ? -1 : 1;

        if (pLength != qLength)
            return pLength < qLength ? -1 : 1;

        p = pEnd;
        q = qEnd;
    }

    return signOf (a.length() - b.length());
}

const KeyMap& getMusicalNamesMap()
{
    static const KeyMap map = [] {
        KeyMap m;
        for (const auto& key : keys)
            m.emplace (key.musical, key.musical);
        m.emplace (noKeyName, juce::String());
        return m;
    }();

    return map;
}

const KeyMap& getCodesMap()
{
    static const KeyMap map = [] {
        KeyMap m;
        for (const auto& key : keys)
            m.emplace (key.code, key.code);
        m.emplace (noKeyName, juce::String());
        return m;
    }();

    return map;
}

const KeyMap& getToCodeMap()
{
    static const KeyMap map = [] {
        KeyMap m;
        for (const auto& key : keys)
        {
            m.emplace (key.musical, key.code);
            m.emplace (key.alternative, key.code);

            if (key.sharp != nullptr)
                m.emplace (key.sharp, key.code);
        }
        return m;
    }();

    return map;
}

const KeyMap& getToMusicalMap()
{
    static const KeyMap map = [] {
        KeyMap m;
        for (const auto& key : keys)
        {
            m.emplace (key.code, key.musical);
            m.emplace (key.alternative, key.musical);

            if (key.sharp != nullptr)
                m.emplace (key.sharp, key.musical);
        }
        return m;
    }();

    return map;
}

int keyIndexAfterTranspose (const juce::String& name, int semitones)
{
    auto i = tablePosition (name);

    // Keys read from tags may come as codes or sharp names.
    if (i < 0)
        if (const auto it = getToMusicalMap().find (name); it != getToMusicalMap().end())
            i = tablePosition (it->second);

    if (i < 0)
        return -1;

    return i < 12 ? wrapped (i + semitones) : wrapped (i + semitones) + 12;
}

juce::String transposeKey (const juce::String& name, int semitones)
{
    const auto i = keyIndexAfterTranspose (name, semitones);
    return i >= 0 ? juce::String (keys[static_cast<size_t> (i)].musical) : name;
}

bool fillKeyFromComments (Track& track)
{
    const auto& key = track.getValue (TrackPropertyIds::key);
    const auto& comments = track.getValue (TrackPropertyIds::comments);

    if ((key.isDefined() && key.getString().isNotEmpty()) || ! comments.isDefined())
        return false;

    const auto text = comments.getString();

    if (text.isEmpty())
        return false;

    const auto code = getCodesMap().find (text.substring (0, 3).trimEnd());

    if (code == getCodesMap().end())
        return false;

    const auto musical = getToMusicalMap().find (code->second);

    if (musical == getToMusicalMap().end())
        return false;

    return track.setValue (TrackPropertyIds::key, lube::Value (std::in_place_type<KeyType>, musical->second));
}

} // namespace tracks

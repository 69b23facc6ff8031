#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace vice
{

/** Reads the playlist files users import: extended M3U (first line "#EXTM3U"), PLS (first line
    "[playlist]") and plain M3U (anything else), whatever the extension. Each entry is a set of
    pairs with case-insensitive keys: "location" (a path, absolute unless it is an address),
    "name" and, for extended M3U and PLS, "duration" in milliseconds.

    The file is read whole (at most 64 MB) and decoded as UTF-8, or as Latin-1 when it is not
    valid UTF-8 (older M3U files); a leading byte-order mark is skipped. Entry paths written on
    Windows read with "/": a path that starts with an address scheme ("letters://") or a drive
    ("C:/") is kept, one that starts with "/" is absolute, any other is taken relative to the
    playlist's folder. One thread at a time. */
class PlaylistFileReader
{
public:
    explicit PlaylistFileReader (const juce::File& file);
    ~PlaylistFileReader();

    /** Reads the file and appends its entries. False only when it holds no non-empty line
        (a missing or unreadable file counts as empty). */
    bool parse();
    /** The same over the file's bytes already read (at most maximumBytes are looked at). */
    bool parseBytes (const void* data, std::size_t size);

    int getNumEntries() const noexcept { return static_cast<int> (entries.size()); }
    /** The entry's "location" (empty when it has none); the index must be below the count. */
    juce::String getLocation (int index) const;
    const juce::StringPairArray& getEntry (int index) const { return *entries[static_cast<std::size_t> (index)]; }

    /** The largest playlist read. */
    static constexpr std::size_t maximumBytes = 64 * 1024 * 1024;

private:
    juce::String resolve (const juce::String& path) const;
    void add (const juce::String& location, const juce::String& name, const juce::String& duration);

    std::vector<std::unique_ptr<juce::StringPairArray>> entries;
    juce::File file;

    JUCE_DECLARE_NON_COPYABLE (PlaylistFileReader)
};

} // namespace vice

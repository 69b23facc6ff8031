#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace vice
{

/** Reads the playlist files users import: M3U (extended or plain) and PLS (first line
    "[playlist]" in any case), whatever the extension. Each entry is a set of pairs with
    case-insensitive keys: "location", "name" and, when the file gives one, "duration" in
    milliseconds.

    Text: a byte-order mark chooses UTF-8 or UTF-16 (either order); without one the file is
    UTF-8 when it is valid UTF-8, else Windows-1252, except that an ".m3u8" file is always UTF-8
    with its invalid bytes replaced. Files over maximumBytes, lines over maximumLineLength
    characters and files holding NUL or other control bytes are refused.

    M3U: a path is a line that does not start with "#"; an "#EXTINF:" line gives the title and
    length of the next path; other "#" lines are skipped. PLS: "FileN", "TitleN" and "LengthN"
    in any order and case, keyed by their number; only FileN is needed.

    Locations: addresses ("scheme://...") are kept, except "file://" addresses of this machine,
    which become their percent-decoded local path; absolute paths are kept as written; Windows
    drive paths ("C:\...") and network paths ("\\host\...") are kept untouched (they name
    missing tracks that a relocation maps later); a path from the root of a drive ("\Music\a.mp3")
    is taken from the root of the mounted volume that holds the playlist; any other path is
    relative to the playlist's folder, with "\" read as "/" and "." and ".." resolved. A path
    line with blanks around it is trimmed when the untrimmed path names no file. A local path
    that names nothing is looked for again ignoring case, folder by folder (playlists made on
    Windows often spell names differently); it is kept as written when some part has no match.

    One thread at a time. */
class PlaylistFileReader
{
public:
    explicit PlaylistFileReader (const juce::File& file);
    ~PlaylistFileReader();

    /** Reads the file and appends its entries. False when the file is missing, unreadable, too
        large, not text, or holds no entry line. */
    bool parse();
    /** The same over the file's bytes already read. */
    bool parseBytes (const void* data, std::size_t size);

    int getNumEntries() const noexcept { return static_cast<int> (entries.size()); }
    /** The entry's "location" (empty when it has none); the index must be below the count. */
    juce::String getLocation (int index) const;
    const juce::StringPairArray& getEntry (int index) const { return *entries[static_cast<std::size_t> (index)]; }

    /** The largest playlist read, and the longest line in characters. */
    static constexpr std::size_t maximumBytes = 16 * 1024 * 1024;
    static constexpr std::size_t maximumLineLength = 32 * 1024;

    /** True for the locations this reader gives: an absolute local path, a Windows drive or
        network path, or an address. */
    static bool isResolvedLocation (const juce::String& location);

private:
    juce::String resolve (const juce::String& path) const;
    juce::String resolveUntrimmed (const juce::String& path) const;
    /** The names in a folder, as they are and by their lower-case form (the first in sorted
        order), kept while a file is read. */
    struct Listing
    {
        std::set<juce::String> names;
        std::map<juce::String, juce::String> folded;
    };

    /** The path with each part as spelt on disk, the exact spelling first; the path itself when
        some part has no match. */
    juce::String withCaseOnDisk (const juce::String& path) const;
    const Listing* listingOf (const juce::String& folder) const;
    std::optional<juce::String> nameOnDisk (const juce::String& folder, const juce::String& name) const;
    std::optional<juce::String> folderOnDisk (const juce::String& folder) const;
    void add (const juce::String& location, const juce::String& name, const juce::String& duration);

    /** The most folders listed while looking for names ignoring case. */
    static constexpr std::size_t maximumListings = 1024;

    std::vector<std::unique_ptr<juce::StringPairArray>> entries;
    juce::File file;
    mutable std::map<juce::String, Listing> listings;
    /** Folders as spelt on disk ("" for the root), or nothing when some part has no match. */
    mutable std::map<juce::String, std::optional<juce::String>> folders;

    JUCE_DECLARE_NON_COPYABLE (PlaylistFileReader)
};

} // namespace vice

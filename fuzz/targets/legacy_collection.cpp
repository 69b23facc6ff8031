// The reader of older collection files: the first byte chooses the kind of file the rest is
// read as (".orq", ".vlqx", ".vlq", an own-kind ".xml"), then the records are built from what
// the document accepted. Nothing may read past its input, loop on it or walk past the last
// child of a dictionary; each input must end within a second.
#include "FuzzTarget.h"

#include "legacy/CollectionReader.h"

#include <cstdint>

ZINDO_FUZZ_TARGET
{
    if (size == 0)
        return 0;

    static const char* names[] = { "/fuzz/c.orq", "/fuzz/c.vlqx", "/fuzz/c.vlq", "/fuzz/c.xml" };
    legacy::CollectionReader reader { juce::File (names[data[0] % 4]) };

    if (reader.loadBytes (data + 1, size - 1))
    {
        for (const auto& record : reader.getTrackRecords())
        {
            // A stored id may be the largest int: the sum is taken wide.
            zindo::fuzz::keep (static_cast<std::int64_t> (record.trackId) + record.location.length() + record.locationSave.length());
            zindo::fuzz::keep (reader.findTrackId (record.location));
        }

        for (const auto& playlist : reader.getPlaylistRecords())
            zindo::fuzz::keep (playlist.trackIds.size() + (size_t) playlist.name.length());
    }
    else
    {
        zindo::fuzz::keep (reader.getFailure().describe().length());
    }

    return 0;
}

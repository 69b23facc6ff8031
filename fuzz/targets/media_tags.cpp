// A whole media file read by its tagger, as the file browser reads every file it lists. The
// first byte chooses the extension, so each format's reader (TagLib, mpg123, MediaInfoLib and
// the program's own glue) meets the rest as a file of that type. WAV and AIFF reach JUCE's
// readers only through the chunk checks the decks' files go through too; MediaInfoLib parses
// within the time bound the browser relies on.
#include "FuzzTarget.h"
#include "WorkFolder.h"

#include "tracks/ArtworkExtractors.h"
#include "tracks/MediaFileInfo.h"

#include <cmath>
#include <cstdlib>

namespace
{
// Reading artwork makes the list of artwork extractors, one of JUCE's deleted-at-shutdown
// objects. Made here, before anything else runs, JUCE's list of such objects outlives a
// function-static JUCE initialiser that another target of the same program may hold, which
// deletes them when the program ends.
[[maybe_unused]] const auto* const extractorsMadeFirst = tracks::ArtworkExtractors::getInstance();

const char* const extensions[] = { ".mp3", ".flac", ".ogg", ".wav", ".aiff", ".m4a", ".mp4", ".wma", ".wmv", ".mov" };
} // namespace

ZINDO_FUZZ_TARGET
{
    if (size == 0)
        return 0;

    const auto extension = extensions[data[0] % (sizeof (extensions) / sizeof (extensions[0]))];
    const auto file = zindo::fuzz::workFolder ("tags").getChildFile (juce::String ("input") + extension);

    if (! file.replaceWithData (data + 1, size - 1))
        return 0;

    {
        const tracks::MediaFileInfo info (file.getFullPathName(), true);

        // What the readers promise the views: a picture within the decoding limits, and
        // numbers that are numbers.
        if (info.artwork.isValid() && (info.artwork.getWidth() > 8192 || info.artwork.getHeight() > 8192))
            std::abort();

        if (info.rating < 0 || info.rating > 255 || std::isnan (info.duration))
            std::abort();

        zindo::fuzz::keep (info.title.length() + info.artist.length() + info.comment.length());
    }

    file.deleteFile();
    return 0;
}

// zindo-make-collection [--artwork] FILE [TRACKS]: writes a new collection file holding TRACKS
// made-up tracks (100000 by default), for trying the program and its collection on a large
// library; with --artwork every track carries a JPEG cover of about 12 KB.

#include "GeneratedCollection.h"

#include "core/DisplaySession.h"
#include "core/OutsideText.h"
#include "tracks-db/CollectionDatabase.h"

#include <juce_graphics/juce_graphics.h>

#include <iostream>
#include <string>

namespace
{

/** A 200 by 200 JPEG of a gradient with a fixed noise, about 12 KB: a cover as collections hold
    them, the same for every track. */
juce::MemoryBlock makeCover()
{
    juce::Image image (juce::Image::RGB, 200, 200, true, juce::SoftwareImageType());
    juce::Random random (149);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x + random.nextInt (40)), (juce::uint8) (y + random.nextInt (40)),
                                                  (juce::uint8) ((x * y) % 256)));
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out (bytes, false);
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (0.8f);
    jpeg.writeImageToStream (image, out);
    out.flush();
    return bytes;
}

int fail (const juce::String& message)
{
    std::cerr << "zindo-make-collection: " << message << std::endl;
    return 1;
}

} // namespace

int main (int argc, char** argv)
{
    core::stayOffTheDisplay();

    const bool withArtwork = argc > 1 && std::string (argv[1]) == "--artwork";
    if (withArtwork)
    {
        --argc;
        ++argv;
    }

    if (argc < 2 || argc > 3)
    {
        std::cerr << "usage: zindo-make-collection [--artwork] FILE [TRACKS]" << std::endl;
        return 2;
    }

    // An option is never taken for a file name (a file named "-x" is given as "./-x").
    if (argv[1][0] == '-')
    {
        const std::string option (argv[1]);
        const bool help = option == "-h" || option == "--help";
        (help ? std::cout : std::cerr) << (help ? "" : "zindo-make-collection: unknown option " + option + "\n")
                                       << "usage: zindo-make-collection [--artwork] FILE [TRACKS]\n"
                                          "Writes a new collection of TRACKS generated tracks (100000 unless given) to FILE,\n"
                                          "which must not exist yet. --artwork gives every track a cover of about 12 KB."
                                       << std::endl;
        return help ? 0 : 2;
    }

    const auto path = core::utf8OrLatin1Text (argv[1]);
    const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    const auto countText = argc == 3 ? core::utf8OrLatin1Text (argv[2]) : juce::String ("100000");
    const int count = core::intFromText (countText);
    if (! countText.containsOnly ("0123456789") || count < 0 || count > 10'000'000)
        return fail ("the number of tracks must be a whole number from 0 to 10000000");

    // A collection file is a user's library: never written over.
    if (target.exists())
        return fail (target.getFullPathName() + " exists already");
    if (! target.getParentDirectory().createDirectory())
        return fail ("cannot create the folder " + target.getParentDirectory().getFullPathName());

    // Written beside the target and renamed at the end, so that an interrupted run leaves no
    // half-made collection under the name.
    juce::TemporaryFile temporary (target);
    const auto start = juce::Time::getMillisecondCounterHiRes();
    {
        tracks_db::CollectionDatabase database (temporary.getFile());
        bool firstRun = false;
        if (! database.openCollection (firstRun))
            return fail ("cannot make a collection at " + temporary.getFile().getFullPathName() + ": "
                         + database.getErrorMessage());

        auto& music = database.getTracksTable();
        if (! database.beginTransaction (true))
            return fail (database.getErrorMessage());
        const auto cover = withArtwork ? makeCover() : juce::MemoryBlock();
        generated_collection::GeneratedTrack track;
        if (withArtwork)
            track.artwork = &cover;
        for (int n = 1; n <= count; ++n)
        {
            track.number = n;
            if (! music.insert (track))
            {
                database.rollback();
                return fail ("track " + juce::String (n) + " was refused: " + database.getErrorMessage());
            }
        }
        if (! database.commitTransaction())
            return fail ("the tracks were not committed: " + database.getErrorMessage());
        if (! database.close())
            return fail ("the file was not closed: " + database.getErrorMessage());
    }

    if (target.exists() || ! temporary.overwriteTargetFileWithTemporary())
        return fail ("cannot move the new collection to " + target.getFullPathName());

    std::cout << "Wrote " << count << " tracks to " << target.getFullPathName() << " in "
              << juce::String ((juce::Time::getMillisecondCounterHiRes() - start) / 1000.0, 2) << " s" << std::endl;
    return 0;
}

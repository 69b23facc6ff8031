// A zip archive as users hand it over: a zipped skin, or an archive the program extracts.
#include "FuzzTarget.h"
#include "WorkFolder.h"

#include "maquillage/SkinSourceZip.h"
#include "vice/ZipArchive.h"

#include <cstdlib>

ZINDO_FUZZ_TARGET
{
    const auto folder = zindo::fuzz::workFolder ("zip");
    const auto archive = folder.getChildFile ("in.zip");
    const auto target = folder.getChildFile ("out");

    if (! archive.replaceWithData (data, size))
        return 0;

    {
        vice::ZipArchiveReader reader (archive.getFullPathName());
        reader.setTargetFolder (target);

        if (reader.open())
        {
            juce::File extracted;

            for (int entry = 0; entry < 64 && reader.extractCurrentEntry (extracted); ++entry)
                if (! vice::isInsideFolder (extracted, target))
                    std::abort();

            reader.close();
        }
    }

    // Whatever the entry names say, nothing lands beside the target folder.
    if (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) > 2)
        std::abort();

    {
        maquillage::SkinSourceZip skin (archive.getFullPathName());
        zindo::fuzz::keep (skin.getRootDocument().length());
        zindo::fuzz::keep (skin.getText ("style.css").length());
    }

    target.deleteRecursively();
    return 0;
}

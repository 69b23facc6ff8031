#pragma once

#include "tracks-db/GeneratedCollectionFile.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks/TrackSources.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace bench_vmod
{

/** A generated collection file of trackCount tracks in a temporary folder of its own, with JUCE
    initialised and the track sources and the collection module registered (registerMore adds
    what a benchmark needs beyond them, before the file is written). */
struct GeneratedLibrary
{
    GeneratedLibrary (const char* folderPrefix, const char* fileName, int trackCount, void (*registerMore)())
        : folder (juce::File::createTempFile (folderPrefix))
    {
        folder.createDirectory();
        tracks::registerTrackSourceSchemes();
        tracks_db::registerCollectionModule();
        if (registerMore != nullptr)
            registerMore();
        file = folder.getChildFile (fileName);
        generated_collection::writeCollectionFile (file, trackCount);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::File folder;
    juce::File file;
};

/** The process's one library, made on first use. Kept to the end of the process (JUCE's shutdown
    objects outlive the benchmarks' statics); its folder is deleted at exit. */
inline GeneratedLibrary& sharedLibrary (const char* folderPrefix, const char* fileName, int trackCount,
                                        void (*registerMore)() = nullptr)
{
    static GeneratedLibrary* instance = [&]
    {
        auto* made = new GeneratedLibrary (folderPrefix, fileName, trackCount, registerMore);
        std::atexit ([] { instance->folder.deleteRecursively(); });
        return made;
    }();
    return *instance;
}

} // namespace bench_vmod

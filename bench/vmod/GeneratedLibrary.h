#pragma once

#include "KeptToExit.h"

#include "tracks-db/GeneratedCollectionFile.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks/TrackSources.h"

#include <juce_gui_basics/juce_gui_basics.h>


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

/** The process's one generated library, as keptToExit keeps it. */
inline GeneratedLibrary& sharedLibrary (const char* folderPrefix, const char* fileName, int trackCount,
                                        void (*registerMore)() = nullptr)
{
    return bench_support::keptToExit<GeneratedLibrary> ([&] { return new GeneratedLibrary (folderPrefix, fileName, trackCount, registerMore); });
}

} // namespace bench_vmod

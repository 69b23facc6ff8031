#pragma once

#include "lube/IdRegistry.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"
#include "vmod/CollectionPanelSingletons.h"

#include <juce_events/juce_events.h>

#include <cstdlib>

namespace bench_vmod
{

/** The program's registrations, once per process, as zindo-library makes them: no display (one
    that no server answers, so that no window is made on another's screen), the message manager
    alone, the collection's schemes, the track property names and the node commands. */
inline void prepareHeadlessCollectionProgram()
{
    static const bool done = []
    {
        setenv ("DISPLAY", ":65534", 1);
        juce::MessageManager::getInstance();
        tracks::registerTrackSourceSchemes();
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
        tracks_db::registerCollectionModule();
        vmod::createCollectionPanelSingletons();
        return true;
    }();
    juce::ignoreUnused (done);
}

} // namespace bench_vmod

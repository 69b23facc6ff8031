#pragma once

#include "control/ControlCenter.h"
#include "control/ControlCommand.h"
#include "lube/IdRegistry.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"
#include "vmod/CollectionPanelSingletons.h"
#include "vmod/AutoPlayController.h"
#include "vmod/CommandFactories.h"
#include "vmod/InfoSectionFactory.h"

#include <cstdint>

namespace vmod_test
{

/** What a collection panel under test needs registered before it is made: the track sources,
    the track property names, the collection module, the panel's singletons and the command
    factories. */
inline void registerPanelModules()
{
    tracks::registerTrackSourceSchemes();
    tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
    tracks_db::registerCollectionModule();
    vmod::createCollectionPanelSingletons();
    vmod::createCommandFactories();
}

/** The module's shutdown at the end of a test, then fresh singletons for the next one: the
    automatic playback, the command holders and the information sections come back, and nothing
    this test installed (the command providers) is left for it. */
inline void releasePanelModules()
{
    vmod::releaseCollectionPanelSingletons();
    vmod::AutoPlayController::resetInstanceForTesting();
    vmod::resetCommandFactoriesForTesting();
    vmod::InfoSectionFactory::resetInstanceForTesting();
}

/** Sends a text to the panel's control (family 4, instance 1) through the control centre, as a
    mapping does. */
inline void sendPanelText (control::ControlCenter& centre, std::uint8_t id, const juce::String& text)
{
    centre.perform (control::ControlCommand (control::ControlAddress (4, 1, id),
                                             control::ControlAction (control::ControlAction::setString,
                                                                     control::ControlValue::makeString (text), 1)),
                    control::Modifiers());
}

} // namespace vmod_test

#pragma once

#include "settings/SettingsManager.h"
#include "velqa/core/audio/Syncer.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace synctest
{

/** A session's producer queue as the syncer sees it: a plain list of the merged requests. */
struct QueueSink : velqa::SyncRequestSink
{
    bool postSyncRequest (const velqa::SyncRequest& request) override
    {
        velqa::pushOrMergeSyncRequest (queue, request);
        return true;
    }
    std::vector<velqa::SyncRequest> queue;
};

/** A settings store with the program's declarations, followed by the syncer, whose requests go
    to a plain queue; the syncer is left on defaults afterwards. */
struct SyncFixture
{
    SyncFixture()
    {
        store.registerProvider (provider);
        syncer().followSettings (store);
        syncer().setRequestSink (&sink);
    }

    ~SyncFixture()
    {
        store.setProperty (velqa::Syncer::syncLinkSetting, settings::PropertyValue (false));
        store.setProperty (velqa::Syncer::syncModeSetting, settings::PropertyValue (2));
        syncer().setRequestSink (nullptr);
        syncer().stopFollowingSettings();
    }

    static velqa::Syncer& syncer() { return *velqa::Syncer::getInstance(); }

    void setSyncLink (bool on) { store.setProperty (velqa::Syncer::syncLinkSetting, settings::PropertyValue (on)); }

    juce::ScopedJuceInitialiser_GUI gui;
    velqa::BrelvoxSettingsProvider provider{0};
    settings::SettingsManager store;
    QueueSink sink;
};

} // namespace synctest

#pragma once

#include "pipes/ConnectionPort.h"
#include "pipes/Input.h"
#include "pipes/PortHolder.h"
#include "stuff/Rows.h"
#include "tracks/ArtworkObject.h"

#include <juce_events/juce_events.h>

#include <vector>

namespace tracks_db
{

/** Told when the one selected track of the browser changes. */
class CurrentSelectionListener
{
public:
    virtual void selectionChanged() = 0;

protected:
    ~CurrentSelectionListener() = default;
};

/** The program-wide current selection: the rows the browser has selected (the collection panel
    connects the rows port to its repository editor's selected rows). It tells its listeners,
    on the message thread, when a single track is selected that was not the last one, and hands
    out that track's artwork to whoever asks, from any thread (the held rows are guarded by a
    lock). Nothing is told for an empty or a multiple selection, nor for the same track again. */
class CurrentSelection : public pipes::PortHolder, public juce::MessageListener
{
public:
    CurrentSelection();
    ~CurrentSelection() override;

    /** The one selection, made on first request under its own lock; recreated after deleteInstance. */
    static CurrentSelection* getInstance();
    /** The selection if it exists; never makes it. */
    static CurrentSelection* getInstanceWithoutCreating();
    /** Deletes it under the same lock. */
    static void deleteInstance();

    juce::String getName() const override { return "tracks:CurrentSelection"; }

    pipes::Input<pipes::RefConnectionPort<core::Ref<stuff::Rows>>> rowsPort;

    void addListener (CurrentSelectionListener* listener);
    void removeListener (CurrentSelectionListener* listener);

    /** The artwork of the one selected collection track (or of the collection track a list
        entry stands for) when it has a picture; otherwise a new empty artwork. Never null. */
    core::Ref<tracks::ArtworkObject> getArtwork() const;

    void handleMessage (const juce::Message&) override;

protected:
    void portsChanged() override;

private:
    juce::CriticalSection lock;
    core::Ref<stuff::Rows> heldRows;
    std::vector<CurrentSelectionListener*> listeners;
    lube::Id lastTrackId;

    JUCE_DECLARE_NON_COPYABLE (CurrentSelection)
};

} // namespace tracks_db

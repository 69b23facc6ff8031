#pragma once

#include "core/Ref.h"
#include "lube/Id.h"
#include "pipes/Input.h"
#include "pipes/PortHolder.h"
#include "stuff/NodeEditorFactory.h"
#include "tracks/ArtworkObject.h"

#include <juce_events/juce_events.h>

#include <vector>

namespace tracks_db
{

/** Hears that the one track selected in the browser changed. Message thread. */
class CurrentSelectionListener
{
public:
    virtual void selectionChanged() = 0;

protected:
    ~CurrentSelectionListener() = default;
};

/** The browser's current selection, program-wide: its rows port follows the browser's
    selected rows (the collection panel connects it). The listeners hear of a new single
    selected track, never of the same track selected again nor of a selection of several, and
    always from a message of its own, on the message thread. Its artwork can be read from any
    thread: the rows it holds are guarded by a lock. Not copyable. */
class CurrentSelection : public pipes::PortHolder, private juce::MessageListener
{
public:
    /** Created on first use under a lock; deleteInstance deletes it (the collection modules, at
        shutdown), and a later use makes a new one. */
    static CurrentSelection* getInstance();
    /** The instance if there is one; never creates it. */
    static CurrentSelection* getInstanceWithoutCreating();
    static void deleteInstance();

    CurrentSelection();
    ~CurrentSelection() override;

    juce::String getName() const override { return "tracks:CurrentSelection"; }

    pipes::Input<stuff::RowsPort> rowsPort;

    void addListener (CurrentSelectionListener* listener);
    void removeListener (CurrentSelectionListener* listener);

    /** The artwork of the one selected collection track (or of the collection track an entry
        stands for) when it has a picture; otherwise a new empty artwork. Never null. Any
        thread. */
    core::Ref<tracks::ArtworkObject> getArtwork() const;

    void handleAsyncUpdate() override { pipes::PortHolder::handleAsyncUpdate(); }

protected:
    void portsChanged() override;

private:
    void handleMessage (const juce::Message& message) override;

    mutable juce::CriticalSection lock;
    core::Ref<stuff::Rows> heldRows;
    std::vector<CurrentSelectionListener*> listeners;
    lube::Id lastTrackId;

    JUCE_DECLARE_NON_COPYABLE (CurrentSelection)
};

} // namespace tracks_db

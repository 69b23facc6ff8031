#pragma once

#include "core/Ref.h"
#include "tracks/Track.h"
#include "vice/Blinker.h"
#include "vice/DropZone.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace velqa
{

class Player;

/** Makes a deck take tracks by drag and drop: a container ("dropZone") around one view of the
    deck panel (its waveform) that accepts a row of the collection or the browser, another
    deck's track, a sample pad's sample ("S1P3": sampler 1 or 2, pad index) and audio files
    from the desktop, and loads what is dropped through the collection's node commands. While
    the deck is under automatic playback every drag and drop is refused.

    The container lets the mouse through to what lies behind unless a drag is running. While
    the deck waits for a quantised action its blinking element outlines the view in the deck's
    colour. The wrapped view is not owned. Message thread. Not copyable. */
class PlayerDropZone : public juce::Component,
                       public vice::DropZone,
                       public vice::BlinkingElement
{
public:
    PlayerDropZone (Player& deck, juce::Component& wrappedView);
    ~PlayerDropZone() override;

    juce::Component& getWrappedView() const noexcept { return wrapped; }

    /** A sample pad's reference: "S", sampler 1 or 2, "P", one digit. */
    static bool isSamplePadReference (const juce::String& description);
    /** The deck is one of the two the automatic playback drives while it is active. */
    static bool isUnderAutoPlay (Player& deck);

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void blink (bool lit) override;
    juce::String whyFilesAreRefused (const juce::StringArray& files) override;

protected:
    bool acceptsDrag (const juce::String& description, juce::Component* source) override;
    void itemDroppedHere (const juce::String& description, juce::Component* source, int x, int y) override;
    bool acceptsFiles (const juce::StringArray& files) override;
    void filesDroppedHere (const juce::StringArray& files, int x, int y) override;
    juce::MouseCursor getCursorAt (int x, int y) override;
    /** Hands the dropped track to the deck's track port, whose load decides. */
    virtual void loadTrack (const core::Ref<tracks::Track>& track);

private:
    Player& deck;
    juce::Component& wrapped;
    juce::DragAndDropContainer* container = nullptr;

    JUCE_DECLARE_NON_COPYABLE (PlayerDropZone)
};

} // namespace velqa

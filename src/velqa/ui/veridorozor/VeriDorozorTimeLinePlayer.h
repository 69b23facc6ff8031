#pragma once

#include "core/Ref.h"
#include "tracks/Track.h"
#include "velqa/ui/player/TimeLinePlayer.h"
#include "vice/DropZone.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace velqa
{

class Player;

/** One lane of the beat matcher: a time-line player over the lane's composed time line with
    its play head, which also takes tracks dropped on it for its deck.

    Rows dragged from the collection or the browser (an address of rows) load the first row's
    track through the open collection's drop command; files from the desktop go through its
    import command. While the automatic playback drives the deck, the lane refuses both. The
    hover cursor says whether the deck would load now. Its tiles take the background colour of
    the skin block that holds it. Message thread. Not copyable. */
class VeriDorozorTimeLinePlayer : public TimeLinePlayer,
                                  public vice::DropZone
{
public:
    explicit VeriDorozorTimeLinePlayer (Player& deck);
    ~VeriDorozorTimeLinePlayer() override;

    Player& getDeck() const noexcept { return deck; }

    /** The cursor that says a drop will load, and the one that says the deck refuses now. */
    const juce::MouseCursor& getLoadCursor() const noexcept { return dragCursorA; }
    const juce::MouseCursor& getRefuseCursor() const noexcept { return dragCursorB; }

    /** The cursor a hovering drag shows: the load cursor while the deck can load now. */
    juce::MouseCursor getCursorAt (int x, int y) override;

    bool acceptsDrag (const juce::String& description, juce::Component* source) override;
    void itemDroppedHere (const juce::String& description, juce::Component* source, int x, int y) override;
    bool acceptsFiles (const juce::StringArray& files) override;
    void filesDroppedHere (const juce::StringArray& files, int x, int y) override;

    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void parentHierarchyChanged() override;

protected:
    /** Hands the dropped track to the deck's track port, whose load decides. */
    virtual void loadTrack (const core::Ref<tracks::Track>& track);
    /** The overlay of a hovering drag: the look and feel's drop-zone picture in the deck's
        colour. */
    void paintOverlay (juce::Graphics& g, juce::Component* source) override;

private:
    /** The skin block that holds the lane tells its background colour: an opaque one becomes
        the background of the lane's tiles, laid under the layers as the band under a
        transparent tile would be, so that a frame copies the tiles instead of blending them. */
    void followBlockBackground();

    Player& deck;
    juce::MouseCursor dragCursorA, dragCursorB;

    JUCE_DECLARE_NON_COPYABLE (VeriDorozorTimeLinePlayer)
};

} // namespace velqa

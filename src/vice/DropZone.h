#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vice
{

/** Mix-in of a component that takes dragged items and files from the operating system.

    A zone laid over other components must not hide their drop targets: when a neighbour under
    the mouse (a child of the zone's grandparent, other than the zone and its parent) is a
    target interested in the drag, the zone relays the drag's enter, move, exit and drop to it.
    Otherwise the subclass decides what it takes (acceptsDrag, acceptsFiles) and what a drop
    does (itemDroppedHere, filesDroppedHere); while a drag hovers over the zone itself, the zone
    shows an overlay (the subclass calls paintOverlayIfHovering from its paintOverChildren) and
    gives the component under the mouse the cursor of getCursorAt, restoring its own cursor when
    the drag leaves or drops.

    The subclass must also be a juce::Component. Message thread only. */
class DropZone : public juce::DragAndDropTarget, public juce::FileDragAndDropTarget
{
public:
    DropZone();
    ~DropZone() override;

    // Drags inside the program.
    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    // Files from the operating system.
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** Why the zone takes none of the files, in words for the user; empty when it takes them.
        Nothing by default. */
    virtual juce::String whyFilesAreRefused (const juce::StringArray& files);

    /** Whether a drag hovers over the zone itself (not relayed): the overlay shows then. */
    bool isDragHovering() const noexcept { return hovering; }

    /** Paints the overlay while a drag hovers over the zone itself. */
    void paintOverlayIfHovering (juce::Graphics& g);

protected:
    /** Whether the zone takes a dragged item; none by default. */
    virtual bool acceptsDrag (const juce::String& description, juce::Component* source);
    /** An item dropped on the zone itself; nothing by default. */
    virtual void itemDroppedHere (const juce::String& description, juce::Component* source, int x, int y);
    /** Whether the zone takes the files; none by default. */
    virtual bool acceptsFiles (const juce::StringArray& files);
    /** Files dropped on the zone itself; nothing by default. */
    virtual void filesDroppedHere (const juce::StringArray& files, int x, int y);
    /** The cursor over the zone at a position; the dragging hand by default. */
    virtual juce::MouseCursor getCursorAt (int x, int y);
    /** Black at 60 %, a light-grey rounded frame 2 pixels in and "Drop Zone"; nothing when
        the drag started on the zone's own component. */
    virtual void paintOverlay (juce::Graphics& g, juce::Component* source);

private:
    juce::Component* getZoneComponent();
    void repaintZone();

    juce::DragAndDropTarget* findRelayTarget (const SourceDetails& details);
    juce::FileDragAndDropTarget* findRelayFileTarget (const juce::StringArray& files, juce::Point<int>& position);
    /** The deepest-but-one component under a screen position among the zone's neighbours that
        the test accepts. */
    juce::Component* findNeighbour (juce::Point<int> screenPosition, const std::function<bool (juce::Component&)>& accepts);

    void updateCursorAt (int x, int y);
    void giveNormalCursor();
    void restoreCursor();
    void saveCursorOnce();
    void enterZone (int x, int y, juce::Component* source);

    juce::DragAndDropTarget* relayTarget = nullptr;
    juce::FileDragAndDropTarget* relayFileTarget = nullptr;
    juce::MouseCursor savedCursor;
    bool hovering = false;
    juce::Component::SafePointer<juce::Component> dragSource;
    juce::Component::SafePointer<juce::Component> cursorComponent;
    bool cursorSaved = false;
    juce::MouseCursor currentCursor;
};

/** Tells the user why a drop onto the component was not taken: a message pointing at the drop's
    point (in the component's coordinates) for a few seconds, a child of the component's window named "dropRefusal" with the text as its
    title; a newer message replaces an older one. Message thread. */
void showDropRefusal (juce::Component& target, juce::Point<int> at, const juce::String& why);

} // namespace vice

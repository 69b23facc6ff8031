#include "vice/DropZone.h"

#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace
{

class TestZone : public juce::Component, public vice::DropZone
{
public:
    bool takesDrags = true;
    bool takesFiles = false;
    std::vector<juce::String> dropped;
    std::vector<juce::StringArray> droppedFiles;

protected:
    bool acceptsDrag (const juce::String&, juce::Component*) override { return takesDrags; }
    void itemDroppedHere (const juce::String& description, juce::Component*, int, int) override { dropped.push_back (description); }
    bool acceptsFiles (const juce::StringArray&) override { return takesFiles; }
    void filesDroppedHere (const juce::StringArray& files, int, int) override { droppedFiles.push_back (files); }
};

/** A neighbouring drop target that writes down what reaches it. The zone relays to the parent
    of the deepest component under the mouse, so it holds a child filling it. */
class Neighbour : public juce::Component, public juce::DragAndDropTarget, public juce::FileDragAndDropTarget
{
public:
    Neighbour()
    {
        addAndMakeVisible (inner);
    }

    void resized() override { inner.setBounds (getLocalBounds()); }

    bool isInterestedInDragSource (const SourceDetails&) override { return interested; }
    void itemDragEnter (const SourceDetails&) override { events.add ("enter"); }
    void itemDragMove (const SourceDetails&) override { events.add ("move"); }
    void itemDragExit (const SourceDetails&) override { events.add ("exit"); }
    void itemDropped (const SourceDetails&) override { events.add ("drop"); }

    bool isInterestedInFileDrag (const juce::StringArray&) override { return interested; }
    void filesDropped (const juce::StringArray&, int, int) override { events.add ("files"); }

    bool interested = true;
    juce::StringArray events;
    juce::Component inner;
};

/** grand (300 x 100) holds the zone's parent on the left (0..150) and a neighbour on the
    right (150..300); the zone fills its parent. */
struct DropZoneTest : zindo::test::GuiTest
{
    DropZoneTest()
    {
        grand.setSize (300, 100);
        grand.addAndMakeVisible (parent);
        grand.addAndMakeVisible (neighbour);
        parent.setBounds (0, 0, 150, 100);
        neighbour.setBounds (150, 0, 150, 100);
        parent.addAndMakeVisible (zone);
        zone.setBounds (parent.getLocalBounds());
    }

    juce::DragAndDropTarget::SourceDetails drag (juce::Component* source, int x, int y)
    {
        return { "item", source, { x, y } };
    }

    juce::Image overlay()
    {
        juce::Image picture (juce::Image::ARGB, 150, 100, true);
        juce::Graphics g (picture);
        g.fillAll (juce::Colours::white);
        zone.paintOverlayIfHovering (g);
        return picture;
    }

    juce::Component grand, parent, other;
    TestZone zone;
    Neighbour neighbour;
};

TEST_F (DropZoneTest, ADragStartedOnTheZoneItselfHoversWithoutAnOverlay)
{
    zone.itemDragEnter (drag (&zone, 10, 10));
    EXPECT_TRUE (zone.isDragHovering());
    EXPECT_EQ (overlay().getPixelAt (75, 10), juce::Colours::white);

    zone.itemDragExit (drag (&zone, 10, 10));
    zone.itemDragEnter (drag (&other, 10, 10));
    EXPECT_NE (overlay().getPixelAt (75, 10), juce::Colours::white);
}

TEST_F (DropZoneTest, ADragOverAnInterestedNeighbourIsRelayedToItWithoutAnOverlay)
{
    // (200, 50) in the zone's coordinates lies over the neighbour.
    EXPECT_TRUE (zone.isInterestedInDragSource (drag (&zone, 200, 50)));
    zone.itemDragEnter (drag (&zone, 200, 50));
    zone.itemDragMove (drag (&zone, 210, 50));
    EXPECT_FALSE (zone.isDragHovering());
    zone.itemDropped (drag (&zone, 210, 50));
    EXPECT_EQ (neighbour.events, juce::StringArray ({ "enter", "move", "drop" }));
    EXPECT_TRUE (zone.dropped.empty());

    // The next drag stays over the zone alone: the former target hears nothing.
    neighbour.events.clear();
    zone.itemDragEnter (drag (&other, 20, 20));
    zone.itemDragMove (drag (&other, 25, 20));
    zone.itemDragExit (drag (&other, 25, 20));
    EXPECT_TRUE (neighbour.events.isEmpty());
}

TEST_F (DropZoneTest, MovingOffTheNeighbourEndsTheRelayAndShowsTheOverlay)
{
    zone.itemDragEnter (drag (&other, 10, 50));
    EXPECT_TRUE (zone.isDragHovering());
    zone.itemDragMove (drag (&other, 200, 50));
    EXPECT_FALSE (zone.isDragHovering());
    zone.itemDragMove (drag (&other, 10, 50));
    EXPECT_TRUE (zone.isDragHovering());
    EXPECT_EQ (neighbour.events, juce::StringArray ({ "enter", "move", "exit" }));

    zone.itemDropped (drag (&other, 10, 50));
    EXPECT_EQ (zone.dropped, std::vector<juce::String> { "item" });
    EXPECT_FALSE (zone.isDragHovering());
}

TEST_F (DropZoneTest, TheCursorIsTheDraggingHandWhileHoveringAndIsRestoredAfterwards)
{
    zone.setMouseCursor (juce::MouseCursor::IBeamCursor);

    for (const bool drop : { false, true })
    {
        zone.itemDragEnter (drag (&other, 10, 10));
        EXPECT_EQ (zone.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::DraggingHandCursor)) << drop;

        if (drop)
            zone.itemDropped (drag (&other, 10, 10));
        else
            zone.itemDragExit (drag (&other, 10, 10));

        EXPECT_EQ (zone.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::IBeamCursor)) << drop;
    }
}

TEST_F (DropZoneTest, ADisabledZoneAndAZoneRefusingFilesLeaveTheirNeighboursAlone)
{
    neighbour.interested = false;
    zone.setEnabled (false);
    EXPECT_FALSE (zone.isInterestedInDragSource (drag (&other, 10, 10)));
    zone.setEnabled (true);
    EXPECT_TRUE (zone.isInterestedInDragSource (drag (&other, 10, 10)));

    neighbour.interested = true;
    EXPECT_FALSE (zone.isInterestedInFileDrag ({ "/tmp/a.png" }));
    zone.takesFiles = true;
    EXPECT_TRUE (zone.isInterestedInFileDrag ({ "/tmp/a.png" }));
}

TEST_F (DropZoneTest, FilesGoEitherToTheNeighbourOrToTheZone)
{
    zone.takesFiles = true;
    zone.fileDragEnter ({ "/tmp/a.png" }, 10, 10);
    EXPECT_TRUE (zone.isDragHovering());
    zone.filesDropped ({ "/tmp/a.png" }, 10, 10);
    EXPECT_EQ (zone.droppedFiles.size(), 1u);
    EXPECT_FALSE (zone.isDragHovering());

    // Entered over the zone, dropped over the neighbour without a move in between.
    zone.fileDragEnter ({ "/tmp/b.png" }, 10, 10);
    zone.filesDropped ({ "/tmp/b.png" }, 200, 10);
    EXPECT_EQ (neighbour.events, juce::StringArray ({ "files" }));
    EXPECT_EQ (zone.droppedFiles.size(), 1u);
    EXPECT_FALSE (zone.isDragHovering());
}

TEST_F (DropZoneTest, TheOverlayDarkensTheZoneAndFramesItInLightGrey)
{
    zone.itemDragEnter (drag (&other, 10, 10));
    const auto picture = overlay();
    // White under black at 60 %: 40 % white.
    EXPECT_NEAR (picture.getPixelAt (20, 10).getRed(), 102, 2);
    EXPECT_NEAR (picture.getPixelAt (2, 50).getRed(), 0xd3, 12);
    EXPECT_NEAR (picture.getPixelAt (147, 50).getRed(), 0xd3, 12);
    EXPECT_NEAR (picture.getPixelAt (6, 50).getRed(), 102, 2);

    // The text: some light pixels in the middle band.
    int light = 0;
    for (int x = 20; x < 130; ++x)
        for (int y = 40; y < 60; ++y)
            light += picture.getPixelAt (x, y).getRed() > 180 ? 1 : 0;
    EXPECT_GT (light, 50);
}

//==============================================================================
/** A window that runs real drags: a source strip along the bottom, and over the top a zone laid
    across the whole width, with an interested neighbour under its right half. The pointer and
    its button are driven through the X server (XTest), so JUCE sees what a user's hand does. */
class DragWindow : public juce::Component, public juce::DragAndDropContainer
{
public:
    DragWindow()
    {
        addAndMakeVisible (source);
        addAndMakeVisible (neighbour);
        addAndMakeVisible (parent);
        parent.addAndMakeVisible (zone);
        source.setBounds (0, 100, 300, 50);
        neighbour.setBounds (150, 0, 150, 100);
        parent.setBounds (0, 0, 300, 100);
        zone.setBounds (parent.getLocalBounds());
        zone.setMouseCursor (juce::MouseCursor::IBeamCursor);

        setBounds (200, 200, 300, 150);
        addToDesktop (0);
        setVisible (true);
        zindo::test::runMessageLoopFor (100);
    }

    ~DragWindow() override
    {
        if (pressed)
            mouse (0, 0, false);

        // Let the drag image go away before the components it points at.
        waitForTheDragToEnd();
        XCloseDisplay (display);
    }

    /** Moves the X pointer to a point of the window, pressing or releasing the first button on
        the way, through the X server (XTest) as a user's hand would; then lets JUCE read the
        events. */
    void mouse (int x, int y, bool buttonDown)
    {
        const auto screen = localPointToGlobal (juce::Point<int> (x, y));
        XTestFakeMotionEvent (display, -1, screen.x, screen.y, CurrentTime);

        if (buttonDown != pressed)
            XTestFakeButtonEvent (display, 1, buttonDown ? True : False, CurrentTime);

        pressed = buttonDown;
        XSync (display, False);
        // Let JUCE read the events before asking it where the pointer is: asking first has been
        // seen to hold the events back.
        zindo::test::runMessageLoopFor (30);
        const auto arrived = zindo::test::runMessageLoopUntil ([screen, buttonDown]
        {
            const auto& source = juce::Desktop::getInstance().getMainMouseSource();
            return source.getScreenPosition().roundToInt() == screen && source.isDragging() == buttonDown;
        }, 2000);
        EXPECT_TRUE (arrived) << "JUCE did not see the pointer reach " << x << ", " << y;
        zindo::test::runMessageLoopFor (20);
    }

    void waitForTheDragToEnd()
    {
        zindo::test::runMessageLoopUntil ([this] { return ! isDragAndDropActive(); }, 3000);
    }

    bool zoneShowsOverlay()
    {
        juce::Image picture (juce::Image::ARGB, 300, 100, true);
        juce::Graphics g (picture);
        g.fillAll (juce::Colours::white);
        zone.paintOverlayIfHovering (g);
        return picture.getPixelAt (20, 10) != juce::Colours::white;
    }

    juce::Component source, parent;
    TestZone zone;
    Neighbour neighbour;
    Display* display = XOpenDisplay (nullptr);
    bool pressed = false;
};

struct DropZoneDragTest : zindo::test::GuiTest
{
};

TEST_F (DropZoneDragTest, ARealDragHoversTheZoneAndIsRelayedToTheNeighbourUnderIt)
{
    DragWindow window;
    window.mouse (20, 120, true);
    window.startDragging ("item", &window.source);
    ASSERT_TRUE (window.isDragAndDropActive());

    // Over the zone alone: the overlay, and the dragging hand on the component under the pointer.
    window.mouse (40, 50, true);
    window.mouse (50, 50, true);
    EXPECT_TRUE (window.zone.isDragHovering());
    EXPECT_TRUE (window.zoneShowsOverlay());
    EXPECT_EQ (window.zone.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::DraggingHandCursor));

    // Over the neighbour under the zone's right half: relayed, no overlay.
    window.mouse (200, 50, true);
    window.mouse (210, 50, true);
    EXPECT_FALSE (window.zone.isDragHovering());
    EXPECT_FALSE (window.zoneShowsOverlay());

    window.mouse (210, 50, false);
    window.waitForTheDragToEnd();
    EXPECT_EQ (window.neighbour.events, juce::StringArray ({ "enter", "move", "move", "drop" }));
    EXPECT_TRUE (window.zone.dropped.empty());
    EXPECT_EQ (window.zone.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::IBeamCursor));

    // The next drag stays over the zone and drops there: the former relay target hears nothing.
    window.neighbour.events.clear();
    window.mouse (20, 120, true);
    window.startDragging ("second", &window.source);
    window.mouse (40, 50, true);
    window.mouse (50, 60, true);
    EXPECT_TRUE (window.zoneShowsOverlay());
    window.mouse (50, 60, false);
    window.waitForTheDragToEnd();
    EXPECT_EQ (window.zone.dropped, std::vector<juce::String> { "second" });
    EXPECT_TRUE (window.neighbour.events.isEmpty());
    EXPECT_FALSE (window.zone.isDragHovering());
}

TEST_F (DropZoneDragTest, ARealDragStartedOnTheZoneShowsNoOverlay)
{
    DragWindow window;
    window.mouse (20, 50, true);
    window.startDragging ("item", &window.zone);
    window.mouse (30, 50, true);
    window.mouse (40, 50, true);
    EXPECT_TRUE (window.zone.isDragHovering());
    EXPECT_FALSE (window.zoneShowsOverlay());
    window.mouse (40, 50, false);
    window.waitForTheDragToEnd();
    EXPECT_EQ (window.zone.dropped, std::vector<juce::String> { "item" });
}

} // namespace

#include "CollectionPanel.h"

#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "support/TestTree.h"

#include "stuff/DragAndDropDataPool.h"
#include "stuff/NodeDock.h"
#include "stuff/Query.h"
#include "stuff/RepositoryLookAndFeel.h"

#include "lube/types/ObjectType.h"

#include <gtest/gtest.h>

namespace
{

using namespace zindo::test;
using Entry = stuff::NodeDockEntry;
using Layout = stuff::NodeDockLayoutManager;

constexpr int builtIn = Entry::builtInFlag | Entry::shownFlag;

struct DockChanges : stuff::NodeDockListener
{
    void dockChanged (stuff::NodeDock*) override { ++count; }
    int count = 0;
};

juce::MouseEvent mouseAt (juce::Component& component, juce::Point<int> down, juce::Point<int> now,
                          juce::ModifierKeys mods)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), now.toFloat(), mods, 0.0f, 0.0f, 0.0f,
                             0.0f, 0.0f, &component, &component, juce::Time::getCurrentTime(), down.toFloat(),
                             juce::Time::getCurrentTime(), 1, true);
}

juce::String pooled (const stuff::Uri& uri)
{
    return stuff::DragAndDropDataPool::getInstance()->add (
        lube::Value (std::in_place_type<lube::ObjectValType<stuff::Uri>>, uri));
}

class Dock : public GuiTest
{
protected:
    Dock()
    {
        registerTestScheme ("dock-tracks",
                            {{"Playlists", "Playlists/Gigs", "Playlists/Gigs/Warmup", "Playlists/Club", "Files"}});
        registerTestScheme ("cloud-tracks", {{"SoundCloud"}});
        repository = stuff::findRepository ({"dock-tracks", "lib"}, true);
        cloud = stuff::findRepository ({"cloud-tracks", "lib"}, true);
        dock.addListener (&changes);
        dock.getLayout().setCellSize (80, 0);
        stuff::NodeDock::setWarning ([this] (const juce::String& message) { warnings.add (message); });
    }

    ~Dock() override
    {
        stuff::NodeDock::setWarning ({});
        dock.removeListener (&changes);
        dock.removeAll();
        repository->close();
        cloud->close();
    }

    void load()
    {
        dock.setEntries ({{nullptr, stuff::Uri ("dock-tracks://lib/"), builtIn},
                          {nullptr, stuff::Uri ("cloud-tracks://lib/SoundCloud"), builtIn},
                          {nullptr, stuff::Uri ("dock-tracks://lib/Playlists/Gigs/Warmup"), Entry::shownFlag}});
    }

    void runFor (int ms)
    {
        for (int t = 0; t < ms; t += Layout::tickMs)
        {
            clock += Layout::tickMs;
            dock.getLayout().tick();
        }
    }

    juce::StringArray addresses() const
    {
        juce::StringArray list;

        for (const auto& e : dock.getEntries())
            list.add (e.address.toString());

        return list;
    }

    core::Ref<stuff::Repository> repository, cloud;
    juce::int64 clock = 1000;
    stuff::NodeDock dock{[this] { return clock; }};
    DockChanges changes;
    juce::StringArray warnings;
};

TEST_F (Dock, EntriesAreAddedOnceForNodesThatExistAndTheFirstIsSelected)
{
    load();
    ASSERT_EQ (dock.getEntries().size(), 3u);
    EXPECT_FALSE (dock.addNode (stuff::Uri ("dock-tracks://lib/Nowhere"), -1, 2));
    EXPECT_FALSE (dock.addNode (stuff::Uri ("dock-tracks://lib/Playlists/Gigs/Warmup"), -1, 2));
    EXPECT_EQ (dock.getSelectedIndex(), 0);
    EXPECT_EQ (dock.selectedIndexPort.getValue(), 0);
    ASSERT_NE (dock.browserPort.getValue(), nullptr);
    EXPECT_EQ (dock.pathPort.getValue().toString(), "/");
    EXPECT_EQ (dock.getEntryTitle (2), "root - Playlists/Gigs/Warmup");
    EXPECT_EQ (changes.count, 0);

    EXPECT_TRUE (dock.addNode (stuff::Uri ("dock-tracks://lib/Offline"), -1, builtIn))
        << "a built-in entry is kept while it cannot be reached";
    EXPECT_EQ (dock.getButton (3)->getButtonText(), "Offline");
}

TEST_F (Dock, ADragStartsOnlyBeyondTwelvePixels)
{
    load();
    auto* button = dock.getButton (2);
    const auto down = button->getBounds().getCentre();
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

    dock.dragButton (*button, mouseAt (dock, down, down + juce::Point<int> (10, 0), left));
    EXPECT_EQ (dock.getDragState(), stuff::NodeDock::pressed);
    EXPECT_EQ (dock.getLayout().getDraggedItem(), nullptr);

    dock.dragButton (*button, mouseAt (dock, down, down + juce::Point<int> (0, 13), left));
    EXPECT_EQ (dock.getDragState(), stuff::NodeDock::dragging);
    EXPECT_EQ (dock.getLayout().getDraggedItem(), button);
}

TEST_F (Dock, ABuiltInButtonDraggedOutHidesAndAnAddedOneIsRemoved)
{
    load();
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

    auto* cloudButton = dock.getButton (1);
    cloudButton->setFlag (stuff::LayoutItem::draggedOutFlag, true);
    dock.releaseButton (*cloudButton, mouseAt (dock, {}, {}, left));
    EXPECT_EQ (dock.getEntries().size(), 3u);
    EXPECT_FALSE (dock.getButton (1)->isShownInLayout());
    EXPECT_EQ (dock.getEntries()[1].flags, Entry::builtInFlag);
    EXPECT_EQ (changes.count, 1);

    juce::PopupMenu menu;
    dock.fillDockMenu (menu);
    juce::PopupMenu::MenuItemIterator items (menu);
    ASSERT_TRUE (items.next());
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().itemID, 2);
    EXPECT_FALSE (items.getItem().isTicked);
    dock.toggleEntry (1);
    runFor (200);
    EXPECT_TRUE (dock.getButton (1)->isShownInLayout()) << "back through the menu";
    EXPECT_EQ (dock.getEntries()[1].flags, builtIn);

    auto* warmup = dock.getButton (2);
    warmup->setFlag (stuff::LayoutItem::draggedOutFlag, true);
    dock.releaseButton (*warmup, mouseAt (dock, {}, {}, left));
    EXPECT_EQ (dock.getEntries().size(), 2u);
    EXPECT_EQ (changes.count, 3);
}

TEST_F (Dock, ANodeDroppedBetweenButtonsIsInsertedThereAndRowsDroppedOnAButtonGoToItsNode)
{
    load();
    juce::DragAndDropTarget::SourceDetails node (pooled (stuff::Uri ("dock-tracks://lib/Playlists/Club")), nullptr,
                                                 {40, 82});
    dock.itemDragEnter (node);
    runFor (120);
    dock.itemDragMove (node);
    ASSERT_EQ (dock.getLayout().getInsertionIndex(), 1);
    dock.itemDropped (node);
    EXPECT_EQ (addresses(),
               juce::StringArray ({"dock-tracks://lib/", "dock-tracks://lib/Playlists/Club",
                                   "cloud-tracks://lib/SoundCloud", "dock-tracks://lib/Playlists/Gigs/Warmup"}));
    EXPECT_EQ (changes.count, 1);

    struct Provider : stuff::NodeCommandProvider
    {
        std::unique_ptr<lube::Command> getDropCommand (stuff::Node& target, const juce::String&, int action,
                                                       int index) override
        {
            return std::make_unique<FunctionCommand> (
                [this, name = target.getName(), action, index]
                { drops.add (name + " " + juce::String (action) + " " + juce::String (index)); });
        }

        juce::StringArray drops;
    };
    core::Ref<Provider> provider (new Provider());
    stuff::setNodeCommandProvider (provider.get());

    stuff::Uri rows (stuff::Uri ("dock-tracks://lib/Playlists/Club"),
                     stuff::IdSelectionQuery (lube::IdSelection ({lube::Id (1)})));
    juce::DragAndDropTarget::SourceDetails tracks (pooled (rows), nullptr, {40, 3 * 80 + 40});
    dock.itemDragEnter (tracks);
    runFor (200);
    dock.itemDragMove (tracks);
    dock.itemDropped (tracks);
    EXPECT_EQ (provider->drops, juce::StringArray ({"Warmup 16 -1"}));
    EXPECT_EQ (changes.count, 1) << "a drop on a button changes no entry";
    stuff::setNodeCommandProvider (nullptr);
}

TEST_F (Dock, AButtonWhoseNodeWentAwayWarnsSelectsTheNextAndGoes)
{
    load();
    dock.selectEntry (2);
    auto gigs = stuff::findNode (stuff::Uri ("dock-tracks://lib/Playlists/Gigs"));
    gigs->removeChild (gigs->getChild ("Warmup"), true);

    dock.selectEntry (2);
    EXPECT_EQ (warnings, juce::StringArray ({"This node does not exist anymore, it will be removed from the dock."}));
    EXPECT_EQ (dock.getEntries().size(), 2u);
    EXPECT_EQ (dock.getSelectedIndex(), 0) << "the next shown button, round the end";
}

TEST_F (Dock, CdOnAHiddenBuiltInEntryShowsItThenBrowsesWhenTheMessageArrives)
{
    load();
    dock.toggleEntry (1);
    runFor (200);
    ASSERT_FALSE (dock.getButton (1)->isShownInLayout());

    EXPECT_TRUE (dock.cdNodeDock (stuff::Uri ("cloud-tracks://lib/SoundCloud")));
    EXPECT_TRUE (dock.getEntries()[1].isShown());
    EXPECT_EQ (dock.getSelectedIndex(), 0) << "not before the message";
    ASSERT_TRUE (runMessageLoopUntil ([this] { return dock.getSelectedIndex() == 1; }));
    const auto& browser = dock.getEntries()[1].browser;
    ASSERT_NE (browser, nullptr);
    EXPECT_EQ (browser->getCurrentNode()->getName(), "SoundCloud");
    EXPECT_FALSE (dock.cdNodeDock (stuff::Uri ("other-tracks://lib/Music")));

    // A shown entry of the repository that has a browser already takes the address.
    stuff::CdNodeDockCommand command (&dock, stuff::Uri ("dock-tracks://lib/Playlists/Gigs"));
    const auto result = command.execute();
    ASSERT_NE (result, nullptr);
    EXPECT_EQ (result->getCode(), 0);
    EXPECT_EQ (dock.getSelectedIndex(), 0);
    EXPECT_EQ (dock.getEntries()[0].browser->getCurrentNode()->getName(), "Gigs");
}

TEST_F (Dock, TheStyleRestylesEveryButton)
{
    load();
    dock.setBounds (0, 0, 80, 400);
    dock.addToDesktop (0);
    dock.setVisible (true);
    ASSERT_TRUE (dock.buttonStylePort.setValueAsString ("ImageRaw", true));
    ASSERT_TRUE (
        runMessageLoopUntil ([this] { return dock.getButton (2)->getStyle() == juce::DrawableButton::ImageRaw; }));

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (dock.getButton (i)->getStyle(), juce::DrawableButton::ImageRaw);
}

TEST_F (Dock, KeysWrapAndSelectNothingWhenEveryButtonIsHidden)
{
    load();
    EXPECT_TRUE (dock.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_EQ (dock.getSelectedIndex(), 2) << "from the first to the last";
    EXPECT_TRUE (dock.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (dock.getSelectedIndex(), 0);
    EXPECT_FALSE (dock.keyPressed (juce::KeyPress (juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0)));

    dock.removeEntry (2);
    dock.toggleEntry (1);
    dock.toggleEntry (0);
    runFor (200);
    EXPECT_EQ (dock.getSelectedIndex(), -1);
    EXPECT_EQ (dock.browserPort.getValue(), nullptr);
    dock.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    dock.moveSelection (1);
    EXPECT_EQ (dock.getSelectedIndex(), -1);
}

TEST_F (Dock, AnEmptyDockPaintsItsHintAndADisabledItemItsImageAtFortyPercent)
{
    stuff::RepositoryLookAndFeel look;
    dock.setLookAndFeel (&look);
    dock.setSize (80, 200);

    const auto paint = [] (const std::function<void (juce::Graphics&)>& painter)
    {
        juce::Image image (juce::Image::ARGB, 80, 200, true);
        juce::Graphics g (image);
        painter (g);
        return image;
    };
    const auto painted = paint ([this] (juce::Graphics& g) { dock.paint (g); });
    const auto hint = paint ([&look] (juce::Graphics& g) { look.drawEmptyNodeDock (g, 80, 80); });
    int differing = 0, inked = 0;

    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 80; ++x)
        {
            differing += painted.getPixelAt (x, y) != hint.getPixelAt (x, y) ? 1 : 0;
            inked += hint.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        }

    EXPECT_GT (inked, 0) << "\"Drag or right-click for items\" is written";
    EXPECT_EQ (differing, 0);

    auto image = std::make_unique<juce::DrawableRectangle>();
    image->setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0, 0, 10, 10)));
    image->setFill (juce::Colours::red);
    stuff::LayoutItem item (juce::DrawableButton::ImageAboveTextLabel, "item");
    item.setImages (image.get());
    item.setLookAndFeel (&look);
    item.setSize (80, 80);
    item.setEnabled (false);
    juce::Image drawn (juce::Image::ARGB, 80, 80, true);
    {
        juce::Graphics g (drawn);
        item.paintButton (g, false, false);
    }
    int imageAlpha = 0;

    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            if (const auto c = drawn.getPixelAt (x, y); c.getRed() > 0 && c.getGreen() == 0)
                imageAlpha = juce::jmax (imageAlpha, (int)c.getAlpha());

    EXPECT_NEAR (imageAlpha, 0.4 * 255, 3) << "the red image, at 40 %";
    item.setLookAndFeel (nullptr);
    dock.setLookAndFeel (nullptr);
}

} // namespace

namespace
{

TEST_F (Dock, DisplayLinesRunOverTheShownButtons)
{
    load();
    dock.addNode (stuff::Uri ("dock-tracks://lib/Playlists/Club"), -1, Entry::shownFlag);
    dock.toggleEntry (1);
    runFor (200);
    dock.selectEntry (3);

    std::vector<stuff::NodeTreeComponent::DisplayLine> lines (2);
    int line = 1;
    dock.fillDisplayLines (lines, line, false);
    EXPECT_EQ (lines[0].text + " " + lines[1].text, "Warmup Club") << "the hidden SoundCloud button is left out";
    EXPECT_EQ (line, 1);

    dock.fillDisplayLines (lines, line, true);
    EXPECT_EQ (lines[0].code, 4096);
    EXPECT_EQ (lines[1].text, "Club");
    EXPECT_FALSE (dock.getSelectedIcon().isValid()) << "a node without an image";
}

int viewTop (const stuff::NodeDockView& view)
{
    int x = 0, y = 0;
    view.getViewPort().getViewPosition (x, y, false);
    return y;
}

/** Ticks the view's scroll controller (and the layout) until it rests; answers the ticks. */
int settle (stuff::NodeDockView& view, int limit = 100)
{
    int ticks = 0;

    while (view.getViewController().isScrolling() && ticks < limit)
    {
        view.getViewController().tick();
        ++ticks;
    }

    return ticks;
}

TEST_F (Dock, TheViewSizesTheCellsToItsWidthAndGlidesTenPixelsATickToTheFirstEntry)
{
    load();
    stuff::NodeDockView view (dock);
    view.setBounds (0, 0, 90, 150);
    view.addToDesktop (0);
    view.setVisible (true);
    auto& scroller = view.getViewController();
    EXPECT_EQ (dock.getLayout().getCellSize(), 90);
    EXPECT_EQ (view.getViewPort().getBounds(), juce::Rectangle<int> (0, 12, 90, 126)) << "12-pixel buttons above and below";
    EXPECT_EQ (dock.getBounds(), juce::Rectangle<int> (0, 0, 90, 270));
    EXPECT_FALSE (view.getHorizontalPreviousButton()->isVisible());
    EXPECT_EQ (view.getVerticalNextButton()->getBounds(), juce::Rectangle<int> (0, 138, 90, 12));
    EXPECT_FALSE (view.getVerticalPreviousButton()->canScroll());
    EXPECT_TRUE (view.getVerticalNextButton()->canScroll());

    view.scrollBy (1);
    EXPECT_EQ (view.getFirstItem(), 1);
    EXPECT_EQ (viewTop (view), 0) << "the view glides rather than jumps";
    scroller.tick();
    EXPECT_EQ (viewTop (view), 10);
    EXPECT_NE (scroller.getScrollFlags() & stuff::NodeDockViewController::animatingFlag, 0);
    EXPECT_EQ (settle (view), 9) << "8 more steps of 10 pixels, then a tick that finds nothing to do";
    EXPECT_EQ (viewTop (view), 90);
    EXPECT_EQ (scroller.getScrollFlags() & stuff::NodeDockViewController::animatingFlag, 0);
    EXPECT_TRUE (view.getVerticalPreviousButton()->canScroll());

    view.scrollBy (5);
    EXPECT_EQ (view.getFirstItem(), 2) << "clamped to the last shown entry";
    settle (view);
    EXPECT_EQ (viewTop (view), 144) << "not past the end";
    EXPECT_NE (scroller.getScrollFlags() & stuff::NodeDockViewController::lastItemFullyVisibleFlag, 0);
    EXPECT_FALSE (view.getVerticalNextButton()->canScroll());
    view.scrollBy (1);
    EXPECT_EQ (view.getFirstItem(), 2) << "nothing further once the last entry is in view";
    EXPECT_FALSE (scroller.isScrolling());

    view.mouseWheelMove (mouseAt (view, {}, {}, {}), juce::MouseWheelDetails { 0.0f, 1.0f, false, false, false });
    EXPECT_EQ (view.getFirstItem(), 1) << "the wheel moves one entry up";
    settle (view);
    EXPECT_EQ (viewTop (view), 90);

    EXPECT_EQ (juce::DragAndDropContainer::findParentDragContainerFor (dock.getButton (2)), &view);
}

TEST_F (Dock, WithoutAClockOfItsOwnTheViewScrollsOnItsTimerAndThenLetsItRest)
{
    stuff::NodeDock ownTimer;
    ownTimer.setEntries ({ { nullptr, stuff::Uri ("dock-tracks://lib/"), builtIn },
                           { nullptr, stuff::Uri ("cloud-tracks://lib/SoundCloud"), builtIn },
                           { nullptr, stuff::Uri ("dock-tracks://lib/Playlists/Gigs/Warmup"), Entry::shownFlag } });
    stuff::NodeDockView view (ownTimer);
    view.setBounds (0, 0, 90, 150);
    view.scrollBy (1);
    EXPECT_TRUE (view.getViewController().isScrolling());
    EXPECT_TRUE (runMessageLoopUntil ([&] { return viewTop (view) == 90 && !view.getViewController().isScrolling(); }));
    ownTimer.removeAll();
}

TEST_F (Dock, AHeldScrollButtonOrADragOverItStepsOneEntryEveryThirdOfASecond)
{
    load();
    for (auto* path : { "Playlists/Club", "Files", "Playlists" })
        ASSERT_TRUE (dock.addNode (stuff::Uri (juce::String ("dock-tracks://lib/") + path), -1, Entry::shownFlag));

    stuff::NodeDockView view (dock);
    view.setBounds (0, 0, 90, 150);
    auto& scroller = view.getViewController();
    auto* down = view.getVerticalNextButton();
    auto* up = view.getVerticalPreviousButton();
    ASSERT_NE (dynamic_cast<stuff::NodeDockScrollButton*> (down), nullptr);
    EXPECT_EQ (down->getDirection(), 34);
    EXPECT_EQ (up->getDirection(), 18);

    down->setState (juce::Button::buttonDown);
    EXPECT_NE (scroller.getScrollFlags() & stuff::NodeDockViewController::autoScrollForwardsFlag, 0);
    scroller.tick();
    EXPECT_EQ (view.getFirstItem(), 1) << "the clock starts at 333 ms: the first tick steps";
    EXPECT_EQ (scroller.getAutoScrollClock(), 0);

    for (int t = 0; t < 8; ++t)
        scroller.tick();

    EXPECT_EQ (view.getFirstItem(), 1) << "320 ms later, not yet";
    scroller.tick();
    EXPECT_EQ (view.getFirstItem(), 2) << "360 ms later, the next step";

    down->setState (juce::Button::buttonNormal);
    EXPECT_EQ (scroller.getScrollFlags() & stuff::NodeDockViewController::autoScrollForwardsFlag, 0);
    EXPECT_EQ (scroller.getAutoScrollClock(), 333);
    settle (view);
    EXPECT_EQ (viewTop (view), 180);
    EXPECT_FALSE (scroller.isScrolling()) << "the timer rests once the view arrives";

    // A click too short for a tick still moves one entry.
    up->setState (juce::Button::buttonDown);
    up->setState (juce::Button::buttonNormal);
    view.buttonClicked (up);
    EXPECT_EQ (view.getFirstItem(), 1);
    settle (view);

    // A dragged address held over the button above scrolls back; leaving stops it.
    const juce::DragAndDropTarget::SourceDetails address ("dock-tracks://lib/Files", nullptr, {});
    auto* target = dynamic_cast<juce::DragAndDropTarget*> (up);
    ASSERT_NE (target, nullptr);
    EXPECT_TRUE (target->isInterestedInDragSource (address));
    EXPECT_TRUE (target->isInterestedInDragSource ({ pooled (stuff::Uri ("dock-tracks://lib/Files")), nullptr, {} }));
    EXPECT_FALSE (target->isInterestedInDragSource ({ "just text", nullptr, {} }));
    target->itemDragEnter (address);
    scroller.tick();
    EXPECT_EQ (view.getFirstItem(), 0);
    target->itemDragExit (address);
    EXPECT_EQ (scroller.getScrollFlags() & (stuff::NodeDockViewController::autoScrollBackwardsFlag
                                            | stuff::NodeDockViewController::autoScrollForwardsFlag), 0);
    settle (view);
    EXPECT_EQ (viewTop (view), 0);
}

TEST_F (Dock, TheViewFollowsAGapOpeningBelowItsBottom)
{
    load();
    dock.addNode (stuff::Uri ("dock-tracks://lib/Playlists/Club"), -1, Entry::shownFlag);
    stuff::NodeDockView view (dock);
    view.setBounds (0, 0, 90, 150);
    auto& scroller = view.getViewController();

    // A node held over the bottom quarter of the second cell: the gap opens after it, below
    // the visible area's bottom (126), and the view's bottom follows the gap's end.
    const juce::DragAndDropTarget::SourceDetails drag (pooled (stuff::Uri ("dock-tracks://lib/Playlists/Gigs")), nullptr,
                                                       { 40, 175 });
    dock.itemDragEnter (drag);

    for (int t = 0; t < 40; ++t)
    {
        clock += Layout::tickMs;
        dock.getLayout().tick();
        dock.itemDragMove (drag);

        if (scroller.isScrolling())
            scroller.tick();
    }

    const auto& state = dock.getLayout().getDropState();
    ASSERT_NE (state.flags & Layout::insertAfter, 0);
    EXPECT_GT (viewTop (view), 0);
    EXPECT_EQ (viewTop (view) + 126, state.insertionPosition + state.gapSizeNow);
}

TEST_F (Dock, ARealDragOfAButtonGoesThroughTheViewsContainerAndMovesIt)
{
    load();
    stuff::NodeDockView view (dock);
    view.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    view.setBounds (200, 200, 90, 400);
    view.setVisible (true);
    auto* peer = view.getPeer();
    ASSERT_NE (peer, nullptr);
    const juce::Point<int> warmup (45, 12 + 180 + 45), collectionTop (45, 12 + 6);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return peer->contains (collectionTop, true); })) << "the window is mapped";

    // The events a window gets from the X server, handed to its peer as JUCE's own event loop does.
    const auto send = [&] (juce::Point<int> at, bool down) {
        const auto mods = down ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(), mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    };

    send (warmup, true);
    send (warmup + juce::Point<int> (0, 10), true);
    EXPECT_EQ (dock.getDragState(), stuff::NodeDock::pressed);
    EXPECT_FALSE (view.isDragAndDropActive()) << "10 pixels start no drag";

    send (warmup + juce::Point<int> (0, -13), true);
    EXPECT_EQ (dock.getDragState(), stuff::NodeDock::dragging);
    ASSERT_TRUE (view.isDragAndDropActive());
    EXPECT_EQ (view.getCurrentDragDescription().toString(), "dock-tracks://lib/Playlists/Gigs/Warmup");

    // Held over the top of the collection's button until the gap is open, then let go.
    send (collectionTop, true);
    runFor (400);
    send (collectionTop + juce::Point<int> (0, 1), true);
    EXPECT_NE (dock.getLayout().getDropState().flags & Layout::insertBefore, 0);
    send (collectionTop + juce::Point<int> (0, 1), false);

    EXPECT_EQ (addresses().joinIntoString (" "),
               "dock-tracks://lib/Playlists/Gigs/Warmup dock-tracks://lib/ cloud-tracks://lib/SoundCloud");
    EXPECT_EQ (changes.count, 1);
    EXPECT_EQ (dock.getDragState(), stuff::NodeDock::noDrag);
    EXPECT_EQ (dock.getSelectedIndex(), 1) << "the drag selects nothing: the collection stays selected";
    EXPECT_EQ (dock.getButton (0)->getStateFlags(), stuff::LayoutItem::shownFlag) << "no drag flag left behind";
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !view.isDragAndDropActive(); }));

    // The SoundCloud button dragged out of the window and let go there: hidden, not removed.
    const juce::Point<int> soundCloud (45, 12 + 180 + 45);
    send (soundCloud, true);
    send (soundCloud + juce::Point<int> (0, 20), true);
    ASSERT_TRUE (view.isDragAndDropActive());
    send ({ 300, 240 }, true);
    EXPECT_TRUE (dock.getButton (2)->hasFlag (stuff::LayoutItem::draggedOutFlag));
    send ({ 300, 240 }, false);
    EXPECT_EQ (dock.getEntries().size(), 3u);
    EXPECT_EQ (dock.getEntries()[2].flags, Entry::builtInFlag);
    EXPECT_FALSE (dock.getButton (2)->isShownInLayout());
    EXPECT_EQ (changes.count, 2);
    EXPECT_EQ (dock.getSelectedIndex(), 1);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return !view.isDragAndDropActive(); }));
}

} // namespace

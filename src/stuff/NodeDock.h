#pragma once

#include "stuff/Browser.h"
#include "stuff/NodeDockLayout.h"
#include "stuff/NodeEditorFactory.h"
#include "stuff/NodeListener.h"
#include "stuff/NodeTree.h"
#include "stuff/PathPort.h"
#include "stuff/Uri.h"

#include "babylon/Localisation.h"
#include "core/Notifier.h"
#include "core/Ref.h"
#include "pipes/ComponentPortHolder.h"
#include "pipes/EnumPort.h"
#include "pipes/Input.h"
#include "pipes/Ports.h"
#include "vice/Browsable.h"
#include "vice/ScrollButtonView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace stuff
{

class Node;
class NodeDock;
class NodeDockView;

/** One docked node: its browser (made on the first selection), its address and its flags. */
struct NodeDockEntry
{
    enum Flags
    {
        builtInFlag = 1,
        shownFlag = 2
    };

    core::Ref<Browser> browser;
    Uri address;
    int flags = 0;

    bool isBuiltIn() const noexcept { return (flags & builtInFlag) != 0; }
    bool isShown() const noexcept { return (flags & shownFlag) != 0; }
};

using NodeDockEntries = std::vector<NodeDockEntry>;

/** Hears that the user changed the dock's entries (to store them). */
class NodeDockListener
{
public:
    virtual ~NodeDockListener() = default;
    virtual void dockChanged (NodeDock* dock) = 0;
};

/** The big button of one docked node. */
class NodeDockButton : public LayoutItem
{
public:
    NodeDockButton (Node& node, juce::DrawableButton::ButtonStyle style);
    /** A button for an address whose node cannot be reached now: its last name, no image. */
    NodeDockButton (const Uri& address, juce::DrawableButton::ButtonStyle style);

    /** The drop highlight over the children while the button is the drop target. */
    void paintOverChildren (juce::Graphics& g) override;
};

/** The column of buttons of docked nodes: each owns a browser that remembers where the user
    was in its repository; the selected one is published on the browser and path ports, which
    the browser editor follows. Buttons are reordered, hidden or removed by dragging, nodes are
    added by dropping them and rows dropped on a button go to its node. The addresses are kept,
    not the nodes: every click looks the node up again.

    Message thread only. Not copyable. */
class NodeDock : public juce::Component,
                 public pipes::ComponentPortHolder,
                 public juce::DragAndDropTarget,
                 public juce::FileDragAndDropTarget,
                 public NodeListener,
                 public vice::BrowsableComponent,
                 public babylon::LocalisationListener,
                 public core::Notifier<NodeDock, NodeDockListener>,
                 public juce::MessageListener
{
public:
    enum DragState
    {
        noDrag = 0,
        pressed = 1,
        dragging = 2
    };

    /** Moves past this many pixels start a drag of a button. */
    static constexpr int dragThreshold = 12;

    /** The clock drives the layout's animations (a test's own, or none for the timer). */
    explicit NodeDock (std::function<juce::int64()> layoutClock = {});
    ~NodeDock() override;

    juce::String getName() const override { return "NodeDock"; }

    pipes::Input<pipes::EnumPort> buttonStylePort;
    BrowserPort browserPort;
    PathPort pathPort;
    pipes::IntPort selectedIndexPort;

    /** Refuses an address already docked, and one that names no node unless the entry is
        built in: a built-in entry whose repository cannot be reached now (an online service
        offline) keeps its place, so that storing the dock never loses it. */
    bool addNode (const Uri& address, int index, int flags);
    void removeEntry (int index);
    void removeAll();
    /** Replaces every entry, then selects entry 0. */
    void setEntries (const NodeDockEntries& newEntries);
    const NodeDockEntries& getEntries() const noexcept { return entries; }
    int getSelectedIndex() const;

    void selectEntry (int index);
    void deselect();
    bool selectNextVisible (int index, bool forward);
    void toggleEntry (int index);
    virtual bool cdNodeDock (const Uri& target);
    void retargetScheme (const juce::String& scheme, const juce::String& authority);
    juce::String getEntryTitle (int index) const;

    /** Previous or next shown entry from the selected one; nothing without a selection. */
    void selectPrevious (bool wrap);
    void selectNext (bool wrap);
    void selectFirst();
    void selectLast();
    /** Controller steps; nothing while a modal component or a drag is active. */
    void moveSelection (int delta);

    /** A device display's lines over the shown buttons, by the node tree's window rule; in
        two-line mode the program's name (code 4096), then the selected entry. */
    void fillDisplayLines (std::vector<NodeTreeComponent::DisplayLine>& lines, int& selectedLine,
                           bool twoLineMode) const;
    /** The selected button's image in 80 x 80 pixels; empty without one. */
    juce::Image getSelectedIcon() const;

    NodeDockLayoutManager& getLayout() noexcept { return layout; }
    NodeDockButton* getButton (int index) const;
    int getDragState() const noexcept { return dragState; }
    /** The view that shows the dock (it registers itself), or null. */
    NodeDockView* getView() const noexcept { return view; }
    void setView (NodeDockView* newView) noexcept { view = newView; }

    /** How the "node does not exist anymore" warning is shown; a modal box unless replaced. */
    using Warning = std::function<void (const juce::String& message)>;
    static void setWarning (Warning warning);

    /** The entries of the context menu: built-in ones with their shown state, then the others. */
    void fillDockMenu (juce::PopupMenu& menu) const;
    void showDockMenu();

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;
    bool isInterestedInFileDrag (const juce::StringArray&) override { return true; }
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void nodeRenamed (Node*, const juce::String&) override { rebuildButtons(); }
    void nodeRemoved (Node* node) override;
    void languageChanged (babylon::Localisation*) override { rebuildButtons(); }
    void handleMessage (const juce::Message&) override;

    void browse (int delta) override { moveSelection (delta); }

    /** Handles a drag of the button as the dock does (tests and the button's own listener). */
    void dragButton (NodeDockButton& button, const juce::MouseEvent& event);
    void releaseButton (NodeDockButton& button, const juce::MouseEvent& event);

protected:
    void portsChanged() override;

private:
    int indexOfButton (const juce::Component* button) const;
    NodeDockButton* makeButton (const Uri& address) const;
    void rebuildButtons();
    void notifyChanged();
    void wakeView();
    int allowedModesFor (const SourceDetails& details) const;
    juce::DrawableButton::ButtonStyle getStyle();

    NodeDockEntries entries;
    std::vector<std::unique_ptr<NodeDockButton>> buttons;
    NodeDockLayoutManager layout;
    int dragState = noDrag;
    juce::Point<int> pressPosition;
    Uri pendingAddress;
    NodeDockView* view = nullptr;
    std::vector<core::Ref<Node>> listenedNodes;

    JUCE_DECLARE_NON_COPYABLE (NodeDock)
};

} // namespace stuff

namespace stuff
{

class NodeDockView;

/** Scrolls the dock by whole entries, smoothly: the view moves at most 10 pixels per 40 ms tick
    towards the first item's cell, or follows an insertion gap opened below the visible area;
    a pressed scroll button, or a drag held over one, steps one entry every third of a second.

    The timer idles once there is nothing to move. When the dock's layout runs on a clock of
    its own (a test's), the timer is never started: whoever gave the clock calls tick.
    Message thread only. */
class NodeDockViewController : public vice::ScrollButtonViewController,
                               private juce::Timer,
                               public vice::Browsable
{
public:
    enum ScrollFlags
    {
        animatingFlag = 1,
        autoScrollBackwardsFlag = 2,
        autoScrollForwardsFlag = 4,
        lastItemFullyVisibleFlag = 8
    };

    static constexpr int tickMs = 40;
    static constexpr int pixelsPerTick = 10;
    static constexpr juce::int64 autoScrollStepMs = 333;

    NodeDockViewController (vice::ViceViewPort* viewport, NodeDock& dock);
    ~NodeDockViewController() override;

    /** Moves the first item by delta entries (not forwards once the last is fully visible). */
    void scrollBy (int delta);
    /** The scroll buttons step vertically by one entry. */
    void scrollBy (int dx, int dy) override;
    /** Places the viewport, keeping the current scroll position. */
    void setViewPortBounds (int x, int y, int width, int height) override;
    /** The first item's cell position, or (with far-edge alignment) its bottom. */
    void indexToPosition (int indexX, int indexY, int& x, int& y) override;

    /** Steps towards the start or the end every third of a second until stopped. */
    void startAutoScroll (bool forwards);
    void stopAutoScroll();

    /** Brings the entry's button fully into view. */
    void scrollToEntry (int index);

    int getFirstItem() const noexcept { return firstItem; }
    juce::int64 getAutoScrollClock() const noexcept { return autoScrollClock; }
    int getScrollFlags() const noexcept { return scrollFlags; }
    /** Whether ticks are due (the timer runs, or would with a clock of the layout's own). */
    bool isScrolling() const noexcept { return running; }
    /** Auto-scroll steps taken since the last start of auto-scrolling. */
    int getAutoScrollSteps() const noexcept { return autoScrollSteps; }

    /** Starts the ticks unless they run (a drag over the dock may open a gap to follow). */
    void wake();
    /** One 40 ms step. */
    void tick();

    void browse (int delta) override { dock.moveSelection (delta); }

private:
    void timerCallback() override { tick(); }
    void rest();
    int shownCellPosition (int shownIndex) const;
    int scrollTargetFor (int target) const;
    void updateLastItemVisibility();
    void updateView();

    NodeDock& dock;
    int firstItem = 0;
    juce::int64 autoScrollClock = autoScrollStepMs;
    int scrollFlags = 0;
    int autoScrollSteps = 0;
    bool running = false;

    JUCE_DECLARE_NON_COPYABLE (NodeDockViewController)
};

/** One of the dock view's four scroll buttons. A pressed vertical one, or one a drag of an
    address hovers over, scrolls the dock in its direction until released or left. */
class NodeDockScrollButton : public vice::ScrollButton, public juce::DragAndDropTarget
{
public:
    static constexpr int thickness = 12;

    NodeDockScrollButton (const juce::String& name, int direction, NodeDockViewController* controller);

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
    void buttonStateChanged() override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails&) override {}

private:
    bool isVertical() const noexcept { return (getDirection() & vertical) != 0; }
    bool scrollsForwards() const noexcept { return (getDirection() & next) != 0; }
    void startScrolling();
    void stopScrolling();

    NodeDockViewController* dockController;
    bool scrolling = false;

    JUCE_DECLARE_NON_COPYABLE (NodeDockScrollButton)
};

/** Shows the dock in a vertical scrolling area with a scroll button above and below, and is
    the container its button drags start from: the cells are as wide as the visible area, the
    dock at least as high; the wheel moves one entry, the arrow, page, home and end keys move
    the selection. The dock, which belongs to its owner, outlives the view. Message thread
    only. */
class NodeDockView : public vice::ScrollButtonView, public juce::DragAndDropContainer, public vice::Browsable
{
public:
    explicit NodeDockView (NodeDock& dock);
    ~NodeDockView() override;

    NodeDock& getDock() noexcept { return dock; }
    NodeDockViewController& getViewController() const noexcept;
    vice::ViceViewPort& getViewPort() const noexcept { return *viewPort; }

    /** Moves the first entry shown at the top; the view follows over the next ticks. */
    void scrollBy (int delta);
    int getFirstItem() const noexcept;
    /** The controller moved the view: the buttons' can-scroll flags follow. */
    void scrollPositionChanged() { updateButtons(); }

    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void mouseDown (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void buttonClicked (juce::Button* button) override;

    void browse (int delta) override { dock.moveSelection (delta); }
    juce::String getBrowsableName() const override { return "nodeDockView"; }

protected:
    void createButtons() override;

private:
    NodeDock& dock;
    vice::ViceViewPort* viewPort;

    JUCE_DECLARE_NON_COPYABLE (NodeDockView)
};

} // namespace stuff

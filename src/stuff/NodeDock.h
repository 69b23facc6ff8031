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

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace stuff
{

class Node;
class NodeDock;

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
    int allowedModesFor (const SourceDetails& details) const;
    juce::DrawableButton::ButtonStyle getStyle();

    NodeDockEntries entries;
    std::vector<std::unique_ptr<NodeDockButton>> buttons;
    NodeDockLayoutManager layout;
    int dragState = noDrag;
    juce::Point<int> pressPosition;
    Uri pendingAddress;
    std::vector<core::Ref<Node>> listenedNodes;

    JUCE_DECLARE_NON_COPYABLE (NodeDock)
};

} // namespace stuff

namespace stuff
{

/** Shows the dock in a vertical scrolling area and is the container its button drags start
    from: the cells are as wide as the visible area, the dock at least as high; the wheel moves
    one entry, the arrow, page, home and end keys move the selection. Message thread only. */
class NodeDockView : public juce::Component, public juce::DragAndDropContainer, public vice::Browsable
{
public:
    explicit NodeDockView (NodeDock& dock);
    ~NodeDockView() override;

    /** The wheel moves whole entries here rather than pixels. */
    class Viewport : public juce::Viewport
    {
    public:
        explicit Viewport (NodeDockView& owner) : view (owner) {}
        void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override
        {
            view.mouseWheelMove (e, wheel);
        }

    private:
        NodeDockView& view;
    };

    NodeDock& getDock() noexcept { return dock; }
    juce::Viewport& getViewport() noexcept { return viewport; }

    /** The first entry shown at the top; clamped to the shown entries. */
    void scrollBy (int delta);
    int getFirstItem() const noexcept { return firstItem; }

    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void mouseDown (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;

    void browse (int delta) override { dock.moveSelection (delta); }
    juce::String getBrowsableName() const override { return "nodeDockView"; }

private:
    NodeDock& dock;
    Viewport viewport{*this};
    int firstItem = 0;

    JUCE_DECLARE_NON_COPYABLE (NodeDockView)
};

} // namespace stuff

#pragma once

#include "stuff/Browser.h"
#include "stuff/NodeEditorFactory.h"
#include "stuff/NodeListener.h"
#include "stuff/NodePort.h"
#include "stuff/PathPort.h"

#include "babylon/Localisation.h"
#include "core/Ref.h"
#include "pipes/ComponentPortHolder.h"
#include "pipes/Input.h"
#include "vice/Browsable.h"
#include "vice/ComponentWrapper.h"
#include "vice/ViceTreeView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace stuff
{

class NodeTreeComponent;

/** One row of the node tree: a node, numbered among its siblings when its parent numbers its
    children. Sub-items exist only while the item is open. What a menu, a drop or a rename does
    is asked of the program's node command provider. Listens to its node for its whole life.
    Message thread only. */
class NodeTreeItem : public vice::ViceTreeViewItem,
                     public NodeListener,
                     public babylon::LocalisationListener,
                     private lube::DynamicPropertyListener
{
public:
    NodeTreeItem (const core::Ref<Node>& node, int index, bool numbered);
    ~NodeTreeItem() override;

    Node* getNode() const noexcept { return node.get(); }
    /** The display name, after "03 - " when numbered. */
    juce::String getLabel() const;

    /** Loads the node's children and makes an item of each shown one, in the provider's order. */
    void populate();
    /** Rebuilds the sub-items of an open item, keeping the openness of those still there. */
    void rebuild();
    /** Opens the items down the path (relative to this item), then selects the last one. */
    void selectPath (const Path& path);

    bool mightContainSubItems() override;
    juce::String getUniqueName() const override;
    void itemOpennessChanged (bool isNowOpen) override;
    int getItemWidth() const override;
    void paintRowBackground (juce::Graphics& g, int width, int height) override;
    void paintItem (juce::Graphics& g, int width, int height) override;
    void itemClicked (const juce::MouseEvent& event, bool wasSelectedBeforeTheClick) override;
    void itemDoubleClicked (const juce::MouseEvent& event) override;
    void itemSelectionChanged (bool isNowSelected) override;
    juce::var getDragSourceDescription() override;
    bool isInterestedInDragSource (int mode, const juce::var& description, juce::Component* source) override;
    void itemDropped (const juce::var& description, juce::Component* source, int mode, int insertIndex) override;
    bool isInterestedInFileDrag (int mode, const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int mode, int insertIndex) override;

    void childrenChanged (Node*) override;
    void childRenamed (Node*, const juce::String&) override;
    void renameRequested (Node*) override;
    /** A closed item opens to show the child, whose item then starts the rename. */
    void childRenameRequested (Node* child) override;
    void languageChanged (babylon::Localisation*) override { treeHasChanged(); }

    /** The node's marks, as the row draws them after the label. */
    juce::StringArray getMarks() const { return node->getMarks(); }

    /** The time of the last single click that counts towards a slow second click. */
    static juce::uint32 lastClickTime;

private:
    NodeTreeComponent* getTree() const;
    void propertyChanged (lube::DynamicPropertyContainer*, const juce::String&) override { treeHasChanged(); }
    void propertyRemoved (lube::DynamicPropertyContainer*, const juce::String&) override { treeHasChanged(); }
    void runCommand (std::unique_ptr<lube::Command> command, bool keepOpenness);

    core::Ref<Node> node;
    int index;
    bool numbered;

    JUCE_DECLARE_NON_COPYABLE (NodeTreeItem)
};

/** Renames a node in place: a one-line editor over the item, committed by Return or by losing
    the keyboard focus, dropped by Escape. A press elsewhere moves the focus away from it.
    Message thread only. */
class RenameEditorListener : public juce::TextEditor::Listener, public juce::MouseListener
{
public:
    explicit RenameEditorListener (NodeTreeComponent& tree);
    ~RenameEditorListener() override;

    /** Nothing while another rename is in progress. */
    void start (const core::Ref<Browser>& browser, const core::Ref<Node>& node, juce::Rectangle<int> bounds);
    bool isRenaming() const noexcept { return editor != nullptr; }
    juce::TextEditor* getEditor() const noexcept { return editor.get(); }

    /** Takes the text; a changed name runs "set-node-name" on the node. */
    void commit();
    /** Drops the editor; nothing is renamed. */
    void cancel();

    void textEditorReturnKeyPressed (juce::TextEditor&) override { commit(); }
    void textEditorFocusLost (juce::TextEditor&) override { commit(); }
    void textEditorEscapeKeyPressed (juce::TextEditor&) override { cancel(); }
    void mouseDown (const juce::MouseEvent& event) override;

private:
    std::unique_ptr<juce::TextEditor> takeEditor();

    NodeTreeComponent& tree;
    core::Ref<Browser> browser;
    core::Ref<Node> node;
    std::unique_ptr<juce::TextEditor> editor;
};

/** The tree of one repository's nodes, rooted at the node its path port names. It follows the
    browser of its browser port: the current node is revealed and selected; selecting an item
    moves the browser there. Message thread only. */
class NodeTreeComponent : public vice::ViceTreeView, public BrowserListener
{
public:
    /** One line of a controller's display. */
    struct DisplayLine
    {
        juce::String text;
        int code = 0;
        int depth = 0;
    };

    NodeTreeComponent();
    ~NodeTreeComponent() override;

    pipes::Input<BrowserPort> browserPort;
    pipes::Input<PathPort> pathPort;
    /** The node the tree was last synchronised to (an output). */
    NodePort shownNodePort;

    Browser* getBrowser() const noexcept { return browser.get(); }

    void currentNodeChanged (Browser*, const core::Ref<Node>& node) override { syncToNode (node); }
    /** Reveals and selects the node; rebuilds the tree when its root changed. */
    void syncToNode (const core::Ref<Node>& node);

    Node* getSelectedNode() const;
    NodeTreeItem* getSelectedNodeItem() const;

    void startRename (NodeTreeItem& item);
    RenameEditorListener* getRenameListener() const noexcept { return renameListener.get(); }

    bool keyPressed (const juce::KeyPress& key) override;
    juce::Image getDragImage() override { return createDragImage(); }
    juce::Image createDragImage();

    void moveSelection (int delta);
    NodeTreeItem* toggleSelected();
    bool activateSelected();
    void fillDisplayLines (std::vector<DisplayLine>& lines, int& selectedLine, bool twoLineMode);
    juce::Image getSelectedIcon();

    // The items' colours follow whether the tree or one of its parts (the name editor) has the
    // keyboard focus.
    void focusGained (FocusChangeType) override { repaint(); }
    void focusLost (FocusChangeType) override { repaint(); }
    void focusOfChildComponentChanged (FocusChangeType) override { repaint(); }

private:
    class Ports : public pipes::ComponentPortHolder
    {
    public:
        explicit Ports (NodeTreeComponent& owner);
        ~Ports() override;
        juce::String getName() const override { return "NodeTreeComponent"; }

    protected:
        void portsChanged() override;

    private:
        NodeTreeComponent& tree;
    };

    void setBrowser (const core::Ref<Browser>& newBrowser);
    DisplayLine describe (vice::ViceTreeViewItem* item) const;

    core::Ref<Browser> browser;
    std::unique_ptr<RenameEditorListener> renameListener;
    std::unique_ptr<Ports> ports;

    JUCE_DECLARE_NON_COPYABLE (NodeTreeComponent)
};

/** The tree pane: the tree between a header slot and a footer slot (25 pixels each when they
    show a component). Drags of tree items start here; a controller browses the tree through it.
    Message thread only. */
class NodeTreeComponentWrapper : public juce::Component,
                                 public juce::DragAndDropContainer,
                                 public vice::BrowsableComponent
{
public:
    explicit NodeTreeComponentWrapper (NodeTreeComponent& tree);
    ~NodeTreeComponentWrapper() override;

    vice::ComponentWrapper<RepositoryNodeTreeViewHeaderComponent>& getHeaderSlot() noexcept { return headerSlot; }
    vice::ComponentWrapper<RepositoryNodeTreeViewFooterComponent>& getFooterSlot() noexcept { return footerSlot; }
    const vice::ComponentWrapper<RepositoryNodeTreeViewHeaderComponent>& getHeaderSlot() const noexcept
    {
        return headerSlot;
    }
    const vice::ComponentWrapper<RepositoryNodeTreeViewFooterComponent>& getFooterSlot() const noexcept
    {
        return footerSlot;
    }
    NodeTreeComponent& getTree() noexcept { return tree; }

    void resized() override;
    void focusGained (FocusChangeType) override { becomeCurrentPage(); }
    void focusOfChildComponentChanged (FocusChangeType) override;

    void browse (int delta) override { tree.moveSelection (delta); }
    void primaryAction() override { tree.activateSelected(); }
    void secondaryAction() override { tree.toggleSelected(); }
    juce::String getCurrentItemText() override;
    juce::Image getCurrentItemImage() override { return tree.getSelectedIcon(); }

private:
    void becomeCurrentPage();

    vice::ComponentWrapper<RepositoryNodeTreeViewHeaderComponent> headerSlot;
    vice::ComponentWrapper<RepositoryNodeTreeViewFooterComponent> footerSlot;
    NodeTreeComponent& tree;

    JUCE_DECLARE_NON_COPYABLE (NodeTreeComponentWrapper)
};

} // namespace stuff

#pragma once

#include "stuff/Browser.h"
#include "stuff/NodeEditorFactory.h"
#include "stuff/NodePort.h"
#include "stuff/NodeTree.h"
#include "stuff/PathPort.h"
#include "stuff/RepositoryHeaders.h"
#include "stuff/UriPort.h"

#include "core/Ref.h"
#include "pipes/ComponentPortHolder.h"
#include "pipes/Input.h"
#include "vice/ComponentWrapper.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace settings
{
class SettingsManager;
}

namespace stuff
{

/** Writes the current node of the browser it listens to into its port. Message thread only. */
class BrowserCurrentNodeProvider : public BrowserListener
{
public:
    BrowserCurrentNodeProvider() = default;
    ~BrowserCurrentNodeProvider() override;

    /** Listens to the new browser instead of the old one; the port is not written here. */
    void setBrowser (Browser* newBrowser);
    Browser* getBrowser() const noexcept { return browser.get(); }

    void currentNodeChanged (Browser*, const core::Ref<Node>& node) override;

    NodePort currentNodePort;

private:
    core::Ref<Browser> browser;
};

/** The bar between tree and content. A collapsible bar folds its item away on a double click
    and brings it back at the remembered size. */
class RepositoryResizerBar : public juce::StretchableLayoutResizerBar
{
public:
    RepositoryResizerBar (juce::StretchableLayoutManager* layout, int itemIndex, bool vertical, bool collapsible);

    void toggleCollapsed();

    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;

private:
    juce::StretchableLayoutManager* layout;
    int itemIndex;
    int rememberedSize = 400;
    bool collapsible;
};

/** The browser of one repository at a time: the node tree at the left (with its header and
    footer), the content editor of the current node at the right under a node header, a footer
    below and the resizer bar between. It follows the browser of its browser port and shows, for
    every current node, the candidates its factory chooses. The tree pane's width is kept in the
    integer setting "TreeViewSize" (a change message follows every layout of the split).

    The factory and its candidates are not owned. Port changes are handled once the view is
    showing. Message thread only. */
class AtomicRepositoryEditor : public juce::Component, public pipes::ComponentPortHolder, public juce::ChangeBroadcaster
{
public:
    static constexpr int treeViewSizeKey = static_cast<int> (0xEEEEDDDA);
    static constexpr int defaultTreeViewSize = 220;
    static constexpr int minimumTreeSize = 180;
    static constexpr int minimumContentSize = 200;
    static constexpr int barSize = 4;

    /** The settings manager keeps "TreeViewSize"; without one the split starts at 220. */
    AtomicRepositoryEditor (NodeEditorFactory& factory, settings::SettingsManager* settingsManager);
    ~AtomicRepositoryEditor() override;

    juce::String getName() const override { return "AtomicRepositoryEditor"; }

    pipes::Input<BrowserPort> browserPort;
    pipes::Input<PathPort> pathPort;
    pipes::Input<NodePort> currentNodePort;
    pipes::Input<RowsPort> rowsPort;
    pipes::Input<UriPort> uriPort;

    /** Puts the browser into the browser port; true. */
    virtual bool edit (const core::Ref<Browser>& browser);
    void clear() { edit (nullptr); }
    /** Called by showNode before the editors are chosen; nothing here. */
    virtual void nodeShown (const core::Ref<Node>&) {}

    /** Places the editors the factory chooses for the node (null: the defaults). */
    void showNode (const core::Ref<Node>& node);

    RepositoryNodeContentEditor* getContentEditor() const noexcept { return contentSlot.getComponent(); }
    RepositoryNodeHeaderComponent* getHeader() const noexcept { return headerSlot.getComponent(); }
    RepositoryNodeFooterComponent* getFooter() const noexcept { return footerSlot.getComponent(); }
    RepositoryNodeTreeViewHeaderComponent* getTreeViewHeader() const noexcept
    {
        return treeWrapper.getHeaderSlot().getComponent();
    }
    RepositoryNodeTreeViewFooterComponent* getTreeViewFooter() const noexcept
    {
        return treeWrapper.getFooterSlot().getComponent();
    }

    NodeTreeComponent& getTree() noexcept { return tree; }
    NodeTreeComponentWrapper& getTreeWrapper() noexcept { return treeWrapper; }
    RepositoryResizerBar& getResizerBar() noexcept { return *resizerBar; }
    juce::StretchableLayoutManager& getLayout() noexcept { return layout; }
    juce::Component& getContentSlot() noexcept { return contentSlot; }
    juce::Component& getHeaderSlot() noexcept { return headerSlot; }

    DefaultRepositoryNodeContentEditor& getDefaultContentEditor() noexcept { return *defaultContentEditor; }
    DefaultRepositoryNodeHeaderComponent& getDefaultHeader() noexcept { return *defaultHeader; }
    DefaultRepositoryNodeTreeViewHeaderComponent& getDefaultTreeViewHeader() noexcept { return *defaultTreeViewHeader; }

    /** Moves the split so that the tree pane is that wide, within the bounds that leave the
        content its room. Before the first layout the width waits for it (and stands in for the
        stored one). */
    void setTreeWidth (int width);

    void resized() override;
    void paint (juce::Graphics& g) override;

protected:
    void portsChanged() override;

private:
    void restoreDefaultEditors();
    void detachEditors();
    int readTreeViewSize() const;
    /** The tree's width kept within what leaves the content its room at the editor's width. */
    static int treeWidthWithin (int editorWidth, int width);
    void storeTreeViewSize (int size);

    NodeTreeComponent tree;
    NodeTreeComponentWrapper treeWrapper{tree};
    std::unique_ptr<RepositoryResizerBar> resizerBar;
    juce::StretchableLayoutManager layout;
    NodeEditorFactory& factory;
    settings::SettingsManager* settingsManager;
    std::unique_ptr<DefaultRepositoryNodeHeaderComponent> defaultHeader;
    std::unique_ptr<DefaultRepositoryNodeContentEditor> defaultContentEditor;
    std::unique_ptr<DefaultRepositoryNodeTreeViewHeaderComponent> defaultTreeViewHeader;
    std::unique_ptr<DefaultRepositoryNodeTreeViewFooterComponent> defaultTreeViewFooter;
    vice::ComponentWrapper<RepositoryNodeContentEditor> contentSlot;
    vice::ComponentWrapper<RepositoryNodeHeaderComponent> headerSlot;
    vice::ComponentWrapper<RepositoryNodeFooterComponent> footerSlot;
    BrowserCurrentNodeProvider currentNodeProvider;
    bool firstLayout = true;
    bool treeSizeGiven = false;
    int laidOutWidth = 0;
    int treeSize = defaultTreeViewSize;

    JUCE_DECLARE_NON_COPYABLE (AtomicRepositoryEditor)
};

} // namespace stuff

#pragma once

#include "stuff/Browser.h"
#include "stuff/Node.h"
#include "stuff/Rows.h"
#include "stuff/UriPort.h"

#include "core/Ref.h"
#include "pipes/ConnectionPort.h"
#include "pipes/Input.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace stuff
{

class AtomicRepositoryEditor;
class RepositoryNodeHeaderComponent;

using RowsPort = pipes::RefConnectionPort<core::Ref<Rows>>;
using BrowserPort = pipes::RefConnectionPort<core::Ref<Browser>>;

/** What the browser editor shows for the current node at the right of its split: a long-lived
    candidate that says in canEdit whether it shows a node (and attaches to it then) and lets go
    of it in detach. The factory writes the node's address into the Uri port; a subclass
    connects the rows port to the rows it shows. Message thread only. */
class RepositoryNodeContentEditor : public juce::Component
{
public:
    RepositoryNodeContentEditor() = default;
    ~RepositoryNodeContentEditor() override = default;

    pipes::Input<RowsPort> rowsPort;
    pipes::Input<UriPort> uriPort;

    virtual bool canEdit (Node* node) = 0;
    virtual void detach() = 0;

private:
    JUCE_DECLARE_NON_COPYABLE (RepositoryNodeContentEditor)
};

/** Shows every node as an empty panel under a header strip: the last candidate of a factory. */
class DefaultRepositoryNodeContentEditor : public RepositoryNodeContentEditor
{
public:
    bool canEdit (Node*) override { return true; }
    void detach() override {}

    /** The header background over 25 pixels, the tree background below. */
    void paint (juce::Graphics& g) override;
};

/** Below the content: none is registered by the program, the slot stays empty. */
class RepositoryNodeFooterComponent : public juce::Component
{
public:
    virtual int getPreferredHeight() = 0;
    virtual bool canEdit (RepositoryNodeContentEditor* editor, Node* node) = 0;
    virtual void detach() = 0;
};

/** Above the node tree, chosen by the browser. */
class RepositoryNodeTreeViewHeaderComponent : public juce::Component
{
public:
    virtual int getPreferredHeight() = 0;
    virtual bool canEdit (AtomicRepositoryEditor* view, const core::Ref<Browser>& browser) = 0;
    virtual void detach() = 0;
};

/** Below the node tree, chosen by the browser. */
class RepositoryNodeTreeViewFooterComponent : public juce::Component
{
public:
    virtual int getPreferredHeight() = 0;
    virtual bool canEdit (AtomicRepositoryEditor* view, const core::Ref<Browser>& browser) = 0;
    virtual void detach() = 0;
};

/** A plain 25-pixel header strip above the tree, for every browser. */
class DefaultRepositoryNodeTreeViewHeaderComponent : public RepositoryNodeTreeViewHeaderComponent
{
public:
    int getPreferredHeight() override { return 25; }
    bool canEdit (AtomicRepositoryEditor*, const core::Ref<Browser>&) override { return true; }
    void detach() override {}
    void paint (juce::Graphics& g) override;
};

/** A plain 25-pixel footer strip below the tree, for every browser. */
class DefaultRepositoryNodeTreeViewFooterComponent : public RepositoryNodeTreeViewFooterComponent
{
public:
    int getPreferredHeight() override { return 25; }
    bool canEdit (AtomicRepositoryEditor*, const core::Ref<Browser>&) override { return true; }
    void detach() override {}
    void paint (juce::Graphics& g) override;
};

/** The candidates a browser editor chooses from, each list tried in registration order; the
    first that accepts wins. It owns none of them and outlives the views built on it.
    Message thread only. */
class NodeEditorFactory
{
public:
    NodeEditorFactory() = default;
    virtual ~NodeEditorFactory() = default;

    void addContentEditor (RepositoryNodeContentEditor* editor) { contentEditors.push_back (editor); }
    void addHeader (RepositoryNodeHeaderComponent* header) { headers.push_back (header); }
    void addFooter (RepositoryNodeFooterComponent* footer) { footers.push_back (footer); }
    void addTreeViewHeader (RepositoryNodeTreeViewHeaderComponent* header) { treeViewHeaders.push_back (header); }
    void addTreeViewFooter (RepositoryNodeTreeViewFooterComponent* footer) { treeViewFooters.push_back (footer); }

    /** The first editor that edits the node; for a node, its address is written into the
        editor's Uri port, which notifies even when the address is the same. */
    RepositoryNodeContentEditor* findContentEditor (Node* node);
    RepositoryNodeHeaderComponent* findHeader (AtomicRepositoryEditor* view, Node* node);
    RepositoryNodeFooterComponent* findFooter (RepositoryNodeContentEditor* editor, Node* node);
    RepositoryNodeTreeViewHeaderComponent* findTreeViewHeader (AtomicRepositoryEditor* view,
                                                               const core::Ref<Browser>& browser);
    RepositoryNodeTreeViewFooterComponent* findTreeViewFooter (AtomicRepositoryEditor* view,
                                                               const core::Ref<Browser>& browser);

private:
    std::vector<RepositoryNodeContentEditor*> contentEditors;
    std::vector<RepositoryNodeHeaderComponent*> headers;
    std::vector<RepositoryNodeFooterComponent*> footers;
    std::vector<RepositoryNodeTreeViewHeaderComponent*> treeViewHeaders;
    std::vector<RepositoryNodeTreeViewFooterComponent*> treeViewFooters;

    JUCE_DECLARE_NON_COPYABLE (NodeEditorFactory)
};

} // namespace stuff

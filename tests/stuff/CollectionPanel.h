#pragma once

// The collection panel as the browser views need it, until the collection modules build the
// real one: it declares "TreeViewSize", fills a factory in the collection's order (stand-ins
// where the collection's own editors and headers are not built yet, the defaults last), builds
// the browser editor on it and wires the editor's browser and path ports to the dock's, and
// installs a node command provider that records what the views ask of it.

#include "support/TestTree.h"

#include "stuff/AtomicRepositoryEditor.h"
#include "stuff/NodeCommandProvider.h"
#include "stuff/NodeDock.h"
#include "stuff/NodeEditorFactory.h"
#include "stuff/RepositoryHeaders.h"

#include "lube/Command.h"
#include "settings/SettingDescriptor.h"
#include "settings/SettingsManager.h"

#include <functional>
#include <memory>

namespace zindo::test
{

/** A scheme of the test tree with the browser's two answers chosen by the test. */
class FlaggedScheme : public TestRepositoryScheme
{
public:
    bool showsNodeTools() const override { return tools; }
    bool showsRootNode() const override { return root; }

    bool tools = true;
    bool root = false;
};

inline void registerFlaggedScheme (const juce::String& name, const TestTreeShape& shape, bool tools, bool root)
{
    testTreeShapes()[name] = shape;
    auto scheme = stuff::RepositorySchemeRegistry::getInstance()->registerScheme<FlaggedScheme> (name);

    if (auto* flagged = dynamic_cast<FlaggedScheme*> (scheme.get()))
    {
        flagged->name = name;
        flagged->tools = tools;
        flagged->root = root;
    }
}

/** Counts what a port tells its listeners. */
struct PortCounter : pipes::ConnectionPortBaseListener
{
    explicit PortCounter (pipes::ConnectionPortBase& watched) : port (watched) { port.addListener (this); }
    ~PortCounter() override { port.removeListener (this); }
    void portChanged (pipes::ConnectionPortBase*) override { ++count; }

    pipes::ConnectionPortBase& port;
    int count = 0;
};

/** Stands in for the typed-tracks editor: it shows the nodes that hold rows and no children,
    and shows their rows. */
class ListContentEditor : public stuff::RepositoryNodeContentEditor
{
public:
    bool canEdit (stuff::Node* node) override
    {
        ++asked;

        if (node == nullptr || node->canHaveChildren())
            return false;

        ++attached;
        rowsPort.setValue (core::Ref<stuff::Rows> (node->getRows().get()));
        return true;
    }

    void detach() override
    {
        ++detached;
        rowsPort.setValue (nullptr);
    }

    int asked = 0, attached = 0, detached = 0;
};

/** Stands in for the specific tracks header: only beside the list editor. */
class ListHeader : public stuff::DefaultRepositoryNodeHeaderComponent
{
public:
    explicit ListHeader (ListContentEditor& editorServed) : served (editorServed) {}

    bool canEdit (stuff::AtomicRepositoryEditor* view, stuff::Node* node) override
    {
        if (view == nullptr || view->getContentEditor() != &served)
            return false;

        return stuff::DefaultRepositoryNodeHeaderComponent::canEdit (view, node);
    }

    ListContentEditor& served;
};

/** A command that runs a function. */
class FunctionCommand : public lube::Command
{
public:
    explicit FunctionCommand (std::function<void()> f) : function (std::move (f)) {}
    juce::String getName() const override { return "test"; }

    std::unique_ptr<lube::CommandResult> execute() override
    {
        if (function)
            function();

        return nullptr;
    }

    std::function<void()> function;
};

/** Answers menus, drops, deletes and the children's order from functions the test sets, and
    counts what it was asked. */
class RecordingNodeCommandProvider : public stuff::NodeCommandProvider
{
public:
    ChildrenOrder getChildrenOrder (stuff::Node&) override { return order; }

    std::unique_ptr<lube::Command> getDropCommand (stuff::Node& node, const juce::String& description, int action,
                                                   int index) override
    {
        ++dropsAsked;

        if (!acceptsDrops)
            return nullptr;

        return std::make_unique<FunctionCommand> (
            [this, &node, description, action, index]
            {
                ++drops;
                lastDrop = node.getName() + " " + juce::String (action) + " " + juce::String (index);

                if (onDrop)
                    onDrop();
            });
    }

    std::function<std::unique_ptr<lube::Command> (stuff::Node&)> deleteCommand;

    ChildrenOrder order;
    bool acceptsDrops = false;
    int dropsAsked = 0, drops = 0;
    juce::String lastDrop;
    std::function<void()> onDrop;
};

class DeleteProvider : public stuff::SingleNodeCommandProvider
{
public:
    explicit DeleteProvider (RecordingNodeCommandProvider& ownerToAsk) : owner (ownerToAsk) {}

    std::unique_ptr<lube::Command> getDeleteCommand (stuff::Node& node) override
    {
        return owner.deleteCommand ? owner.deleteCommand (node) : nullptr;
    }

    RecordingNodeCommandProvider& owner;
};

/** The panel: a settings store with "TreeViewSize", the factory, the editor on the desktop and
    the node dock whose browser and path ports the editor follows. */
class CollectionPanel
{
public:
    static constexpr int width = 800, height = 500;

    CollectionPanel()
    {
        treeViewSize.declareSimple ("TreeViewSize", settings::PropertyValue (220));
        settings.addDescriptor (treeViewSize);

        factory.addContentEditor (&listEditor);
        factory.addContentEditor (&defaultEditor);
        factory.addHeader (&listHeader);
        factory.addHeader (&collectionHeader);
        factory.addTreeViewHeader (&treeViewHeader);
        factory.addTreeViewFooter (&treeViewFooter);

        provider = new RecordingNodeCommandProvider();
        provider->addProvider (std::make_unique<DeleteProvider> (*provider));
        stuff::setNodeCommandProvider (provider.get());

        editor = std::make_unique<stuff::AtomicRepositoryEditor> (factory, &settings);
        editor->browserPort.connectTo (dock.browserPort, true);
        editor->pathPort.connectTo (dock.pathPort, true);
    }

    ~CollectionPanel()
    {
        editor.reset();
        dock.removeAll();
        stuff::setNodeCommandProvider (nullptr);
    }

    /** Puts the editor on the desktop, so that its ports are handled. */
    void show()
    {
        editor->setBounds (0, 0, width, height);
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    /** What a dock button does: its browser at its entry's path on the dock's ports. */
    void select (const core::Ref<stuff::Browser>& browser, const juce::String& path)
    {
        dock.pathPort.setValue (stuff::Path (path));
        dock.browserPort.setValue (browser);
    }

    int getTreeViewSize() { return settings.getProperty (stuff::AtomicRepositoryEditor::treeViewSizeKey).getInt(); }

    settings::SettingsManager settings;
    settings::SettingDescriptor treeViewSize{stuff::AtomicRepositoryEditor::treeViewSizeKey};
    stuff::NodeEditorFactory factory;
    ListContentEditor listEditor;
    stuff::DefaultRepositoryNodeContentEditor defaultEditor;
    ListHeader listHeader{listEditor};
    stuff::DefaultCollectionRepositoryNodeHeaderComponent collectionHeader;
    stuff::DefaultRepositoryNodeTreeViewHeaderComponent treeViewHeader;
    stuff::DefaultRepositoryNodeTreeViewFooterComponent treeViewFooter;
    core::Ref<RecordingNodeCommandProvider> provider;
    stuff::NodeDock dock;
    std::unique_ptr<stuff::AtomicRepositoryEditor> editor;
};

} // namespace zindo::test

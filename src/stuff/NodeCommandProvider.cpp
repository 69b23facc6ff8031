#include "stuff/NodeCommandProvider.h"

#include "core/Ref.h"
#include "lube/CommandPopupMenu.h"
#include "lube/types/ObjectType.h"
#include "stuff/DragAndDropDataPool.h"
#include "stuff/ExportRowsCommand.h"
#include "stuff/FileImport.h"
#include "stuff/Node.h"
#include "stuff/NodeCommands.h"

namespace stuff
{

namespace
{
core::Ref<NodeCommandProvider>& installedProvider()
{
    static core::Ref<NodeCommandProvider> provider;
    return provider;
}
} // namespace

bool SingleNodeCommandProvider::fillMenu (Node&, lube::CommandPopupMenu&) { return false; }

std::unique_ptr<lube::Command> SingleNodeCommandProvider::getDeleteCommand (Node&) { return nullptr; }

//==============================================================================
NodeCommandProvider::~NodeCommandProvider() = default;

std::unique_ptr<Command> NodeCommandProvider::createCommand (const Uri& node, const juce::StringArray& arguments)
{
    // A dropped address: its rows go into the node when it names rows, else the node it names
    // moves there (at the position given second, else at the end).
    if (arguments.isEmpty())
        return nullptr;

    const Uri dropped (arguments[0]);
    if (! dropped.isValid())
    {
        // Dropped files and folders are imported into the node.
        for (const auto& path : arguments)
            if (! juce::File::isAbsolutePath (path))
                return nullptr;
        return std::make_unique<ImportFilesRowsCommand> (node, arguments, false);
    }

    if (dropped.hasQuery())
        return std::make_unique<ExportRowsCommand> (dropped, node);

    const auto position = arguments.size() > 1 && arguments[1].containsOnly ("0123456789") && arguments[1].isNotEmpty()
                              ? lube::Index (arguments[1].getLargeIntValue())
                              : lube::Index();
    return std::make_unique<MoveNodeCommand> (node, dropped, position);
}

juce::String NodeCommandProvider::getProfileName (const Uri&)
{
    return {};
}

NodeCommandProvider::ChildrenOrder NodeCommandProvider::getChildrenOrder (Node&)
{
    return {};
}

Uri NodeCommandProvider::resolveDescription (const juce::String& description)
{
    if (auto* pool = DragAndDropDataPool::getInstance())
        if (const auto held = pool->get (description).getObject<Uri>(); held != nullptr)
            return *held;

    return Uri (description);
}

std::unique_ptr<lube::Command> NodeCommandProvider::getDropCommand (Node& node, const juce::String& description, int, int index)
{
    const auto dropped = resolveDescription (description);

    if (dropped.isEmpty())
        return nullptr;

    if (dropped.isValidWithQuery())
        return std::make_unique<ExportRowsCommand> (dropped, node.getUri());

    return std::make_unique<MoveNodeCommand> (node.getUri(), dropped, index >= 0 ? lube::Index (index) : lube::Index());
}

std::unique_ptr<lube::Command> NodeCommandProvider::getImportFilesCommand (const Uri& node, const juce::StringArray& paths)
{
    return std::make_unique<ImportFilesRowsCommand> (node, paths, false);
}

void NodeCommandProvider::addProvider (std::unique_ptr<SingleNodeCommandProvider> provider)
{
    if (provider != nullptr)
        providers.push_back (std::move (provider));
}

bool NodeCommandProvider::fillNodeMenu (Node& node, lube::CommandPopupMenu& menu)
{
    for (auto& provider : providers)
        if (provider->fillMenu (node, menu))
            return true;

    return false;
}

std::unique_ptr<lube::Command> NodeCommandProvider::getNodeDeleteCommand (Node& node)
{
    for (auto& provider : providers)
        if (auto command = provider->getDeleteCommand (node))
            return command;

    return nullptr;
}

bool NodeCommandProvider::canDrop (Node& node, const juce::String& description, int action)
{
    return getDropCommand (node, description, action, -1) != nullptr;
}

bool NodeCommandProvider::canImportFiles (const Uri& node, const juce::StringArray& paths)
{
    return getImportFilesCommand (node, paths) != nullptr;
}

NodeCommandProvider* getNodeCommandProvider()
{
    return installedProvider().get();
}

void setNodeCommandProvider (NodeCommandProvider* provider)
{
    installedProvider() = provider;
}

} // namespace stuff

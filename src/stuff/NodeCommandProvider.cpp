#include "stuff/NodeCommandProvider.h"

#include "core/Ref.h"
#include "stuff/ExportRowsCommand.h"
#include "stuff/FileImport.h"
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

juce::String NodeCommandProvider::getSettingsProfile (const Uri&)
{
    return {};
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

#include "files/ShowInExplorerCommand.h"

#include "lube/CommandPopupMenu.h"
#include "vice/Explorer.h"

namespace files
{

ShowInExplorerCommand::ShowInExplorerCommand (const juce::File& fileToShow) : file (fileToShow)
{
}

juce::String ShowInExplorerCommand::getName() const
{
    return "showInExplorer";
}

std::unique_ptr<lube::CommandResult> ShowInExplorerCommand::execute()
{
    const auto path = file.getFullPathName();

    if (! vice::pathExists (path, true))
        return std::make_unique<lube::Status> (16, "OK");

    vice::revealInFileBrowser (file);
    return std::make_unique<lube::Status> (0, "OK");
}

void addShowInExplorerItem (lube::CommandPopupMenu& menu, const juce::File& file, bool enabled)
{
    menu.addCommand (TRANS ("Show in Explorer"), std::make_unique<ShowInExplorerCommand> (file), enabled);
}

} // namespace files

#pragma once

#include "lube/Command.h"

#include <juce_core/juce_core.h>

namespace lube
{
class CommandPopupMenu;
}

namespace files
{

/** Shows a file (a track, a recording, an exported list) in the desktop's file manager, from a
    context menu. Message thread. */
class ShowInExplorerCommand : public lube::Command
{
public:
    explicit ShowInExplorerCommand (const juce::File& file);

    /** "showInExplorer". */
    juce::String getName() const override;

    /** When the file exists and is not a folder, reveals it and answers a status with code 0;
        otherwise reveals nothing and answers code 16. Both carry the message "OK". Whether
        the file manager then opened is not known here: the reveal does not wait for it. */
    std::unique_ptr<lube::CommandResult> execute() override;

    const juce::File& getFile() const noexcept { return file; }

private:
    juce::File file;
};

/** Adds an item for the file to the menu, labelled "Show in Explorer" in the current
    language, enabled or not; the menu owns the item's command. */
void addShowInExplorerItem (lube::CommandPopupMenu& menu, const juce::File& file, bool enabled);

} // namespace files

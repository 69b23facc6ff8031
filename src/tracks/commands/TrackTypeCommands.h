#pragma once

#include "stuff/Command.h"
#include "stuff/Uri.h"

#include "lube/Command.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

namespace lube
{
class CommandPopupMenu;
}

namespace tracks
{

/** "set-tracks-type": marks the tracks the source address selects as samples (type 1) or as
    music tracks (type 0), through the "setProps" command on "isSample". The target (the node
    they were dropped on) is not used. Message thread. */
class SetTrackTypeCommand : public stuff::MoveCommand
{
public:
    SetTrackTypeCommand (const stuff::Uri& source, const stuff::Uri& target, std::int32_t type);

    juce::String getName() const override { return "set-tracks-type"; }
    std::int32_t getType() const noexcept { return type; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    const stuff::Uri sourceUri;
    const stuff::Uri targetUri;
    const std::int32_t type;
};

/** "import-and-set-tracks-type": transfers the tracks the source selects into the target, then
    marks the tracks the transfer created there (and only those) with the type. A failed
    transfer is not reported by itself: the marking then works on what it created. */
class ImportTrackAndSetTypeCommand : public stuff::MoveCommand
{
public:
    ImportTrackAndSetTypeCommand (const stuff::Uri& source, const stuff::Uri& target, std::int32_t type);

    juce::String getName() const override { return "import-and-set-tracks-type"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    const stuff::Uri sourceUri;
    const stuff::Uri targetUri;
    const std::int32_t type;
};

/** "import-files-and-set-tracks-type": imports files into the target's node, then marks the
    tracks the import created with the type. */
class ImportFilesAndSetTrackTypesCommand : public stuff::MoveCommand
{
public:
    ImportFilesAndSetTrackTypesCommand (const stuff::Uri& target, const juce::StringArray& paths, bool type);

    juce::String getName() const override { return "import-files-and-set-tracks-type"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    const juce::StringArray paths;
    const stuff::Uri targetUri;
    const bool type;
};

/** "remove-references": removes from the collection the tracks that the selected list entries
    (an auto-play list's, say) refer to, through the remove command that the program's rows
    command provider gives for those tracks (the Delete key with the modifier keys held when
    the command was made), or a plain removal when it gives none. 11 when the address names
    nothing; "OK" when it names no row. */
class RemoveReferenceTracksCommand : public lube::Command
{
public:
    RemoveReferenceTracksCommand (const stuff::Uri& entries, std::uint32_t modifierKeys);

    juce::String getName() const override { return "remove-references"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    const stuff::Uri entriesUri;
    const std::uint32_t modifiers;
};

/** "showInBrowser": opens an address of an online service (a track's page) in the user's web
    browser through the desktop's opener, never a shell. Only http, https and mailto addresses
    open; a text with "@" and no ":" is taken as a mail address. 16 for an address that does not
    open. Message thread. */
class ShowInBrowserCommand : public lube::Command
{
public:
    explicit ShowInBrowserCommand (const juce::String& address);

    juce::String getName() const override { return "showInBrowser"; }
    std::unique_ptr<lube::CommandResult> execute() override;

    /** The address as it is handed to the opener, or the empty text when it may not open. */
    static juce::String toOpenableAddress (const juce::String& address);

private:
    const juce::String address;
};

/** Adds the item that shows where the one track the address selects is: "Open in browser" with
    the page of a remote track (its cloud properties' "permalink"), "Show in Explorer" with a
    file's folder otherwise. Nothing unless the address selects exactly one track. */
void addShowLocationItem (lube::CommandPopupMenu& menu, const stuff::Uri& tracks, bool enabled);

} // namespace tracks

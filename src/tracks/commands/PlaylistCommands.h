#pragma once

#include "stuff/Command.h"
#include "stuff/Uri.h"

#include <juce_core/juce_core.h>

namespace tracks
{

/** The base of the commands that make a new list of the user's under a list folder: a
    placeholder named with the requested name (or the default name when it is empty) goes to
    "create-node", and the parent's create operation makes the list, giving it a name that no
    sibling has. A list made with the default name opens its name editor. Message thread. */
class CreatePlaylistCommandBase : public stuff::Command
{
public:
    CreatePlaylistCommandBase (const stuff::Uri& parent, const juce::String& name);

    std::unique_ptr<lube::CommandResult> execute() override;

    /** The name used when the requested name is empty. */
    virtual juce::String getDefaultName() = 0;

    /** The new list's address after a successful execute, empty before. */
    const stuff::Uri& getCreatedUri() const noexcept { return createdUri; }
    const juce::String& getRequestedName() const noexcept { return name; }

protected:
    /** Steps shared with the copy: makes the list; with wasDefault, whether the name was empty. */
    std::unique_ptr<lube::CommandResult> create (bool& wasDefault);

    const stuff::Uri parentUri;
    juce::String name;
    stuff::Uri createdUri;
};

/** "create-playlist": default name "Untitled Playlist". */
class CreatePlaylistCommand : public CreatePlaylistCommandBase
{
public:
    using CreatePlaylistCommandBase::CreatePlaylistCommandBase;
    juce::String getName() const override { return "create-playlist"; }
    juce::String getDefaultName() override { return TRANS ("Untitled Playlist"); }
};

/** "create-smartlist": default name "Untitled Smartlist". */
class CreateSmartlistCommand : public CreatePlaylistCommandBase
{
public:
    using CreatePlaylistCommandBase::CreatePlaylistCommandBase;
    juce::String getName() const override { return "create-smartlist"; }
    juce::String getDefaultName() override { return TRANS ("Untitled Smartlist"); }
};

/** "copy-samplebank": a new bank under the parent named after the source bank with "-copy",
    holding copies of all the source's rows; its name editor opens once the copy succeeded. A
    source that names no bank creates nothing (code 11). */
class CopySampleBankCommand : public CreatePlaylistCommandBase
{
public:
    CopySampleBankCommand (const stuff::Uri& source, const stuff::Uri& parent, const juce::String& name);

    juce::String getName() const override { return "copy-samplebank"; }
    juce::String getDefaultName() override;
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    const stuff::Uri sourceUri;
};

/** "create-playlist-folder": a folder, default name "Untitled Folder"; its name editor opens
    whenever the folder is renamable, a given name or not. */
class CreatePlaylistFolderCommand : public stuff::Command
{
public:
    CreatePlaylistFolderCommand (const stuff::Uri& parent, const juce::String& name);

    juce::String getName() const override { return "create-playlist-folder"; }
    std::unique_ptr<lube::CommandResult> execute() override;

    const stuff::Uri& getCreatedUri() const noexcept { return createdUri; }

private:
    const stuff::Uri parentUri;
    juce::String name;
    stuff::Uri createdUri;
};

} // namespace tracks

#pragma once

#include "stuff/RowsCommandProvider.h"

namespace vmod
{

/** The collection's rows command provider: one provider per kind of track list, asked in this
    order, the first that knows the selection's address filling its menu or giving its Delete
    command: playlists, sample banks, smart lists, the collection ("Music"), the auto-play and
    prepare lists, histories, the iTunes library, local files and remote services.

    Delete or Backspace (without Shift or Alt) removes the collection's tracks from the
    collection's and the smart lists' rows, and takes the rows out of any other list.

    Shared through core::Ref. Message thread only. */
class TracksCommandProvider : public stuff::RowsCommandProvider
{
public:
    TracksCommandProvider();
};

/** A provider of one kind of track list: the menu of its rows and their removal on Delete. */
class SingleTracksCommandProvider : public stuff::SingleRowsCommandProvider
{
public:
    bool fillMenu (lube::CommandPopupMenu& menu, const stuff::Uri& rows) override;
    std::unique_ptr<lube::Command> getKeyCommand (const stuff::Uri& rows, const juce::KeyPress& key) override;

    /** Whether the provider knows the selection's address. */
    virtual bool recognises (const stuff::Uri& rows) const = 0;
    /** Adds the items of a recognised selection. */
    virtual void addCommands (lube::CommandPopupMenu& menu, const stuff::Uri& rows) = 0;
    /** The removal of the rows with the key's modifier keys; none for the plain row removal. */
    virtual std::unique_ptr<lube::Command> createRemoveCommand (const stuff::Uri& rows, std::uint32_t modifierKeys);
};

} // namespace vmod

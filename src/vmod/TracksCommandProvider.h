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

/** Rows at or below "database-tracks:///Playlists/". */
class PlaylistTracksCommandProvider : public SingleTracksCommandProvider
{
public:
    bool recognises (const stuff::Uri& rows) const override;
    void addCommands (lube::CommandPopupMenu& menu, const stuff::Uri& rows) override;
};

/** Rows at or below "database-tracks:///SampleBanks/". */
class SampleTracksCommandProvider : public SingleTracksCommandProvider
{
public:
    bool recognises (const stuff::Uri& rows) const override;
    void addCommands (lube::CommandPopupMenu& menu, const stuff::Uri& rows) override;
};

/** Rows at or below "database-tracks:///Smartlists/"; Delete removes their tracks from the collection. */
class SmartPlaylistTracksCommandProvider : public SingleTracksCommandProvider
{
public:
    bool recognises (const stuff::Uri& rows) const override;
    void addCommands (lube::CommandPopupMenu& menu, const stuff::Uri& rows) override;
    std::unique_ptr<lube::Command> createRemoveCommand (const stuff::Uri& rows, std::uint32_t modifierKeys) override;
};

/** Rows at or below "database-tracks:///Music/"; Delete removes the tracks from the collection. */
class CollectionTracksCommandProvider : public SingleTracksCommandProvider
{
public:
    bool recognises (const stuff::Uri& rows) const override;
    void addCommands (lube::CommandPopupMenu& menu, const stuff::Uri& rows) override;
    std::unique_ptr<lube::Command> createRemoveCommand (const stuff::Uri& rows, std::uint32_t modifierKeys) override;
};

/** Rows of the automatic playback list (scheme "auto-tracks"). */
class AutoTracksCommandProvider : public SingleTracksCommandProvider
{
public:
    bool recognises (const stuff::Uri& rows) const override;
    void addCommands (lube::CommandPopupMenu& menu, const stuff::Uri& rows) override;
};

/** Rows of the prepare list (scheme "prepare-tracks"). */
class PrepareTracksCommandProvider : public SingleTracksCommandProvider
{
public:
    bool recognises (const stuff::Uri& rows) const override;
    void addCommands (lube::CommandPopupMenu& menu, const stuff::Uri& rows) override;
};

/** Rows at or below "database-tracks:///History/". */
class HistoryTracksCommandProvider : public SingleTracksCommandProvider
{
public:
    bool recognises (const stuff::Uri& rows) const override;
    void addCommands (lube::CommandPopupMenu& menu, const stuff::Uri& rows) override;
};

/** The sources outside the collection, whose tracks come into it on their way to any list:
    one scheme each. */
class OutsideTracksCommandProvider : public SingleTracksCommandProvider
{
public:
    bool recognises (const stuff::Uri& rows) const override;
    void addCommands (lube::CommandPopupMenu& menu, const stuff::Uri& rows) override;

protected:
    explicit OutsideTracksCommandProvider (const juce::String& schemeToKnow) : scheme (schemeToKnow) {}

private:
    const juce::String scheme;
};

/** Rows of the iTunes library (scheme "itunes-tracks"). */
class ITunesTracksCommandProvider : public OutsideTracksCommandProvider
{
public:
    ITunesTracksCommandProvider();
};

/** Rows of the local files (scheme "file-tracks"). */
class FileTracksCommandProvider : public OutsideTracksCommandProvider
{
public:
    FileTracksCommandProvider();
};

/** Rows of the online services (scheme "remote-tracks"). */
class RemoteTracksCommandProvider : public OutsideTracksCommandProvider
{
public:
    RemoteTracksCommandProvider();
};

} // namespace vmod

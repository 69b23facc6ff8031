#pragma once

#include "stuff/RepositoryRoot.h"
#include "stuff/RepositoryScheme.h"

namespace tracks_db
{

/** The schemes of the repositories a collection opens. */
inline const juce::String databaseTracksScheme ("database-tracks");
inline const juce::String fileTracksScheme ("file-tracks");
inline const juce::String remoteTracksScheme ("remote-tracks");
inline const juce::String itunesTracksScheme ("itunes-tracks");
inline const juce::String prepareTracksScheme ("prepare-tracks");
inline const juce::String memoryTracksScheme ("memory-tracks");
inline const juce::String autoTracksScheme ("auto-tracks");
inline const juce::String partialTracksScheme ("partial-tracks");

/** The iTunes library file's path that "itunes-tracks" repositories open: empty at start, set
    by the open collection from the setting "iTunes Library File". Message thread. */
const juce::String& getITunesLibraryPath();
void setITunesLibraryPath (const juce::String& path);

/** The repository keys of a collection whose file has the full path. "file-tracks" and
    "remote-tracks" ignore it (their authority is empty); "itunes-tracks" takes the current
    iTunes library path instead. */
stuff::RepositoryRoot makeDatabaseKey (const juce::String& authority);
stuff::RepositoryRoot makeFileKey (const juce::String& authority = {});
stuff::RepositoryRoot makeRemoteKey (const juce::String& authority = {});
stuff::RepositoryRoot makeITunesKey (const juce::String& authority = {});
stuff::RepositoryRoot makePrepareKey (const juce::String& authority);
stuff::RepositoryRoot makeMemoryKey (const juce::String& authority);
stuff::RepositoryRoot makeAutoPlayKey (const juce::String& authority);
stuff::RepositoryRoot makePartialKey (const juce::String& authority);

/** Makes collection repositories (closed; the registry opens them with a database file's full
    path as authority). */
class DatabaseRepositoryScheme : public stuff::RepositoryScheme
{
public:
    bool showsNodeTools() const override { return true; }
    bool showsRootNode() const override { return false; }
    /** The translated "Database". */
    juce::String getDisplayName() const override;
    /** "database-tracks". */
    juce::String getName() const override;
    stuff::Repository* createRepository() const override;
};

/** The schemes of the collection's one-list repositories: no node tools, the root shown. */
class ListRepositoryScheme : public stuff::RepositoryScheme
{
public:
    bool showsNodeTools() const override { return false; }
    bool showsRootNode() const override { return true; }
};

/** The collection's auto-play list, "auto-tracks". */
class AutoPlayRepositoryScheme : public ListRepositoryScheme
{
public:
    juce::String getDisplayName() const override;
    juce::String getName() const override;
    stuff::Repository* createRepository() const override;
};

/** The collection's prepare list, "prepare-tracks". */
class PrepareRepositoryScheme : public ListRepositoryScheme
{
public:
    juce::String getDisplayName() const override;
    juce::String getName() const override;
    stuff::Repository* createRepository() const override;
};

/** The collection's memory list, "memory-tracks". */
class MemoryRepositoryScheme : public ListRepositoryScheme
{
public:
    juce::String getDisplayName() const override;
    juce::String getName() const override;
    stuff::Repository* createRepository() const override;
};

/** The collection's partial list, "partial-tracks". */
class PartialRepositoryScheme : public ListRepositoryScheme
{
public:
    juce::String getDisplayName() const override;
    juce::String getName() const override;
    stuff::Repository* createRepository() const override;
};

/** The user's iTunes library, "itunes-tracks"; its display name "iTunes" is not translated. */
class ITunesRepositoryScheme : public stuff::RepositoryScheme
{
public:
    bool showsNodeTools() const override { return true; }
    bool showsRootNode() const override { return false; }
    juce::String getDisplayName() const override;
    juce::String getName() const override;
    stuff::Repository* createRepository() const override;
};

/** Registers the six schemes above with the program's scheme registry, in the order
    database, auto-play, prepare, memory, partial, iTunes; schemes registered already stay as
    they are. */
void registerRepositorySchemes();

/** The collection's start-up registration, once, in the program's pre-window set-up: the
    shared icons, the collection's property names (track properties 52 to 58, history entries
    0x2000 to 0x2005, pads 0x3000 to 0x3005), the track qualities and the rekordbox exports,
    then the six repository schemes. */
void registerCollectionModule();

} // namespace tracks_db

#pragma once

#include "tracks/TrackSourceNodes.h"

#include "stuff/Repository.h"
#include "stuff/RepositoryScheme.h"

namespace tracks
{

//==============================================================================
// The repositories of the track sources. Each builds its root node when opened (for the
// authority it was asked for) and releases it when closed; opening again replaces the root.
// Message thread only.

/** The local file explorer, "file-tracks". */
class LocalTracksRepository : public stuff::Repository
{
public:
    using stuff::Repository::open;
    LocalTracksRepository* clone() const override { return new LocalTracksRepository(); }
    /** The user's music folder in the tree (getDefaultLocalPath). */
    stuff::Path getHomePath() const override;

protected:
    bool open (const juce::String& authority) override;
    void doClose() override { setRootNode (nullptr); }
};

/** The remote services, "remote-tracks". */
class RemoteTracksRepository : public stuff::Repository
{
public:
    using stuff::Repository::open;
    RemoteTracksRepository* clone() const override { return new RemoteTracksRepository(); }
    stuff::Path getHomePath() const override { return stuff::Path ("/"); }

protected:
    bool open (const juce::String& authority) override;
    void doClose() override { setRootNode (nullptr); }
};

/** Files on their way into the collection, "imports-tracks". */
class ImportRepository : public stuff::Repository
{
public:
    using stuff::Repository::open;
    ImportRepository* clone() const override { return new ImportRepository(); }

protected:
    bool open (const juce::String& authority) override;
    void doClose() override { setRootNode (nullptr); }
};

/** Remote tracks on their way into the collection, "imports-remote-tracks". */
class ImportRemoteRepository : public stuff::Repository
{
public:
    using stuff::Repository::open;
    ImportRemoteRepository* clone() const override { return new ImportRemoteRepository(); }

protected:
    bool open (const juce::String& authority) override;
    void doClose() override { setRootNode (nullptr); }
};

/** Another DJ program's library, read from the location given as the authority. A clone
    shares the library model; the model lives as long as any repository or node holds it. */
class LibraryRepository : public stuff::Repository
{
public:
    using stuff::Repository::open;

    /** While one lives, a library repository that opens is an import's alone: its root is
        told so before it reads the file (LibraryRootNode::setRowsMadeByImport). Message
        thread; one at a time. */
    struct OpenedForImport
    {
        OpenedForImport();
        ~OpenedForImport();
        JUCE_DECLARE_NON_COPYABLE (OpenedForImport)
    };

    const juce::String& getLibraryName() const noexcept { return name; }
    const core::Ref<LibraryModel>& getModel() const noexcept { return model; }

protected:
    explicit LibraryRepository (const juce::String& libraryName) : name (libraryName) {}
    LibraryRepository (const LibraryRepository& other);

    bool open (const juce::String& authority) override;
    /** Releases the root node and this repository's hold on the model. */
    void doClose() override;

    virtual LibraryModel* makeModel() const = 0;
    virtual LibraryRootNode* makeRoot (const juce::String& location) = 0;

private:
    juce::String name;
    core::Ref<LibraryModel> model;
};

/** A rekordbox XML library, "rekordbox-tracks". */
class RkbRepository : public LibraryRepository
{
public:
    RkbRepository() : LibraryRepository ("import-rekordbox") {}
    RkbRepository* clone() const override { return new RkbRepository (*this); }

protected:
    /** A tracks::RkbLibrary. */
    LibraryModel* makeModel() const override;
    LibraryRootNode* makeRoot (const juce::String& location) override;

private:
    RkbRepository (const RkbRepository& other) = default;
};

/** A Traktor NML library, "traktor-tracks". */
class TraktorRepository : public LibraryRepository
{
public:
    TraktorRepository() : LibraryRepository ("import-traktor") {}
    TraktorRepository* clone() const override { return new TraktorRepository (*this); }

protected:
    /** A tracks::XmlLibrary. */
    LibraryModel* makeModel() const override;
    LibraryRootNode* makeRoot (const juce::String& location) override;

private:
    TraktorRepository (const TraktorRepository& other) = default;
};

/** A VirtualDJ database, "vdj-tracks"; read into a tracks::XmlLibrary, as Traktor's. */
class VdjRepository : public LibraryRepository
{
public:
    VdjRepository() : LibraryRepository ("import-vdj") {}
    VdjRepository* clone() const override { return new VdjRepository (*this); }

protected:
    LibraryModel* makeModel() const override;
    LibraryRootNode* makeRoot (const juce::String& location) override;

private:
    VdjRepository (const VdjRepository& other) = default;
};

//==============================================================================
/** A track source's scheme: no default authority, tools shown for every node, the root's
    rows shown or not as the source says. */
class TrackSourceScheme : public stuff::RepositoryScheme
{
public:
    bool hasDefaultAuthority() const override { return false; }
    juce::String getDefaultAuthority() const override { return {}; }
    bool showsNodeTools() const override { return true; }
};

class LocalTracksRepositoryScheme : public TrackSourceScheme
{
public:
    bool showsRootNode() const override { return false; }
    juce::String getDisplayName() const override { return juce::translate ("Explorer"); }
    juce::String getName() const override { return "file-tracks"; }
    stuff::Repository* createRepository() const override { return new LocalTracksRepository(); }
};

class RemoteTracksRepositoryScheme : public TrackSourceScheme
{
public:
    bool showsRootNode() const override { return false; }
    juce::String getDisplayName() const override { return juce::translate ("Cloud"); }
    juce::String getName() const override { return "remote-tracks"; }
    stuff::Repository* createRepository() const override { return new RemoteTracksRepository(); }
};

class ImportRepositoryScheme : public TrackSourceScheme
{
public:
    bool showsRootNode() const override { return true; }
    juce::String getDisplayName() const override { return "Imports"; }
    juce::String getName() const override { return "imports-tracks"; }
    stuff::Repository* createRepository() const override { return new ImportRepository(); }
};

class ImportRemoteRepositoryScheme : public TrackSourceScheme
{
public:
    bool showsRootNode() const override { return true; }
    juce::String getDisplayName() const override { return "ImportsRemote"; }
    juce::String getName() const override { return "imports-remote-tracks"; }
    stuff::Repository* createRepository() const override { return new ImportRemoteRepository(); }
};

class TraktorRepositoryScheme : public TrackSourceScheme
{
public:
    bool showsRootNode() const override { return true; }
    juce::String getDisplayName() const override { return "Traktor"; }
    juce::String getName() const override { return "traktor-tracks"; }
    stuff::Repository* createRepository() const override { return new TraktorRepository(); }
};

/** Registered as "rekordbox-tracks"; names itself with a capital R. */
class RkbRepositoryScheme : public TrackSourceScheme
{
public:
    bool showsRootNode() const override { return true; }
    juce::String getDisplayName() const override { return "Rkb"; }
    juce::String getName() const override { return "Rekordbox-tracks"; }
    stuff::Repository* createRepository() const override { return new RkbRepository(); }
};

class VdjRepositoryScheme : public TrackSourceScheme
{
public:
    bool showsRootNode() const override { return true; }
    juce::String getDisplayName() const override { return "Vdj"; }
    juce::String getName() const override { return "vdj-tracks"; }
    stuff::Repository* createRepository() const override { return new VdjRepository(); }
};

/** Registers the seven track-source schemes in their order: "file-tracks", "remote-tracks",
    "imports-tracks", "imports-remote-tracks", "traktor-tracks", "rekordbox-tracks",
    "vdj-tracks". A name already registered keeps its scheme. */
void registerTrackSourceSchemes();

} // namespace tracks

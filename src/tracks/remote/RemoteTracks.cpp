#include "tracks/remote/RemoteTracks.h"

#include "tracks/ImportTracks.h"
#include "tracks/KeyType.h"
#include "tracks/TempoTypes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackPropertyTypes.h"
#include "tracks/TrackStatus.h"
#include "tracks/remote/CloudProperties.h"
#include "tracks/remote/RemoteArtwork.h"

#include "lube/types/StringTypes.h"
#include "stuff/Questions.h"
#include "lube/types/TimeTypes.h"

namespace tracks
{

using namespace TrackPropertyIds;

namespace
{
lube::Value text (const juce::String& s) { return lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>, s); }

juce::String textOf (const juce::var& value) { return value.isVoid() || value.isUndefined() ? juce::String() : value.toString(); }

int leadingDecimal (const juce::String& field)
{
    int value = 0;

    for (auto c : field.trimStart())
    {
        if (c < '0' || c > '9' || value > 100000000)
            break;

        value = value * 10 + (int) (c - '0');
    }

    return value;
}

// The names of an entry's properties, made once (a juce::Identifier made from a text looks the
// text up in JUCE's shared pool under its lock, and a listing reads eleven per row).
struct EntryNames
{
    const juce::Identifier artist { "artist" }, album { "album" }, label { "label" }, artworkUrl { "artworkUrl" },
        genre { "genre" }, year { "year" }, bpm { "bpm" }, key { "key" }, dateCreated { "dateCreated" }, duration { "duration" };
};

const EntryNames& entryNames()
{
    static const EntryNames made;
    return made;
}

/** The service kind whose entries are files of any kind: only importable ones become rows. */
constexpr int fileServiceKinds = 32;
} // namespace

//==============================================================================
lube::Id RemoteTrack::idOf (const juce::String& internalId) { return lube::Id ((std::uint64_t) internalId.hashCode64()); }

RemoteTrack::RemoteTrack (stuff::Rows* owner, const remote_media::RemoteEntry& remoteEntry)
    : Track (owner), entry (remoteEntry), id (idOf (remoteEntry.internalId))
{
    setStatusValue (TrackStatusItem::remoteTrackKind, 0.0f);

    const auto& p = entry.properties;
    const auto& n = entryNames();

    // Each value is made in its place: a listing builds a few hundred rows at once, and a
    // value copied in costs a second text on the heap.
    const auto putText = [this] (lube::Id property, const juce::String& s)
    { values.try_emplace (property.getValue(), std::in_place_type<lube::LimitedInsensitiveStringType>, s); };
    const auto put = [this] (lube::Id property) -> lube::Value& { return values[property.getValue()]; };

    putText (name, entry.name);
    putText (fullpath, entry.internalId);
    values.try_emplace (cloudProperties.getValue(), std::in_place_type<lube::StringType>, writeCloudPropertiesValueText (entry));
    putText (artist, textOf (p[n.artist]));
    putText (album, textOf (p[n.album]));
    putText (label, textOf (p[n.label]));
    putText (artworkUrl, textOf (p[n.artworkUrl]));

    put (genre).set<GenreType> (textOf (p[n.genre]));
    put (year).set<YearType> ((std::int32_t) leadingDecimal (textOf (p[n.year])));
    put (bpm).set<TempoType> (p[n.bpm].isVoid() ? 0.0 : (double) p[n.bpm]);
    put (key).set<KeyType> (textOf (p[n.key]));
    put (dateCreated).set<lube::DateAndTimeType> (juce::Time ((juce::int64) p[n.dateCreated]));
    put (duration).set<lube::RelativeTimeType> (textOf (p[n.duration]).getDoubleValue() / 1000.0);
}

RemoteTrack::~RemoteTrack()
{
    if (pendingArtwork != nullptr)
        pendingArtwork->removeListener (this);
}

void RemoteTrack::getDisplayText (juce::String& shown) const { shown = entry.name; }

const lube::Value& RemoteTrack::getValue (lube::Id property) const
{
    if (property == status)
        return getIdValue();

    if (property == artwork)
        return readArtwork();

    const auto it = values.find (property.getValue());
    return it != values.end() ? it->second : getRowsValue (property);
}

const lube::Value& RemoteTrack::readArtwork() const
{
    // The cache and the retriever belong to the message thread; a read from elsewhere (a
    // transfer's worker) only gets the placeholder.
    auto* retriever = RemoteArtworkRetriever::getInstance();

    if (! juce::MessageManager::existsAndIsCurrentThread())
        return retriever->getPlaceholder();

    if (RemoteArtworkCacher::getInstance()->find (id, shownArtwork))
        return shownArtwork;

    // Painting asks: the download runs in the background, the row shows the placeholder.
    retriever->request (core::Ref<RemoteTrack> (const_cast<RemoteTrack*> (this)));
    return retriever->getPlaceholder();
}

void RemoteTrack::setArtwork (const lube::Value& picture)
{
    RemoteArtworkCacher::getInstance()->store (id, picture);
    notifyValueChanged (artwork, picture);
}

void RemoteTrack::setPendingArtworkTask (const core::Ref<task::AsyncThreadedTask>& retrieval)
{
    if (pendingArtwork != nullptr)
        pendingArtwork->removeListener (this);

    pendingArtwork = retrieval;

    if (pendingArtwork != nullptr)
        pendingArtwork->addListener (this);
}

void RemoteTrack::taskFinished (task::Task* ended)
{
    if (ended == nullptr || ended != pendingArtwork.get())
        return;

    const core::Ref<RemoteTrack> self (this);
    lube::Value found;

    if (ended->getProperty (lube::Id (1), found) && found.isDefined())
        setArtwork (found);

    setPendingArtworkTask (nullptr);
}

void RemoteTrack::taskAborted (task::Task* ended)
{
    if (ended != nullptr && ended == pendingArtwork.get())
        setPendingArtworkTask (nullptr);
}

bool RemoteTrack::doSetValue (lube::Id property, const lube::Value& value)
{
    auto& held = values[property.getValue()];
    if (! held.isUndefined() && held == value)
        return false;
    held = value;
    return true;
}

//==============================================================================
bool listingProgressCallback (void* context, int done, int total)
{
    auto* window = static_cast<vice::ViceThreadWithProgressWindow*> (context);

    if (window == nullptr)
        return true;

    window->setProgress (total > 0 ? (double) done / total : -1.0);
    return ! window->threadShouldExit();
}

RemoteListingWindow::RemoteListingWindow (const remote_media::RemoteEntry& entry, bool withFolders, bool withTracks,
                                          const juce::String& searched)
    : vice::ViceThreadWithProgressWindow (entry.service != nullptr ? entry.service->getName() : juce::String(), true, 10000),
      folder (entry), folders (withFolders), tracks (withTracks),
      allowed (entry.service != nullptr && entry.service->authorizeBrowse (entry.fullpath)), query (searched)
{
}

RemoteListingWindow::~RemoteListingWindow() { stopThread (-1); }

void RemoteListingWindow::run()
{
    if (! allowed)
        return;

    setStatusMessage (juce::translate ("Connecting") + "...");
    result = folder.service->browse (folder.fullpath, folders, tracks, query, -1, -1, listingProgressCallback, this);
}

remote_media::ListResult RemoteListingWindow::list()
{
    if (! allowed)
        return {};

    runThread (5);
    stopThread (-1);
    return std::move (result);
}

//==============================================================================
RemoteTracksNode::RemoteTracksNode (stuff::Repository* repository, const remote_media::RemoteEntry& remoteEntry, lube::Id nodeId)
    : TracksNode (repository, remoteEntry.name, nodeId), entry (remoteEntry)
{
    setCanHaveChildren (entry.isFolder);
}

namespace
{
remote_media::RemoteEntry entryOf (const juce::String& name, remote_media::Service* service, const juce::String& location)
{
    remote_media::RemoteEntry entry;
    entry.service = service;
    entry.name = name;
    entry.fullpath = location;
    return entry;
}
} // namespace

RemoteTracksNode::RemoteTracksNode (stuff::Repository* repository, const juce::String& nodeName, lube::Id nodeId,
                                    remote_media::Service* service, const juce::String& location)
    : RemoteTracksNode (repository, entryOf (nodeName, service, location), nodeId)
{
}

stuff::NodeRows* RemoteTracksNode::createRows() { return new RemoteDirectoryTracks (this, entry); }

namespace
{
void addFolders (RemoteTracksNode& node)
{
    RemoteListingWindow window (node.getEntry(), true, false, {});
    const auto result = window.list();

    if (result.error.isNotEmpty())
        stuff::tellUser ({ juce::translate ("error"), result.error, {} });

    // Listed again after a refresh: the tree was told of the dropped children while none were
    // there yet, so it hears of the new ones (the last addition tells it once).
    const bool announce = node.takeRelisting();

    for (int i = 0; i < result.entries.size(); ++i)
        node.addChild (core::Ref<stuff::Node> (new RemoteDirectoryNode (node.getRepository(), result.entries.getReference (i))),
                       announce && i == result.entries.size() - 1);
}
} // namespace

RemoteDriveNode::RemoteDriveNode (stuff::Repository* repository, const remote_media::RemoteEntry& remoteEntry)
    : RemoteTracksNode (repository, remoteEntry, RemoteTrack::idOf (remoteEntry.fullpath))
{
}

void RemoteDriveNode::populate() { addFolders (*this); }

RemoteDirectoryNode::RemoteDirectoryNode (stuff::Repository* repository, const remote_media::RemoteEntry& remoteEntry)
    : RemoteTracksNode (repository, remoteEntry, RemoteTrack::idOf (remoteEntry.fullpath))
{
}

void RemoteDirectoryNode::populate() { addFolders (*this); }

//==============================================================================
RemoteDirectoryTracks::RemoteDirectoryTracks (stuff::Node* node, const remote_media::RemoteEntry& remoteFolder)
    : Tracks (node), folder (remoteFolder)
{
    list();
}

void RemoteDirectoryTracks::refresh()
{
    clearTracks();
    list();
}

void RemoteDirectoryTracks::list()
{
    if (folder.service == nullptr)
        return;

    // Tracks are made here, on the message thread, once the window has closed: the rows and
    // their listeners are never touched from the worker.
    RemoteListingWindow window (folder, false, true, searchText);
    const auto result = window.list();

    if (result.error.isNotEmpty())
        stuff::tellUser ({ juce::translate ("error"), result.error, {} });

    const bool fileService = folder.service->getMediaKinds() == fileServiceKinds;
    const auto& importable = getImportableFileFilter();

    for (const auto& found : result.entries)
    {
        if (found.isStorageFolder || found.isFolder)
            continue;

        if (fileService && ! importable.isFileSuitable (juce::File ("/" + found.fullpath.fromLastOccurrenceOf ("/", false, false))))
            continue;

        addTrack (core::Ref<stuff::Row> (new RemoteTrack (this, found)));
    }

    notifyRowsChanged();
}

} // namespace tracks

#include "tracks/xmltracks/rekordbox/RkbNodes.h"

#include "tracks/ArtworkObject.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/list/TrackColumns.h"

#include "lube/Columns.h"
#include "lube/types/NumericTypes.h"
#include "lube/types/ObjectType.h"
#include "stuff/Questions.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tracks
{

using namespace TrackPropertyIds;

namespace
{
RkbLoadingProgressWindow::WindowRunner& windowRunner()
{
    static RkbLoadingProgressWindow::WindowRunner runner;
    return runner;
}

void fillRekordboxColumns (lube::Columns& columns, bool withPosition)
{
    static constexpr std::uint64_t order[] = { 1,  2,  3,  13, 4,  5,  6,  24, 11, 30, 10, 8,  26, 18, 7,  17, 15,
                                               12, 14, 31, 25, 19, 20, 23, 21, 27, 28, 36, 38, 39, 40, 41, 42 };

    if (withPosition)
        columns.addColumn (trackNo, getTrackPropertyPrototype (trackNo));

    const lube::Value noArtwork (std::in_place_type<lube::ObjectRefType<ArtworkObject>>, core::Ref<ArtworkObject> (new ArtworkObject()));
    for (const auto id : order)
        columns.addColumn (lube::Id (id), id == artwork.getValue() ? noArtwork : getTrackPropertyPrototype (lube::Id (id)));

    if (auto column = columns.getColumn (artwork))
        column->setFlag (true);
}

juce::String describeFailure (const core::XmlStreamFailure& failure)
{
    auto text = juce::translate ("The rekordbox library \"FILE\" could not be read").replace ("FILE", failure.file);
    if (failure.line > 0)
        text << ": " << juce::translate ("line") << " " << juce::String (failure.line);
    return text + ": " + failure.reason + ".";
}
} // namespace

//==============================================================================
RkbPlaylistTrack::RkbPlaylistTrack (stuff::Rows* owner, const core::Ref<RkbTrackModel>& model, std::uint64_t id, std::int64_t position)
    : RkbCollectionTrack (owner, model), rowId (id)
{
    positionValue.set<lube::Int64Type> (position);
}

const lube::Value& RkbPlaylistTrack::getValue (lube::Id property) const
{
    return property == trackNo ? positionValue : RkbCollectionTrack::getValue (property);
}

void RkbCollectionTracks::addTrack (const core::Ref<RkbTrackModel>& model)
{
    Tracks::addTrack (core::Ref<stuff::Row> (new RkbCollectionTrack (this, model)));
}

void RkbCollectionTracks::fillColumns (lube::Columns& columns) { fillRekordboxColumns (columns, false); }

void RkbCollectionTracks::getNames (juce::String& plural, juce::String& singular) const
{
    plural = "Tracks";
    singular = "Track";
}

RkbPlaylistTracks::RkbPlaylistTracks (stuff::Node* node, const core::Ref<RkbPlaylistModel>& model) : Tracks (node), playlist (model)
{
    const auto first = static_cast<std::uint64_t> (playlist->id);
    for (std::size_t i = 0; i < playlist->tracks.size(); ++i)
        Tracks::addTrack (core::Ref<stuff::Row> (
            new RkbPlaylistTrack (this, playlist->tracks[i], first + i + 1, static_cast<std::int64_t> (i + 1))));
}

void RkbPlaylistTracks::fillColumns (lube::Columns& columns) { fillRekordboxColumns (columns, true); }

void RkbPlaylistTracks::getNames (juce::String& plural, juce::String& singular) const
{
    plural = "Tracks";
    singular = "Track";
}

//==============================================================================
RkbCollectionContentNode::RkbCollectionContentNode (stuff::Repository* repository)
    : TracksNode (repository, juce::translate ("All Tracks"), lube::Id (2))
{
    setCanHaveChildren (false);
}

stuff::NodeRows* RkbCollectionContentNode::createRows()
{
    auto* list = new RkbCollectionTracks (this);

    if (auto* root = dynamic_cast<RkbRootNode*> (getParent().get()))
        root->loadLibrary (*list);

    return list;
}

RkbPlaylistsRootNode::RkbPlaylistsRootNode (stuff::Repository* repository, const core::Ref<RkbLibrary>& rkbLibrary)
    : TracksNode (repository, "import-Rekordbox", lube::Id (3)), library (rkbLibrary)
{
}

void RkbPlaylistsRootNode::addPlaylistNodes (stuff::Node& parent, const std::vector<core::Ref<RkbPlaylistModel>>& playlists)
{
    for (const auto& playlist : playlists)
    {
        core::Ref<stuff::Node> node (playlist->folder ? static_cast<stuff::Node*> (new XmlPlaylistFolderNode (parent.getRepository(), playlist))
                                                      : new XmlPlaylistNode (parent.getRepository(), playlist));
        parent.addChild (node, false);
    }
}

void RkbPlaylistsRootNode::populate()
{
    if (library != nullptr)
        addPlaylistNodes (*this, library->getRootPlaylists());
}

XmlPlaylistNode::XmlPlaylistNode (stuff::Repository* repository, const core::Ref<RkbPlaylistModel>& model)
    : TracksNode (repository, model->name, lube::Id (static_cast<std::uint64_t> (model->id))), playlist (model)
{
    setCanHaveChildren (false);
}

stuff::NodeRows* XmlPlaylistNode::createRows() { return new RkbPlaylistTracks (this, playlist); }

XmlPlaylistFolderNode::XmlPlaylistFolderNode (stuff::Repository* repository, const core::Ref<RkbPlaylistModel>& model)
    : XmlPlaylistNode (repository, model)
{
    setCanHaveChildren (true);
}

void XmlPlaylistFolderNode::populate() { RkbPlaylistsRootNode::addPlaylistNodes (*this, playlist->children); }

//==============================================================================
void RkbRootNode::populate()
{
    core::Ref<stuff::Node> collection (new RkbCollectionContentNode (getRepository()));
    addChild (collection, false);
    // The library is read before anything else is made: the playlists come from it.
    collection->getRows();

    core::Ref<stuff::Node> playlists (new RkbPlaylistsRootNode (getRepository(), core::Ref<RkbLibrary> (dynamic_cast<RkbLibrary*> (getModel().get()))));
    addChild (playlists, false);
}

void RkbRootNode::childrenUnloaded()
{
    if (auto* library = dynamic_cast<RkbLibrary*> (getModel().get()))
        library->clear();
}

void RkbRootNode::loadLibrary (RkbCollectionTracks& list)
{
    auto* library = dynamic_cast<RkbLibrary*> (getModel().get());
    const juce::File file (juce::File::isAbsolutePath (getLocation()) ? juce::File (getLocation()) : juce::File());

    if (library == nullptr || ! file.existsAsFile())
        return;

    library->clear();
    RkbLoadingProgressWindow window (*library, file.getFullPathName());
    window.runAndWait();

    if (! window.wasRead())
    {
        library->clear();
        stuff::tellUser ({ juce::translate ("rekordbox"), describeFailure (window.getFailure()) });
        return;
    }

    for (const auto& model : window.getTracksRead())
        list.addTrack (model);
}

//==============================================================================
RkbLoadingProgressWindow::RkbLoadingProgressWindow (RkbLibrary& rkbLibrary, const juce::String& libraryPath)
    : vice::ViceThreadWithProgressWindow (juce::translate ("Loading rekordbox Library..."), true, -1),
      library (rkbLibrary),
      path (libraryPath)
{
}

void RkbLoadingProgressWindow::setWindowRunner (WindowRunner runner) { windowRunner() = std::move (runner); }

void RkbLoadingProgressWindow::runAndWait()
{
    if (windowRunner())
        windowRunner() (*this);
    else if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        run(); // no screen: read here, unseen
    else
        runThread (5);

    // The thread may still be ending after a cancel: wait for it, without a time limit.
    stopThread (-1);
}

juce::String RkbLoadingProgressWindow::shownText (const juce::String& text)
{
    return text.length() > 50 ? text.substring (0, 47) + "..." : text;
}

void RkbLoadingProgressWindow::run()
{
    setStatusMessage (juce::translate ("Preparing..."));
    RkbLibraryReader libraryReader (library);

    if (! libraryReader.open (juce::File (path)))
    {
        failure = libraryReader.getFailure();
        setProgress (1.0);
        return;
    }

    if (! cancelled.load())
    {
        {
            const std::lock_guard<std::mutex> guard (readerLock);
            reader = &libraryReader;
        }
        libraryReader.addListener (this);
        read = libraryReader.read();
        libraryReader.removeListener (this);
        {
            const std::lock_guard<std::mutex> guard (readerLock);
            reader = nullptr;
        }
        if (! read)
        {
            failure = libraryReader.getFailure();
            tracksRead.clear();
        }
    }
    else
        read = true;

    libraryReader.close();
    setProgress (1.0);
}

void RkbLoadingProgressWindow::userCancelled()
{
    cancelled = true;
    const std::lock_guard<std::mutex> guard (readerLock);
    if (reader != nullptr)
        reader->stop();
}

void RkbLoadingProgressWindow::trackRead (RkbLibraryReader* r, int index, int count, RkbTrackModel* track)
{
    if (threadShouldExit() || cancelled.load())
    {
        r->stop();
        return;
    }

    tracksRead.push_back (core::Ref<RkbTrackModel> (track));
    setProgress (count > 0 ? static_cast<double> (index) / count : 0.0);
    setStatusMessage (shownText (track->name));
}

void RkbLoadingProgressWindow::playlistRead (RkbLibraryReader*, std::int64_t id, int total, RkbPlaylistModel* playlist)
{
    if (threadShouldExit() || cancelled.load())
        return;

    setProgress (total > 0 ? static_cast<double> (id) / total : 0.0);
    setStatusMessage (shownText (playlist->name));
}

} // namespace tracks

#include "tracks-db/CollectionNodes.h"

#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks-db/SharedDrawables.h"
#include "tracks-db/HistoryCommands.h"
#include "tracks-db/SampleTracks.h"
#include "tracks-db/TrackListModels.h"
#include "tracks-db/TrackListRootModels.h"

#include "tracks/TrackPropertyTypes.h"
#include "tracks/list/TrackListNode.h"

#include "lube/types/BoolTypes.h"
#include "stuff/Query.h"

#include <atomic>

namespace tracks_db
{

namespace
{

// The collection's flags are read as the selector kind of boolean: a query compares by type.
lube::Value flag (bool value) { return lube::Value (std::in_place_type<lube::PrettyBoolSelectorType>, value); }

constexpr std::uint64_t playlistsId = 0x50000000, historyId = 0x60000000, smartlistsId = 0x70000000,
                        sampleBanksId = 0x80000000;
} // namespace

//==============================================================================
CollectionNode::CollectionNode (stuff::Repository* repository, CollectionDatabase& collectionDatabase)
    : stuff::Node (repository), database (collectionDatabase)
{
}

CollectionNode::~CollectionNode() = default;

bool CollectionNode::appendToPath (stuff::Path& path) const
{
    path.setAnchor (stuff::Path::absolute);
    return false;
}

void CollectionNode::startHistory (bool recording)
{
    if (historyModel != nullptr)
        NewHistoryCommand (core::Ref<HistoryRootModel> (historyModel), recording).execute();
}

void CollectionNode::endHistory()
{
    if (historyModel != nullptr)
        EndHistoryCommand (core::Ref<HistoryRootModel> (historyModel)).execute();
}

void CollectionNode::populate()
{
    auto& icons = getSharedDrawables();
    auto* repository = getRepository();

    core::Ref<MusicNode> music (new MusicNode (repository, database));

    // The root models first. The smart lists find the Music rows through their nodes.
    core::Ref<tracks::TrackListModel> playlists (new PlaylistRootModel (&database, "Playlists", lube::Id (playlistsId)));
    core::Ref<tracks::TrackListModel> smartlists (new SmartPlaylistRootModel (&database, "Smartlists", lube::Id (smartlistsId)));
    core::Ref<HistoryRootModel> history (new HistoryRootModel (&database, "History", lube::Id (historyId)));

    playlists->setIcon (tracks::TrackListModel::folderIcon, icons.getFolderIcon());
    playlists->setIcon (tracks::TrackListModel::listIcon, icons.getListIcon());
    smartlists->setIcon (tracks::TrackListModel::folderIcon, icons.getFolderIcon());
    smartlists->setIcon (tracks::TrackListModel::listIcon, icons.getSmartListIcon());
    history->setIcon (tracks::TrackListModel::folderIcon, icons.getFolderIcon());
    history->setIcon (tracks::TrackListModel::listIcon, icons.getListIcon());

    core::Ref<tracks::TrackListModel> sampleBanks (new SampleBanksRootModel (&database, "SampleBanks", lube::Id (sampleBanksId)));
    sampleBanks->setIcon (tracks::TrackListModel::folderIcon, icons.getFolderIcon());
    sampleBanks->setIcon (tracks::TrackListModel::listIcon, icons.getSampleBankIcon());

    addChild (music, false);
    addChild (core::Ref<stuff::Node> (new tracks::TrackListRootNode (repository, playlists)), false);
    addChild (core::Ref<stuff::Node> (new tracks::TrackListRootNode (repository, smartlists)), false);
    addChild (core::Ref<stuff::Node> (new SampleBankRootNode (repository, sampleBanks)), false);
    addChild (core::Ref<stuff::Node> (new tracks::TrackListRootNode (repository, history)), false);
    addChild (core::Ref<stuff::Node> (new AlbumsNode (repository, database, *music)), false);
    historyModel = history.get();

    pipes::RefCountedDrawable* const childIcons[] = { icons.getMusicIcon(), icons.getPlaylistsIcon(),
                                                      icons.getSmartlistsIcon(), icons.getSampleBanksIcon(),
                                                      icons.getHistoryIcon() };
    for (int i = 0; i < (int) std::size (childIcons); ++i)
        getChildAt (i)->setIcon (0, childIcons[i]);
}

//==============================================================================
MusicNode::MusicNode (stuff::Repository* repository, CollectionDatabase& database)
    : tracks::DefaultTracksNode (repository, "Music", lube::Id (2), [this] (stuff::Node& node) -> stuff::NodeRows* {
          // Rows being read are taken once read (handed over unreferenced, as new ones are);
          // otherwise they are read now.
          auto* tracks = loading != nullptr ? loading.get() : new CollectionTracks (&node);
          if (loading != nullptr)
          {
              tracks->addReference();
              loading = nullptr;
              tracks->dropReference();
          }
          tracks->bind (this->database.getTracksTable());
          return tracks;
      }),
      database (database)
{
    setCanHaveChildren (true);
}

MusicNode::~MusicNode() = default;

bool MusicNode::startLoadingRows (std::function<void()> whenRead)
{
    if (getMadeRows() != nullptr)
        return false;
    if (loading != nullptr)
    {
        waiting->push_back (std::move (whenRead));
        return true;
    }
    waiting = std::make_shared<std::vector<std::function<void()>>>();
    waiting->push_back (std::move (whenRead));
    loading = new CollectionTracks (this);
    loading->startLoading (database.getTracksTable(), [called = waiting] {
        for (const auto& call : std::exchange (*called, {}))
            call();
    });
    return true;
}

bool MusicNode::appendToPath (stuff::Path& path) const
{
    path.setAnchor (stuff::Path::home);
    return false;
}

CollectionTracks* MusicNode::getCollectionTracks() { return dynamic_cast<CollectionTracks*> (getRows().get()); }

void MusicNode::populate()
{
    auto& icons = getSharedDrawables();
    auto* repository = getRepository();
    const std::pair<stuff::Node*, pipes::RefCountedDrawable*> views[] = {
        { new AllTracksNode (repository, *this), icons.getAllMusicIcon() },
        { new AllVideosNode (repository, *this), icons.getAllVideosIcon() },
        { new AllSamplesNode (repository, *this), icons.getAllSamplesIcon() },
        { new AllRecordingsNode (repository, *this), icons.getAllRecordingsIcon() },
    };

    for (const auto& [node, icon] : views)
    {
        core::Ref<stuff::Node> child (node);
        child->setIcon (0, icon);
        addChild (child, false);
    }
}

//==============================================================================
MusicViewNode::MusicViewNode (stuff::Repository* repository, MusicNode& musicNode, const juce::String& name, lube::Id id,
                              const juce::String& displayName, const juce::String& columnName, const lube::Value& columnValue)
    : tracks::TracksNode (repository, name, id), music (musicNode), displayText (displayName), column (columnName),
      value (columnValue)
{
    setCanHaveChildren (false);
}

stuff::Uri MusicViewNode::getSelectionUri()
{
    return stuff::Uri (getUri(), *stuff::makeColumnEqualsQuery (column, value));
}

stuff::NodeRows* MusicViewNode::createRows()
{
    // The same rows as the Music node: the view narrows them through its selection address.
    return music.getCollectionTracks();
}

AllTracksNode::AllTracksNode (stuff::Repository* repository, MusicNode& music)
    : MusicViewNode (repository, music, "AllMusic", lube::Id (6), "All Music", "isSample", flag (false))
{
}

AllVideosNode::AllVideosNode (stuff::Repository* repository, MusicNode& music)
    : MusicViewNode (repository, music, "AllVideos", lube::Id (3), "All Video", "mediaType",
                     lube::Value (std::in_place_type<tracks::MediaTypeType>, std::int32_t (1)))
{
}

AllSamplesNode::AllSamplesNode (stuff::Repository* repository, MusicNode& music)
    : MusicViewNode (repository, music, "AllSamples", lube::Id (5), "All Samples", "isSample", flag (true))
{
}

AllRecordingsNode::AllRecordingsNode (stuff::Repository* repository, MusicNode& music)
    : MusicViewNode (repository, music, "AllRecordings", lube::Id (4), "All Recordings", "isRecording", flag (true))
{
}

} // namespace tracks_db

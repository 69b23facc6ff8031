#include "vmod/TreeStrips.h"

#include "stuff/Node.h"
#include "stuff/RepositoryRegistry.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/SmartPlaylists.h"
#include "tracks-db/TrackListRecords.h"
#include "tracks/list/TrackListNode.h"

namespace vmod
{

const std::vector<DefaultSmartPlaylist>& getDefaultSmartPlaylists()
{
    static const std::vector<DefaultSmartPlaylist> lists {
        { "Top 50 Best Rated", "ALL;ON;ON;ratingDesc;ON;50;LTR;" },
        { "115-135 BPM", "ALL;ON;ON;bpmAsc;OFF;25;LTR;bpm,15,115,135;" },
        { "Low Quality", "ANY;ON;OFF;titleAsc;OFF;25;LTR;quality,9,BG,UN;quality,9,PO,UN;" },
        { "Top 50 Most Played", "ALL;ON;ON;playCountDesc;ON;50;LTR;" },
        { "Recently Played", "ALL;ON;ON;lastPlayedDesc;ON;50;LTR;" },
        { "Recently Added", "ALL;ON;ON;importDateDesc;ON;50;LTR;" },
        { "No Artwork", "ALL;ON;OFF;titleAsc;OFF;25;LTR;artwork,28,\"\",\"\";" },
        { "Not Analyzed", "ANY;ON;OFF;titleAsc;OFF;25;LTR;analysisStatus,9,MI,MI;analysisStatus,9,CR,MI;" },
    };
    return lists;
}

bool addDefaultSmartPlaylist (tracks_db::CollectionDatabase& database, tracks::TrackListModel* parent,
                              const juce::String& name, const juce::String& rules)
{
    core::Ref<tracks_db::SmartPlaylistModel> model (new tracks_db::SmartPlaylistModel (&database, parent));
    model->setName (name, false);
    if (! model->parseRules (rules))
        return false;

    tracks_db::SmartPlaylistRecord record (*model);
    if (! database.getSmartPlaylistsTable().insert (record))
        return false;

    model->setStored (true);
    return true;
}

void createDefaultSmartPlaylists (const stuff::RepositoryRoot& collectionKey)
{
    auto repository = stuff::findRepository (collectionKey, false);
    auto* collection = dynamic_cast<tracks_db::CollectionRepository*> (repository.get());
    if (collection == nullptr || ! collection->isNewCollection())
        return;

    auto root = collection->getRootNode();
    auto smartlists = root != nullptr ? root->getChild ("Smartlists") : core::Ref<stuff::Node>();
    auto* folder = dynamic_cast<tracks::TrackListNode*> (smartlists.get());
    if (folder == nullptr || folder->getModel() == nullptr)
        return;

    for (const auto& list : getDefaultSmartPlaylists())
        addDefaultSmartPlaylist (collection->getDatabase(), folder->getModel().get(),
                                 juce::translate (list.name), list.rules);
}

} // namespace vmod

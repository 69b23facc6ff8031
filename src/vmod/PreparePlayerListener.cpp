#include "vmod/Player.h"

#include "stuff/Node.h"
#include "tracks-db/CollectionTrack.h"
#include "vmod/TrackStatusItems.h"

#include <algorithm>

namespace vmod
{

PreparePlayerListener::PreparePlayerListener()
{
    for (auto& p : players)
        addPort (p);

    addPort (prepareNode);
    addPort (prepareRows);
}

PreparePlayerListener::~PreparePlayerListener()
{
    for (auto& p : players)
        removePort (p);

    removePort (prepareNode);
    removePort (prepareRows);
    earlier.clear();

    for (int mask : { 1, 2, 4, 8 })
        setPlayer (nullptr, mask);
}

juce::String PreparePlayerListener::getName() const { return "PreparePlayerListener"; }

void PreparePlayerListener::portsChanged()
{
    static constexpr int masks[numPlayers] = { 1, 2, 4, 8 };

    for (std::size_t n = 0; n < players.size(); ++n)
        if (hasChanged (&players[n]))
            setPlayer (players[n].getValue().get(), masks[n]);

    if (hasChanged (&prepareNode))
    {
        const auto node = prepareNode.getValue();
        const auto rows = node != nullptr ? node->getRows() : core::Ref<stuff::NodeRows>();
        prepareRows.setValue (core::Ref<stuff::Rows> (rows.get()));
    }
}

void PreparePlayerListener::trackLoaded (Player* player, PlayerController*, tracks::Track* track)
{
    if (track == nullptr || player == nullptr)
        return;

    // Decks may hold the collection track or an entry standing for it.
    const auto& loadedTrack = player->getLoadedTrack();
    auto* loaded = loadedTrack != nullptr ? dynamic_cast<tracks_db::CollectionTrack*> (loadedTrack->getSourceTrack()) : nullptr;

    if (loaded == nullptr)
        return;

    const auto rows = prepareRows.getValue();

    if (rows == nullptr)
        return;

    const auto id = loaded->getId();

    for (int n = 0; n < rows->getSize(); ++n)
    {
        auto* entry = dynamic_cast<tracks::Track*> (rows->getRow (n));

        if (entry == nullptr || entry->getSourceTrack() == nullptr || entry->getSourceTrack()->getId() != id)
            continue;

        entry->setStatusValue (playedKind, 0.0f);
        recordLoadedEntry (entry->getId());
        return;
    }
}

void PreparePlayerListener::recordLoadedEntry (lube::Id id)
{
    if (lastLoaded.isValid())
        earlier.push_back (lastLoaded);

    earlier.erase (std::remove (earlier.begin(), earlier.end(), id), earlier.end());

    while (earlier.size() > static_cast<std::size_t> (keptEarlierEntries))
    {
        const auto oldest = earlier.front();
        earlier.erase (earlier.begin());

        // An entry removed by hand meanwhile is not found, and skipped.
        const auto rows = prepareRows.getValue();
        auto* root = rows != nullptr ? rows->getRootRows() : nullptr;
        auto* row = root != nullptr ? root->findRow (oldest) : nullptr;

        if (row == nullptr)
            continue;

        root->beginUpdate();
        root->beginRemove();
        root->removeAndNotify ({ core::Ref<stuff::Row> (row), juce::Time::getCurrentTime() }, true);
        root->endRemove();
        root->endUpdate();
    }

    lastLoaded = id;
}

} // namespace vmod

#include "vmod/Player.h"

#include "lube/types/BoolTypes.h"
#include "lube/types/StringTypes.h"
#include "lube/types/TimeTypes.h"
#include "stuff/Node.h"
#include "stuff/NodeCommands.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/TrackListModels.h"
#include "tracks/TempoTypes.h"
#include "tracks/TrackPropertyIds.h"
#include "vice/TimeFormatter.h"
#include "tracks/list/TrackListNode.h"

namespace vmod
{

namespace
{
// The entry properties of a history list's rows, and the collection's last-played date.
const lube::Id startTimeId (0x2000), stopTimeId (0x2001), playDurationId (0x2002), playerId (0x2003),
    mixModeId (0x2004), relativeStartTimeId (0x2005), lastPlayedDateId (52);

constexpr int deckMasks[HistoryPlayerListener::numPlayers] = { 1, 2, 4, 8 };

const char* const createTimeProperty = "history-create-time";

tracks::Track* sourceOf (stuff::Row* row)
{
    auto* track = dynamic_cast<tracks::Track*> (row);
    return track != nullptr ? track->getSourceTrack() : nullptr;
}

juce::Time startOf (stuff::Row& entry)
{
    return juce::Time (static_cast<juce::int64> (entry.getValue (startTimeId).toDouble()));
}

/** Keeps the list's rows in one batch change (one exclusive transaction of the history table). */
struct BatchChange
{
    explicit BatchChange (stuff::Rows& r) : rows (r) { rows.beginUpdate(); }
    ~BatchChange() { rows.endUpdate(); }
    stuff::Rows& rows;
};

/** The place holder that "create-node" reads the new history node from. */
core::Ref<stuff::Node> createNode (stuff::Node& parent, const juce::String& name, bool folder, juce::Time created,
                                   bool isRecording)
{
    stuff::EmptyReferenceNode placeholder (parent.getRepository());
    placeholder.rename (name);
    placeholder.setCanHaveChildren (folder);
    placeholder.lube::DynamicPropertyContainer::setProperty (createTimeProperty, lube::Value (std::in_place_type<lube::TimeType>, created));

    if (isRecording)
        placeholder.lube::DynamicPropertyContainer::setProperty ("is-recording", lube::Value (std::in_place_type<lube::BoolType>, true));

    stuff::CreateNodeCommand command (placeholder, parent.getUri());
    const auto result = command.execute();
    return result != nullptr && result->getCode() == 0 ? command.getCreatedNode() : core::Ref<stuff::Node>();
}
} // namespace

HistoryPlayerListener::HistoryPlayerListener()
{
    namingPattern.setValue ("%c");
    recording.setValue (false);

    for (auto& p : players)
        addPort (p);

    addPort (historyRoot);
    addPort (newHistory);
    addPort (namingPattern);
    addPort (endHistory);
    addPort (recording);
}

HistoryPlayerListener::~HistoryPlayerListener()
{
    endCurrentHistory();
    setPlayedTimeSetting (nullptr);

    for (auto& p : players)
        removePort (p);

    removePort (historyRoot);
    removePort (newHistory);
    removePort (namingPattern);
    removePort (endHistory);
    removePort (recording);

    for (int mask : deckMasks)
        setPlayer (nullptr, mask);
}

juce::String HistoryPlayerListener::makeListName (const juce::Time& time, const juce::String& pattern)
{
    return time.formatted (vice::TimeFormatter::makeSafePattern (pattern));
}

juce::String HistoryPlayerListener::getName() const { return "HistoryPlayerListener"; }

juce::Time HistoryPlayerListener::now() const { return clock ? clock() : juce::Time::getCurrentTime(); }

void HistoryPlayerListener::setPlayedTimeSetting (settings::PropertyValue* setting)
{
    if (playedTimeSetting != nullptr)
        playedTimeSetting->removeListener (this);

    playedTimeSetting = setting;

    if (playedTimeSetting != nullptr)
    {
        playedTimeSetting->addListener (this);
        propertyValueChanged (playedTimeSetting);
    }
}

void HistoryPlayerListener::propertyValueChanged (settings::PropertyValue* value)
{
    if (value == nullptr || value != playedTimeSetting)
        return;

    const double seconds = value->isInt() ? static_cast<double> (value->getInt()) : value->toString().getDoubleValue();
    playedThresholdMs = juce::jmax (0.0, std::floor (seconds)) * 1000.0;
}

stuff::Uri HistoryPlayerListener::getCurrentHistoryUri() const
{
    return currentList != nullptr ? currentList->getUri() : stuff::Uri();
}

void HistoryPlayerListener::clearEntries() { dropCurrentHistory(); }

void HistoryPlayerListener::dropCurrentHistory()
{
    if (currentList != nullptr)
        currentList->removeListener (this);

    currentList = nullptr;
    openEntries.clear();

    for (auto& pending : pendingEntries)
        pending = nullptr;
}

//==============================================================================
void HistoryPlayerListener::trackLoaded (Player* player, PlayerController* requester, tracks::Track* track)
{
    if (player == nullptr || track == nullptr)
        return;

    if (currentList == nullptr)
        startHistory (false);

    if (currentList == nullptr)
        return; // no collection, or its history cannot be written

    const auto rows = currentList->getRows();

    if (rows == nullptr)
        return;

    auto* source = track->getSourceTrack();
    const auto time = now();
    core::Ref<stuff::Row> entry;
    {
        BatchChange batch (*rows);

        // Only a collection track is counted and kept; anything else is not the collection's.
        if (auto* collectionTrack = dynamic_cast<tracks_db::CollectionTrack*> (source))
        {
            const auto count = static_cast<std::int32_t> (collectionTrack->getValue (tracks::TrackPropertyIds::counter).toDouble());
            collectionTrack->setValue (tracks::TrackPropertyIds::counter, lube::Value (std::in_place_type<tracks::PlayCountType>, count + 1));
            collectionTrack->setValue (lastPlayedDateId, lube::Value (std::in_place_type<lube::DateAndTimeType>, time));

            rows->beginInsert();
            const auto result = rows->insertAndNotify ({ core::Ref<stuff::Row> (collectionTrack), time }, true);
            rows->endInsert();

            if (result.created)
                entry = rows->findRow (result.id);
        }

        if (entry != nullptr)
        {
            const auto* controller = requester != nullptr ? requester : dynamic_cast<PlayerController*> (player);
            entry->setValue (playerId, lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>, player->getDeckLetter()));
            entry->setValue (mixModeId, lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>,
                                                     controller != nullptr ? controller->getControllerName() : juce::String()));
        }
    }

    if (entry == nullptr)
        return;

    pendingEntries[static_cast<std::size_t> (slotOfMask (player->getDeckMask()))] = entry;
    openEntries.push_back (entry);
}

void HistoryPlayerListener::trackStarted (Player* player, tracks::Track*, double)
{
    if (player == nullptr)
        return;

    auto& pending = pendingEntries[static_cast<std::size_t> (slotOfMask (player->getDeckMask()))];

    if (pending == nullptr)
        return;

    const auto time = now();
    const auto rows = currentList != nullptr ? currentList->getRows() : core::Ref<stuff::NodeRows>();

    if (rows != nullptr)
    {
        BatchChange batch (*rows);
        pending->setValue (startTimeId, lube::Value (std::in_place_type<lube::TimeSecsType>, time));
        pending->setValue (relativeStartTimeId,
                           lube::Value (std::in_place_type<lube::RelativeTimeType>, time - creationTime));
    }

    pending = nullptr;
}

void HistoryPlayerListener::trackUnloaded (Player* player, PlayerController*, tracks::Track* track)
{
    if (player == nullptr)
        return;

    closeEntryOf (track);
    pendingEntries[static_cast<std::size_t> (slotOfMask (player->getDeckMask()))] = nullptr;
}

void HistoryPlayerListener::closeEntryOf (tracks::Track* track)
{
    if (track == nullptr)
        return;

    const auto* source = track->getSourceTrack();

    for (auto it = openEntries.rbegin(); it != openEntries.rend(); ++it)
    {
        if (sourceOf (it->get()) != source)
            continue;

        const auto entry = *it;
        openEntries.erase (std::next (it).base());
        closeEntry (entry);
        return;
    }
}

void HistoryPlayerListener::closeEntry (const core::Ref<stuff::Row>& entry)
{
    if (entry == nullptr || currentList == nullptr)
        return;

    const auto start = startOf (*entry);

    if (start.toMilliseconds() == 0)
    {
        removeEntry (*entry);
        return;
    }

    const auto stop = now();
    const auto duration = start.toMilliseconds() > 0 ? stop - start : juce::RelativeTime();
    const auto played = static_cast<double> (duration.inMilliseconds());

    if (played < playedThresholdMs)
    {
        removeEntry (*entry);
        return;
    }

    if (const auto rows = currentList->getRows())
    {
        BatchChange batch (*rows);
        entry->setValue (stopTimeId, lube::Value (std::in_place_type<lube::TimeSecsType>, stop));
        entry->setValue (playDurationId, lube::Value (std::in_place_type<lube::RelativeTimeType>, duration));
    }
}

void HistoryPlayerListener::removeEntry (stuff::Row& entry)
{
    const auto rows = currentList != nullptr ? currentList->getRows() : core::Ref<stuff::NodeRows>();

    if (rows == nullptr)
        return;

    auto* found = rows->findRow (entry.getId());

    if (found == nullptr)
        return;

    BatchChange batch (*rows);
    rows->beginRemove();
    rows->removeAndNotify ({ core::Ref<stuff::Row> (found), now() }, true);
    rows->endRemove();
}

//==============================================================================
core::Ref<stuff::Node> HistoryPlayerListener::findOrCreateFolder (stuff::Node& parent, const juce::String& name,
                                                                 juce::Time created)
{
    if (auto existing = parent.getChild (name))
        return existing;

    return createNode (parent, name, true, created, false);
}

void HistoryPlayerListener::startHistory (bool replay)
{
    const auto root = historyRoot.getValue();

    if (root == nullptr)
        return;

    creationTime = now();

    const auto year = findOrCreateFolder (*root, juce::String (creationTime.getYear()), creationTime);
    const auto month = year != nullptr
                           ? findOrCreateFolder (*year, juce::translate (juce::Time::getMonthName (creationTime.getMonth(), false)), creationTime)
                           : core::Ref<stuff::Node>();

    if (month == nullptr)
        return;

    const auto pattern = namingPattern.getValue();
    const bool isRecording = recording.getValue();
    const auto list = createNode (*month, makeListName (creationTime, pattern),
                                  false, creationTime, isRecording);

    if (list == nullptr)
        return;

    if (currentList != nullptr)
        currentList->removeListener (this);

    currentList = list;

    // The flag belongs to this list only; nobody is told that it went back.
    recording.disableNotifications();
    recording.setValue (false);
    recording.enableNotifications();

    currentList->addListener (this);

    if (! replay)
        return;

    for (int mask : deckMasks)
    {
        auto* player = getPlayer (mask);
        auto* controller = dynamic_cast<PlayerController*> (player);

        if (player == nullptr || controller == nullptr || player->getLoadedTrack() == nullptr)
            continue;

        const auto track = player->getLoadedTrack();
        trackLoaded (player, controller, track.get());

        if (player->isPlaying())
            trackStarted (player, track.get(), 0.0);
        else
            player->resetPlayedTime();
    }
}

void HistoryPlayerListener::endCurrentHistory()
{
    if (currentList != nullptr)
    {
        currentList->removeListener (this);

        while (! openEntries.empty())
        {
            const auto entry = openEntries.back();
            openEntries.pop_back();
            closeEntry (entry);
        }

        const auto rows = currentList->getRows();

        if (rows == nullptr || rows->getSize() == 0)
        {
            const auto uri = currentList->getUri();
            stuff::DeleteNodeCommand (uri, false, {}).execute();
        }
    }

    dropCurrentHistory();
}

void HistoryPlayerListener::nodeRemoved (stuff::Node* node)
{
    if (node != nullptr && node == currentList.get())
        endCurrentHistory();
}

//==============================================================================
void HistoryPlayerListener::portsChanged()
{
    for (std::size_t n = 0; n < players.size(); ++n)
    {
        if (! hasChanged (&players[n]))
            continue;

        if (auto* bound = getPlayer (deckMasks[n]))
            closeEntryOf (bound->getLoadedTrack().get());

        setPlayer (players[n].getValue().get(), deckMasks[n]);
    }

    if (hasChanged (&historyRoot))
    {
        // The list belongs to the tree that went: nothing more is written to it.
        dropCurrentHistory();

        const auto root = historyRoot.getValue();
        auto* folder = dynamic_cast<tracks::TrackListNode*> (root.get());
        auto* model = folder != nullptr ? dynamic_cast<tracks_db::HistoryRootModel*> (folder->getModel().get()) : nullptr;

        if (model != nullptr)
        {
            newHistory.connectTo (model->newSessionInput, false);
            endHistory.connectTo (model->endSessionInput, false);
            recording.connectTo (model->recordingSessionInput, true);
        }
    }

    if (hasChanged (&endHistory))
        endCurrentHistory();

    if (hasChanged (&newHistory))
    {
        endCurrentHistory();
        startHistory (true);
    }
}

} // namespace vmod

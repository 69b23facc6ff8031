#include "tracks-db/SampleTracks.h"

#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/CollectionTables.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/TrackListRecords.h"

#include "lube/Columns.h"
#include "tracks/TrackPropertyTypes.h"
#include "tracks/list/Tracks.h"

#include <cmath>

namespace tracks_db
{

namespace
{

constexpr std::uint64_t warpModeId = 12288, padIndexId = 12289, typeId = 12290, instrumentId = 12291,
                        rollingFrequencyId = 12292, playbackModeId = 12293;

int wholeNumberOf (const lube::Value& value)
{
    const auto number = value.toDouble();
    if (! std::isfinite (number))
        return 0;
    return static_cast<int> (juce::jlimit (-2147483648.0, 2147483647.0, number));
}

// The stored form of a pad setting: each keeps its own value type.
lube::Value padValue (lube::Id property, const lube::Value& value)
{
    switch (property.getValue())
    {
    case warpModeId:
        return lube::Value (std::in_place_type<tracks::WarpModeType>, wholeNumberOf (value));
    case padIndexId:
        return lube::Value (std::in_place_type<tracks::SamplePadIndexType>, juce::jmax (0, wholeNumberOf (value)));
    case rollingFrequencyId:
        return lube::Value (std::in_place_type<tracks::RollingFrequencyType>, wholeNumberOf (value));
    case playbackModeId:
        return lube::Value (std::in_place_type<tracks::PlaybackModeType>, wholeNumberOf (value));
    default:
        return lube::Value (value.toString());
    }
}

lube::Value* fieldOf (SampleTrackModel& pad, lube::Id property)
{
    switch (property.getValue())
    {
    case warpModeId:
        return &pad.warpMode;
    case padIndexId:
        return &pad.padIndex;
    case typeId:
        return &pad.type;
    case instrumentId:
        return &pad.instrument;
    case rollingFrequencyId:
        return &pad.rollingFrequency;
    case playbackModeId:
        return &pad.playbackMode;
    default:
        return nullptr;
    }
}

// A bank stores the collection track itself, also when an entry of another list is dropped;
// null for a track from outside the collection, whose id is not a Music id.
tracks::Track* collectionTrackOf (tracks::Track* track)
{
    auto* source = track != nullptr ? track->getSourceTrack() : nullptr;
    auto* stored = source != nullptr ? source : track;
    return dynamic_cast<CollectionTrack*> (stored) != nullptr ? stored : nullptr;
}

} // namespace

//==============================================================================
SampleTrack::SampleTrack (SampleTracks* owner, tracks::Track* track, std::unique_ptr<SampleTrackModel> entry)
    : tracks::TrackListTrack (owner, track, std::move (entry))
{
}

bool SampleTrack::isPadProperty (lube::Id property) noexcept
{
    return property.getValue() >= warpModeId && property.getValue() <= playbackModeId;
}

const lube::Value& SampleTrack::getValue (lube::Id property) const
{
    if (auto* field = fieldOf (const_cast<SampleTrackModel&> (getPad()), property))
        return *field;
    return tracks::TrackListTrack::getValue (property);
}

bool SampleTrack::doSetValue (lube::Id property, const lube::Value& value)
{
    auto* field = fieldOf (getPad(), property);
    if (field == nullptr)
        return tracks::TrackListTrack::doSetValue (property, value);

    auto* bank = dynamic_cast<SampleTracks*> (getRows());
    if (bank == nullptr || ! bank->setEntryValue (*this, property, value))
        return false;

    *field = padValue (property, value);
    return true;
}

bool SampleTrack::isPropertyEditable (lube::Id property) const
{
    return isPadProperty (property) || tracks::TrackListTrack::isPropertyEditable (property);
}

//==============================================================================
SampleTracks::SampleTracks (stuff::Node* node, const core::Ref<stuff::Rows>& sourceRows,
                            const core::Ref<SampleBankModel>& bank)
    : tracks::TrackListTracks (node, sourceRows), model (bank), table (bank->getDatabase()->getSampleTracksTable())
{
    pads.fill (-1);

    table.begin (true);
    const auto& source = getSourceRows();
    const auto bankId = static_cast<int> (model->getIdentifier().getValue());

    // In the order the entries were made: without an order SQLite would walk the bank's pad
    // index, entries without a pad first.
    if (source != nullptr && table.select ("WHERE sampleBankID = " + juce::String (bankId) + " ORDER BY id ASC"))
    {
        SampleTrackModel scratch;
        SampleTrackRecord record (scratch);

        while (table.readNext (record))
        {
            // Entries whose track left the collection stay in the table, unseen.
            auto* track = dynamic_cast<tracks::Track*> (source->findRow (lube::Id ((std::uint64_t) scratch.trackId)));
            if (track == nullptr)
                continue;

            auto entry = std::make_unique<SampleTrackModel> (scratch);
            const auto pad = entry->padIndex.getInt32();
            if (pad >= 1 && pad <= padCount)
                place (entry->entryId, pad);
            addEntry (core::Ref<tracks::TrackListTrack> (new SampleTrack (this, track, std::move (entry))));
        }
    }

    renumberFrom (0);
    table.commit();
}

void SampleTracks::fillColumns (lube::Columns& columns)
{
    tracks::TrackListTracks::fillColumns (columns);

    const SampleTrackModel defaults;
    columns.addColumn (lube::Id (padIndexId), defaults.padIndex);
    columns.addColumn (lube::Id (warpModeId), defaults.warpMode);
    columns.addColumn (lube::Id (typeId), defaults.type);
    columns.addColumn (lube::Id (instrumentId), defaults.instrument);
    columns.addColumn (lube::Id (rollingFrequencyId), defaults.rollingFrequency);
    columns.addColumn (lube::Id (playbackModeId), defaults.playbackMode);
}

void SampleTracks::beginInsert()
{
    table.begin (true);
}

void SampleTracks::endInsert()
{
    table.commit();
}

int SampleTracks::firstFreePad() const
{
    for (int pad = 1; pad <= padCount; ++pad)
        if (isPadFree (pad))
            return pad;
    return 0;
}

void SampleTracks::freePadsOf (int entryId)
{
    for (auto& holder : pads)
        if (holder == entryId)
            holder = -1;
}

void SampleTracks::place (int entryId, int pad)
{
    if (pad >= 1 && pad <= padCount)
        pads[(size_t) pad - 1] = entryId;
}

bool SampleTracks::isPadLess() const
{
    const auto* bankNode = dynamic_cast<const SampleBankNode*> (getNode());
    return bankNode != nullptr && bankNode->isPadLess();
}

stuff::RowInsertionResult SampleTracks::insertRow (const stuff::RowRequest& request)
{
    const juce::ScopedValueSetter<const stuff::Row*> inserting (insertedRow, request.row.get());
    return tracks::TrackListTracks::insertRow (request);
}

core::Ref<tracks::TrackListTrack> SampleTracks::createEntry (tracks::Track* row, std::int32_t position)
{
    auto* track = collectionTrackOf (row);
    if (track == nullptr)
        return {};

    auto entry = std::make_unique<SampleTrackModel>();
    entry->entryId = ++nextEntryNumber;
    entry->listId = static_cast<std::int32_t> (model->getIdentifier().getValue());
    entry->trackId = static_cast<std::int32_t> (track->getId().getValue());
    entry->position = lube::Value (position);

    int pad = 0;

    if (const auto* copied = dynamic_cast<const SampleTrack*> (insertedRow != nullptr ? insertedRow : row))
    {
        // A copy from another bank keeps its sampler settings, and its pad where that is free.
        const auto& from = copied->getPad();
        entry->warpMode = from.warpMode;
        entry->rollingFrequency = from.rollingFrequency;
        entry->playbackMode = from.playbackMode;

        if (! isPadLess())
        {
            const auto wanted = from.padIndex.getInt32();
            pad = isPadFree (wanted) ? wanted : firstFreePad();
        }

        entry->type = from.type;
        entry->instrument = from.instrument;
    }
    else if (! isPadLess())
    {
        pad = firstFreePad();
    }

    entry->padIndex = lube::Value (std::in_place_type<tracks::SamplePadIndexType>, pad);

    SampleTrackRecord record (*entry);
    if (! table.insert (record))
        return {};

    place (entry->entryId, pad);
    return core::Ref<tracks::TrackListTrack> (new SampleTrack (this, track, std::move (entry)));
}

bool SampleTracks::removeEntry (tracks::TrackListTrack* entry)
{
    const auto entryId = entry->getEntry().entryId;
    freePadsOf (entryId);
    return table.remove (entryId);
}

bool SampleTracks::setEntryValue (SampleTrack& entry, lube::Id property, const lube::Value& value)
{
    auto& pad = entry.getPad();

    if (property.getValue() != padIndexId)
    {
        SampleTrackUpdateRecord record (pad, property, padValue (property, value));
        return table.updateColumn (record);
    }

    const auto number = value.toDouble();
    if (! std::isfinite (number) || number > padCount)
        return false;
    const auto wanted = juce::jmax (0, static_cast<int> (number));

    if (wanted >= 1)
    {
        const auto holder = pads[(size_t) wanted - 1];

        if (holder >= 0 && holder != pad.entryId)
        {
            auto* other = dynamic_cast<SampleTrack*> (findRow (lube::Id ((std::uint64_t) (std::int64_t) holder)));
            if (other == nullptr)
                return false;

            // The other entry frees the pad itself, once its row no longer holds it.
            other->setValue (property, lube::Value (std::in_place_type<tracks::SamplePadIndexType>, 0));
        }
    }

    SampleTrackUpdateRecord record (pad, property, lube::Value (wanted));
    if (! table.updateColumn (record))
        return false;

    freePadsOf (pad.entryId);
    place (pad.entryId, wanted);
    return true;
}

SampleTrack* SampleTracks::findEntryOnPad (int pad) const
{
    for (int p = 0; p < getSize(); ++p)
        if (auto* entry = dynamic_cast<SampleTrack*> (getRow (p)); entry != nullptr && entry->getPad().padIndex.getInt32() == pad)
            return entry;
    return nullptr;
}

//==============================================================================
juce::StringArray SampleBankNode::getMarks() const
{
    lube::Value value;

    if (! getProperty (holdersProperty, value) || value.isUndefined())
        return {};

    const int holders = value.toString().getIntValue();
    juce::StringArray marks;

    for (int sampler = 0; sampler < 2; ++sampler)
        if ((holders & (1 << sampler)) != 0)
            marks.add ("S" + juce::String (sampler + 1));

    return marks;
}

core::Ref<stuff::Node> SampleBankRootNode::createChild (const stuff::ChildRequest& request)
{
    loadChildren();

    auto unique = request;
    for (int n = 1; getChild (unique.name) != nullptr; ++n)
        unique.name = request.name + " (" + juce::String (n) + ")";

    return tracks::TrackListRootNode::createChild (unique);
}

core::Ref<tracks::TrackListNode> SampleBankRootNode::makeChildNode (const core::Ref<tracks::TrackListModel>& childModel)
{
    if (childModel->isFolder())
        return core::Ref<tracks::TrackListNode> (new tracks::TrackListFolderNode (getRepository(), childModel));

    return core::Ref<tracks::TrackListNode> (new SampleBankNode (getRepository(), childModel));
}

} // namespace tracks_db

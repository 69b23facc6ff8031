#include "tracks-db/TrackListRecords.h"

#include "tracks-db/MusicRecords.h"
#include "tracks-db/TrackListModels.h"

#include "lube/types/StringTypes.h"
#include "lube/types/TimeTypes.h"
#include "sqlite_wrapper/Statement.h"
#include "tracks/TrackPropertyTypes.h"
#include "tracks/list/SmartPlaylistModel.h"

#include <cmath>

namespace tracks_db
{

namespace
{

int parentIdOf (const tracks::TrackListModel& model)
{
    const auto* parent = model.getParent();
    return parent != nullptr ? static_cast<int> (parent->getIdentifier().getValue()) : 0;
}

lube::Value timeValue (juce::int64 milliseconds)
{
    return lube::Value (std::in_place_type<lube::TimeSecsType>, juce::Time (milliseconds));
}

lube::Value secondsValue (double seconds)
{
    return lube::Value (std::in_place_type<lube::RelativeTimeType>,
                        juce::RelativeTime (std::isfinite (seconds) ? seconds : 0.0));
}

lube::Value nameValue (const juce::String& text)
{
    return lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>, text);
}

double secondsOf (const lube::Value& value)
{
    const auto seconds = value.toDouble();
    return std::isfinite (seconds) ? seconds : 0.0;
}

bool isTime (const lube::Value& value)
{
    return value.isType<lube::TimeSecsType>() || value.isType<lube::TimeType>() ||
           value.isType<lube::DateAndTimeType>() || value.isType<lube::DateType>();
}

// The pad columns of SampleTracks by property id.
juce::String padColumnOf (lube::Id property)
{
    switch (property.getValue())
    {
    case 12288:
        return "warpMode";
    case 12289:
        return "padIndex";
    case 12290:
        return "type";
    case 12291:
        return "instrument";
    case 12292:
        return "rollingFrequency";
    case 12293:
        return "playbackMode";
    default:
        return {};
    }
}

} // namespace

bool bindTime (sqlite_wrapper::Statement& statement, const lube::Value& time)
{
    const auto milliseconds = time.toDouble();
    return statement.bindInt64 (std::isfinite (milliseconds) ? static_cast<juce::int64> (milliseconds) : 0);
}

//==============================================================================
TrackListRecord::TrackListRecord (tracks::TrackListModel& listModel) : model (listModel) {}

int TrackListRecord::getId() const
{
    return static_cast<int> (model.getIdentifier().getValue());
}

void TrackListRecord::setId (int id)
{
    model.setIdentifier (lube::Id (static_cast<std::uint64_t> (id)));
}

bool TrackListRecord::bind (sqlite_wrapper::Statement& statement)
{
    return statement.bindInt (model.isFolder() ? 1 : 0) && statement.bindInt (parentIdOf (model)) &&
           statement.bindText (model.getName());
}

void TrackListRecord::read (sqlite_wrapper::Statement& statement)
{
    model.setFolder (statement.readInt() == 1);
    statement.readInt();
    model.setName (statement.readText(), false);
}

//==============================================================================
SmartPlaylistRecord::SmartPlaylistRecord (tracks::SmartPlaylistModel& listModel)
    : TrackListRecord (listModel), smartModel (listModel)
{
}

bool SmartPlaylistRecord::bind (sqlite_wrapper::Statement& statement)
{
    if (!TrackListRecord::bind (statement))
        return false;

    if (smartModel.rulesProblem.isNotEmpty())
        return statement.bindBlob (smartModel.unreadRules.getData(), static_cast<int> (smartModel.unreadRules.getSize()));

    // The text must outlive its UTF-8 pointer.
    const auto rules = smartModel.writeRules();
    return statement.bindBlob (rules.toRawUTF8(), static_cast<int> (rules.getNumBytesAsUTF8()));
}

void SmartPlaylistRecord::read (sqlite_wrapper::Statement& statement)
{
    TrackListRecord::read (statement);

    int length = 0;
    const auto* bytes = statement.readBlob (length);
    const auto size = bytes != nullptr && length > 0 ? static_cast<std::size_t> (length) : 0;
    smartModel.parseRules (bytes, size);
    if (smartModel.rulesProblem.isNotEmpty())
        smartModel.unreadRules.replaceAll (bytes, size);
    else
        smartModel.unreadRules.reset();
}

//==============================================================================
HistoryRecord::HistoryRecord (HistoryModel& model) : TrackListRecord (model), history (model) {}

bool HistoryRecord::bind (sqlite_wrapper::Statement& statement)
{
    if (!TrackListRecord::bind (statement) || !bindTime (statement, history.getCreationTime()) ||
        !statement.bindInt (history.isRecording() ? 1 : 0))
        return false;

    for (int input = 0; input < HistoryModel::recInputCount; ++input)
        if (!statement.bindInt64 (static_cast<juce::int64> (history.getRecInputTrack (input).getValue())))
            return false;

    return true;
}

void HistoryRecord::read (sqlite_wrapper::Statement& statement)
{
    TrackListRecord::read (statement);
    history.setCreationTime (lube::Value (std::in_place_type<lube::TimeType>, juce::Time (statement.readInt64())));
    history.setRecording (statement.readInt() == 1);

    for (int input = 0; input < HistoryModel::recInputCount; ++input)
        history.loadRecInputTrack (input, lube::Id (static_cast<std::uint64_t> (statement.readInt64())));
}

//==============================================================================
SampleBankRecord::SampleBankRecord (tracks::TrackListModel& bank) : model (bank) {}

int SampleBankRecord::getId() const
{
    return static_cast<int> (model.getIdentifier().getValue());
}

void SampleBankRecord::setId (int id)
{
    model.setIdentifier (lube::Id (static_cast<std::uint64_t> (id)));
}

bool SampleBankRecord::bind (sqlite_wrapper::Statement& statement)
{
    return statement.bindText (model.getName());
}

void SampleBankRecord::read (sqlite_wrapper::Statement& statement)
{
    model.setName (statement.readText(), false);
}

//==============================================================================
TrackListTrackRecord::TrackListTrackRecord (tracks::TrackListTrackModel& listEntry) : entry (listEntry) {}

int TrackListTrackRecord::getId() const
{
    return entry.entryId;
}

void TrackListTrackRecord::setId (int id)
{
    entry.entryId = id;
}

bool TrackListTrackRecord::bind (sqlite_wrapper::Statement& statement)
{
    return statement.bindInt (entry.trackId) && statement.bindInt (entry.listId) &&
           statement.bindInt (entry.position.getInt32());
}

void TrackListTrackRecord::read (sqlite_wrapper::Statement& statement)
{
    entry.trackId = statement.readInt();
    entry.listId = statement.readInt();
    entry.position.setInt32 (statement.readInt());
}

//==============================================================================
HistoryTrackRecord::HistoryTrackRecord (HistoryTrackModel& listEntry)
    : TrackListTrackRecord (listEntry), history (listEntry)
{
}

bool HistoryTrackRecord::bind (sqlite_wrapper::Statement& statement)
{
    return TrackListTrackRecord::bind (statement) && bindTime (statement, history.startTime) &&
           bindTime (statement, history.stopTime) && statement.bindDouble (secondsOf (history.playDuration)) &&
           statement.bindText (history.player.toString()) && statement.bindText (history.mixMode.toString()) &&
           statement.bindDouble (secondsOf (history.relativeStartTime));
}

void HistoryTrackRecord::read (sqlite_wrapper::Statement& statement)
{
    TrackListTrackRecord::read (statement);
    history.startTime = timeValue (statement.readInt64());
    history.stopTime = timeValue (statement.readInt64());
    history.playDuration = secondsValue (statement.readDouble());
    history.player = nameValue (statement.readText());
    history.mixMode = nameValue (statement.readText());
    history.relativeStartTime = secondsValue (statement.readDouble());
}

//==============================================================================
PrepareTrackRecord::PrepareTrackRecord (std::int32_t& entry, std::int32_t& track) : entryId (entry), trackId (track) {}

bool PrepareTrackRecord::bind (sqlite_wrapper::Statement& statement)
{
    return statement.bindInt (trackId);
}

void PrepareTrackRecord::read (sqlite_wrapper::Statement& statement)
{
    trackId = statement.readInt();
}

//==============================================================================
SampleTrackRecord::SampleTrackRecord (SampleTrackModel& padModel) : pad (padModel) {}

int SampleTrackRecord::getId() const
{
    return pad.entryId;
}

void SampleTrackRecord::setId (int id)
{
    pad.entryId = id;
}

bool SampleTrackRecord::bind (sqlite_wrapper::Statement& statement)
{
    const auto padIndex = pad.padIndex.getInt32();
    return statement.bindInt (pad.trackId) && statement.bindInt (pad.listId) &&
           (padIndex == 0 ? statement.bindNull() : statement.bindInt (padIndex)) &&
           statement.bindInt (pad.warpMode.getInt32()) && statement.bindText (pad.type.toString()) &&
           statement.bindText (pad.instrument.toString()) && statement.bindInt (pad.rollingFrequency.getInt32()) &&
           statement.bindInt (pad.playbackMode.getInt32());
}

void SampleTrackRecord::read (sqlite_wrapper::Statement& statement)
{
    pad.trackId = statement.readInt();
    pad.listId = statement.readInt();
    pad.padIndex = lube::Value (std::in_place_type<tracks::SamplePadIndexType>, statement.readInt());
    pad.warpMode = lube::Value (std::in_place_type<tracks::WarpModeType>, statement.readInt());
    pad.type = lube::Value (statement.readText());
    pad.instrument = lube::Value (statement.readText());
    pad.rollingFrequency = lube::Value (std::in_place_type<tracks::RollingFrequencyType>, statement.readInt());
    pad.playbackMode = lube::Value (std::in_place_type<tracks::PlaybackModeType>, statement.readInt());
}

//==============================================================================
SmartPlaylistUpdateRecord::SmartPlaylistUpdateRecord (tracks::SmartPlaylistModel& listModel) : model (listModel) {}

int SmartPlaylistUpdateRecord::getId() const
{
    return static_cast<int> (model.getIdentifier().getValue());
}

bool SmartPlaylistUpdateRecord::bind (sqlite_wrapper::Statement& statement)
{
    const auto rules = model.writeRules();
    return statement.bindBlob (rules.toRawUTF8(), static_cast<int> (rules.getNumBytesAsUTF8()));
}

//==============================================================================
TrackListTrackUpdatePositionRecord::TrackListTrackUpdatePositionRecord (const tracks::TrackListTrackModel& listEntry)
    : entry (listEntry)
{
}

int TrackListTrackUpdatePositionRecord::getId() const
{
    return entry.entryId;
}

bool TrackListTrackUpdatePositionRecord::bind (sqlite_wrapper::Statement& statement)
{
    return statement.bindInt (entry.position.getInt32());
}

//==============================================================================
HistoryTrackUpdateRecord::HistoryTrackUpdateRecord (const HistoryTrackModel& listEntry, const juce::String& column,
                                                    const lube::Value& newValue)
    : entry (listEntry), columnName (column), value (newValue)
{
}

int HistoryTrackUpdateRecord::getId() const
{
    return entry.entryId;
}

bool HistoryTrackUpdateRecord::bind (sqlite_wrapper::Statement& statement)
{
    if (isTime (value))
        return bindTime (statement, value);

    if (value.isType<lube::RelativeTimeType>())
        return statement.bindDouble (secondsOf (value));

    return statement.bindText (value.toString());
}

//==============================================================================
SampleTrackUpdateRecord::SampleTrackUpdateRecord (const SampleTrackModel& padModel, lube::Id padProperty,
                                                  const lube::Value& newValue)
    : pad (padModel), property (padProperty), value (newValue)
{
}

int SampleTrackUpdateRecord::getId() const
{
    return pad.entryId;
}

juce::String SampleTrackUpdateRecord::getColumnName() const
{
    const auto column = padColumnOf (property);
    return column.isNotEmpty() ? column : getMusicColumnName (property);
}

bool SampleTrackUpdateRecord::bind (sqlite_wrapper::Statement& statement)
{
    switch (property.getValue())
    {
    case 12288:
    case 12292:
    case 12293:
        return statement.bindInt (static_cast<int> (value.toDouble()));
    case 12289:
    {
        const auto padIndex = static_cast<int> (value.toDouble());
        return padIndex == 0 ? statement.bindNull() : statement.bindInt (padIndex);
    }
    case 12290:
    case 12291:
        return statement.bindText (value.toString());
    default:
        return bindTrackProperty (statement, property, value);
    }
}

} // namespace tracks_db

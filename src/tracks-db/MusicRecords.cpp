#include "tracks-db/MusicRecords.h"

#include "tracks-db/AnalysisStatus.h"
#include "tracks-db/CollectionTables.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/KeyerObject.h"

#include "lube/objects/ColourLabelObject.h"
#include "lube/types/BoolTypes.h"
#include "lube/types/NumericTypes.h"
#include "lube/types/ObjectType.h"
#include "lube/types/StringTypes.h"
#include "lube/types/TimeTypes.h"
#include "sqlite_wrapper/Statement.h"
#include "stuff/RatingType.h"
#include "tracks/ArtworkObject.h"
#include "tracks/CueLoops.h"
#include "tracks/KeyType.h"
#include "tracks/MusicalKeys.h"
#include "tracks/TempoTypes.h"
#include "tracks/Track.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/VideoTrackLink.h"
#include "tracks/list/RecordSessionPathType.h"
#include "tracks/TrackPropertyTypes.h"
#include "tracks/TrackQualityType.h"
#include "tracks/TrackStatus.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <cstring>
#include <string_view>

namespace tracks_db
{

namespace
{

// How a property's value is kept in its Music column.
enum class Kind
{
    none, text, int32, int16, uint32, int64, real, date, duration, boolean, gain, colour, cueLoops, artwork,
    artworkStatus, plainText, keyer, quality, analysisStatus
};

Kind kindOf (lube::Id id)
{
    if (id.getValue() > 0xffffffffu)
        return Kind::none;

    switch ((int) id.getValue())
    {
        case 2: case 3: case 4: case 5: case 6: case 12: case 13: case 14: case 15: case 17: case 20: case 23:
        case 29: case 31: case 32: case 36: case 38: case 39: case 40: case 45: case 49:
            return Kind::text;
        case 53: return Kind::quality;
        case 54: return Kind::analysisStatus;
        case 58: return Kind::keyer;
        case 7: case 8: case 9: case 11: case 18: case 19: case 37: case 42:
            return Kind::int32;
        case 30: return Kind::int16;
        case 33: return Kind::uint32;
        case 24: case 46: return Kind::int64;
        case 10: case 25: case 41: return Kind::real;
        case 21: case 22: case 34: case 52: case 57: return Kind::date;
        case 26: case 43: case 44: return Kind::duration;
        case 35: case 48: return Kind::boolean;
        case 16: return Kind::gain;
        case 55: return Kind::colour;
        case 56: return Kind::cueLoops;
        case 27: return Kind::artwork;
        case 28: return Kind::artworkStatus;
        case 50: case 51: return Kind::plainText;
        default: return Kind::none;
    }
}

// A text column's value, of its property's type.
lube::Value textValue (int property, const juce::String& text)
{
    switch (property)
    {
        case 5: return lube::Value (std::in_place_type<tracks::GenreType>, text);
        case 6: return lube::Value (std::in_place_type<lube::LimitedTextType>, text);
        case 15: return lube::Value (std::in_place_type<tracks::KeyType>, text);
        case 20: return lube::Value (std::in_place_type<tracks::FilePathType>, text);
        case 36: return lube::Value (std::in_place_type<tracks::ResolutionType>, text);
        case 39: return lube::Value (std::in_place_type<tracks::AspectRatioType>, text);
        case 40: return lube::Value (std::in_place_type<tracks::ColorBitDepthType>, text);
        case 45: return lube::Value (std::in_place_type<tracks::VideoTrackType>, text);
        case 49: return lube::Value (std::in_place_type<tracks::RecordSessionPathType>, text);
        case 2: case 3: case 4: case 12: case 13: case 14: case 17: case 29: case 31: case 32: case 38:
            return lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>, text);
        // The file name.
        default: return lube::Value (std::in_place_type<lube::StringType>, text);
    }
}

lube::Value int32Value (int property, std::int32_t number)
{
    switch (property)
    {
        case 7: return lube::Value (std::in_place_type<tracks::YearType>, number);
        case 8: return lube::Value (std::in_place_type<stuff::RatingType>, number);
        case 9: return lube::Value (std::in_place_type<tracks::PlayCountType>, number);
        case 11: return lube::Value (std::in_place_type<tracks::TrackIndexType>, number);
        case 18: return lube::Value (std::in_place_type<tracks::FileFormatType>, number);
        case 37: return lube::Value (std::in_place_type<tracks::MediaTypeType>, number);
        default: return lube::Value (std::in_place_type<tracks::BitRateType>, number);
    }
}

lube::Value realValue (int property, double number)
{
    switch (property)
    {
        case 10: return lube::Value (std::in_place_type<tracks::TempoType>, number);
        case 25: return lube::Value (std::in_place_type<lube::SampleRateType>, number);
        default: return lube::Value (std::in_place_type<tracks::FrameRateType>, number);
    }
}

// "ff336699" and the like: the hexadecimal digits' value, other characters ignored.
juce::uint32 colourFromText (const juce::String& text)
{
    juce::uint32 argb = 0;
    for (auto character : text)
    {
        const int digit = juce::CharacterFunctions::getHexDigitValue (character);
        if (digit >= 0)
            argb = (argb << 4) | (juce::uint32) digit;
    }
    return argb;
}

// A stored analysis status: a track never analysed has none (NULL), any other text is one of
// the five statuses (an unknown one reads as Missing).
lube::Value analysisStatusValueOf (const juce::String& text)
{
    if (text.isEmpty())
        return {};
    return lube::Value (std::in_place_type<AnalysisStatusType>, AnalysisStatus (text));
}

// The stored codes of the track qualities, numbers 1 to 7.
const juce::StringArray& qualityCodes()
{
    static const juce::StringArray codes { "UN", "BG", "PO", "AV", "GO", "GR", "PE" };
    return codes;
}

bool isSeparator (juce::juce_wchar character)
{
    return character == '\\' || character == '/';
}

} // namespace

juce::String getMusicColumnName (lube::Id property)
{
    // Asked for every change queued: the names are made once, not at each call.
    static const auto names = []
    {
        std::vector<std::pair<lube::Id, juce::String>> made;
        for (const auto& column : getMusicColumns())
            made.emplace_back (lube::Id (column.property), juce::String (column.name));
        return made;
    }();

    for (const auto& [id, name] : names)
        if (id == property)
            return name;
    return {};
}

bool bindTrackProperty (sqlite_wrapper::Statement& statement, lube::Id property, const lube::Value& value)
{
    const auto kind = kindOf (property);
    if (kind == Kind::none)
        return false;
    if (value.isUndefined())
        return statement.bindNull();

    switch (kind)
    {
        case Kind::text: return statement.bindText (value.getString());
        case Kind::plainText:
            return value.isType<lube::StringType>() ? statement.bindText (value.getString()) : statement.bindNull();
        case Kind::int32:
        case Kind::artworkStatus: return statement.bindInt (value.getInt32());
        case Kind::int16: return statement.bindInt (value.get<lube::Int16Type>());
        case Kind::uint32: return statement.bindInt64 ((juce::int64) value.get<lube::Uint32Type>());
        case Kind::int64:
        case Kind::date: return statement.bindInt64 (value.get<lube::Int64Type>());
        case Kind::real:
        case Kind::duration: return statement.bindDouble (value.getDouble());
        case Kind::boolean: return statement.bindInt (value.getBool() ? 1 : 0);
        case Kind::gain:
        {
            const float gain = value.get<lube::FloatType>();
            return std::isnan (gain) ? statement.bindNull() : statement.bindDouble (gain);
        }
        case Kind::colour:
        {
            const auto label = value.getObjectRef<lube::ColourLabelObject>();
            if (label == nullptr)
                return statement.bindNull();
            return statement.bindText (juce::String::toHexString ((juce::int64) label->getColour().getARGB()).toLowerCase());
        }
        case Kind::quality:
        {
            if (value.isType<tracks::TrackQualityType>())
                return statement.bindText (qualityCodes()[value.getInt32() - 1]);
            return statement.bindText (value.getString());
        }
        case Kind::keyer:
        {
            if (const auto keyer = value.getObjectRef<KeyerObject>())
                return statement.bindText (keyer->toText());
            return statement.bindText (value.getString());
        }
        case Kind::analysisStatus:
        {
            if (value.isType<AnalysisStatusType>())
                return statement.bindText (AnalysisStatusType::statusOf (value.getData()).toText());
            return statement.bindText (value.getString());
        }
        case Kind::artwork:
        {
            const auto artwork = value.getObjectRef<tracks::ArtworkObject>();
            if (artwork == nullptr || ! artwork->getImage().isValid())
                return statement.bindNull();
            juce::MemoryOutputStream png;
            juce::PNGImageFormat().writeImageToStream (artwork->getImage(), png);
            return statement.bindBlob (png.getData(), (int) png.getDataSize());
        }
        case Kind::cueLoops:
        {
            juce::MemoryBlock packed;
            if (const auto cueLoops = value.getObjectRef<tracks::CueLoops>())
                cueLoops->pack (packed);
            return statement.bindBlob (packed.getData(), (int) packed.getSize());
        }
        case Kind::none: break;
    }
    return false;
}

//==============================================================================
juce::String normalisedKeyText (const juce::String& text)
{
    const auto& names = tracks::getMusicalNamesMap();
    if (const auto found = names.find (text); found != names.end())
        return found->second;
    const auto& toMusical = tracks::getToMusicalMap();
    if (const auto found = toMusical.find (text); found != toMusical.end())
        return found->second;
    return {};
}

bool isLoadedMusicColumn (lube::Id property)
{
    const auto kind = kindOf (property);
    return kind != Kind::none && kind != Kind::artwork && kind != Kind::artworkStatus;
}

MusicCell readMusicCell (sqlite_wrapper::Statement& statement, lube::Id property)
{
    MusicCell cell;
    const auto kind = kindOf (property);

    switch (kind)
    {
        case Kind::text:
        case Kind::plainText:
        case Kind::quality:
        case Kind::keyer:
        case Kind::analysisStatus:
        case Kind::colour:
            cell.hasBytes = true;
            cell.bytes = statement.readUtf8 (cell.length);
            cell.shareable = kind != Kind::keyer;
            break;
        case Kind::cueLoops:
        {
            int length = 0;
            cell.hasBytes = true;
            cell.bytes = static_cast<const char*> (statement.readBlob (length));
            cell.length = length;
            cell.shareable = false;
            break;
        }
        case Kind::int32:
        case Kind::int16:
        case Kind::boolean:
            cell.bits = (std::uint64_t) (std::int64_t) statement.readInt();
            break;
        case Kind::uint32:
        case Kind::int64:
        case Kind::date:
            cell.bits = (std::uint64_t) statement.readInt64();
            break;
        case Kind::real:
        case Kind::duration:
        {
            const double number = statement.readDouble();
            std::memcpy (&cell.bits, &number, sizeof (number));
            break;
        }
        case Kind::gain:
        {
            const double number = (float) statement.readDoubleOrNaN();
            std::memcpy (&cell.bits, &number, sizeof (number));
            break;
        }
        case Kind::artwork:
        case Kind::artworkStatus:
        case Kind::none:
            statement.skip();
            break;
    }
    return cell;
}

lube::Value valueOfMusicCell (lube::Id id, const MusicCell& cell)
{
    const auto property = (int) id.getValue();
    const auto integer = (std::int64_t) cell.bits;
    double real = 0.0;
    std::memcpy (&real, &cell.bits, sizeof (real));
    const auto text = [&cell]
    { return cell.bytes != nullptr ? juce::String::fromUTF8 (cell.bytes, cell.length) : juce::String(); };

    switch (kindOf (id))
    {
        case Kind::text:
        case Kind::plainText:
            // A key reads as its notation shows it, then becomes its musical name.
            if (property == 15)
                return lube::Value (std::in_place_type<tracks::KeyType>,
                                    normalisedKeyText (textValue (property, text()).toString()));
            return textValue (property, text());
        case Kind::int32: return int32Value (property, (std::int32_t) integer);
        case Kind::int16: return lube::Value (std::in_place_type<tracks::DiscType>, (std::int16_t) integer);
        case Kind::uint32: return lube::Value (std::in_place_type<tracks::BitDepthType>, (std::uint32_t) integer);
        case Kind::int64:
            if (property == 24)
                return lube::Value (std::in_place_type<lube::BytesType>, integer);
            return lube::Value (std::in_place_type<lube::Int64Type>, integer);
        case Kind::date:
            if (property == 34)
                return lube::Value (std::in_place_type<lube::DateType>, juce::Time (integer));
            return lube::Value (std::in_place_type<lube::DateAndTimeType>, juce::Time (integer));
        case Kind::real: return realValue (property, real);
        case Kind::duration: return lube::Value (std::in_place_type<lube::RelativeTimeType>, juce::RelativeTime (real));
        case Kind::boolean: return lube::Value (std::in_place_type<lube::PrettyBoolSelectorType>, integer == 1);
        case Kind::gain: return lube::Value (std::in_place_type<tracks::GainType>, (float) real);
        case Kind::quality:
            return lube::Value (std::in_place_type<tracks::TrackQualityType>,
                                (std::int32_t) qualityCodes().indexOf (text()) + 1);
        case Kind::keyer:
            return lube::Value (std::in_place_type<lube::ObjectRefType<KeyerObject>>,
                                core::Ref<KeyerObject> (new KeyerObject (text())));
        case Kind::analysisStatus: return analysisStatusValueOf (text());
        case Kind::colour:
            return lube::Value (std::in_place_type<lube::ObjectValType<lube::ColourLabelObject>>,
                                lube::ColourLabelObject (juce::Colour (colourFromText (text()))));
        case Kind::cueLoops:
        {
            core::Ref<tracks::CueLoops> cueLoops (new tracks::CueLoops());
            cueLoops->unpack (cell.bytes, (std::size_t) cell.length);
            return lube::Value (std::in_place_type<lube::ObjectRefType<tracks::CueLoops>>, cueLoops);
        }
        case Kind::artwork:
        case Kind::artworkStatus:
        case Kind::none: break;
    }
    return {};
}

//==============================================================================
TracksRecord::TracksRecord (CollectionTrack& t, TracksTable* musicTable) : track (t), table (musicTable) {}

int TracksRecord::getId() const
{
    return (int) track.getId().getValue();
}

void TracksRecord::setId (int id)
{
    track.setId (lube::Id ((std::uint64_t) (juce::int64) id));
}

bool TracksRecord::bind (sqlite_wrapper::Statement& statement)
{
    for (const auto& column : getMusicColumns())
    {
        const lube::Id property (column.property);
        const auto kind = kindOf (property);
        bool bound = true;

        if (kind == Kind::artwork || kind == Kind::artworkStatus)
            bound = statement.bindNull();
        else if (kind == Kind::cueLoops)
        {
            juce::MemoryBlock packed;
            if (const auto cueLoops = track.getCueLoops())
                cueLoops->pack (packed);
            bound = statement.bindBlob (packed.getData(), (int) packed.getSize());
        }
        else
            bound = bindTrackProperty (statement, property, track.getValue (property));

        if (! bound)
            return false;
    }
    return true;
}

juce::String TracksRecord::repairedPath (const juce::String& stored, const juce::File& databaseFile)
{
    static const juce::String remotePrefix ("remote-track://");
    if (stored.isEmpty() || stored.startsWith (remotePrefix))
        return stored;

    // A drive or network path of another system names no file here: the relocation of missing
    // tracks deals with it, and its text must survive as it is.
    const bool foreignAbsolute = stored.startsWithChar ('\\') || (stored.length() >= 2 && stored[1] == ':');
    if (foreignAbsolute)
        return stored;

    if (! juce::File::isAbsolutePath (stored))
        return databaseFile.getSiblingFile (stored).getFullPathName();

    // A remote address that once went through a file path: "/x/remote-track:\\service\id".
    const int start = stored.indexOf ("remote-track:");
    if (start >= 0 && start + 15 <= stored.length() && isSeparator (stored[start + 13]) && isSeparator (stored[start + 14]))
        return stored.substring (start).replaceCharacter ('\\', '/');
    return stored;
}

void TracksRecord::read (sqlite_wrapper::Statement& statement)
{
    const auto loading = track.beginLoading();
    MusicCell path;
    {
        // The columns are read under one hold of the connection, the path is dealt with after:
        // its repair writes.
        const sqlite_wrapper::Statement::RowReading reading (statement);
        for (const auto& column : getMusicColumns())
        {
            const lube::Id id (column.property);
            if (! isLoadedMusicColumn (id))
                statement.skip();
            else if (id == tracks::TrackPropertyIds::fullpath)
                path = readMusicCell (statement, id);
            else
                track.loadColumn (id, readMusicCell (statement, id));
        }
    }

    // Most paths are plain absolute ones: they are kept as they are without being read.
    const std::string_view bytes (path.bytes != nullptr ? path.bytes : "", (std::size_t) path.length);
    if (bytes.empty() || bytes.front() != '/' || bytes.find ("remote-track:") != std::string_view::npos)
    {
        const auto text = juce::String::fromUTF8 (path.bytes, path.length);
        const auto repaired = repairedPath (text, statement.getDatabaseFile());
        std::string repairedBytes;
        if (repaired != text)
        {
            repairedBytes = repaired.toStdString();
            path.bytes = repairedBytes.data();
            path.length = (int) repairedBytes.size();
            // Written back at once; when that fails the repaired path still loads, and the
            // repair is made again at the next load.
            if (table != nullptr)
            {
                TrackUpdateRecord update (track, tracks::TrackPropertyIds::fullpath,
                                          textValue ((int) tracks::TrackPropertyIds::fullpath.getValue(), repaired));
                table->updateColumn (update);
            }
        }
        if (repaired.startsWith ("remote-track://"))
        {
            track.setStatusValue (tracks::TrackStatusItem::remoteTrackKind, 1.0f);
            track.clearStatusFlag (tracks::TrackStatusItem::missingKind);
        }
        track.loadColumn (tracks::TrackPropertyIds::fullpath, path);
        return;
    }

    track.loadColumn (tracks::TrackPropertyIds::fullpath, path);
}

namespace
{
// A shared object of the value cloned, so that the record owns what it writes. The update
// thread reads and releases records while the message thread changes the track's own objects
// (a cue set in place, a value replaced, which edits the object's listener list): a record
// sharing them would race with both.
template <class T>
lube::Value withOwnObject (const lube::Value& value, T* (*cloneOf) (const T&))
{
    if (! value.isType<lube::ObjectRefType<T>>())
        return value;

    const auto shared = value.getObjectRef<T>();
    T* copy = shared != nullptr ? cloneOf (*shared) : nullptr;
    return lube::Value (std::in_place_type<lube::ObjectRefType<T>>, core::Ref<T> (copy));
}

lube::Value recordOwnValue (lube::Id property, const lube::Value& value)
{
    switch (kindOf (property))
    {
        case Kind::cueLoops:
            return withOwnObject<tracks::CueLoops> (value, [] (const tracks::CueLoops& c) { return new tracks::CueLoops (c); });
        case Kind::keyer: return withOwnObject<KeyerObject> (value, [] (const KeyerObject& k) { return k.clone(); });
        case Kind::artwork:
            return withOwnObject<tracks::ArtworkObject> (value, [] (const tracks::ArtworkObject& a) { return a.clone(); });
        default: return value;
    }
}
} // namespace

//==============================================================================
TrackUpdateRecord::TrackUpdateRecord (const tracks::Track& track, lube::Id propertyId, const lube::Value& newValue)
    : TrackUpdateRecord (track.getId(), propertyId, newValue)
{
}

TrackUpdateRecord::TrackUpdateRecord (lube::Id id, lube::Id propertyId, const lube::Value& newValue)
    : trackId (id), property (propertyId), columnName (getMusicColumnName (propertyId)),
      value (recordOwnValue (propertyId, newValue))
{
}

bool TrackUpdateRecord::bind (sqlite_wrapper::Statement& statement)
{
    return bindTrackProperty (statement, property, value);
}

//==============================================================================
TrackUpdateSeveralColumnsRecord::TrackUpdateSeveralColumnsRecord (lube::Id id, lube::Id property, const lube::Value& value)
    : trackId (id)
{
    add (property, value);
}

void TrackUpdateSeveralColumnsRecord::add (lube::Id property, const lube::Value& value)
{
    auto own = recordOwnValue (property, value);
    auto [it, inserted] = values.try_emplace (property, getMusicColumnName (property), own);
    if (! inserted)
        it->second.second = own;
}

void TrackUpdateSeveralColumnsRecord::addNewer (const TrackUpdateSeveralColumnsRecord& newer)
{
    for (const auto& [property, entry] : newer.values)
        values.insert_or_assign (property, entry);
}

void TrackUpdateSeveralColumnsRecord::getColumnNames (juce::StringArray& names) const
{
    for (const auto& entry : values)
        names.add (entry.second.first);
}

bool TrackUpdateSeveralColumnsRecord::bind (sqlite_wrapper::Statement& statement)
{
    for (const auto& [property, entry] : values)
        if (! bindTrackProperty (statement, property, entry.second))
            return false;
    return true;
}

} // namespace tracks_db

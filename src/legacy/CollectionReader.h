#pragma once

#include "core/OutsideXmlStream.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace legacy
{

/** The attributes of one track of an older collection file, in the order read: a map from key
    to text whose look-up ignores case; setting a key that is there already replaces its
    value. */
class TrackAttributes
{
public:
    void set (const juce::String& key, const juce::String& value);
    /** The value of the key, or the fallback when there is none. */
    juce::String get (const juce::String& key, const juce::String& fallback = {}) const;
    bool contains (const juce::String& key) const;
    /** The value of the key (UTF-8), or null when there is none. */
    const juce::String* find (const char* key) const;

    int size() const noexcept { return static_cast<int> (entries.size()); }
    const std::vector<std::pair<juce::String, juce::String>>& getEntries() const noexcept { return entries; }
    std::vector<std::pair<juce::String, juce::String>>& getEntries() noexcept { return entries; }

private:
    /** A key folded for the look-ups: its bytes in lower case when it is all ASCII. */
    struct FoldedKey
    {
        std::string lower;
        bool ascii = false;
    };

    static FoldedKey fold (const char* key);
    /** The entry of the key, or -1. */
    int indexOf (const char* key) const;

    std::vector<std::pair<juce::String, juce::String>> entries;
    /** The keys of the entries, folded, in their order. */
    std::vector<FoldedKey> folded;
};

/** The key names of the maker's older programs: the public ones (with their display names) and
    the technical ones. Any thread; constant tables. */
class VelqaMediaPropertiesManager
{
public:
    static VelqaMediaPropertiesManager& getInstance();

    static constexpr int numPublicKeys = 25;
    static constexpr int numTechnicalKeys = 9;

    const juce::StringArray& getPublicKeys() const noexcept { return publicKeys; }
    const juce::StringArray& getTechnicalKeys() const noexcept { return technicalKeys; }
    /** The key at the index; empty outside 0 to 24 (public) and 0 to 8 (technical). */
    static juce::String getPublicKey (int index);
    static juce::String getPublicDisplayName (int index);
    static juce::String getTechnicalKey (int index);

private:
    VelqaMediaPropertiesManager();

    juce::StringArray publicKeys, technicalKeys;
};

/** One older track, typed. Optional fields are present when the file held them. */
struct TrackRecord
{
    std::int32_t trackId = 0;
    juce::String location;
    std::optional<juce::String> name, artist, album, genre, comments;
    std::optional<std::int32_t> year, rating, counter;
    std::optional<double> bpm;
    std::optional<std::int32_t> trackNumber;
    std::optional<juce::String> remixedBy, producer, label, key, grouping, fileType;
    std::optional<double> bitrate;
    /** Milliseconds since 1970-01-01. */
    std::optional<std::int64_t> lastPlayed, addTime, creationTime, modificationTime;
    /** Seconds. */
    std::optional<double> totalTime;
    std::optional<double> sampleRate;
    juce::String locationSave, loopSave, startPosition;
    double gainMedia = 0.0;
};

struct PlaylistRecord
{
    juce::String name;
    std::vector<std::int32_t> trackIds;
};

/** An older collection file parsed into neutral lists: one attribute map per track and one
    list of texts per playlist (its name, then its Track IDs as decimal text).

    Two dialects: the maker's own XML (".orq" and ".vlqx"; its "Collection" element, wrapped in
    "ORQ" or not, with "Tracks", "Playlists" and "Groups") and property lists (".vlq", ".xml"
    and an iTunes library). Both are streamed through core::XmlEventReader: the file is never
    held whole, so a large library costs what its records cost. A file with a UTF-16
    byte-order mark, or whose declaration names ISO-8859-1, is converted to UTF-8 first.

    One parse per document, on one thread. Not copyable. */
class CollectionDocument
{
public:
    explicit CollectionDocument (const juce::File& file);

    /** Where each track's attributes go as soon as they are read; without one they are kept in
        getTracks. */
    using TrackSink = std::function<void (TrackAttributes&&)>;
    void setTrackSink (TrackSink sink) { trackSink = std::move (sink); }

    /** Fills the track and playlist lists; false, with getFailure saying where and why, when
        the file is missing, is not well-formed, or fits neither dialect. */
    bool parse();

    /** The same over bytes in memory, as a file of the given name (its extension chooses the
        dialects tried). */
    bool parseBytes (const void* data, std::size_t size);

    const std::vector<TrackAttributes>& getTracks() const noexcept { return tracks; }
    const std::vector<juce::StringArray>& getPlaylists() const noexcept { return playlists; }
    const core::XmlStreamFailure& getFailure() const noexcept { return failure; }
    const juce::File& getFile() const noexcept { return file; }

    /** Stops a parse under way from another thread. */
    void stop() noexcept;

    /** The decoding of own-dialect and property-list locations: the five predefined entities
        once more, "+" as a space, then the other programs' path rule (tracks). */
    static juce::String decodeLocation (const juce::String& text);
    /** The five predefined entities ("&amp;" ...), found by their first letters. */
    static juce::String decodeEntities (const juce::String& text);

private:
    bool parseInput (const std::function<core::XmlEventReader::Outcome (core::XmlEventReader&)>& read, std::uint64_t size,
                     const void* head, std::size_t headSize);
    bool readOwnDialect (const std::function<core::XmlEventReader::Outcome (core::XmlEventReader&)>& read);
    bool readPropertyList (const std::function<core::XmlEventReader::Outcome (core::XmlEventReader&)>& read);
    void addTrack (TrackAttributes&& attributes);

    juce::File file;
    TrackSink trackSink;
    std::vector<TrackAttributes> tracks;
    std::vector<juce::StringArray> playlists;
    core::XmlStreamFailure failure;
    std::atomic<core::XmlEventReader*> reading { nullptr };
    std::atomic<bool> stopped { false };

    JUCE_DECLARE_NON_COPYABLE (CollectionDocument)
};

/** Reads one older collection file into track records, playlists and two look-up indexes, for
    the collection migration. Made for one file, loaded once on the migration's thread, then
    read by the later steps; one thread at a time. Not copyable. */
class CollectionReader
{
public:
    explicit CollectionReader (const juce::File& file);

    /** Parses the file and builds the records: true for a file of white space only of at most
        16384 bytes (nothing loaded), false with getFailure for one that cannot be read (nothing
        kept). */
    bool load();

    /** The same over bytes in memory, as a file of the given name. */
    bool loadBytes (const void* data, std::size_t size);

    const std::vector<TrackRecord>& getTrackRecords() const noexcept { return records; }
    const juce::StringArray& getLocations() const noexcept { return locations; }
    const std::vector<PlaylistRecord>& getPlaylistRecords() const noexcept { return playlistRecords; }
    const core::XmlStreamFailure& getFailure() const noexcept { return document.getFailure(); }
    bool isVlqx() const noexcept { return vlqx; }

    /** The Track ID whose Location is the path (then the path made relative to the working
        folder); 0 when none. */
    std::int32_t findTrackId (const juce::String& path) const;
    /** The record with the Track ID, or null. */
    const TrackRecord* findTrackRecord (std::int32_t trackId) const;
    /** The record whose Location is the path, looked up as findTrackId does, or null: a track's
        own record, also where two records share a Track ID. */
    const TrackRecord* findTrackRecordOf (const juce::String& path) const;

    /** A record from a track's attributes, or none for a track without a usable Track ID. */
    static std::optional<TrackRecord> makeRecord (TrackAttributes attributes, bool vlqx);
    /** The percent-decoding of ".vlqx" values; a "%" without two characters after it ends the
        value. */
    static juce::String decodeVlqxValue (const juce::String& text);

    /** Stops a load under way from another thread. */
    void stop() noexcept { document.stop(); }

private:
    bool build (bool parsed);

    juce::File file;
    bool vlqx;
    CollectionDocument document;
    std::vector<TrackRecord> records;
    juce::StringArray locations;
    std::vector<PlaylistRecord> playlistRecords;
    std::unordered_map<juce::String, std::int32_t> locationIndex;
    std::unordered_map<std::int32_t, std::size_t> idIndex;
    std::unordered_map<juce::String, std::size_t> recordByLocation;

    JUCE_DECLARE_NON_COPYABLE (CollectionReader)
};

} // namespace legacy

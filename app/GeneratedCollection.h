#pragma once

#include "sqlite_wrapper/Record.h"
#include "sqlite_wrapper/Statement.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <limits>

// Made-up tracks for large collection files: every value follows from the track's number, and a
// share of the texts is empty (stored as NULL) as in real collections.
namespace generated_collection
{

inline const juce::StringArray& genres()
{
    static const juce::StringArray list { "Deep House", "Tech House", "Techno", "Drum & Bass", "Disco", "Hip-Hop",
                                          "Ambient", "Trance", "R&B", "", juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 Lounge")),
                                          "Minimal" };
    return list;
}

inline const juce::StringArray& keys()
{
    static const juce::StringArray list { "8A", "11B", "1A", "12B", "Abm", "C#m", "F#", "Gb", "Ebd", "", "5A", "Am" };
    return list;
}

/** Binds track n's 56 Music columns, in the table's order, through the binder's text, integer,
    real, blob and null operations; artwork, when given, is every track's cover. */
template <typename Binder>
void bindTrack (int n, Binder& bind, const juce::MemoryBlock* artwork = nullptr)
{
    const juce::String number (n);
    const auto artist = "Artist " + juce::String (n % 997);
    const auto album = "Album " + juce::String (n % 4999);
    const juce::int64 day = 86'400'000;
    const juce::int64 added = 1'600'000'000'000 + (juce::int64) n * 60'000;

    bind.text ("Track " + number);                                     // name
    bind.text (artist);                                                 // artist
    bind.text (album);                                                  // album
    bind.text (genres()[n % genres().size()]);                          // genre
    bind.text (n % 7 == 0 ? juce::String ("Warm-up") : juce::String()); // comments
    bind.integer (1970 + n % 55);                                       // year
    bind.integer (n % 6 * 20);                                          // rating
    bind.integer (n % 17);                                              // counter
    bind.real (80.0 + (n * 7 % 9000) / 100.0);                          // bpm
    bind.integer (n % 20 + 1);                                          // track
    bind.text ({});                                                     // remixedBy
    bind.text (n % 3 == 0 ? "Producer " + juce::String (n % 101) : juce::String()); // producer
    bind.text ("Label " + juce::String (n % 211));                      // label
    bind.text (keys()[n % keys().size()]);                              // key
    bind.text ({});                                                     // grouping
    bind.integer (1);                                                   // fileType
    bind.integer (320);                                                 // bitrate
    bind.text ("/music/" + artist + "/" + album + "/" + number + ".mp3"); // fullpath
    bind.integer (added - 30 * day);                                    // dateCreated
    bind.integer (added - 20 * day);                                    // dateModified
    bind.text (number + ".mp3");                                        // fileName
    bind.integer (8'000'000 + n % 4'000'000);                           // size
    bind.real (44100.0);                                                // sampleRate
    bind.real (180.0 + n % 240);                                        // duration
    if (artwork != nullptr)                                             // artwork
        bind.blob (*artwork);
    else
        bind.null();
    bind.null();                                                        // artworkStatus
    bind.text (artist);                                                 // albumArtist
    bind.integer (1);                                                   // disc
    bind.text (n % 5 == 0 ? juce::String ("Extended Mix") : juce::String()); // mixName
    bind.text ({});                                                     // originalArtist
    bind.integer (16);                                                  // bitdepth
    bind.integer (added - 400 * day);                                   // dateReleased
    bind.integer (added + 5 * day);                                     // lastPlayedDate
    bind.text ("GO");                                                   // quality
    bind.text ("CR");                                                   // analysisStatus
    if (n % 4 == 0)                                                     // gainDb: none for a quarter
        bind.null();
    else
        bind.real (-3.5 + n % 10 / 10.0);
    bind.text ("ff336699");                                             // color
    bind.null();                                                        // cueLoops
    bind.integer (added);                                               // dateAdded
    bind.integer (0);                                                   // isSample
    bind.text ({});                                                     // videoResolution
    bind.integer (1);                                                   // mediaType
    bind.text ({});                                                     // videoCodec
    bind.text ({});                                                     // aspectRatio
    bind.text ({});                                                     // colorBitDepth
    bind.null();                                                        // frameRate
    bind.null();                                                        // videoBitrate
    bind.text ({});                                                     // keyer
    bind.null();                                                        // sampleStart
    bind.real (180.0 + n % 240);                                        // originalDuration
    bind.text ({});                                                     // videoTrackMeta
    bind.null();                                                        // videoTrackId
    bind.integer (0);                                                   // isRecording
    bind.text ({});                                                     // recordedSessionPath
    bind.text ({});                                                     // artworkUrl
    bind.text ({});                                                     // cloudProperties
}

/** Binds through the wrapper's statement; every empty text becomes NULL there. */
struct StatementBinder
{
    sqlite_wrapper::Statement& statement;
    bool ok = true;
    void text (const juce::String& value) { ok = statement.bindText (value) && ok; }
    void integer (juce::int64 value) { ok = statement.bindInt64 (value) && ok; }
    void real (double value) { ok = statement.bindDouble (value) && ok; }
    void null() { ok = statement.bindNull() && ok; }
    void blob (const juce::MemoryBlock& bytes) { ok = statement.bindBlob (bytes.getData(), (int) bytes.getSize()) && ok; }
};

/** A generated track as a record of the Music table. */
struct GeneratedTrack : sqlite_wrapper::Record
{
    int number = 0;
    int id = 0;
    const juce::MemoryBlock* artwork = nullptr;
    int getId() const override { return id; }
    void setId (int newId) override { id = newId; }
    bool bind (sqlite_wrapper::Statement& statement) override
    {
        StatementBinder binder { statement };
        bindTrack (number, binder, artwork);
        return binder.ok;
    }
    void read (sqlite_wrapper::Statement&) override {}
};

} // namespace generated_collection

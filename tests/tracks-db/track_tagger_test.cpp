#include "CollectionFiles.h"
#include "support/MessageLoop.h"

#include "tracks-db/CollectionTrackTagger.h"
#include "tracks-db/TracksDbSettingsProvider.h"

#include "lube/types/StringTypes.h"
#include "settings/SettingsManager.h"
#include "tracks/KeyType.h"
#include "tracks/MediaFileInfo.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using tracks_db::CollectionTrackTagger;

lube::Value text (const juce::String& s) { return lube::Value (std::in_place_type<lube::StringType>, s); }

// Remembers the order in which the pairs reach the file.
struct OrderTagger : CollectionTrackTagger
{
    using CollectionTrackTagger::CollectionTrackTagger;
    void writePair (lube::Id property, const lube::Value& value) override
    {
        written.add (juce::String ((int) property.getValue()));
        onMessageThread.push_back (juce::MessageManager::getInstance()->isThisTheMessageThread());
        CollectionTrackTagger::writePair (property, value);
    }
    juce::StringArray written;
    std::vector<bool> onMessageThread;
};

// A short MP3 file made with ffmpeg, and a settings store with tag writing on.
class TrackTagger : public ::testing::Test
{
protected:
    void SetUp() override
    {
        audio = folder.file ("tone.mp3");
        juce::ChildProcess ffmpeg;
        ASSERT_TRUE (ffmpeg.start ({ "ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=0.2",
                                     "-c:a", "libmp3lame", audio.getFullPathName() }));
        ffmpeg.waitForProcessToFinish (20000);
        ASSERT_TRUE (audio.existsAsFile());

        writeTags.declareSimple ("Write in files tags", settings::PropertyValue (true));
        notation.declareSimple ("Key Notation", settings::PropertyValue (0));
        store.addDescriptor (writeTags);
        store.addDescriptor (notation);
        CollectionTrackTagger::startListening (store);
    }

    void TearDown() override { CollectionTrackTagger::stopListening(); }

    juce::String tag (juce::String tracks::MediaFileInfo::*field) const
    {
        tracks::MediaFileInfo info (audio.getFullPathName(), false);
        return info.*field;
    }

    collection_files::TempFolder folder;
    juce::File audio;
    settings::SettingsManager store;
    settings::SettingDescriptor writeTags { tracks_db::TracksDbSettingsProvider::writeInFilesTags };
    settings::SettingDescriptor notation { tracks::KeyType::keyNotationSetting };
};
} // namespace

TEST_F (TrackTagger, deferredWritesWaitForQuietAndTheLastValueWins)
{
    core::Ref<OrderTagger> tagger (new OrderTagger (audio));
    ASSERT_FALSE (tagger->isDisabled());
    EXPECT_TRUE (tagger->writeTag (lube::Id (2), text ("First"), true));
    EXPECT_TRUE (tagger->writeTag (lube::Id (2), text ("Second"), true));
    EXPECT_TRUE (tagger->writeTag (lube::Id (3), text ("Artist"), true));
    EXPECT_EQ (tagger->getNumPending(), 2) << "one pending write per property";
    EXPECT_EQ (tag (&tracks::MediaFileInfo::title), "tone") << "nothing is written before a second of quiet (the name stands in)";

    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return tagger->getNumPending() == 0; }));
    EXPECT_EQ (tagger->written, juce::StringArray ({ "3", "2" })) << "the artist, added last, goes first";
    EXPECT_EQ (tagger->onMessageThread, std::vector<bool> ({ false, false })) << "the message thread waits for no file";
    EXPECT_EQ (tag (&tracks::MediaFileInfo::title), "Second");
    EXPECT_EQ (tag (&tracks::MediaFileInfo::artist), "Artist");

    // A worker's write goes at once.
    EXPECT_TRUE (tagger->writeTag (lube::Id (4), text ("Album"), false));
    EXPECT_EQ (tag (&tracks::MediaFileInfo::album), "Album");
}

TEST_F (TrackTagger, keysAreWrittenAsCodesWhenTheUserReadsCodes)
{
    store.setProperty (notation.getKey(), settings::PropertyValue (1));
    ASSERT_TRUE (CollectionTrackTagger::isConvertingKeyNotation());
    core::Ref<CollectionTrackTagger> tagger (new CollectionTrackTagger (audio));
    const auto key = [] (const char* k) { return lube::Value (std::in_place_type<tracks::KeyType>, juce::String (k)); };

    tagger->writeTag (lube::Id (15), key ("Am"), false);
    EXPECT_EQ (tag (&tracks::MediaFileInfo::key), "8A");
    tagger->writeTag (lube::Id (15), key ("Xy"), false);
    EXPECT_EQ (tag (&tracks::MediaFileInfo::key), "") << "a key no table knows is written empty";

    store.setProperty (notation.getKey(), settings::PropertyValue (0));
    tagger->writeTag (lube::Id (15), key ("Am"), false);
    EXPECT_EQ (tag (&tracks::MediaFileInfo::key), "Am");
}

TEST_F (TrackTagger, pendingWritesSurviveTheTaggerAndTheSettingBeingSwitchedOff)
{
    core::Ref<CollectionTrackTagger> tagger (new CollectionTrackTagger (audio));
    EXPECT_TRUE (tagger->writeTag (lube::Id (2), text ("Queued"), true));

    store.setProperty (writeTags.getKey(), settings::PropertyValue (false));
    EXPECT_FALSE (tagger->writeTag (lube::Id (3), text ("Refused"), true));
    EXPECT_EQ (tagger->getNumPending(), 1) << "nothing is queued while writing is off";

    tagger = nullptr;
    EXPECT_EQ (tag (&tracks::MediaFileInfo::title), "Queued") << "a deleted tagger writes what it held";
    EXPECT_EQ (tag (&tracks::MediaFileInfo::artist), "");

    // A tagger for a file that was not there stays disabled, even once the file exists.
    store.setProperty (writeTags.getKey(), settings::PropertyValue (true));
    const auto later = folder.file ("later.mp3");
    core::Ref<CollectionTrackTagger> disabled (new CollectionTrackTagger (later));
    ASSERT_TRUE (audio.copyFileTo (later));
    EXPECT_TRUE (disabled->isDisabled());
    EXPECT_FALSE (disabled->writeTag (lube::Id (2), text ("x"), false));
    EXPECT_FALSE (disabled->canWrite (lube::Id (2)));
    EXPECT_TRUE (CollectionTrackTagger::canWriteForFile (later, lube::Id (2)));
}

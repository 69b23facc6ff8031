#include "CollectionFixture.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include "settings/SettingsManager.h"
#include "stuff/AtomicRepositoryEditor.h"
#include "stuff/Browser.h"
#include "stuff/NodeCommandProvider.h"
#include "stuff/NodeEditorFactory.h"
#include "stuff/FileImport.h"
#include "tracks/MediaFixtures.h"
#include "tracks-db/TypedTracksContentEditor.h"
#include "tracks/TracksSettingsProvider.h"
#include "vice/TextFormatting.h"

#include <gtest/gtest.h>

namespace
{

using zindo::test::runMessageLoopUntil;

juce::String kindTrack (int id, int mediaType, int isSample, int isRecording)
{
    return "INSERT INTO Music (id, fullpath, duration, name, mediaType, isSample, isRecording) VALUES (" + juce::String (id)
           + ", '/m/" + juce::String (id) + ".mp4', 60.0, 'T" + juce::String (id) + "', " + juce::String (mediaType) + ", "
           + juce::String (isSample) + ", " + juce::String (isRecording) + ")";
}

/** The collection's typed lists in the browser: the typed editor over the shared tracks
    editor, with the specific and the general header, as the collection panel orders them. */
class TypedLists : public collection_files::OpenCollectionOf<zindo::test::GuiTest>
{
protected:
    void start (const juce::StringArray& seed)
    {
        open (seed);
        settings.registerProvider (textHeight);
        tracks::registerTrackPaneProfiles (settings);
        content = std::make_unique<tracks::TracksContentEditor> (settings);
        typed = std::make_unique<tracks_db::TypedTracksContentEditor> (*content);
        specific = std::make_unique<tracks_db::SpecificTracksHeaderComponent> (settings);
        general = std::make_unique<tracks_db::GeneralTracksHeaderComponent> (settings);
        factory.addContentEditor (typed.get());
        factory.addContentEditor (content.get());
        factory.addContentEditor (&fallback);
        factory.addHeader (specific.get());
        factory.addHeader (general.get());
        factory.addHeader (&fallbackHeader);
        editor = std::make_unique<stuff::AtomicRepositoryEditor> (factory, &settings);
        editor->setBounds (0, 0, 900, 600);
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    ~TypedLists() override
    {
        editor.reset();
        specific.reset();
        general.reset();
        typed.reset();
        content.reset();
        browser = nullptr;
        tracks::unregisterTrackPaneProfiles (settings);
        settings.unregisterProvider (textHeight);
    }

    core::Ref<stuff::Node> node (const juce::String& parent, const juce::String& name)
    {
        auto root = collection->getRootNode();
        root->loadChildren();
        auto folder = root->getChild (parent);
        if (folder == nullptr)
            return {};
        folder->loadChildren();
        return folder->getChild (name);
    }

    /** Shows the node; waits until the given header follows it. */
    void show (const core::Ref<stuff::Node>& shown, tracks::TracksHeaderComponent& header)
    {
        ASSERT_NE (shown, nullptr);
        ASSERT_TRUE (browser->cd (shown->getUri()));
        editor->browserPort.setValue (browser);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return header.getNode() == shown.get() && header.getText().isNotEmpty(); }))
            << header.getText();
    }

    juce::String shownIds()
    {
        juce::StringArray ids;
        const auto rows = content->getFilterPipeline().outputRowsPort.getValue();
        for (int i = 0; rows != nullptr && i < rows->getSize(); ++i)
            ids.add (juce::String ((juce::int64) rows->getRow (i)->getId().getValue()));
        ids.sort (true);
        return ids.joinIntoString (",");
    }

    static juce::String minutes (int n) { return vice::getDurationText (juce::RelativeTime::minutes (n)); }

    tracks::TracksSettingsProvider textHeight;
    settings::SettingsManager settings;
    stuff::NodeEditorFactory factory;
    std::unique_ptr<tracks::TracksContentEditor> content;
    std::unique_ptr<tracks_db::TypedTracksContentEditor> typed;
    std::unique_ptr<tracks_db::SpecificTracksHeaderComponent> specific;
    std::unique_ptr<tracks_db::GeneralTracksHeaderComponent> general;
    stuff::DefaultRepositoryNodeContentEditor fallback;
    stuff::DefaultCollectionRepositoryNodeHeaderComponent fallbackHeader;
    std::unique_ptr<stuff::AtomicRepositoryEditor> editor;
    core::Ref<stuff::Browser> browser { new stuff::Browser() };
};

// 1 music, 2 a video, 3 to 5 samples (4 a video sample), 6 a recording, 7 of unknown media;
// playlist "Mix" holds 2 and 3.
const juce::StringArray kinds { kindTrack (1, 0, 0, 0), kindTrack (2, 1, 0, 0), kindTrack (3, 0, 1, 0), kindTrack (4, 1, 1, 0),
                                kindTrack (5, 0, 1, 0), kindTrack (6, 0, 0, 1), kindTrack (7, 2, 0, 0),
                                "INSERT INTO Playlists VALUES (1, 0, 1342177280, 'Mix')",
                                "INSERT INTO PlaylistsTracks VALUES (NULL, 2, 1, 1)",
                                "INSERT INTO PlaylistsTracks VALUES (NULL, 3, 1, 2)" };

} // namespace

TEST_F (TypedLists, EachKindListsOnlyItsTracks)
{
    start (kinds);
    const struct
    {
        const char* name;
        const char* ids;
    } cases[] = { { "AllMusic", "1" }, { "AllVideos", "2" }, { "AllSamples", "3,4,5" }, { "AllRecordings", "6" } };

    for (const auto& c : cases)
    {
        show (node ("Music", c.name), *specific);
        EXPECT_TRUE (runMessageLoopUntil ([&] { return shownIds() == c.ids; })) << c.name << ": " << shownIds();
        EXPECT_EQ (editor->getContentEditor(), typed.get());
        EXPECT_EQ (content->getParentComponent(), typed.get()) << "the shared editor is adopted";
    }
}

// A track the user imports now is music, neither a sample nor a recording, at once: the kinds'
// lists read its flags as they read those of a track loaded from the file.
TEST_F (TypedLists, ATrackImportedNowShowsInItsKindsListAtOnce)
{
    start (kinds);
    const auto imported = tracks::test::writePcm (folder.file ("New.wav"), 44100.0, 2, 16, 4410);
    stuff::ImportFilesRowsCommand import (collection->getRootUri(), { imported.getFullPathName() }, true);
    ASSERT_EQ (import.execute()->getCode(), 0);
    ASSERT_EQ (import.getTargetIds().size(), 1);
    const auto id = juce::String ((juce::int64) import.getTargetIds().getId (0).getValue());

    juce::StringArray music;
    music.add ("1");
    music.add (id);
    music.sort (true);
    show (node ("Music", "AllMusic"), *specific);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return shownIds() == music.joinIntoString (","); })) << "All Music: " << shownIds();
    show (node ("Music", "AllSamples"), *specific);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return shownIds() == "3,4,5"; })) << "All Samples: " << shownIds();
}

TEST_F (TypedLists, TheSpecificHeaderCountsInTheKindsWords)
{
    start (kinds);
    const auto samples = node ("Music", "AllSamples");
    show (samples, *specific);
    EXPECT_EQ (specific->getText(), samples->getDisplayName() + " (3 samples) : " + minutes (3));

    specific->getSearchEditor().propertiesPort.setValue (std::vector<juce::String> { "name" });
    specific->getSearchEditor().textPort.setValue ("nothing like it");
    EXPECT_TRUE (runMessageLoopUntil ([&] { return specific->getText().contains (", "); })) << specific->getText();
    EXPECT_EQ (specific->getText(), samples->getDisplayName() + " (3 samples, no displayed samples) : " + minutes (3))
        << "the duration is the kind's, whatever shows";

    const auto recordings = node ("Music", "AllRecordings");
    show (recordings, *specific);
    EXPECT_EQ (specific->getText(), recordings->getDisplayName() + " (one recording) : " + minutes (1));

    using Kind = tracks_db::SpecificTracksHeaderComponent::Kind;
    EXPECT_EQ (tracks_db::SpecificTracksHeaderComponent::makeText ("V", Kind::tracks, 4, 1, 60.0),
               "V (4 tracks, one displayed track) : " + minutes (1));
    EXPECT_EQ (tracks_db::SpecificTracksHeaderComponent::makeText ("S", Kind::samples, 1, 1, 60.0), "S (one sample) : " + minutes (1));
}

TEST_F (TypedLists, AnEmptyKindShowsTheNameAlone)
{
    start ({ kindTrack (1, 0, 0, 0) });
    const auto videos = node ("Music", "AllVideos");
    ASSERT_NE (videos, nullptr);
    ASSERT_TRUE (browser->cd (videos->getUri()));
    editor->browserPort.setValue (browser);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return specific->getNode() == videos.get(); }));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return specific->getText() == videos->getDisplayName(); })) << specific->getText();
}

TEST_F (TypedLists, APlaylistGoesToTheSharedEditorUnfilteredByKind)
{
    start (kinds);
    const auto mix = node ("Playlists", "Mix");
    ASSERT_NE (mix, nullptr);
    EXPECT_FALSE (typed->canEdit (mix.get()));

    show (node ("Music", "AllSamples"), *specific);
    show (mix, *general);
    EXPECT_EQ (editor->getContentEditor(), content.get());
    EXPECT_FALSE (content->getFilterPipeline().typeFilterInput.getValue());
    EXPECT_TRUE (runMessageLoopUntil ([&] { return content->getFilterPipeline().outputRowsPort.getValue()->getSize() == 2; }))
        << "the video and the sample both";
    EXPECT_TRUE (general->getText().startsWith ("Mix (2 tracks)")) << general->getText();
    ASSERT_NE (general->getUploadsButton(), nullptr);
    EXPECT_EQ (general->getUploadsButton()->getButtonText(), "no uploads");
}

TEST (UploadsButton, TextFollowsTheUploads)
{
    EXPECT_EQ (tracks_db::ButtonProvider::getButtonText (0, 0, 0.0f), "no uploads");
    EXPECT_EQ (tracks_db::ButtonProvider::getButtonText (0, 1, 0.0f), "1 upload");
    EXPECT_EQ (tracks_db::ButtonProvider::getButtonText (0, 12, 0.0f), "12 uploads");
    EXPECT_EQ (tracks_db::ButtonProvider::getButtonText (2, 0, 40.7f), "Uploading: 40%");
}

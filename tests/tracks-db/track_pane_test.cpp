#include "CollectionFixture.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include "settings/SettingDescriptor.h"
#include "settings/SettingsManager.h"
#include "stuff/AtomicRepositoryEditor.h"
#include "stuff/FilteredRows.h"
#include "stuff/Browser.h"
#include "stuff/NodeCommandProvider.h"
#include "stuff/NodeEditorFactory.h"
#include "stuff/SelectionAnnouncements.h"
#include "itracks/ITunesRepository.h"
#include "lube/types/TimeTypes.h"
#include "tracks-db/AlbumFilters.h"
#include "tracks/Track.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"
#include "tracks/list/Tracks.h"
#include "tracks/list/TracksNode.h"
#include "tracks/TracksSettingsProvider.h"
#include "tracks/list/DurationSum.h"
#include "tracks/list/TableEditor.h"
#include "tracks/list/TracksContentEditor.h"
#include "vice/TextFormatting.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace
{

using collection_files::musicRow;
using zindo::test::runMessageLoopUntil;

/** Answers the profile the test names for every node. */
struct ProfileProvider : stuff::NodeCommandProvider
{
    juce::String getProfileName (const stuff::Uri&) override { return profile; }
    juce::String profile { "Playlist" };
};

/** The tracks header with a plain uploads button. */
struct TestTracksHeader : tracks::TracksHeaderComponent
{
    using tracks::TracksHeaderComponent::TracksHeaderComponent;
    void showUploadsPopup (bool show) override { popups.add (show ? "show" : "hide"); }
    std::unique_ptr<juce::Button> createUploadsButton() override { return std::make_unique<juce::TextButton> ("UploadTool"); }
    juce::StringArray popups;
};

/** A track of a list outside the collection, its properties in a map. */
class ForeignTrack : public tracks::Track
{
public:
    ForeignTrack (stuff::Rows* owner, std::uint64_t rowId, const juce::String& title) : Track (owner), id (rowId)
    {
        values[tracks::TrackPropertyIds::name] = lube::Value (title);
        values[tracks::TrackPropertyIds::duration] = lube::Value (std::in_place_type<lube::RelativeTimeType>, 200.0);
    }

    lube::Id getId() const override { return id; }
    void getDisplayText (juce::String& text) const override { text = values.at (tracks::TrackPropertyIds::name).toString(); }
    bool isPropertyEditable (lube::Id) const override { return false; }

    const lube::Value& getValue (lube::Id property) const override
    {
        const auto it = values.find (property);
        return it != values.end() ? it->second : getUndefinedValue();
    }

    bool doSetValue (lube::Id, const lube::Value&) override { return false; }

private:
    lube::Id id;
    std::map<lube::Id, lube::Value> values;
};

/** A list of two tracks in a repository of its own: the iTunes library, the file explorer or
    the online services, each opened under its real scheme. Their trees bring no lists of their
    own yet, so the list is a plain tracks node of that repository. */
struct ForeignList
{
    ForeignList (stuff::Repository* source, const juce::String& scheme, const juce::String& name) : repository (source)
    {
        EXPECT_TRUE (repository->open (stuff::RepositoryRoot { scheme, scheme == "itunes-tracks" ? "/tmp/iTunes Library.xml" : "" }));
        node = new tracks::DefaultTracksNode (repository.get(), name, lube::Id (40),
                                              [] (stuff::Node& n)
                                              {
                                                  auto* rows = new tracks::Tracks (&n);
                                                  rows->addTrack (core::Ref<stuff::Row> (new ForeignTrack (rows, 1, "Far")));
                                                  rows->addTrack (core::Ref<stuff::Row> (new ForeignTrack (rows, 2, "Away")));
                                                  return static_cast<stuff::NodeRows*> (rows);
                                              });
    }

    ~ForeignList()
    {
        node = nullptr;
        repository->close();
    }

    core::Ref<stuff::Repository> repository;
    core::Ref<stuff::Node> node;
};

/** Twelve tracks of 800 s ("Keep 1" to "Keep 3", then "Other 4" ...) in the playlist
    "Warmup", one in "Single", shown in the track pane of a browser editor on screen. */
class TrackPane : public collection_files::OpenCollectionOf<zindo::test::GuiTest>
{
protected:
    TrackPane()
    {
        juce::StringArray seed { "INSERT INTO Playlists VALUES (1, 0, 1342177280, 'Warmup')", "INSERT INTO Playlists VALUES (2, 0, 1342177280, 'Single')" };
        for (int id = 1; id <= 12; ++id)
        {
            seed.add ("INSERT INTO Music (id, fullpath, duration, name, album, albumArtist) VALUES (" + juce::String (id) + ", '/m/"
                      + juce::String (id) + ".mp3', 800.0, '" + (id <= 3 ? "Keep " : "Other ") + juce::String (id) + "', "
                      + (id <= 3 ? "'First', 'X'" : "NULL, NULL") + ")");
            seed.add ("INSERT INTO PlaylistsTracks VALUES (NULL, " + juce::String (id) + ", 1, " + juce::String (id) + ")");
        }
        seed.add ("INSERT INTO PlaylistsTracks VALUES (NULL, 5, 2, 1)");
        seed.add ("INSERT INTO Albums (title, artist) VALUES ('First', 'X')");
        open (seed);

        settings.registerProvider (textHeight);
        tracks::registerTrackPaneProfiles (settings);
        stuff::setNodeCommandProvider (provider.get());

        content = std::make_unique<tracks::TracksContentEditor> (settings, new tracks_db::AlbumFilterPipeline(),
                                                                 new tracks::TableEditor (&settings));
        tracks_db::connectAlbumSource (content->getFilterPipeline(), *collection);
        header = std::make_unique<TestTracksHeader> (settings);
        factory.addContentEditor (content.get());
        factory.addContentEditor (&fallback);
        factory.addHeader (header.get());
        factory.addHeader (&fallbackHeader);
        editor = std::make_unique<stuff::AtomicRepositoryEditor> (factory, &settings);
        editor->setBounds (0, 0, 900, 600);
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    ~TrackPane() override
    {
        editor.reset();
        header.reset();
        content.reset();
        browser = nullptr;
        stuff::setNodeCommandProvider (nullptr);
        tracks::unregisterTrackPaneProfiles (settings);
        settings.unregisterProvider (textHeight);
    }

    core::Ref<stuff::Node> playlist (const juce::String& name)
    {
        auto root = collection->getRootNode();
        root->loadChildren();
        auto lists = root->getChild ("Playlists");
        if (lists == nullptr)
            return {};
        lists->loadChildren();
        return lists->getChild (name);
    }

    /** Shows the playlist and waits until the header follows it. */
    void show (const juce::String& name)
    {
        const auto node = playlist (name);
        ASSERT_NE (node, nullptr) << name;
        ASSERT_TRUE (browser->cd (node->getUri()));
        showCurrent (node, name);
    }

    /** Shows a node of another repository. */
    void show (const core::Ref<stuff::Node>& node)
    {
        browser->setCurrentNode (node);
        showCurrent (node, node->getName());
    }

    void showCurrent (const core::Ref<stuff::Node>& node, const juce::String& name)
    {
        editor->browserPort.setValue (browser);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return header->getNode() == node.get() && header->getText().startsWith (name); }))
            << header->getText() << " content " << (editor->getContentEditor() == content.get()) << " rows "
            << (node->getRows() != nullptr ? node->getRows()->getSize() : -1) << " showing " << editor->isShowing();
    }

    int settingIdOf (stuff::MultipleProfileSettingsProvider& p, const juce::String& profile)
    {
        int id = 0;
        EXPECT_TRUE (p.findProfile (profile, id)) << profile;
        return id;
    }

    juce::String stored (stuff::MultipleProfileSettingsProvider& p, const juce::String& profile)
    {
        return settings.getProperty (settingIdOf (p, profile)).toString();
    }

    tracks::TracksSettingsProvider textHeight;
    settings::SettingsManager settings;
    core::Ref<ProfileProvider> provider { new ProfileProvider() };
    stuff::NodeEditorFactory factory;
    std::unique_ptr<tracks::TracksContentEditor> content;
    std::unique_ptr<TestTracksHeader> header;
    stuff::DefaultRepositoryNodeContentEditor fallback;
    stuff::DefaultCollectionRepositoryNodeHeaderComponent fallbackHeader;
    std::unique_ptr<stuff::AtomicRepositoryEditor> editor;
    core::Ref<stuff::Browser> browser { new stuff::Browser() };
};

} // namespace

TEST (TrackPaneTexts, CountsDisplayedTracksAndTheirDuration)
{
    const auto forty = vice::getDurationText (juce::RelativeTime::minutes (40));
    EXPECT_EQ (tracks::TracksHeaderComponent::makeText ("Warmup", 12, 3, 2400.0),
               "Warmup (12 tracks, 3 displayed tracks) : " + forty);
    EXPECT_EQ (tracks::TracksHeaderComponent::makeText ("Solo", 1, 1, 60.0),
               "Solo (one track) : " + vice::getDurationText (juce::RelativeTime (60.0)));
    EXPECT_EQ (tracks::TracksHeaderComponent::makeText ("Gig", 5, 0, 0.0), "Gig (5 tracks, no displayed tracks) : "
                                                                             + vice::getDurationText (juce::RelativeTime (0.0)));
    EXPECT_EQ (tracks::TracksHeaderComponent::makeText ("Gig", 5, 1, 10.0).fromFirstOccurrenceOf (", ", false, false)
                   .upToFirstOccurrenceOf (")", false, false),
               "one displayed track");
    EXPECT_EQ (tracks::TracksHeaderComponent::makeText ("Empty", 0, 0, 0.0), "Empty");
}

TEST (TrackPaneSettings, TheProfilesTakeTheirIdsInRegistrationOrder)
{
    settings::SettingsManager manager;
    tracks::registerTrackPaneProfiles (manager);
    int id = 0;
    ASSERT_TRUE (tracks::TreeViewSettingsProvider::getInstance()->findProfile ("ITunesCollection", id));
    EXPECT_EQ ((std::uint32_t) id, tracks::TreeViewSettingsProvider::firstId);
    ASSERT_TRUE (tracks::ColumnBrowserSettingsProvider::getInstance()->findProfile ("Playlist", id));
    EXPECT_EQ ((std::uint32_t) id, tracks::ColumnBrowserSettingsProvider::firstId + 4);
    ASSERT_TRUE (tracks::ColumnBrowserPositionSettingsProvider::getInstance()->findProfile ("Prepare", id));
    EXPECT_EQ ((std::uint32_t) id, tracks::ColumnBrowserPositionSettingsProvider::firstId + 9);
    EXPECT_EQ (manager.getProperty (id).toString(), "130");
    EXPECT_FALSE (tracks::AlbumBrowserSettingsProvider::getInstance()->findProfile ("Files", id)) << "no album browser there";
    ASSERT_TRUE (tracks::TreeViewSettingsProvider::getInstance()->findProfile ("Music", id));
    EXPECT_EQ (manager.getProperty (id).toString(), "Closed");
    tracks::unregisterTrackPaneProfiles (manager);
}

TEST_F (TrackPane, TheHeaderCountsTheListAndWhatTheSearchShows)
{
    show ("Warmup");
    EXPECT_EQ (header->getText(), "Warmup (12 tracks) : " + vice::getDurationText (juce::RelativeTime (9600.0)));

    header->getSearchEditor().propertiesPort.setValue (std::vector<juce::String> { "name" });
    header->getSearchEditor().textPort.setValue ("Keep");
    const auto expected = "Warmup (12 tracks, 3 displayed tracks) : " + vice::getDurationText (juce::RelativeTime::minutes (40));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return header->getText() == expected; })) << header->getText();

    show ("Single");
    EXPECT_EQ (header->getText(), "Single (one track) : " + vice::getDurationText (juce::RelativeTime (800.0)));
}

TEST_F (TrackPane, TheColumnBrowserToggleIsStoredPerProfileAndOpensTheNextList)
{
    show ("Warmup");
    auto* toggle = header->getColumnBrowserToggle();
    ASSERT_NE (toggle, nullptr);
    EXPECT_FALSE (content->getColumnBrowser().isVisible());

    toggle->triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return content->getColumnBrowser().isVisible(); }));
    EXPECT_EQ (stored (*tracks::ColumnBrowserSettingsProvider::getInstance(), "Playlist"), "Opened");
    EXPECT_EQ (content->getLayout().getItemCurrentPosition (1), 130) << "the split as never changed";

    // The user drags the split; the new place is kept for the profile.
    content->getLayout().setItemPosition (1, 170);
    content->resized();
    EXPECT_EQ (stored (*tracks::ColumnBrowserPositionSettingsProvider::getInstance(), "Playlist"),
               juce::String (content->getLayout().getItemCurrentPosition (1)));
    const auto dragged = content->getLayout().getItemCurrentPosition (1);

    show ("Single");
    EXPECT_TRUE (runMessageLoopUntil ([&] { return content->getColumnBrowser().isVisible(); })) << "opened at once";
    EXPECT_TRUE (toggle->getToggleState());
    EXPECT_EQ (content->getLayout().getItemCurrentPosition (1), dragged);

    provider->profile = "Files";
    show ("Warmup");
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! content->getColumnBrowser().isVisible(); }))
        << "a profile never opened keeps it closed";
}

TEST_F (TrackPane, TheAlbumToggleShowsForCollectionListsAndOpensTheStrip)
{
    show ("Warmup");
    auto* albums = header->getAlbumBrowserToggle();
    ASSERT_NE (albums, nullptr);
    EXPECT_TRUE (albums->isVisible()) << "a collection list";
    EXPECT_FALSE (content->isAlbumBrowserShown());

    albums->triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return content->getAlbumBrowser().isVisible(); }));
    EXPECT_EQ (content->getAlbumBrowser().getHeight(), tracks::TracksContentEditor::albumBrowserHeight);
    EXPECT_EQ (stored (*tracks::AlbumBrowserSettingsProvider::getInstance(), "Playlist"), "Opened");
    EXPECT_EQ (content->getTable().getY(), tracks::TracksContentEditor::albumBrowserHeight);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return content->getAlbumBrowser().getHeader().getText() == "All Albums (1)"; }))
        << content->getAlbumBrowser().getHeader().getText();
}

TEST_F (TrackPane, ListsOfITunesFilesAndServicesNeverShowTheAlbumBrowser)
{
    show ("Warmup");
    header->getAlbumBrowserToggle()->triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return content->getAlbumBrowser().isVisible(); }));

    struct Case
    {
        stuff::Repository* repository;
        const char* scheme;
        const char* profile;
    };
    const Case cases[] = { { new itracks::ITunesRepository ("iTunes"), "itunes-tracks", "ITunesPlaylist" },
                           { new tracks::LocalTracksRepository(), "file-tracks", "Files" },
                           { new tracks::RemoteTracksRepository(), "remote-tracks", "Cloud" } };

    for (const auto& c : cases)
    {
        ForeignList list (c.repository, c.scheme, juce::String ("List of ") + c.scheme);
        provider->profile = c.profile;
        show (list.node);
        EXPECT_EQ (content->getFilterPipeline().inputRowsPort.getValue(), list.node->getRows()) << c.scheme;
        EXPECT_FALSE (header->getAlbumBrowserToggle()->isVisible()) << c.scheme;
        EXPECT_TRUE (runMessageLoopUntil ([&] { return ! content->getAlbumBrowser().isVisible(); })) << c.scheme;
        EXPECT_FALSE (content->isAlbumBrowserShown()) << c.scheme;
        EXPECT_EQ (content->getTable().getY(), 0) << c.scheme;
        EXPECT_EQ (content->getTable().getTable()->getRowCount(), 2) << c.scheme;
        EXPECT_EQ (header->getText(), "List of " + juce::String (c.scheme) + " (2 tracks) : "
                                          + vice::getDurationText (juce::RelativeTime (400.0)));
        EXPECT_EQ (stored (*tracks::AlbumBrowserSettingsProvider::getInstance(), "Playlist"), "Opened");

        // Back on a collection list, its stored state opens the strip again.
        provider->profile = "Playlist";
        show ("Single");
        EXPECT_TRUE (header->getAlbumBrowserToggle()->isVisible()) << c.scheme;
        EXPECT_TRUE (runMessageLoopUntil ([&] { return content->getAlbumBrowser().isVisible(); })) << c.scheme;
    }
}

TEST_F (TrackPane, TheHeaderDrawsItsPictureOnlyWhenItEndsLeftOfTheButtons)
{
    juce::Image picture (juce::Image::ARGB, 40, 24, true);
    picture.clear (picture.getBounds(), juce::Colours::red);
    TestTracksHeader pictured (settings, picture);
    pictured.setLookAndFeel (&editor->getLookAndFeel());
    pictured.setSize (900, 24);
    pictured.sendLookAndFeelChange();
    ASSERT_NE (pictured.getUploadsButton(), nullptr);
    pictured.resized();
    EXPECT_EQ (pictured.getPicture().getWidth(), 40);

    const auto centreIsRed = [&]
    {
        juce::Image shot (juce::Image::ARGB, pictured.getWidth(), pictured.getHeight(), true);
        juce::Graphics g (shot);
        pictured.paint (g);
        return shot.getPixelAt (pictured.getWidth() / 2, 12) == juce::Colours::red;
    };

    // Wide: the buttons start far right of the centred picture.
    const int buttons = pictured.getUploadsButton()->getX();
    ASSERT_GT (buttons, (40 + 900) / 2);
    EXPECT_TRUE (pictured.isPictureShown());
    EXPECT_TRUE (centreIsRed());

    // Narrow: the picture would reach under the buttons, so none is drawn.
    pictured.setSize (400, 24);
    ASSERT_LE (pictured.getUploadsButton()->getX(), (40 + 400) / 2);
    EXPECT_FALSE (pictured.isPictureShown());
    EXPECT_FALSE (centreIsRed());

    // The edge: shown exactly when (picture width + width) / 2 is smaller than the buttons' x.
    for (int width = 600; width <= 900; ++width)
    {
        pictured.setSize (width, 24);
        EXPECT_EQ (pictured.isPictureShown(), (40 + width) / 2 < pictured.getUploadsButton()->getX()) << width;
    }
    pictured.setLookAndFeel (nullptr);
}

TEST_F (TrackPane, ChangesOfTheListClearTheSelectionAndTheTextHeightReachesTheColumnBrowser)
{
    show ("Warmup");
    auto& table = content->getTable();
    lube::IndexSelection one (table.getTable()->getRowCount());
    one.select (lube::Index (2));
    table.setSelection (one);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return table.getNodeSelection().getCount() == 1; }));

    auto rows = playlist ("Warmup")->getRows();
    ASSERT_TRUE (insert (*rows, track (7)));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return table.selectedRowsPort.getValue().getCount() == 0; }))
        << "adding a track clears the selection";

    settings.setProperty (tracks::TracksSettingsProvider::textHeight, settings::PropertyValue (25));
    EXPECT_EQ (content->getColumnBrowser().getRowHeight(), 25);
}

TEST_F (TrackPane, RowsAnnouncedForTheShownListBecomeItsSelectionOnceTheListShowsThem)
{
    show ("Warmup");
    auto& table = content->getTable();
    lube::IndexSelection one (table.getTable()->getRowCount());
    one.select (lube::Index (2));
    table.setSelection (one);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return table.getNodeSelection().getCount() == 1; }));

    // As an import brings tracks in: added quietly, then told, then announced, before the view
    // has taken the new rows (it does so a loop turn later).
    auto rows = playlist ("Warmup")->getRows();
    lube::IdSelection added;
    rows->beginInsert();
    for (const int id : { 8, 9 })
    {
        const auto result = rows->insertRow ({ track (id), juce::Time::getCurrentTime() });
        ASSERT_TRUE (result.created);
        added.add (result.id);
    }
    rows->endInsert();
    rows->notifyMembersChanged();
    rows->notifyRowsAdded (added);
    stuff::SelectionAnnouncements::announce (*rows, added);

    const auto selectsNew = [&]
    {
        const auto& nodes = table.getNodeSelection();
        return table.getTable()->getRowCount().getValue() == 14 && nodes.getCount() == 2 && nodes.contains (lube::Index (12))
               && nodes.contains (lube::Index (13)) && table.getSelection().getCount() == 2 && table.getNumSelectedRows() == 2
               && table.selectedRowsPort.getValue() == nodes;
    };
    EXPECT_TRUE (runMessageLoopUntil (selectsNew)) << "node selection " << table.getNodeSelection().getCount() << ", shown "
                                                  << table.getSelection().getCount() << " of " << table.getTable()->getRowCount().getValue();

    // Rows announced for a list that is not shown select nothing here.
    const auto single = playlist ("Single")->getRows();
    stuff::SelectionAnnouncements::announce (*single, lube::IdSelection { single->getRow (0)->getId() });
    zindo::test::runMessageLoopFor (200);
    EXPECT_TRUE (selectsNew());
}

namespace
{

/** Six thousand tracks of the collection (more than a list whose sum is made at once), of one
    to seven minutes, and one of a negative duration that counts for nothing. */
class LongListDurations : public collection_files::OpenCollection
{
protected:
    LongListDurations()
    {
        open ({ "WITH RECURSIVE n (x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 6000) "
                "INSERT INTO Music (id, fullpath, duration, name) SELECT x, '/m/' || x || '.mp3', "
                "CASE WHEN x = 17 THEN -40.0 ELSE 60.0 * (1 + x % 7) END, 'T' || x FROM n" });
        music = core::Ref<stuff::Rows> (collection->getMusicRows().get());
    }

    /** A view of the collection's rows at the positions from first to last. */
    core::Ref<stuff::Rows> view (int first, int last) const
    {
        lube::IndexSelection kept (lube::Index (music->getSize()));
        kept.selectRange (lube::Index (first), lube::Index (last));
        core::Ref<stuff::FilteredRows> rows (new stuff::FilteredRows (music));
        rows->getFilter().keepOnly (kept);
        return core::Ref<stuff::Rows> (rows.get());
    }

    core::Ref<stuff::Rows> music;
    int arrivals = 0;
    tracks::DurationSum sums { [this] { ++arrivals; } };
};

} // namespace

// A long list of collection tracks is summed on the worker: nothing is known at first, and the
// sum arrives once; rows asked about later win over a sum still on its way, which is dropped; a
// changed track is summed again while the last sum stands; a sum that goes before its arrival is
// not told. Short lists and rows that only the message thread may read are summed at once.
TEST_F (LongListDurations, ALongListIsSummedAwayFromTheWindowAndALateSumIsDropped)
{
    ASSERT_EQ (music->getSize(), 6000);
    const auto stored = sql ("SELECT sum(duration) FROM Music WHERE duration > 0");
    ASSERT_EQ (stored.size(), 1);
    const auto total = stored[0].getDoubleValue();

    EXPECT_FALSE (sums.get (music).has_value());
    EXPECT_FALSE (sums.get (music).has_value()) << "asked again while it is summed";
    ASSERT_TRUE (runMessageLoopUntil ([&] { return arrivals == 1; }));
    ASSERT_TRUE (sums.get (music).has_value());
    EXPECT_DOUBLE_EQ (*sums.get (music), total);
    EXPECT_EQ (arrivals, 1);

    // The first view's sum is made first (one worker) and its arrival comes first: dropped.
    const auto first = view (0, 5499), second = view (100, 5999);
    EXPECT_FALSE (sums.get (first).has_value());
    EXPECT_FALSE (sums.get (second).has_value());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return arrivals == 2; }));
    ASSERT_TRUE (sums.get (second).has_value());
    EXPECT_DOUBLE_EQ (*sums.get (second), tracks::DurationSum::sumNow (*second));
    EXPECT_NE (tracks::DurationSum::sumNow (*second), tracks::DurationSum::sumNow (*first));
    EXPECT_FALSE (sums.get (first).has_value()) << "the first view's sum was kept";

    // The whole list again; then one of its tracks changes: the last sum stands until the new
    // one arrives.
    EXPECT_FALSE (sums.get (music).has_value());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return arrivals == 3; }));
    const int before = arrivals;
    auto changed = track (5);
    ASSERT_NE (changed, nullptr);
    const auto was = tracks::Tracks::durationOf (changed.get());
    ASSERT_TRUE (changed->setValue (tracks::TrackPropertyIds::duration, lube::Value (std::in_place_type<lube::RelativeTimeType>, 1000.0)));
    ASSERT_TRUE (sums.get (music).has_value());
    EXPECT_DOUBLE_EQ (*sums.get (music), total);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return arrivals == before + 1; }));
    EXPECT_DOUBLE_EQ (*sums.get (music), total - was + 1000.0);

    // Sums that go while their sum is in work never hear of it: the next sum's arrival comes
    // after theirs (one worker).
    int lateArrivals = 0;
    auto gone = std::make_unique<tracks::DurationSum> ([&] { ++lateArrivals; });
    EXPECT_FALSE (gone->get (music).has_value());
    gone.reset();
    EXPECT_FALSE (sums.get (first).has_value());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return arrivals == before + 2; }));
    EXPECT_EQ (lateArrivals, 0);

    // At once: a short list, and a long one of rows for the message thread alone.
    const auto shortList = view (0, 99);
    ASSERT_TRUE (sums.get (shortList).has_value());
    EXPECT_DOUBLE_EQ (*sums.get (shortList), tracks::DurationSum::sumNow (*shortList));
    core::Ref<tracks::Tracks> foreign (new tracks::Tracks (nullptr));
    for (std::uint64_t id = 1; id <= 6000; ++id)
        foreign->addTrack (core::Ref<stuff::Row> (new ForeignTrack (foreign.get(), id, "Far")));
    const auto shown = sums.get (core::Ref<stuff::Rows> (foreign.get()));
    ASSERT_TRUE (shown.has_value());
    EXPECT_DOUBLE_EQ (*shown, 6000 * 200.0);
    EXPECT_EQ (arrivals, before + 2);
}

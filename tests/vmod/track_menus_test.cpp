// The track lists' context menus on a real collection file: the items of each kind of list,
// their order, separators and enabled states, the shared builders' sub-menus, the playlists'
// natural order and the Delete key's removal by list.

#include "HandedTracks.h"
#include "support/GuiTest.h"
#include "tracks-db/CollectionFixture.h"

#include "itracks/ITunesNodes.h"
#include "lube/CommandPopupMenu.h"
#include "machine/LocalStorage.h"
#include "machine/MountTable.h"
#include "remote_media/ServiceManager.h"
#include "support/FakeOnlineService.h"
#include "settings/SettingsManager.h"
#include "settings/SettingsProvider.h"
#include "stuff/NodeCommandProvider.h"
#include "stuff/NodeRows.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/ExportNodeTask.h"
#include "stuff/RowsCommands.h"
#include "stuff/NodeCommands.h"
#include "stuff/Query.h"
#include "stuff/Questions.h"
#include "stuff/FileImport.h"
#include "tracks/FileTrack.h"
#include "tracks/TracksSettingsProvider.h"
#include "tracks/commands/PlaylistCommands.h"
#include "tracks/list/SmartPlaylistModel.h"
#include "tracks/list/TrackListNode.h"
#include "tracks/list/TracksContentEditor.h"
#include "tracks/list/smart/SmartPlaylistContentEditor.h"
#include "tracks/TrackSources.h"
#include "tracks/files/LocalFiles.h"
#include "tracks/remote/RemoteImport.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/SampleTracks.h"
#include "tracks/commands/TrackTypeCommands.h"
#include "vmod/AutoPlayController.h"
#include "vmod/CollectionInputPort.h"
#include "vmod/CollectionPanelSingletons.h"
#include "vmod/CommandFactories.h"
#include "vmod/InfoSectionFactory.h"
#include "vmod/DeckMode.h"
#include "vmod/NodeCommandProvider.h"
#include "vmod/TrackContextCommands.h"
#include "vmod/TrackMaintenanceCommands.h"
#include "vmod/TracksCommandProvider.h"
#include "vmod/VModSettingsProvider.h"

#include <gtest/gtest.h>

namespace juce
{
// Menus print as their lines.
inline void PrintTo (const StringArray& lines, std::ostream* os) { *os << "\n" << lines.joinIntoString ("\n"); }
} // namespace juce


// The program-wide service manager takes its plug-ins from the test slots.
[[maybe_unused]] const bool fakeServicesInstalled = zindo::test::FakeServiceSlots::install();

namespace
{
/** A playlist of the iTunes library by name, for nodes shown without a library. */
core::Ref<itracks::ITunesPlaylistModel> itunesPlaylist (const char* name, bool folder)
{
    core::Ref<itracks::ITunesPlaylistModel> model (new itracks::ITunesPlaylistModel());
    model->name = name;
    model->folder = folder;
    return model;
}


vmod::CollectionInputPort* menusInput = nullptr;

/** The two line settings of the main window, beside "Deck Mode". */
class LineSettings : public settings::SettingsProvider
{
public:
    int getNumProperties() override { return 2; }
    void getPropertyIds (juce::Array<int>& ids) override { ids.addArray ({ lineC, lineD }); }
    int getProperty (int key, settings::SettingDescriptor& descriptor) override
    {
        descriptor.declareSimple (key == lineC ? "C" : "D", settings::PropertyValue (false));
        return 1;
    }

    static constexpr int lineC = static_cast<int> (0xff020075), lineD = static_cast<int> (0xff020076);
};

/** A stand-in deck or analysis command that says what it was made for. */
class NamedCommand : public lube::Command
{
public:
    explicit NamedCommand (juce::String text) : name (std::move (text)) {}
    juce::String getName() const override { return name; }
    std::unique_ptr<lube::CommandResult> execute() override { return nullptr; }

private:
    juce::String name;
};

/** The menu as lines: "---" a separator, "-" before a disabled item, " >" after a sub-menu whose
    items follow indented by two spaces. Trailing separators are not shown. */
void dump (const juce::PopupMenu& menu, juce::StringArray& lines, const juce::String& indent = {})
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
        {
            lines.add (indent + "---");
            continue;
        }
        lines.add (indent + (item.isEnabled ? "" : "-") + item.text + (item.subMenu != nullptr ? " >" : ""));
        if (item.subMenu != nullptr)
            dump (*item.subMenu, lines, indent + "  ");
    }
}

/** The top-level lines only. */
juce::StringArray topLines (const juce::PopupMenu& menu)
{
    juce::StringArray all, top;
    dump (menu, all);
    for (const auto& line : all)
        if (! line.startsWith (" "))
            top.add (line);
    while (top.size() > 0 && top[top.size() - 1] == "---")
        top.remove (top.size() - 1);
    return top;
}

class TrackMenus : public collection_files::OpenCollectionOf<zindo::test::GuiTest>
{
protected:
    TrackMenus()
    {
        menusInput = &input;
        vmod::setCollectionInputHooks ({ [] { return menusInput; }, nullptr });
        vmod::createCollectionPanelSingletons();
        store.registerProvider (deckSettings);
        store.registerProvider (lineSettings);
        velqa::setDeckModeSettings (&store);

        for (int id : { 1, 2, 3 })
            EXPECT_TRUE (folder.file (juce::String (id) + ".mp3").replaceWithText ("audio"));
    }

    ~TrackMenus() override
    {
        velqa::setDeckModeSettings (nullptr);
        zindo::test::FakeServiceSlots::clear();
        input.setValue (nullptr);
        vmod::releaseCollectionPanelSingletons();
        // The module's shutdown is final for the program; the next test starts the module afresh.
        vmod::AutoPlayController::resetInstanceForTesting();
        vmod::resetCommandFactoriesForTesting();
        vmod::InfoSectionFactory::resetInstanceForTesting();
        vmod::setCollectionInputHooks ({});
        menusInput = nullptr;
    }

    /** Tracks 1–3 exist on disk, 4 is missing; playlists and banks by the extra statements. */
    void openWith (juce::StringArray seed = {})
    {
        for (int id : { 1, 2, 3, 4 })
            seed.insert (id - 1, "INSERT INTO Music (id, fullpath, duration) VALUES (" + juce::String (id) + ", '"
                                     + folder.file (juce::String (id) + ".mp3").getFullPathName() + "', 60.0)");
        open (seed);
        input.setValue (collection);
    }

    static stuff::Uri select (stuff::NodeRows& rows, std::initializer_list<int> positions)
    {
        lube::IdSelection ids;
        for (int position : positions)
            ids.add (rows.getRow (position)->getId());
        stuff::Uri uri;
        rows.selectIds (uri, ids);
        return uri;
    }

    core::Ref<stuff::Node> playlistNamed (const juce::String& name)
    {
        const auto root = stuff::findNode (collection->getPlaylistsUri());
        if (root == nullptr)
            return {};
        root->loadChildren();
        return root->getChild (name);
    }

    stuff::Uri music (std::initializer_list<int> trackIds)
    {
        lube::IdSelection ids;
        for (int id : trackIds)
            ids.add (lube::Id ((std::uint64_t) id));
        stuff::Uri uri;
        collection->getMusicRows()->selectIds (uri, ids);
        return uri;
    }

    juce::StringArray menuOf (const stuff::Uri& rows, bool all = false)
    {
        lube::CommandPopupMenu menu;
        EXPECT_TRUE (stuff::getRowsCommandProvider()->fillRowsMenu (menu, rows));
        if (! all)
            return topLines (menu.getMenu());
        juce::StringArray lines;
        dump (menu.getMenu(), lines);
        return lines;
    }

    vmod::CollectionInputPort input;
    settings::SettingsManager store;
    vmod::VModSettingsProvider deckSettings;
    LineSettings lineSettings;
};

TEST_F (TrackMenus, EachListOffersItsItemsInOrderForOneRowSeveralRowsAMissingRowAndDuringAutoplay)
{
    openWith ({ "INSERT INTO Playlists VALUES (1, 0, 1342177280, 'Set')", "INSERT INTO PlaylistsTracks VALUES (NULL, 1, 1, 1)",
                "INSERT INTO PlaylistsTracks VALUES (NULL, 2, 1, 2)", "INSERT INTO PlaylistsTracks VALUES (NULL, 4, 1, 3)",
                "INSERT INTO SampleBanks VALUES (1, 'Bank')", "INSERT INTO History VALUES (20, 0, 1610612736, 'Set', 100, 0, 0, 0, 0, 0, 0, 0, 0)" });

    const auto playlist = playlistNamed ("Set");
    ASSERT_NE (playlist, nullptr);
    const auto playlistRows = stuff::findNodeRows (playlist->getUri());
    ASSERT_NE (playlistRows, nullptr);
    ASSERT_EQ (playlistRows->getSize(), 3);
    const auto autoRows = stuff::findNodeRows (collection->getAutoPlayUri());
    ASSERT_NE (autoRows, nullptr);
    ASSERT_TRUE (insert (*autoRows, track (1)));
    ASSERT_TRUE (insert (*autoRows, track (4)));
    const auto historyNode = stuff::findNode (stuff::Uri (collection->getRootUri().getRoot(), stuff::Path ("/History/Set")));
    ASSERT_NE (historyNode, nullptr);
    const auto historyRows = stuff::findNodeRows (historyNode->getUri());
    ASSERT_NE (historyRows, nullptr);
    ASSERT_TRUE (insert (*historyRows, track (1)));
    ASSERT_TRUE (insert (*historyRows, track (2)));
    ASSERT_TRUE (insert (*historyRows, track (4)));
    const auto prepareRows = stuff::findNodeRows (collection->getPrepareUri());
    ASSERT_NE (prepareRows, nullptr);
    ASSERT_TRUE (insert (*prepareRows, track (1)));
    ASSERT_TRUE (insert (*prepareRows, track (2)));
    ASSERT_TRUE (insert (*prepareRows, track (4)));
    const auto banks = stuff::findNode (collection->getSampleBanksUri());
    banks->loadChildren();
    ASSERT_EQ (banks->getNumChildren(), 1);
    const auto bankRows = stuff::findNodeRows (banks->getChildAt (0)->getUri());
    ASSERT_NE (bankRows, nullptr);
    ASSERT_TRUE (insert (*bankRows, track (1)));
    ASSERT_TRUE (insert (*bankRows, track (2)));
    ASSERT_TRUE (insert (*bankRows, track (4)));

    const juce::StringArray transfers { "Add to Playlist >", "Add to Sample Bank >", "Add to New Sample Bank", "Add to New Playlist" };
    const auto join = [] (std::initializer_list<juce::StringArray> parts)
    {
        juce::StringArray all;
        for (const auto& part : parts)
            all.addArray (part);
        return all;
    };

    // While automatic playback runs, the same menu with both load items off.
    const auto loadsOff = [] (juce::StringArray lines)
    {
        for (auto& line : lines)
            if (line.startsWith ("Load in Player "))
                line = "-" + line;
        return lines;
    };

    struct Case
    {
        const char* what;
        stuff::Uri rows;
        juce::StringArray expected;
        bool autoplay = false;
    };

    const juce::StringArray playlistOne = join ({ { "Load in Player A", "Load in Player B", "---", "Analyze >", "Reload Tags", "---" }, transfers,
                                                  { "Add to Prepare", "Add to Autoplay", "---", "Set as Sample", "---", "Show in Explorer", "Relocate",
                                                    "---", "Remove from Playlist", "Remove from collection", "---", "rekordbox sync" } });
    const juce::StringArray historyOne = join ({ { "Load in Player A", "Load in Player B", "---", "Analyze >", "Reload Tags", "---", "Show in Explorer", "---" },
                                                 transfers,
                                                 { "Add to Prepare", "Add to Autoplay", "---", "Set as Sample", "---", "Remove from History",
                                                   "Remove from collection" } });
    const juce::StringArray prepareOne = join ({ { "Load in Player A", "Load in Player B", "---", "Analyze >", "Reload Tags", "---" }, transfers,
                                                 { "Add to Autoplay", "---", "Set as Sample", "---", "Show in Explorer", "Relocate", "---",
                                                   "Remove from Prepare", "Remove from collection", "---", "Reset Played State" } });
    const juce::StringArray bankOne = join ({ { "Load in Player A", "Load in Player B", "---", "Analyze >" }, transfers,
                                              { "Add to Prepare", "Add to Autoplay", "---", "Set as Sample", "---", "Show in Explorer", "Relocate", "---",
                                                "Remove from Sample Bank", "Remove from collection", "---", "rekordbox sync" } });

    const Case cases[] {
        { "collection, one row", music ({ 1 }),
          join ({ { "Load in Player A", "Load in Player B", "---", "Analyze >", "Reload Tags", "---" }, transfers,
                  { "Add to Prepare", "Add to Autoplay", "---", "Set as Sample", "---", "Show in Explorer", "Relocate", "---",
                    "Remove from collection", "---", "rekordbox sync" } }) },
        { "collection, several rows", music ({ 1, 2 }),
          join ({ { "Analyze >", "Reload Tags", "---" }, transfers,
                  { "Add to Prepare", "Add to Autoplay", "---", "Set as Samples", "Set as Tracks", "---", "Resolve Missing Tracks...", "---",
                    "Remove from collection", "---", "rekordbox sync" } }) },
        { "collection, one missing row", music ({ 4 }),
          join ({ { "-Load in Player A", "-Load in Player B", "---", "Analyze >", "-Reload Tags", "---" }, transfers,
                  { "-Add to Prepare", "-Add to Autoplay", "---", "Set as Sample", "---", "-Show in Explorer", "Relocate", "---",
                    "Remove from collection", "---", "rekordbox sync" } }) },
        { "playlist, one row", select (*playlistRows, { 0 }), playlistOne },
        { "playlist, several rows", select (*playlistRows, { 0, 1 }),
          join ({ { "Analyze >", "Reload Tags", "---" }, transfers,
                  { "Add to Prepare", "Add to Autoplay", "---", "Set as Samples", "Set as Tracks", "---", "Resolve Missing Tracks...", "---",
                    "Remove from Playlist", "Remove from collection", "---", "rekordbox sync" } }) },
        { "playlist, one missing row", select (*playlistRows, { 2 }),
          join ({ { "-Load in Player A", "-Load in Player B", "---", "Analyze >", "-Reload Tags", "---" }, transfers,
                  { "-Add to Prepare", "-Add to Autoplay", "---", "Set as Sample", "---", "-Show in Explorer", "Relocate", "---",
                    "Remove from Playlist", "Remove from collection", "---", "rekordbox sync" } }) },
        { "playlist, automatic playback active", select (*playlistRows, { 0 }), loadsOff (playlistOne), true },
        { "history, one row", select (*historyRows, { 0 }), historyOne },
        { "history, one missing row", select (*historyRows, { 2 }),
          join ({ { "-Load in Player A", "-Load in Player B", "---", "Analyze >", "-Reload Tags", "---", "-Show in Explorer", "---" }, transfers,
                  { "-Add to Prepare", "-Add to Autoplay", "---", "Set as Sample", "---", "Remove from History", "Remove from collection" } }) },
        { "history, automatic playback active", select (*historyRows, { 0 }), loadsOff (historyOne), true },
        { "prepare list, one row", select (*prepareRows, { 0 }), prepareOne },
        { "prepare list, several rows", select (*prepareRows, { 0, 1 }),
          join ({ { "Analyze >", "Reload Tags", "---" }, transfers,
                  { "Add to Autoplay", "---", "Set as Samples", "Set as Tracks", "---", "Resolve Missing Tracks...", "---", "Remove from Prepare",
                    "Remove from collection", "---", "Reset Played State" } }) },
        { "prepare list, one missing row", select (*prepareRows, { 2 }),
          join ({ { "-Load in Player A", "-Load in Player B", "---", "Analyze >", "-Reload Tags", "---" }, transfers,
                  { "-Add to Autoplay", "---", "Set as Sample", "---", "-Show in Explorer", "Relocate", "---", "Remove from Prepare",
                    "Remove from collection", "---", "Reset Played State" } }) },
        { "prepare list, automatic playback active", select (*prepareRows, { 0 }), loadsOff (prepareOne), true },
        { "sample bank, one row", select (*bankRows, { 0 }), bankOne },
        { "sample bank, one missing row", select (*bankRows, { 2 }),
          join ({ { "-Load in Player A", "-Load in Player B", "---", "Analyze >" }, transfers,
                  { "-Add to Prepare", "-Add to Autoplay", "---", "Set as Sample", "---", "-Show in Explorer", "Relocate", "---",
                    "Remove from Sample Bank", "Remove from collection", "---", "rekordbox sync" } }) },
        { "sample bank, automatic playback active", select (*bankRows, { 0 }), loadsOff (bankOne), true },
        { "sample bank, several rows", select (*bankRows, { 0, 1 }),
          join ({ { "Analyze >" }, transfers,
                  { "Add to Prepare", "Add to Autoplay", "---", "Set as Samples", "Set as Tracks", "---", "Resolve Missing Samples...", "---",
                    "Remove from Sample Bank", "Remove from collection", "---", "rekordbox sync" } }) },
        { "history, several rows: no reveal item, and one separator where it was", select (*historyRows, { 0, 1 }),
          join ({ { "Analyze >", "Reload Tags", "---" }, transfers,
                  { "Add to Prepare", "Add to Autoplay", "---", "Set as Samples", "Set as Tracks", "---", "Remove from History", "Remove from collection" } }) },
        { "auto list, one row", select (*autoRows, { 0 }),
          join ({ { "Load in Player A", "Load in Player B", "---", "Analyze >", "Reload Tags", "---", "Show in Explorer", "---" }, transfers,
                  { "---", "Remove from Autoplay", "Remove from collection", "---", "Set as Sample", "---", "Reset Played State", "Duplicate", "---",
                    "Autoplay in Player A", "Autoplay in Player B" } }) },
        { "auto list, one missing row", select (*autoRows, { 1 }),
          join ({ { "-Load in Player A", "-Load in Player B", "---", "Analyze >", "-Reload Tags", "---", "-Show in Explorer", "---" }, transfers,
                  { "---", "Remove from Autoplay", "Remove from collection", "---", "Set as Sample", "---", "Reset Played State", "-Duplicate", "---",
                    "-Autoplay in Player A", "-Autoplay in Player B" } }) },
        { "auto list, several rows", select (*autoRows, { 0, 1 }),
          join ({ { "Analyze >", "Reload Tags", "---" }, transfers,
                  { "---", "Remove from Autoplay", "Remove from collection", "---", "Set as Samples", "Set as Tracks", "---",
                    "Reset Played State", "Duplicate", "---", "Autoplay in Player A", "Autoplay in Player B" } }) },
    };

    auto* controller = vmod::AutoPlayController::getInstance();
    ASSERT_NE (controller, nullptr);
    controller->readyInput.setValue (true);
    for (const auto& c : cases)
    {
        controller->setActiveForTesting (c.autoplay);
        EXPECT_EQ (menuOf (c.rows), c.expected) << c.what << "\n" << menuOf (c.rows).joinIntoString ("\n");
    }
    controller->setActiveForTesting (false);
    controller->readyInput.setValue (false);

    // A missing track cannot be analysed: the sub-menu opens, its items are off.
    const auto analysis = menuOf (music ({ 4 }), true);
    const auto first = analysis.indexOf ("Analyze >");
    ASSERT_GE (first, 0);
    EXPECT_EQ (juce::StringArray (analysis.begin() + first + 1, 7),
               juce::StringArray ({ "  -Analyze (User-Defined)", "  ---", "  -Analyze Beatgrid/BPM only", "  -Analyze Gain only", "  -Analyze Peak only",
                                    "  -Analyze Key only", "  -Analyze All" }));

    // While automatic playback runs, the loads are off everywhere and the auto list offers one
    // "Autoplay", enabled by the controller's can-start flag.
    controller->setActiveForTesting (true);
    controller->readyInput.setValue (true);

    EXPECT_EQ (menuOf (music ({ 1 })).joinIntoString ("|").upToFirstOccurrenceOf ("|---", false, false), "-Load in Player A|-Load in Player B");
    EXPECT_EQ (menuOf (select (*autoRows, { 0 })),
               join ({ { "-Load in Player A", "-Load in Player B", "---", "Analyze >", "Reload Tags", "---", "Show in Explorer", "---" }, transfers,
                       { "---", "Remove from Autoplay", "Remove from collection", "---", "Set as Sample", "---", "Reset Played State", "Duplicate",
                         "---", "Autoplay" } }));
    controller->readyInput.setValue (false);
    EXPECT_EQ (menuOf (select (*autoRows, { 0 })).joinIntoString ("|").fromLastOccurrenceOf ("|", false, false), "-Autoplay");
    EXPECT_EQ (menuOf (select (*autoRows, { 1 })).joinIntoString ("|").fromLastOccurrenceOf ("|", false, false), "-Autoplay")
        << "a single missing track cannot start";
    controller->setActiveForTesting (false);
    vmod::AutoPlayController::deleteInstance();
}

TEST_F (TrackMenus, TheBuildersGiveTheAnalysisOptionsTheSamplerPadsAndTheShareItems)
{
    openWith ({ "UPDATE Music SET isRecording = 1 WHERE id = 2" });
    // Queued marks left in the file are cleared when it opens: the queue is this run's.
    auto* queued = dynamic_cast<tracks_db::CollectionTrack*> (track (3).get());
    ASSERT_NE (queued, nullptr);
    queued->setAnalysisStatus (tracks_db::analysisQueued);

    // The factories are made once a process (each test runs in its own under ctest).
    ASSERT_NE (vmod::getAnalysisCommandFactory(), nullptr);
    vmod::getAnalysisCommandFactory()->install ([] (const stuff::Uri&, int options)
                                                { return std::make_unique<NamedCommand> ("analyze " + juce::String::toHexString (options)); });
    vmod::getLoadSamplerCommandFactory()->install ([] (const stuff::Uri&, int sampler, int pad)
                                                   { return std::make_unique<NamedCommand> ("sampler " + juce::String (sampler) + " pad " + juce::String (pad)); });
    vmod::getLoadPlayerCommandFactory()->install ([] (const stuff::Uri&, int deck, std::uint8_t force, std::uint8_t audio, std::uint8_t video)
                                                  { return std::make_unique<NamedCommand> ("deck " + juce::String (deck) + " " + juce::String (force)
                                                                                           + juce::String (audio) + juce::String (video)); });

    const auto commandsOf = [] (const lube::CommandPopupMenu& menu)
    {
        juce::StringArray names;
        for (int i = 0; i < menu.getNumCommands(); ++i)
            names.add (menu.getCommand (i)->getText() + "=" + menu.getCommand (i)->getName());
        return names;
    };

    {
        const auto rows = music ({ 1 });
        vmod::TrackSelection selection (rows);
        lube::CommandPopupMenu menu;
        vmod::addAnalysisItems (menu, rows, selection);
        juce::StringArray lines;
        dump (menu.getMenu(), lines);
        EXPECT_EQ (lines, juce::StringArray ({ "Analyze >", "  Analyze (User-Defined)", "  ---", "  Analyze Beatgrid/BPM only", "  Analyze Gain only",
                                               "  Analyze Peak only", "  Analyze Key only", "  Analyze All" }));
        EXPECT_EQ (commandsOf (menu),
                   juce::StringArray ({ "Analyze (User-Defined)=analyze ff", "Analyze Beatgrid/BPM only=analyze 4", "Analyze Gain only=analyze 8",
                                        "Analyze Peak only=analyze 2", "Analyze Key only=analyze 40", "Analyze All=analyze 6f" }));
    }
    {
        const auto rows = music ({ 3 });
        vmod::TrackSelection selection (rows);
        lube::CommandPopupMenu menu;
        vmod::addAnalysisItems (menu, rows, selection);
        EXPECT_EQ (topLines (menu.getMenu()), juce::StringArray ({ "Cancel Analysis" })) << "queued";
    }

    // Two decks: no C or D item. Four, C a sampler and D a deck: eight pads, then deck D.
    {
        lube::CommandPopupMenu menu;
        vmod::addLoadDeckCDItems (menu, music ({ 1 }), true);
        EXPECT_EQ (menu.getMenu().getNumItems(), 0);
    }
    store.setProperty (vmod::VModSettingsProvider::deckMode, settings::PropertyValue (1));
    store.setProperty (LineSettings::lineD, settings::PropertyValue (true));
    {
        lube::CommandPopupMenu menu;
        vmod::addLoadDeckCDItems (menu, music ({ 1 }), true);
        juce::StringArray lines;
        dump (menu.getMenu(), lines);
        EXPECT_EQ (lines, juce::StringArray ({ "Load in Sampler C >", "  Pad 1", "  Pad 2", "  Pad 3", "  Pad 4", "  Pad 5", "  Pad 6", "  Pad 7",
                                               "  Pad 8", "Load in Player D" }));
        const auto names = commandsOf (menu);
        EXPECT_EQ (names[0], "Pad 1=sampler 0 pad 0");
        EXPECT_EQ (names[7], "Pad 8=sampler 0 pad 7");
        EXPECT_EQ (names[8], "Load in Player D=deck 3 011");
    }

    // Share: a recording with one target, with several, and a plain track.
    auto* services = remote_media::ServiceManager::getInstance();
    ASSERT_NE (services, nullptr);
    zindo::test::FakeServiceSlots::clear();
    EXPECT_TRUE (services->getShareTargets ("x.wav", 6).empty());
    const auto shareLines = [&] (int id)
    {
        lube::CommandPopupMenu menu;
        vmod::addShareItems (menu, music ({ id }), true);
        juce::StringArray lines;
        dump (menu.getMenu(), lines);
        return lines;
    };
    zindo::test::FakeServiceSlots::use ("Cloudy", { "mp3" }, 2);
    EXPECT_EQ (shareLines (2), juce::StringArray ({ "Share on Cloudy" }));
    EXPECT_EQ (shareLines (1), juce::StringArray());
    zindo::test::FakeServiceSlots::use ("Mixes", { "mp3" }, 2);
    EXPECT_EQ (shareLines (2), juce::StringArray ({ "Share... >", "  Cloudy", "  Mixes" }));
}

TEST_F (TrackMenus, AddToPlaylistListsFoldersFirstInNaturalOrderAndLeavesEmptyFoldersOut)
{
    constexpr int top = 0x50000000; // the playlists' root
    const auto list = [] (int id, int folder, int parent, const char* name)
    { return "INSERT INTO Playlists VALUES (" + juce::String (id) + ", " + juce::String (folder) + ", " + juce::String (parent) + ", '" + name + "')"; };
    openWith ({ list (1, 0, top, "Track 10"), list (2, 0, top, "Track 2"), list (3, 1, top, "Sets"), list (4, 0, 3, "x10"), list (5, 0, 3, "x9"),
                list (6, 1, top, "Empty"), list (7, 1, 6, "Inner"), list (8, 0, top, "alpha"), list (9, 1, top, "Zed"), list (10, 0, 9, "one"),
                "INSERT INTO SampleBanks VALUES (1, 'b')", "INSERT INTO SampleBanks VALUES (2, 'a')" });

    lube::CommandPopupMenu menu;
    vmod::addPlaylistSubmenu (menu, music ({ 1 }), &vmod::createExportCommand);
    vmod::addSampleBankSubmenu (menu, music ({ 1 }), &vmod::createExportCommand);
    juce::StringArray lines;
    dump (menu.getMenu(), lines);

    juce::StringArray banks;
    const auto bankNode = stuff::findNode (collection->getSampleBanksUri());
    bankNode->loadChildren();
    for (int i = 0; i < bankNode->getNumChildren(); ++i)
        banks.add ("  " + bankNode->getChildAt (i)->getDisplayName());

    juce::StringArray expected { "Add to Playlist >", "  Sets >", "    x9", "    x10", "  Zed >", "    one", "  alpha", "  Track 2", "  Track 10",
                                 "Add to Sample Bank >" };
    expected.addArray (banks);
    EXPECT_EQ (lines, expected);

    // The transfer goes to the list chosen.
    ASSERT_GT (menu.getNumCommands(), 0);
    EXPECT_EQ (menu.getCommand (0)->getName(), "transfer");
}

TEST (NaturalOrder, DigitsCompareAsNumbersAndLettersIgnoreCase)
{
    struct Case
    {
        const char *a, *b;
        int sign;
    };
    const Case cases[] { { "Track 2", "Track 10", -1 }, { "a", "A", 0 },        { "Track 02", "Track 2", 1 }, { "Track 02", "Track 10", -1 },
                         { "abc", "abd", -1 },          { "", "a", -1 },        { "a", "", 1 },               { "x9y", "x9z", -1 },
                         { "item", "items", -1 },       { "2b", "10a", -1 },    { "Same", "same", 0 } };

    for (const auto& c : cases)
    {
        const int result = vmod::compareNatural (c.a, c.b);
        EXPECT_EQ ((result > 0) - (result < 0), c.sign) << c.a << " / " << c.b;
    }
}

TEST_F (TrackMenus, DeleteRemovesFromTheCollectionOnMusicAndSmartListRowsAndRowsElsewhere)
{
    openWith ({ "INSERT INTO Playlists VALUES (1, 0, 1342177280, 'Set')", "INSERT INTO PlaylistsTracks VALUES (NULL, 1, 1, 1)" });
    auto* provider = stuff::getRowsCommandProvider();
    ASSERT_NE (provider, nullptr);

    const auto playlistRows = stuff::findNodeRows (playlistNamed ("Set")->getUri());
    const stuff::Uri smart (collection->getRootUri().getRoot(), stuff::Path ("/Smartlists/Some"));

    for (const auto code : { juce::KeyPress::deleteKey, juce::KeyPress::backspaceKey })
    {
        const juce::KeyPress key (code);
        auto onMusic = provider->getRowsKeyCommand (music ({ 1 }), key);
        EXPECT_NE (dynamic_cast<vmod::RemoveTracksCommand*> (onMusic.get()), nullptr);
        auto onSmart = provider->getRowsKeyCommand (smart, key);
        EXPECT_NE (dynamic_cast<tracks::RemoveReferenceTracksCommand*> (onSmart.get()), nullptr);
        auto onPlaylist = provider->getRowsKeyCommand (select (*playlistRows, { 0 }), key);
        EXPECT_NE (dynamic_cast<stuff::RemoveRowsCommand*> (onPlaylist.get()), nullptr);
    }

    // With Shift the collection's removal is not what the key asks.
    auto shifted = provider->getRowsKeyCommand (music ({ 1 }), juce::KeyPress (juce::KeyPress::deleteKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ (dynamic_cast<vmod::RemoveTracksCommand*> (shifted.get()), nullptr);

    // An address no list knows leaves the menu as it was.
    lube::CommandPopupMenu menu;
    EXPECT_FALSE (provider->fillRowsMenu (menu, stuff::Uri ("memory-tracks:///")));
    EXPECT_EQ (menu.getMenu().getNumItems(), 0);
}

TEST_F (TrackMenus, RemoveFromCollectionOnAutoplayEntriesAsksTheCollectionsQuestionFirst)
{
    openWith();
    const auto autoRows = stuff::findNodeRows (collection->getAutoPlayUri());
    ASSERT_NE (autoRows, nullptr);
    for (int id : { 1, 2, 3 })
        ASSERT_TRUE (insert (*autoRows, track (id)));

    juce::StringArray questions;
    int answer = 0;
    stuff::setQuestionAsker ([&] (const stuff::Question& q)
    {
        questions.add (q.title + "|" + q.text);
        return answer;
    });
    struct Restore
    {
        ~Restore() { stuff::setQuestionAsker ({}); }
    } restore;

    // The menu's item on the first and last entries, without Ctrl: the removal question of the
    // collection, and only "Yes" takes the two tracks the entries refer to.
    struct Case
    {
        int answer;
        juce::String music;
    };

    for (const auto& c : { Case { 0, "1,2,3,4" }, Case { 1, "2,4" } })
    {
        lube::CommandPopupMenu menu;
        ASSERT_TRUE (stuff::getRowsCommandProvider()->fillRowsMenu (menu, select (*autoRows, { 0, 2 })));
        lube::Command* removal = nullptr;
        for (int i = 0; i < menu.getNumCommands(); ++i)
            if (menu.getCommand (i)->getText() == "Remove from collection")
                removal = &menu.getCommand (i)->getCommand();
        ASSERT_NE (removal, nullptr);

        questions.clear();
        answer = c.answer;
        const auto result = removal->execute();
        ASSERT_NE (result, nullptr);
        EXPECT_EQ (result->getCode(), 0) << c.answer;
        EXPECT_EQ (questions, juce::StringArray ({ "Remove|Are you sure you want to remove the selected tracks?\n"
                                                   "(Press CTRL + Delete to remove immediately)" }))
            << c.answer;
        EXPECT_EQ (sql ("SELECT id FROM Music ORDER BY id").joinIntoString (","), c.music) << c.answer;
    }
}

} // namespace

namespace
{

TEST_F (TrackMenus, TheListTreesNodesOfferTheirItemsAndABankASamplerHoldsSaysSo)
{
    constexpr int top = 0x50000000, historyTop = 0x60000000;
    openWith ({ "INSERT INTO Playlists VALUES (1, 0, " + juce::String (top) + ", 'Set')",
                "INSERT INTO Playlists VALUES (2, 1, " + juce::String (top) + ", 'Gigs')", "INSERT INTO SampleBanks VALUES (1, 'Bank')",
                "INSERT INTO History VALUES (20, 0, " + juce::String (historyTop) + ", 'Old', 100, 0, 0, 0, 0, 0, 0, 0, 0)",
                "INSERT INTO History VALUES (21, 0, " + juce::String (historyTop) + ", 'New', 200, 0, 0, 0, 0, 0, 0, 0, 0)" });

    auto* provider = stuff::getNodeCommandProvider();
    ASSERT_NE (provider, nullptr);
    const auto nodeAt = [this] (const juce::String& path) { return stuff::findNode (stuff::Uri (collection->getRootUri().getRoot(), stuff::Path (path))); };
    const auto menuOfNode = [&] (stuff::Node& node)
    {
        lube::CommandPopupMenu menu;
        EXPECT_TRUE (provider->fillNodeMenu (node, menu)) << node.getName();
        return topLines (menu.getMenu());
    };

    const auto playlists = stuff::findNode (collection->getPlaylistsUri());
    const auto banks = stuff::findNode (collection->getSampleBanksUri());
    const auto smart = stuff::findNode (collection->getSmartlistsUri());
    ASSERT_TRUE (playlists != nullptr && banks != nullptr && smart != nullptr);
    const auto set = playlistNamed ("Set"), gigs = playlistNamed ("Gigs");
    banks->loadChildren();
    const auto bank = banks->getChildAt (0);
    ASSERT_TRUE (set != nullptr && gigs != nullptr && bank != nullptr);

    EXPECT_EQ (menuOfNode (*playlists), juce::StringArray ({ "Create New Playlist", "Create New Folder", "---", "Import Playlist", "---", "Delete All",
                                                             "---", "rekordbox sync" }));
    EXPECT_EQ (menuOfNode (*smart), juce::StringArray ({ "Create New Smartlist", "Create New Folder", "---", "rekordbox sync" }))
        << "a smart list root without lists: no Import, no Delete All";
    EXPECT_EQ (menuOfNode (*gigs), juce::StringArray ({ "Create New Playlist", "Create New Folder", "---", "Import Playlist", "---", "Rename Folder",
                                                        "Delete Folder", "---", "rekordbox sync" }));
    EXPECT_EQ (menuOfNode (*set), juce::StringArray ({ "Export as... >", "---", "Resolve Missing Tracks...", "---", "Rename Playlist", "Delete Playlist",
                                                       "---", "Analyze >", "Add to Autoplay", "Add to Prepare", "---", "rekordbox sync" }));
    EXPECT_EQ (menuOfNode (*banks), juce::StringArray ({ "Create New Sample Bank", "---", "Delete All", "---", "rekordbox sync" }));

    const juce::StringArray bankTail { "---", "Resolve Missing Tracks...", "---", "Rename Sample Bank", "Delete Sample Bank", "---", "Analyze >",
                                       "Add to Autoplay", "Add to Prepare", "---", "rekordbox sync" };
    auto bankMenu = juce::StringArray ({ "Copy Sample Bank", "-Load in Sampler C", "-Load in Sampler D" });
    bankMenu.addArray (bankTail);
    EXPECT_EQ (menuOfNode (*bank), bankMenu) << "two decks: no sampler takes the bank";

    store.setProperty (vmod::VModSettingsProvider::deckMode, settings::PropertyValue (1));
    store.setProperty (LineSettings::lineD, settings::PropertyValue (true));
    bankMenu.set (1, "Load in Sampler C");
    EXPECT_EQ (menuOfNode (*bank), bankMenu) << "four decks, C a sampler, D a deck";

    // The bank's delete question names the samplers holding it.
    const auto question = [&] (const char* holders)
    {
        bank->lube::DynamicPropertyContainer::setProperty (tracks_db::SampleBankNode::holdersProperty, lube::Value (juce::String (holders)));
        auto command = provider->getNodeDeleteCommand (*bank);
        auto* remove = dynamic_cast<stuff::DeleteNodeCommand*> (command.get());
        return remove != nullptr ? remove->getQuestion() : juce::String ("none");
    };
    EXPECT_EQ (question ("3"), "Are you sure you want to delete this bank?\n (Loaded in both Samplers.)");
    EXPECT_EQ (question ("1"), "Are you sure you want to delete this bank?\n (Loaded in Sampler C.)");
    EXPECT_EQ (question ("2"), "Are you sure you want to delete this bank?\n (Loaded in Sampler D.)");
    EXPECT_EQ (question ("0"), "Are you sure you want to delete this bank?");

    // Each other node's delete asks about what it takes away.
    const auto questionOf = [&] (stuff::Node& node) -> juce::String
    {
        auto command = provider->getNodeDeleteCommand (node);
        if (auto* one = dynamic_cast<stuff::DeleteNodeCommand*> (command.get()))
            return "one: " + one->getQuestion();
        if (auto* all = dynamic_cast<stuff::DeleteChildrenCommand*> (command.get()))
            return "all: " + all->getQuestion();
        return "none";
    };
    EXPECT_EQ (questionOf (*set), "one: Are you sure you want to delete this list?");
    EXPECT_EQ (questionOf (*gigs), "one: Are you sure you want to delete this folder?");
    EXPECT_EQ (questionOf (*playlists), "all: Are you sure you want to delete all the lists?");
    EXPECT_EQ (questionOf (*banks), "all: Are you sure you want to delete all the banks?");

    // Histories newest first; playlists folders first.
    const auto history = nodeAt ("/History");
    ASSERT_NE (history, nullptr);
    history->loadChildren();
    ASSERT_EQ (history->getNumChildren(), 2);
    const auto byHistory = provider->getChildrenOrder (*history);
    ASSERT_TRUE (static_cast<bool> (byHistory));
    const auto oldList = history->getChild ("Old"), newList = history->getChild ("New");
    ASSERT_TRUE (oldList != nullptr && newList != nullptr);
    EXPECT_TRUE (byHistory (*newList, *oldList));
    EXPECT_FALSE (byHistory (*oldList, *newList));

    const auto byName = provider->getChildrenOrder (*playlists);
    ASSERT_TRUE (static_cast<bool> (byName));
    EXPECT_TRUE (byName (*gigs, *set)) << "a folder comes before a list";
    EXPECT_FALSE (byName (*set, *gigs));
}

} // namespace

namespace
{

TEST_F (TrackMenus, DropsOntoTheListsFollowTheirRoutesAndTheRulesRefuseTheRest)
{
    constexpr int top = 0x50000000;
    const auto list = [] (int id, int folder, int parent, const char* name)
    { return "INSERT INTO Playlists VALUES (" + juce::String (id) + ", " + juce::String (folder) + ", " + juce::String (parent) + ", '" + name + "')"; };
    openWith ({ list (1, 0, top, "Set"), list (2, 1, top, "Gigs"), list (3, 1, 2, "Sub"), list (4, 0, top, "Other"),
                "INSERT INTO PlaylistsTracks VALUES (NULL, 1, 1, 1)", "INSERT INTO SampleBanks VALUES (1, 'Bank')" });

    auto* provider = stuff::getNodeCommandProvider();
    ASSERT_NE (provider, nullptr);
    const auto set = playlistNamed ("Set"), gigs = playlistNamed ("Gigs"), other = playlistNamed ("Other");
    ASSERT_TRUE (set != nullptr && gigs != nullptr && other != nullptr);
    gigs->loadChildren();
    const auto sub = gigs->getChild ("Sub");
    ASSERT_NE (sub, nullptr);
    const auto allSamples = stuff::findNode (stuff::Uri (collection->getRootUri().getRoot(), stuff::Path ("/Music/AllSamples")));
    const auto allVideos = stuff::findNode (stuff::Uri (collection->getRootUri().getRoot(), stuff::Path ("/Music/AllVideos")));
    ASSERT_TRUE (allSamples != nullptr && allVideos != nullptr);
    const auto setRows = select (*stuff::findNodeRows (set->getUri()), { 0 });
    const stuff::Uri itunesRows (stuff::Uri (stuff::RepositoryRoot { "itunes-tracks", {} }, stuff::Path ("/Tracks")), stuff::AllQuery());
    const stuff::Uri itunesPlaylist (stuff::RepositoryRoot { "itunes-tracks", {} }, stuff::Path ("/Playlists/Friday"));

    struct Case
    {
        const char* what;
        stuff::Uri source;
        core::Ref<stuff::Node> target;
        int mode;
        juce::String expected; // the command's keyword, empty for none
    };

    const Case cases[] {
        { "collection rows onto a playlist", music ({ 1 }), set, 0, "mediaInfoVideoUpdate" },
        { "modes 0x20 and 0x40 give nothing", music ({ 1 }), set, 0x20, {} },
        { "", music ({ 1 }), set, 0x40, {} },
        { "a playlist onto itself", set->getUri(), set, 0, {} },
        { "its rows onto it without 0x80", setRows, set, 0, {} },
        { "its rows onto it with 0x80", setRows, set, 0x80, "self-drop" },
        { "rows onto another playlist: a transfer", setRows, other, 0, "transfer" },
        { "rows onto a folder", setRows, gigs, 0, {} },
        { "a playlist onto a folder is moved", set->getUri(), gigs, 0, "move-node" },
        { "a folder onto a folder inside it", gigs->getUri(), sub, 0, {} },
        { "a playlist onto a playlist", set->getUri(), other, 0, {} },
        { "collection rows onto All Samples", music ({ 1 }), allSamples, 0, "set-tracks-type" },
        { "iTunes rows onto a playlist, through the collection", itunesRows, set, 0, "mediaInfoVideoUpdate" },
        { "an iTunes playlist onto a playlist folder", itunesPlaylist, gigs, 0, "mediaInfoVideoUpdate" },
        { "a playlist's rows onto All Videos", setRows, allVideos, 0, "set-tracks-type" },
        { "memory rows onto a playlist: no route", stuff::Uri (stuff::Uri (stuff::RepositoryRoot { "memory-tracks", {} }, stuff::Path ("/")), stuff::AllQuery()), set, 0, {} },
    };

    for (const auto& c : cases)
    {
        auto command = provider->getDropCommand (*c.target, c.source.toString(), c.mode, -1);
        EXPECT_EQ (command != nullptr ? command->getName() : juce::String(), c.expected) << c.what << " " << c.source.toString();
    }

    // What each kind of route builds, the media update named with what it wraps and the list
    // whose new rows it reads.
    const auto described = [] (const std::unique_ptr<lube::Command>& command) -> juce::String
    {
        if (command == nullptr)
            return "none";
        if (auto* update = dynamic_cast<tracks::UpdateRowsFromMediaInfoCommandDecorator*> (command.get()))
            return update->getName() + " (" + update->getInner().getName() + ") on " + update->getTarget().getPath().toString();
        return command->getName();
    };
    const auto pathOf = [] (const core::Ref<stuff::Node>& node) { return node->getUri().getPath().toString(); };
    const auto allMusic = stuff::findNode (stuff::Uri (collection->getRootUri().getRoot(), stuff::Path ("/Music/AllMusic")));
    const auto bank = [&]
    {
        const auto banks = stuff::findNode (collection->getSampleBanksUri());
        banks->loadChildren();
        return banks->getChildAt (0);
    }();
    ASSERT_TRUE (allMusic != nullptr && bank != nullptr);
    const auto prepare = stuff::findNode (collection->getPrepareUri());
    ASSERT_NE (prepare, nullptr);
    const auto musicHome = collection->getRootUri().getPath().toString();
    const stuff::Uri fileNode (stuff::RepositoryRoot { tracks_db::fileTracksScheme, {} }, stuff::Path (folder.file ("2.mp3").getFullPathName()));
    const stuff::Uri fileRows (fileNode, stuff::AllQuery());
    const stuff::Uri remoteRows (stuff::Uri (stuff::RepositoryRoot { tracks_db::remoteTracksScheme, {} }, stuff::Path ("/SoundCloud")), stuff::AllQuery());
    const stuff::Uri prepareRows (collection->getPrepareUri(), stuff::AllQuery());

    const struct
    {
        const char* what;
        stuff::Uri source;
        core::Ref<stuff::Node> target;
        juce::String expected;
    } kinds[] {
        { "kind 2, an iTunes list onto a list: its rows through the collection", itunesPlaylist, set,
          "mediaInfoVideoUpdate (routed-transfer) on " + pathOf (set) },
        { "kind 2, an iTunes list onto a folder: a new list there, read in the collection", itunesPlaylist, gigs,
          "mediaInfoVideoUpdate (routed-export-node) on " + musicHome },
        { "kind 2, iTunes rows onto a bank", itunesRows, bank, "mediaInfoVideoUpdate (routed-transfer) on " + pathOf (bank) },
        { "kind 7, iTunes rows onto All Samples", itunesRows, allSamples,
          "mediaInfoVideoUpdate (import-and-set-tracks-type) on " + pathOf (allSamples) },
        { "kind 7, an iTunes list onto All Music", itunesPlaylist, allMusic,
          "mediaInfoVideoUpdate (import-and-set-tracks-type) on " + pathOf (allMusic) },
        { "kind 5, a file onto a list", fileNode, set, "routed-import" },
        { "kind 5, file rows onto the prepare list", fileRows, prepare, "mediaInfoVideoUpdate (routed-transfer) on " + pathOf (prepare) },
        { "kind 5, remote rows onto a bank", remoteRows, bank, "mediaInfoVideoUpdate (routed-transfer) on " + pathOf (bank) },
        { "kind 8, a file onto All Samples", fileNode, allSamples, "import-files-and-set-tracks-type" },
        { "kind 8, remote rows onto All Videos", remoteRows, allVideos,
          "mediaInfoVideoUpdate (import-and-set-tracks-type) on " + pathOf (allVideos) },
        { "kind 1, prepare rows onto a list", prepareRows, set, "mediaInfoVideoUpdate (transfer) on " + pathOf (set) },
        { "kind 1, a list onto a bank: its rows", set->getUri(), bank, "mediaInfoVideoUpdate (transfer) on " + pathOf (bank) },
    };

    for (const auto& c : kinds)
        EXPECT_EQ (described (provider->getDropCommand (*c.target, c.source.toString(), 0, -1)), c.expected) << c.what;

    // The type views: All Samples marks samples, All Videos does not.
    for (const auto& [target, type] : { std::pair { allSamples, 1 }, { allVideos, 0 } })
    {
        auto command = provider->getDropCommand (*target, music ({ 1 }).toString(), 0, -1);
        auto* typed = dynamic_cast<tracks::SetTrackTypeCommand*> (command.get());
        ASSERT_NE (typed, nullptr) << target->getName();
        EXPECT_EQ (typed->getType(), type) << target->getName();
    }

    // A transfer of collection rows onto a playlist lands there.
    auto command = provider->getDropCommand (*other, music ({ 2, 3 }).toString(), 0, -1);
    ASSERT_NE (command, nullptr);
    command->execute();
    EXPECT_EQ (stuff::findNodeRows (other->getUri())->getSize(), 2);
}

} // namespace

namespace
{

TEST_F (TrackMenus, DroppedFilesAreTakenByTheirKindAndTarget)
{
    constexpr int top = 0x50000000;
    openWith ({ "INSERT INTO Playlists VALUES (1, 0, " + juce::String (top) + ", 'Set')",
                "INSERT INTO Playlists VALUES (2, 1, " + juce::String (top) + ", 'Gigs')" });
    auto* provider = stuff::getNodeCommandProvider();
    ASSERT_NE (provider, nullptr);

    const auto text = folder.file ("notes.txt").getFullPathName(), mp3 = folder.file ("1.mp3").getFullPathName();
    const auto music = collection->getRootUri(), root = collection->getRootPathUri();
    const auto set = playlistNamed ("Set")->getUri(), gigs = playlistNamed ("Gigs")->getUri();

    const auto kindOf = [&] (const stuff::Uri& target, const juce::StringArray& items) -> juce::String
    {
        auto command = provider->getImportFilesCommand (target, items);
        if (command == nullptr)
            return "none";
        if (dynamic_cast<tracks::ImportRemoteTracksCommand*> (command.get()) != nullptr)
            return "remote";
        if (dynamic_cast<stuff::RoutedImportFilesRowsCommand*> (command.get()) != nullptr)
            return "routed";
        if (dynamic_cast<stuff::ImportFilesRowsCommand*> (command.get()) != nullptr)
            return "files";
        return command->getName();
    };

    EXPECT_EQ (kindOf (music, { text, text }), "none") << "only texts";
    EXPECT_EQ (kindOf (music, { text, mp3, text }), "files");
    EXPECT_EQ (kindOf (music, { "https://example.com/track", text }), "remote");
    EXPECT_EQ (kindOf (music, { "remote-track://svc/1" }), "remote");
    EXPECT_EQ (kindOf (music, { folder.file ("1.mp3").getParentDirectory().getFullPathName() }), "files") << "a folder's tracks";
    EXPECT_EQ (kindOf (root, { mp3 }), "files") << "the collection node stands for Music";
    EXPECT_EQ (kindOf (gigs, { mp3 }), "none") << "a folder of lists takes no files";
    EXPECT_EQ (kindOf (set, { mp3 }), "routed");
    EXPECT_EQ (kindOf (collection->getPrepareUri(), { mp3 }), "routed");
}

} // namespace

namespace
{

/** One folder of the test's own, mounted as the only drive of the local files tree. */
struct OneFolderMounted : machine::MountTable
{
    explicit OneFolderMounted (const juce::File& folder) : entry { "/dev/test0", folder.getFullPathName(), "ext4" } {}
    std::vector<Entry> getMounts() const override { return { entry }; }
    bool getSpace (const Entry&, std::uint64_t& freeBytes, std::uint64_t& totalBytes) const override
    {
        freeBytes = 1000;
        totalBytes = 10000;
        return true;
    }
    juce::String getLabel (const Entry&) const override { return {}; }
    bool isRemovable (const Entry&) const override { return false; }
    const Entry entry;
};

TEST_F (TrackMenus, TracksFromOutsideTheCollectionOfferItsImportsAndRoutedTransfersForOneRowSeveralRowsAMissingRowAndDuringAutoplay)
{
    openWith ({ "INSERT INTO Playlists VALUES (1, 0, 1342177280, 'Set')", "INSERT INTO SampleBanks VALUES (1, 'Bank')" });

    // Local files: a folder of the mounted drive, its third file gone once listed.
    const auto crate = folder.file ("crate");
    ASSERT_TRUE (crate.createDirectory());
    for (const char* name : { "a.mp3", "b.mp3", "c.mp3" })
        ASSERT_TRUE (crate.getChildFile (name).replaceWithText ("audio"));
    machine::LocalStorage storage { std::make_shared<OneFolderMounted> (folder.folder), 1000 };
    tracks::LocalTracksRootNode::useStorage (&storage);
    const auto localRepository = stuff::findRepository ({ tracks_db::fileTracksScheme, {} }, true);
    const auto localRows = stuff::findNodeRows (stuff::Uri (stuff::RepositoryRoot { tracks_db::fileTracksScheme, {} },
                                                            stuff::Path ("/" + folder.folder.getFileName() + "/crate")));
    ASSERT_NE (localRows, nullptr);
    ASSERT_EQ (localRows->getSize(), 3);
    ASSERT_TRUE (crate.getChildFile ("c.mp3").deleteFile());

    // The iTunes library: two of its files on disk, one gone. An online service: two tracks,
    // the first with its page.
    const auto authority = "menus-" + juce::Uuid().toString();
    const juce::StringArray itunesFiles { folder.file ("1.mp3").getFullPathName(), folder.file ("2.mp3").getFullPathName(),
                                          folder.file ("gone.mp3").getFullPathName() };
    core::Ref<zindo::test::HandedTracksScheme> itunes (new zindo::test::HandedTracksScheme (tracks_db::itunesTracksScheme, [itunesFiles] (tracks::Tracks& rows)
    {
        for (const auto& path : itunesFiles)
            rows.addTrack (core::Ref<stuff::Row> (new tracks::FileTrack (&rows, juce::File (path))));
    }));
    core::Ref<zindo::test::HandedTracksScheme> remote (new zindo::test::HandedTracksScheme (tracks_db::remoteTracksScheme, [] (tracks::Tracks& rows)
    {
        remote_media::RemoteEntry entry;
        entry.internalId = "remote-track://SoundCloud/id/11";
        entry.properties = juce::var (new juce::DynamicObject());
        entry.properties.getDynamicObject()->setProperty ("permalink", "https://soundcloud.com/dj/11");
        rows.addTrack (core::Ref<stuff::Row> (new tracks::RemoteTrack (&rows, entry)));
        entry.internalId = "remote-track://SoundCloud/id/12";
        entry.properties = juce::var();
        rows.addTrack (core::Ref<stuff::Row> (new tracks::RemoteTrack (&rows, entry)));
    }));
    // A repository closes once only the registry holds it: the test keeps them open.
    const stuff::RepositoryRoot itunesRoot { tracks_db::itunesTracksScheme, authority }, remoteRoot { tracks_db::remoteTracksScheme, authority };
    const auto repositories = { stuff::findRepository (itunesRoot, true), stuff::findRepository (remoteRoot, true) };
    const auto itunesRows = stuff::findNodeRows (stuff::Uri (itunesRoot, stuff::Path ("/")));
    const auto remoteRows = stuff::findNodeRows (stuff::Uri (remoteRoot, stuff::Path ("/")));
    ASSERT_TRUE (itunesRows != nullptr && remoteRows != nullptr);
    ASSERT_EQ (itunesRows->getSize(), 3);
    ASSERT_EQ (remoteRows->getSize(), 2);

    const juce::StringArray load { "Load in Player A", "Load in Player B", "---" }, missingLoad { "-Load in Player A", "-Load in Player B", "---" };
    const juce::StringArray imports { "Add to collection tracks", "Add to collection samples", "Add to Playlist >", "Add to Sample Bank >",
                                      "Add to New Sample Bank", "Add to New Playlist" };
    const auto join = [] (std::initializer_list<juce::StringArray> parts)
    {
        juce::StringArray all;
        for (const auto& part : parts)
            all.addArray (part);
        return all;
    };

    struct Case
    {
        const char* what;
        stuff::Uri rows;
        juce::StringArray expected;
    };

    const Case cases[] {
        { "local files, one row", select (*localRows, { 0 }), join ({ load, imports, { "Add to Prepare", "Add to Autoplay", "Show in Explorer" } }) },
        { "local files, several rows", select (*localRows, { 0, 1 }), join ({ imports, { "Add to Prepare", "Add to Autoplay" } }) },
        { "local files, one missing row", select (*localRows, { 2 }),
          join ({ missingLoad, imports, { "-Add to Prepare", "-Add to Autoplay", "-Show in Explorer" } }) },
        { "iTunes, one row", select (*itunesRows, { 1 }), join ({ load, imports, { "Add to Prepare", "Add to Autoplay", "Show in Explorer" } }) },
        { "iTunes, several rows", select (*itunesRows, { 0, 1, 2 }), join ({ imports, { "Add to Prepare", "Add to Autoplay" } }) },
        { "iTunes, one missing row", select (*itunesRows, { 2 }),
          join ({ missingLoad, imports, { "-Add to Prepare", "-Add to Autoplay", "-Show in Explorer" } }) },
        { "remote, one row with its page", select (*remoteRows, { 0 }), join ({ load, imports, { "Add to Prepare", "Add to Autoplay", "Open in browser" } }) },
        { "remote, several rows", select (*remoteRows, { 0, 1 }), join ({ imports, { "Add to Prepare", "Add to Autoplay" } }) },
        { "remote, one row without a page: never missing, nothing to open", select (*remoteRows, { 1 }),
          join ({ load, imports, { "Add to Prepare", "Add to Autoplay" } }) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (menuOf (c.rows), c.expected) << c.what << "\n" << menuOf (c.rows).joinIntoString ("\n");

    // Everything that brings them into a list takes them through the collection first.
    {
        lube::CommandPopupMenu menu;
        ASSERT_TRUE (stuff::getRowsCommandProvider()->fillRowsMenu (menu, select (*itunesRows, { 0, 1 })));
        juce::StringArray names;
        for (int i = 0; i < menu.getNumCommands(); ++i)
            names.add (menu.getCommand (i)->getText() + "=" + menu.getCommand (i)->getName());
        EXPECT_EQ (names, juce::StringArray ({ "Add to collection tracks=import-and-set-tracks-type", "Add to collection samples=import-and-set-tracks-type",
                                               "Set=routed-transfer", "Bank=routed-transfer", "Add to New Sample Bank=add-new-samplebank",
                                               "Add to New Playlist=add-new-playlist", "Add to Prepare=routed-transfer",
                                               "Add to Autoplay=routed-transfer" }))
            << names.joinIntoString ("\n");
    }
    {
        // Chosen, the playlist's item brings two local files into the collection and the list.
        lube::CommandPopupMenu menu;
        ASSERT_TRUE (stuff::getRowsCommandProvider()->fillRowsMenu (menu, select (*localRows, { 0, 1 })));
        lube::Command* toSet = nullptr;
        for (int i = 0; i < menu.getNumCommands(); ++i)
            if (menu.getCommand (i)->getText() == "Set")
                toSet = menu.getCommand (i);
        ASSERT_NE (toSet, nullptr);
        toSet->execute();
        EXPECT_EQ (sql ("SELECT fullpath FROM Music WHERE fullpath LIKE '%/crate/%' ORDER BY fullpath"),
                   (juce::StringArray { crate.getChildFile ("a.mp3").getFullPathName(), crate.getChildFile ("b.mp3").getFullPathName() }));
        EXPECT_EQ (stuff::findNodeRows (playlistNamed ("Set")->getUri())->getSize(), 2);
    }

    // While automatic playback runs, none of them loads.
    auto* controller = vmod::AutoPlayController::getInstance();
    ASSERT_NE (controller, nullptr);
    controller->setActiveForTesting (true);
    for (const auto& rows : { select (*localRows, { 0 }), select (*itunesRows, { 0 }), select (*remoteRows, { 0 }) })
        EXPECT_EQ (menuOf (rows).joinIntoString ("|").upToFirstOccurrenceOf ("|---", false, false), "-Load in Player A|-Load in Player B")
            << rows.toString();
    controller->setActiveForTesting (false);
    vmod::AutoPlayController::deleteInstance();

    zindo::test::HandedTracksScheme::release (itunes);
    zindo::test::HandedTracksScheme::release (remote);
    localRepository->close();
    tracks::LocalTracksRootNode::useStorage (nullptr);
}

} // namespace

namespace
{

TEST_F (TrackMenus, ASmartListsRowsAndNodeOfferTheirItemsAndEditOpensItsRulesInThePaneShowingIt)
{
    openWith ({ "INSERT INTO Playlists VALUES (1, 0, 1342177280, 'Set')", "INSERT INTO SampleBanks VALUES (1, 'Bank')" });
    tracks::CreateSmartlistCommand create (collection->getSmartlistsUri(), "Fresh");
    ASSERT_EQ (create.execute()->getCode(), 0);
    tracks::CreatePlaylistFolderCommand moods (collection->getSmartlistsUri(), "Moods");
    ASSERT_EQ (moods.execute()->getCode(), 0);
    const auto smartNode = stuff::findNode (create.getCreatedUri());
    auto* smartList = dynamic_cast<tracks::TrackListNode*> (smartNode.get());
    ASSERT_NE (smartList, nullptr);
    auto* model = dynamic_cast<tracks::SmartPlaylistModel*> (smartList->getModel().get());
    ASSERT_NE (model, nullptr);

    // A list without rules holds every track of the collection.
    const auto rows = stuff::findNodeRows (smartNode->getUri());
    ASSERT_NE (rows, nullptr);
    ASSERT_EQ (rows->getSize(), 4);
    int missingAt = -1;
    for (int i = 0; i < rows->getSize(); ++i)
        if (rows->getRow (i)->getId() == lube::Id ((std::uint64_t) 4))
            missingAt = i;
    ASSERT_GE (missingAt, 0);
    const int presentAt = missingAt == 0 ? 1 : 0, otherAt = missingAt == 2 ? 1 : 2;

    const juce::StringArray transfers { "Add to Playlist >", "Add to Sample Bank >", "Add to New Sample Bank", "Add to New Playlist" };
    const auto join = [] (std::initializer_list<juce::StringArray> parts)
    {
        juce::StringArray all;
        for (const auto& part : parts)
            all.addArray (part);
        return all;
    };
    const juce::StringArray tail { "---", "Remove from collection", "---", "rekordbox sync" };

    struct Case
    {
        const char* what;
        stuff::Uri rows;
        juce::StringArray expected;
        bool autoplay = false;
    };

    const Case cases[] {
        { "one row", select (*rows, { presentAt }),
          join ({ { "Load in Player A", "Load in Player B", "---", "Analyze >", "Reload Tags", "---" }, transfers,
                  { "Add to Prepare", "Add to Autoplay", "---", "Set as Sample", "---", "Show in Explorer", "Relocate" }, tail }) },
        { "several rows", select (*rows, { presentAt, otherAt }),
          join ({ { "Analyze >", "Reload Tags", "---" }, transfers,
                  { "Add to Prepare", "Add to Autoplay", "---", "Set as Samples", "Set as Tracks", "---", "Resolve Missing Tracks..." }, tail }) },
        { "one missing row", select (*rows, { missingAt }),
          join ({ { "-Load in Player A", "-Load in Player B", "---", "Analyze >", "-Reload Tags", "---" }, transfers,
                  { "-Add to Prepare", "-Add to Autoplay", "---", "Set as Sample", "---", "-Show in Explorer", "Relocate" }, tail }) },
        { "automatic playback active", select (*rows, { presentAt }),
          join ({ { "-Load in Player A", "-Load in Player B", "---", "Analyze >", "Reload Tags", "---" }, transfers,
                  { "Add to Prepare", "Add to Autoplay", "---", "Set as Sample", "---", "Show in Explorer", "Relocate" }, tail }),
          true },
    };

    auto* controller = vmod::AutoPlayController::getInstance();
    ASSERT_NE (controller, nullptr);
    for (const auto& c : cases)
    {
        controller->setActiveForTesting (c.autoplay);
        EXPECT_EQ (menuOf (c.rows), c.expected) << c.what << "\n" << menuOf (c.rows).joinIntoString ("\n");
    }
    controller->setActiveForTesting (false);
    vmod::AutoPlayController::deleteInstance();

    // The menu's removal takes the track out of the collection, not only out of the list.
    {
        lube::CommandPopupMenu menu;
        ASSERT_TRUE (stuff::getRowsCommandProvider()->fillRowsMenu (menu, select (*rows, { presentAt })));
        bool found = false;
        for (int i = 0; i < menu.getNumCommands(); ++i)
            if (menu.getCommand (i)->getText() == "Remove from collection")
                found = dynamic_cast<tracks::RemoveReferenceTracksCommand*> (&menu.getCommand (i)->getCommand()) != nullptr;
        EXPECT_TRUE (found);
    }

    // The node: "Edit" first, then the list's own items.
    auto* provider = stuff::getNodeCommandProvider();
    ASSERT_NE (provider, nullptr);
    lube::CommandPopupMenu menu;
    ASSERT_TRUE (provider->fillNodeMenu (*smartNode, menu));
    juce::StringArray lines;
    dump (menu.getMenu(), lines);
    EXPECT_EQ (lines, juce::StringArray ({ "Edit", "---", "Export as... >", "  M3U playlist", "  Text file", "---", "Resolve Missing Tracks...", "---",
                                           "Rename Smartlist", "Delete Smartlist", "---", "Analyze >", "  Analyze (User-Defined)", "  ---",
                                           "  Analyze Beatgrid/BPM only", "  Analyze Gain only", "  Analyze Peak only", "  Analyze Key only",
                                           "  Analyze All", "Add to Autoplay", "Add to Prepare", "---", "rekordbox sync" }));

    const auto moodsNode = stuff::findNode (moods.getCreatedUri());
    ASSERT_NE (moodsNode, nullptr);
    lube::CommandPopupMenu folderMenu;
    ASSERT_TRUE (provider->fillNodeMenu (*moodsNode, folderMenu));
    EXPECT_EQ (topLines (folderMenu.getMenu()),
               juce::StringArray ({ "Create New Smartlist", "Create New Folder", "---", "Rename Folder", "Delete Folder", "---", "rekordbox sync" }))
        << "a smart list folder never offers Import Playlist";

    // Chosen, "Edit" opens the rules editor under the table of the pane that shows the list.
    tracks::TracksSettingsProvider textHeight;
    store.registerProvider (textHeight);
    tracks::registerTrackPaneProfiles (store);
    {
        tracks::TracksContentEditor shared (store);
        tracks::SmartPlaylistContentEditor pane (shared);
        pane.setBounds (0, 0, 800, 1000);
        ASSERT_TRUE (pane.canEdit (smartNode.get()));
        EXPECT_FALSE (pane.getRulesEditor().isVisible());

        lube::Command* edit = nullptr;
        for (int i = 0; i < menu.getNumCommands(); ++i)
            if (menu.getCommand (i)->getText() == "Edit")
                edit = menu.getCommand (i);
        ASSERT_NE (edit, nullptr);
        const auto result = edit->execute();
        ASSERT_NE (result, nullptr);
        EXPECT_EQ (result->getCode(), 0);
        EXPECT_TRUE (model->isEditing());
        EXPECT_TRUE (pane.getRulesEditor().isVisible());
        EXPECT_EQ (pane.getRulesEditor().getModel(), model);
        EXPECT_GT (pane.getRulesEditor().getHeight(), 0);

        pane.detach();
    }
    tracks::unregisterTrackPaneProfiles (store);
    store.unregisterProvider (textHeight);
}

} // namespace

namespace
{

TEST_F (TrackMenus, AnITunesListOrFolderImportsToPlaylistsOrIntoAnyFolderOfThem)
{
    constexpr int top = 0x50000000;
    const auto list = [] (int id, int folder, int parent, const char* name)
    { return "INSERT INTO Playlists VALUES (" + juce::String (id) + ", " + juce::String (folder) + ", " + juce::String (parent) + ", '" + name + "')"; };

    auto* provider = stuff::getNodeCommandProvider();
    ASSERT_NE (provider, nullptr);
    core::Ref<itracks::ITunesPlaylistNode> friday (new itracks::ITunesPlaylistNode (nullptr, itunesPlaylist ("Friday", false), nullptr));
    core::Ref<itracks::ITunesPlaylistFolderNode> crates (new itracks::ITunesPlaylistFolderNode (nullptr, itunesPlaylist ("Crates", true), nullptr));

    const auto menuOfNode = [&] (stuff::Node& node, juce::StringArray& lines, juce::StringArray& targets)
    {
        lube::CommandPopupMenu menu;
        EXPECT_TRUE (provider->fillNodeMenu (node, menu)) << node.getName();
        lines.clear();
        targets.clear();
        dump (menu.getMenu(), lines);
        for (int i = 0; i < menu.getNumCommands(); ++i)
        {
            auto* routed = dynamic_cast<stuff::RoutedExportNodeCommand*> (&menu.getCommand (i)->getCommand());
            ASSERT_NE (routed, nullptr) << menu.getCommand (i)->getText();
            EXPECT_EQ (routed->getSource().toString(), node.getUri().toString());
            EXPECT_EQ (routed->getRoute().toString(), collection->getRootUri().toString()) << "through the collection";
            targets.add (menu.getCommand (i)->getText() + " -> " + routed->getTarget().getPath().toString());
        }
        targets.sort (false);

        // Choosing the entry of a folder that opens a sub-menu exports into that folder.
        for (juce::PopupMenu::MenuItemIterator top (menu.getMenu()); top.next();)
            if (top.getItem().subMenu != nullptr && top.getItem().text == "Import to Playlists Folder")
                for (juce::PopupMenu::MenuItemIterator inner (*top.getItem().subMenu); inner.next();)
                    if (inner.getItem().subMenu != nullptr)
                    {
                        juce::String chosen;
                        for (int i = 0; i < menu.getNumCommands(); ++i)
                            if (menu.getCommand (i)->getItemId() == inner.getItem().itemID)
                                chosen = menu.getCommand (i)->getText();
                        EXPECT_EQ (chosen, inner.getItem().text) << "the entry runs its own export";
                    }
    };

    // Folders only, at every level: a folder holding folders is a sub-menu whose own entry
    // takes the list too; a folder of lists only, or of nothing, is an item.
    openWith ({ list (1, 0, top, "Set"), list (2, 1, top, "Gigs"), list (3, 1, 2, "Sub"), list (4, 0, 3, "x"), list (5, 1, top, "Empty"),
                list (6, 1, top, "Zed"), list (7, 0, 6, "one") });
    const auto playlistsPath = collection->getPlaylistsUri().getPath().toString();
    const auto at = [&] (const juce::String& below) { return (playlistsPath.trimCharactersAtEnd ("/") + "/" + below); };

    juce::StringArray lines, targets;
    for (stuff::Node* node : { static_cast<stuff::Node*> (friday.get()), static_cast<stuff::Node*> (crates.get()) })
    {
        menuOfNode (*node, lines, targets);
        EXPECT_EQ (lines, juce::StringArray ({ "Import to Playlists", "Import to Playlists Folder >", "  Gigs >", "    Sub", "  Empty", "  Zed" }))
            << node->getName();
        juce::StringArray expected { "Empty -> " + at ("Empty"), "Gigs -> " + at ("Gigs"), "Import to Playlists -> " + collection->getPlaylistsUri().getPath().toString(),
                                     "Sub -> " + at ("Gigs/Sub"), "Zed -> " + at ("Zed") };
        expected.sort (false);
        EXPECT_EQ (targets, expected) << node->getName();
    }

    // Not an iTunes list: the provider leaves it to the others.
    core::Ref<itracks::ITunesRootNode> library (new itracks::ITunesRootNode (nullptr, "iTunes", nullptr));
    lube::CommandPopupMenu none;
    EXPECT_FALSE (provider->fillNodeMenu (*library, none));
}

TEST_F (TrackMenus, AnITunesListWithNoPlaylistFolderOffersOnlyTheImportToPlaylists)
{
    openWith ({ "INSERT INTO Playlists VALUES (1, 0, 1342177280, 'Set')" });
    core::Ref<itracks::ITunesPlaylistNode> friday (new itracks::ITunesPlaylistNode (nullptr, itunesPlaylist ("Friday", false), nullptr));
    lube::CommandPopupMenu menu;
    ASSERT_TRUE (stuff::getNodeCommandProvider()->fillNodeMenu (*friday, menu));
    juce::StringArray lines;
    dump (menu.getMenu(), lines);
    EXPECT_EQ (lines, juce::StringArray ({ "Import to Playlists" }));
}

} // namespace

// The Traktor and VirtualDJ trees opened through their registered schemes, with the real
// loading window on the test's own display: the nodes, the rows with their grids and cue
// points, the VirtualDJ folders, and a damaged file with its one notice.
#include "DjLibraryFixtures.h"

#include "tracks/xmltracks/XmlLibraryNodes.h"

#include "stuff/Questions.h"
#include "stuff/RepositoryRegistry.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"

#include "support/GuiTest.h"

#include <gtest/gtest.h>

using namespace tracks;
using namespace tracks::test;

namespace
{
class DjLibraryTree : public zindo::test::GuiTest
{
protected:
    void SetUp() override
    {
        registerTrackSourceSchemes();
        LibraryReadingPause::setMilliseconds (0);
        stuff::setNoticeTeller ([this] (const stuff::Notice& notice) { notices.add (notice.text); });
        LibraryLoadingWindowBase::setWindowRunner ([this] (vice::ViceThreadWithProgressWindow& window)
        {
            titles.add (window.getTitle());
            window.runThread (5);
        });
        folder = temporary.getFile();
        folder.createDirectory();
    }

    void TearDown() override
    {
        close();
        LibraryLoadingWindowBase::setWindowRunner ({});
        stuff::setNoticeTeller ({});
        LibraryReadingPause::setMilliseconds (1);
        folder.deleteRecursively();
    }

    void open (const juce::String& scheme, const juce::String& name, const std::string& text)
    {
        const auto file = folder.getChildFile (name);
        file.replaceWithData (text.data(), text.size());
        repository = stuff::findRepository (stuff::RepositoryRoot { scheme, file.getFullPathName() }, true);
        ASSERT_NE (repository, nullptr);
        root = repository->getRootNode();
        ASSERT_NE (root, nullptr);
        root->loadChildren();
    }

    void close()
    {
        root = nullptr;
        if (repository != nullptr)
            repository->close();
        repository = nullptr;
    }

    static core::Ref<stuff::Node> child (stuff::Node& parent, const juce::String& name, int skip = 0)
    {
        parent.loadChildren();
        for (int i = 0; i < parent.getNumChildren(); ++i)
            if (auto node = parent.getChildAt (i); node != nullptr && node->getName() == name && skip-- == 0)
                return node;
        return {};
    }

    static std::vector<juce::String> childNames (stuff::Node& parent)
    {
        parent.loadChildren();
        std::vector<juce::String> names;
        for (int i = 0; i < parent.getNumChildren(); ++i)
            names.push_back (parent.getChildAt (i)->getName());
        return names;
    }

    juce::TemporaryFile temporary;
    juce::File folder;
    core::Ref<stuff::Repository> repository;
    core::Ref<stuff::Node> root;
    juce::StringArray notices, titles;
};
} // namespace

TEST_F (DjLibraryTree, TraktorShowsAllTracksAndItsPlaylistsWithGridsAndCues)
{
    open ("traktor-tracks", "collection.nml", traktor19Collection());
    EXPECT_EQ (titles, juce::StringArray ("Loading Traktor Library..."));
    EXPECT_EQ (root->getName(), "import-traktor");
    EXPECT_EQ (childNames (*root), (std::vector<juce::String> { "All Tracks", "import-Traktor" }));
    EXPECT_TRUE (notices.isEmpty());

    const auto all = child (*root, "All Tracks")->getRows();
    ASSERT_EQ (all->getSize(), 1);
    auto* row = dynamic_cast<TraktorCollectionTrack*> (all->getRow (0));
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->getValue (TrackPropertyIds::name).toString(), "Ripple");
    EXPECT_EQ (row->getValue (TrackPropertyIds::key).toString(), "Cm");
    EXPECT_EQ (row->getValue (TrackPropertyIds::bitrate).toDouble(), 189.0);
    EXPECT_EQ (row->getValue (TrackPropertyIds::size).toDouble(), 5160960.0);
    EXPECT_EQ (row->getValue (TrackPropertyIds::duration).toDouble(), 193.0);
    EXPECT_EQ (row->getValue (TrackPropertyIds::fullpath).toString(), "/Users/dj/Music/ripple.mp3");
    EXPECT_FLOAT_EQ (static_cast<float> (row->getValue (TrackPropertyIds::gainDb).toDouble()), -1.25f);
    EXPECT_EQ (row->getValue (TrackPropertyIds::mediaType).toDouble(), 0.0);
    EXPECT_NEAR (row->getBeatGrid().getFirstBeat (0.0), 52.315876, 1.0e-6);
    EXPECT_EQ (row->getCueLoops()->getCount(), 4);
    EXPECT_FALSE (row->isPropertyEditable (TrackPropertyIds::name));

    auto set = child (*child (*root, "import-Traktor"), "Set");
    ASSERT_NE (set, nullptr);
    const auto entries = set->getRows();
    ASSERT_EQ (entries->getSize(), 1);
    EXPECT_EQ (entries->getRow (0)->getId().getValue(), set->getId().getValue() + 1);
    EXPECT_EQ (entries->getRow (0)->getValue (TrackPropertyIds::trackNo).toDouble(), 1.0);
    EXPECT_EQ (entries->getRow (0)->getValue (TrackPropertyIds::name).toString(), "Ripple");

    // A refresh reads the file again and lists no row twice.
    root->refresh();
    root->loadChildren();
    EXPECT_EQ (child (*root, "All Tracks")->getRows()->getSize(), 1);
    EXPECT_EQ (titles.size(), 2);
}

TEST_F (DjLibraryTree, VirtualDjShowsItsVirtualFoldersOnceByName)
{
    const auto songs = "<Song FilePath=\"C:\\a.mp3\"/><Song FilePath=\"C:\\clip.mp4\"/>";
    const auto folders = "<VirtualFolder Name=\"A\"><Song FilePath=\"C:\\a.mp3\"/></VirtualFolder>"
                         "<VirtualFolder Name=\"B\" Path=\"A\"/><VirtualFolder Name=\"B\" Path=\"A\"/>"
                         "<VirtualFolder Name=\"Lost\" Path=\"Z\"/>";
    open ("vdj-tracks", "database.xml", vdjDatabase (std::string (songs) + folders));
    EXPECT_EQ (titles, juce::StringArray ("Loading VirtualDJ Library..."));
    EXPECT_EQ (childNames (*root), (std::vector<juce::String> { "All Tracks", "import-VirtualDJ" }));
    EXPECT_EQ (child (*root, "All Tracks")->getRows()->getSize(), 2);
    // A video file whose video values cannot be read (it is not on this machine) is no video.
    EXPECT_EQ (child (*root, "All Tracks")->getRows()->getRow (1)->getValue (TrackPropertyIds::mediaType).toDouble(), 0.0);

    auto top = child (*child (*root, "import-VirtualDJ"), "Virtual-Folders");
    ASSERT_NE (top, nullptr);
    EXPECT_EQ (childNames (*top), (std::vector<juce::String> { "A", "Lost" }));
    auto a = child (*top, "A");
    // Two folders of one name under one folder show once.
    EXPECT_EQ (childNames (*a), (std::vector<juce::String> { "Folder-Tracks", "B" }));
    EXPECT_EQ (child (*a, "Folder-Tracks")->getRows()->getSize(), 1);
}

TEST_F (DjLibraryTree, ADamagedFileShowsEmptyListsAndOneNoticeWithTheFileAndTheLine)
{
    const auto whole = traktor19Collection();
    const struct
    {
        const char* scheme;
        const char* name;
        std::string text;
        const char* playlists;
    } damaged[] = {
        { "traktor-tracks", "cut.nml", whole.substr (0, whole.find ("<TEMPO")), "import-Traktor" },
        { "vdj-tracks", "latin1.xml", "<?xml version=\"1.0\"?>\n<VirtualDJ_Database Version=\"7\">\n<Song FilePath=\"caf\xe9.mp3\"/></VirtualDJ_Database>",
          "import-VirtualDJ" },
    };

    for (const auto& d : damaged)
    {
        notices.clear();
        open (d.scheme, d.name, d.text);
        EXPECT_EQ (child (*root, "All Tracks")->getRows()->getSize(), 0) << d.name;
        EXPECT_TRUE (childNames (*child (*root, d.playlists)).empty()) << d.name;
        ASSERT_EQ (notices.size(), 1) << d.name;
        EXPECT_TRUE (notices[0].contains (d.name)) << notices[0];
        EXPECT_TRUE (notices[0].contains ("line")) << notices[0];
        close();
    }
}

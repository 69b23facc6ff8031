#include "tracks/TrackSources.h"
#include "tracks/xmltracks/XmlLibrary.h"
#include "tracks/files/LocalFiles.h"

#include "stuff/RepositoryRegistry.h"

#include <gtest/gtest.h>

using namespace tracks;

namespace
{
class TrackSources : public ::testing::Test
{
protected:
    TrackSources() { registerTrackSourceSchemes(); }
    ~TrackSources() override { juce::LocalisedStrings::setCurrentMappings (nullptr); }

    static core::Ref<stuff::RepositoryScheme> scheme (const juce::String& name)
    {
        return stuff::RepositorySchemeRegistry::getInstance()->getByKey (name);
    }
};

const char* const registeredNames[] = { "file-tracks",      "remote-tracks",    "imports-tracks", "imports-remote-tracks",
                                        "traktor-tracks",   "rekordbox-tracks", "vdj-tracks" };
} // namespace

TEST_F (TrackSources, TheSevenSchemesAreRegisteredInOrderAndDescribeThemselves)
{
    auto* registry = stuff::RepositorySchemeRegistry::getInstance();
    std::vector<std::size_t> positions;

    for (const auto* name : registeredNames)
        for (std::size_t p = 0; p < registry->getCount(); ++p)
            if (registry->getAt (p) == scheme (name))
                positions.push_back (p);

    ASSERT_EQ (positions.size(), 7u);
    EXPECT_TRUE (std::is_sorted (positions.begin(), positions.end()));

    struct Case { const char* key; const char* name; const char* display; bool rootRows; };
    for (const auto& c : { Case { "file-tracks", "file-tracks", "Explorer", false },
                           Case { "remote-tracks", "remote-tracks", "Cloud", false },
                           Case { "imports-tracks", "imports-tracks", "Imports", true },
                           Case { "imports-remote-tracks", "imports-remote-tracks", "ImportsRemote", true },
                           Case { "traktor-tracks", "traktor-tracks", "Traktor", true },
                           Case { "rekordbox-tracks", "Rekordbox-tracks", "Rkb", true },
                           Case { "vdj-tracks", "vdj-tracks", "Vdj", true } })
    {
        const auto s = scheme (c.key);
        ASSERT_NE (s, nullptr) << c.key;
        EXPECT_EQ (s->getName(), c.name);
        EXPECT_EQ (s->getDisplayName(), c.display);
        EXPECT_FALSE (s->hasDefaultAuthority()) << c.key;
        EXPECT_EQ (s->getDefaultAuthority(), juce::String()) << c.key;
        EXPECT_TRUE (s->showsNodeTools()) << c.key;
        EXPECT_EQ (s->showsRootNode(), c.rootRows) << c.key;
    }

    const auto before = registry->getCount();
    registerTrackSourceSchemes();
    EXPECT_EQ (registry->getCount(), before) << "registering again adds nothing";
}

TEST_F (TrackSources, OnlyTheExplorerAndCloudNamesFollowTheInterfaceLanguage)
{
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (
        "language: French\n\"Explorer\" = \"Explorateur\"\n\"Cloud\" = \"Nuage\"\n\"Imports\" = \"Importations\"\n"
        "\"Traktor\" = \"T\"\n\"Rkb\" = \"R\"\n",
        false));

    EXPECT_EQ (scheme ("file-tracks")->getDisplayName(), "Explorateur");
    EXPECT_EQ (scheme ("remote-tracks")->getDisplayName(), "Nuage");
    EXPECT_EQ (scheme ("imports-tracks")->getDisplayName(), "Imports");
    EXPECT_EQ (scheme ("traktor-tracks")->getDisplayName(), "Traktor");
    EXPECT_EQ (scheme ("rekordbox-tracks")->getDisplayName(), "Rkb");

    juce::LocalisedStrings::setCurrentMappings (nullptr);
    EXPECT_EQ (scheme ("file-tracks")->getDisplayName(), "Explorer") << "asked anew each time";
}

TEST_F (TrackSources, EachSourceOpensWithItsRootNodeAndClosesWithoutIt)
{
    struct Case { const char* key; const char* authority; stuff::Path home; };

    // The local files open on the music folder (or the root when it is on no volume found).
    for (const auto& c : { Case { "file-tracks", "", tracks::getDefaultLocalPath() }, Case { "remote-tracks", "", stuff::Path ("/") },
                           Case { "imports-tracks", "", stuff::Path ("/") },
                           Case { "imports-remote-tracks", "", stuff::Path ("/") },
                           Case { "traktor-tracks", "/music/collection.nml", stuff::Path ("/") },
                           Case { "rekordbox-tracks", "/music/rekordbox.xml", stuff::Path ("/") },
                           Case { "vdj-tracks", "/music/database.xml", stuff::Path ("/") } })
    {
        const auto repository = stuff::findRepository ({ c.key, c.authority }, true);
        ASSERT_NE (repository, nullptr) << c.key;
        EXPECT_EQ (stuff::findRepository ({ c.key, c.authority }, true), repository) << "one repository per root";

        const auto root = repository->getRootNode();
        ASSERT_NE (root, nullptr) << c.key;
        EXPECT_EQ (repository->getHomePath(), c.home) << c.key;
        EXPECT_EQ (repository->findNode (stuff::Path ("/")), root) << c.key;

        if (const auto* library = dynamic_cast<const LibraryRootNode*> (root.get()))
        {
            EXPECT_EQ (library->getLocation(), c.authority) << "the library is read from the authority";
            EXPECT_NE (library->getModel(), nullptr);
        }

        EXPECT_TRUE (repository->close());
        EXPECT_EQ (repository->getRootNode(), nullptr) << c.key;
    }

    const auto rkb = stuff::findRepository ({ "rekordbox-tracks", "/a.xml" }, true);
    EXPECT_NE (dynamic_cast<RkbRootNode*> (rkb->getRootNode().get()), nullptr);
    EXPECT_EQ (dynamic_cast<RkbRepository*> (rkb.get())->getLibraryName(), "import-rekordbox");
    const auto vdj = stuff::findRepository ({ "vdj-tracks", "/a.xml" }, true);
    EXPECT_NE (dynamic_cast<XmlLibrary*> (dynamic_cast<VdjRepository*> (vdj.get())->getModel().get()), nullptr);
}

TEST_F (TrackSources, AClonedLibrarySharesItsModelWhichTheLastCloseFrees)
{
    RkbRepository original;
    ASSERT_TRUE (original.open (stuff::RepositoryRoot { "rekordbox-tracks", "/music/rekordbox.xml" }));
    const core::Ref<LibraryModel> model = original.getModel();
    ASSERT_NE (model, nullptr);

    std::unique_ptr<RkbRepository> clone (original.clone());
    EXPECT_EQ (clone->getModel(), model);
    EXPECT_EQ (clone->getLibraryName(), "import-rekordbox");
    EXPECT_FALSE (clone->isOpen()) << "a clone starts closed";

    EXPECT_TRUE (original.close());
    EXPECT_EQ (original.getModel(), nullptr);
    EXPECT_EQ (clone->getModel(), model) << "the clone keeps using it";
    EXPECT_TRUE (clone->close());
    clone.reset();
    EXPECT_EQ (model->getReferenceCount(), 1) << "only the test holds it now: freed once, by its last holder";

    // Opening again makes a new model and a new root in place of the old ones.
    ASSERT_TRUE (original.open (stuff::RepositoryRoot { "rekordbox-tracks", "/other.xml" }));
    EXPECT_NE (original.getModel(), model);
    EXPECT_EQ (dynamic_cast<LibraryRootNode*> (original.getRootNode().get())->getLocation(), "/other.xml");
    original.close();
}

#include "support/MessageLoop.h"
#include "support/TestTree.h"

#include "stuff/Browser.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

using zindo::test::registerTestScheme;
using zindo::test::testTreeShapes;
using zindo::test::TestTreeShape;

TestTreeShape musicTree()
{
    TestTreeShape shape;
    shape.nodes = { "Music", "Music/AllMusic", "Playlists", "Playlists/Club" };
    shape.homePath = "/Music";
    return shape;
}

struct ClosedLog : stuff::RepositoryListener
{
    void repositoryClosed (stuff::Repository* repository) override { closed.push_back (repository); }
    std::vector<stuff::Repository*> closed;
};

TEST (Repositories, TheFirstLookUpMakesRegistersAndOpensTheRepository)
{
    registerTestScheme ("test-tracks", musicTree());
    auto& shape = testTreeShapes()["test-tracks"];
    auto* registry = stuff::RepositoryRegistry::getInstance();
    const auto before = registry->getNumRepositories();

    const stuff::Uri music ("test-tracks://lib/Music/");
    const auto repository = stuff::findRepository (music.getRoot(), true);
    const auto node = stuff::findNode (music);
    ASSERT_NE (node, nullptr);
    EXPECT_EQ (node->getName(), "Music");
    EXPECT_EQ (node->getUri().toString(), "test-tracks://lib/Music");
    ASSERT_NE (node->getRootNode(), nullptr);
    EXPECT_EQ (node->getRootNode(), repository->getRootNode());
    EXPECT_EQ (node->getParent(), node->getRootNode());
    EXPECT_EQ (shape.created, 1);
    EXPECT_EQ (shape.opened, 1);

    EXPECT_EQ (stuff::findNode (music), node) << "the repository stays open while it is held";
    EXPECT_EQ (stuff::findNode (stuff::Uri ("test-tracks://lib~/AllMusic"))->getName(), "AllMusic");
    EXPECT_EQ (stuff::findNode (stuff::Uri ("test-tracks://lib~")), node) << "the home node";
    EXPECT_EQ (shape.created, 1);
    EXPECT_EQ (shape.opened, 1);
    EXPECT_EQ (registry->getNumRepositories(), before + 1);

    EXPECT_EQ (stuff::findNode (stuff::Uri ("test-tracks://lib/Nowhere")), nullptr);
    EXPECT_EQ (stuff::findNode (stuff::Uri ("test-tracks://lib/a#b")), nullptr) << "an invalid path";
    EXPECT_EQ (stuff::findNode (stuff::Uri ("unknown-tracks://lib/Music")), nullptr);
    EXPECT_EQ (registry->getNumRepositories(), before + 1) << "an unknown scheme makes nothing";

    EXPECT_EQ (stuff::findNodeByNames ({ "test-tracks", "lib" }, { "Playlists", "Club" })->getName(), "Club");
    EXPECT_EQ (stuff::findNodeByName ({ "test-tracks", "lib" }, "Club"), nullptr);
    EXPECT_EQ (stuff::findNodeRows (music), node->getRows());
    EXPECT_EQ (stuff::findRows (music, true), node->getRows());
}

TEST (Repositories, ARepositoryThatFailsToOpenIsNotKept)
{
    auto tree = musicTree();
    tree.failingAuthorities = { "broken" };
    registerTestScheme ("failing-tracks", tree);
    auto& shape = testTreeShapes()["failing-tracks"];
    const stuff::RepositoryRoot root { "failing-tracks", "broken" };

    EXPECT_EQ (stuff::findRepository (root, true), nullptr);
    EXPECT_EQ (stuff::findExistingRepository (root), nullptr);
    EXPECT_EQ (stuff::findRepository (root, true), nullptr);
    EXPECT_EQ (shape.created, 2) << "the next look-up tries again";

    const auto closed = stuff::findRepository (root, false);
    ASSERT_NE (closed, nullptr);
    EXPECT_FALSE (closed->isOpen()) << "without opening it is made and kept closed";
    EXPECT_EQ (stuff::findExistingRepository (root), closed);
}

TEST (Repositories, OpeningTwiceWithTheSameRootOpensOnce)
{
    registerTestScheme ("twice-tracks", musicTree());
    auto& shape = testTreeShapes()["twice-tracks"];
    const auto repository = stuff::findRepository ({ "twice-tracks", "a" }, true);
    ClosedLog log;
    repository->addListener (&log);

    EXPECT_TRUE (repository->open (stuff::RepositoryRoot { "twice-tracks", "a" }));
    EXPECT_EQ (shape.opened, 1);

    EXPECT_TRUE (repository->open (stuff::RepositoryRoot { "twice-tracks", "b" }));
    EXPECT_EQ (shape.opened, 2);
    EXPECT_EQ (shape.closed, 1) << "another authority closes first";
    EXPECT_EQ (log.closed.size(), 1u);

    EXPECT_TRUE (repository->close());
    EXPECT_TRUE (repository->close());
    EXPECT_EQ (log.closed.size(), 2u) << "closing a closed repository sends nothing";
    EXPECT_EQ (repository->getAuthority(), "");
    EXPECT_EQ (repository->getScheme(), "twice-tracks");
    EXPECT_EQ (repository->getRootNode(), nullptr);
    repository->removeListener (&log);
}

TEST (Repositories, ReleasingTheLastOutsideReferenceClosesAtOnce)
{
    registerTestScheme ("released-tracks", musicTree());
    const stuff::RepositoryRoot root { "released-tracks", "lib" };
    ClosedLog log;
    stuff::Repository* raw = nullptr;

    {
        auto repository = stuff::findRepository (root, true);
        raw = repository.get();
        repository->addListener (&log);
        auto node = repository->findNode (stuff::Path ("/Playlists/Club"));
        ASSERT_NE (node, nullptr);
    }

    ASSERT_EQ (log.closed.size(), 1u);
    EXPECT_EQ (log.closed[0], raw);
    EXPECT_FALSE (raw->isOpen());
    EXPECT_EQ (raw->getAuthority(), "");
    EXPECT_EQ (stuff::findExistingRepository (root).get(), raw) << "it stays registered, closed";

    // Looking it up closed and letting go again sends nothing more.
    EXPECT_EQ (log.closed.size(), 1u);
    EXPECT_NE (stuff::findNode (stuff::Uri ("released-tracks://lib/Music")), nullptr) << "opened again";
    raw->removeListener (&log);
}

TEST (Repositories, AReleaseOnAWorkerClosesOnTheMessageThread)
{
    juce::ScopedJuceInitialiser_GUI juce;
    registerTestScheme ("worker-tracks", musicTree());
    auto& shape = testTreeShapes()["worker-tracks"];
    auto repository = stuff::findRepository ({ "worker-tracks", "lib" }, true);
    auto* raw = repository.get();

    std::thread worker ([held = std::move (repository)]() mutable { held.reset(); });
    worker.join();

    EXPECT_TRUE (raw->isOpen()) << "not closed on the worker";
    EXPECT_EQ (shape.closed, 0);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! raw->isOpen(); }));
    EXPECT_EQ (shape.closed, 1);
}

TEST (Repositories, LocatingANodeAnswersACode)
{
    registerTestScheme ("locate-tracks", musicTree());
    // Held, so that every look-up walks the same tree.
    const auto repository = stuff::findRepository ({ "locate-tracks", "lib" }, true);
    core::Ref<stuff::Node> node;

    const auto codeOf = [&] (const char* text)
    {
        node = nullptr;
        const auto status = stuff::locateNode (stuff::Uri (text), node);
        EXPECT_EQ (status.getMessage(), "OK") << text;
        return status.getCode();
    };

    EXPECT_EQ (codeOf ("not an address"), 1);
    EXPECT_EQ (codeOf ("unknown-tracks:///Music"), 10);
    EXPECT_EQ (codeOf ("locate-tracks://lib/Nowhere"), 2);
    EXPECT_EQ (node, nullptr);
    EXPECT_EQ (codeOf ("locate-tracks://lib/Playlists/Club"), 0);
    ASSERT_NE (node, nullptr);
    EXPECT_EQ (node->getName(), "Club");

    EXPECT_TRUE (stuff::isSameNode (stuff::Uri ("locate-tracks://lib~/../Playlists"), stuff::Uri ("locate-tracks://lib/Playlists/")));
    EXPECT_FALSE (stuff::isSameNode (stuff::Uri ("locate-tracks://lib/Music"), stuff::Uri ("locate-tracks://lib/Playlists")));

    EXPECT_EQ (stuff::canonicalUri (stuff::Uri ("locate-tracks://lib~/AllMusic")).toString(), "locate-tracks://lib/Music/AllMusic");
    EXPECT_EQ (repository->getHomeNode()->getName(), "Music");
}

} // namespace

namespace
{

TEST (Repositories, SchemesAreListedByNameAndMayCompleteAnEmptyAuthority)
{
    struct DefaultedScheme : zindo::test::TestRepositoryScheme
    {
        bool hasDefaultAuthority() const override { return true; }
        juce::String getDefaultAuthority() const override { return "standard"; }
    };

    auto* schemes = stuff::RepositorySchemeRegistry::getInstance();
    testTreeShapes()["defaulted-tracks"] = musicTree();
    auto scheme = schemes->registerScheme<DefaultedScheme> ("defaulted-tracks");
    dynamic_cast<DefaultedScheme&> (*scheme).name = "defaulted-tracks";
    registerTestScheme ("b-tracks", musicTree());

    juce::StringArray names;
    names.add ("stale");
    schemes->getKeys (names);
    EXPECT_FALSE (names.contains ("stale"));
    EXPECT_TRUE (names.contains ("defaulted-tracks"));
    EXPECT_LT (names.indexOf ("b-tracks"), names.indexOf ("defaulted-tracks"));
    EXPECT_TRUE (stuff::RepositorySchemeRegistry::isValidKey ("b-tracks"));
    EXPECT_FALSE (stuff::RepositorySchemeRegistry::isValidKey ("2-tracks"));

    const auto completed = stuff::findRepository ({ "defaulted-tracks", "" }, true);
    ASSERT_NE (completed, nullptr);
    EXPECT_EQ (completed->getAuthority(), "standard");
    EXPECT_EQ (stuff::findRepository ({ "defaulted-tracks", "other" }, true)->getAuthority(), "other");
    EXPECT_EQ (stuff::findRepository ({ "b-tracks", "" }, true)->getAuthority(), "") << "no default: stays empty";
}

TEST (Repositories, MakingAnAddressCanonicalOpensNothing)
{
    registerTestScheme ("canonical-tracks", musicTree());
    auto& shape = testTreeShapes()["canonical-tracks"];
    const auto repository = stuff::findRepository ({ "canonical-tracks", "lib" }, false);

    EXPECT_EQ (stuff::canonicalUri (stuff::Uri ("canonical-tracks://lib~/AllMusic")).toString(),
               "canonical-tracks://lib/Music/AllMusic");
    EXPECT_EQ (shape.opened, 0);
    EXPECT_EQ (stuff::canonicalUri (stuff::Uri ("nowhere-tracks://lib~/x")).toString(), "nowhere-tracks://lib~/x")
        << "without a repository the address stays";
}

} // namespace

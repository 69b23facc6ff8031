#include "support/MessageLoop.h"
#include "support/TestTree.h"

#include "stuff/Browser.h"
#include "stuff/NodeDock.h"

#include <gtest/gtest.h>

namespace
{

using zindo::test::registerTestScheme;
using zindo::test::testTreeShapes;
using zindo::test::TestTreeShape;

struct BrowserLog : stuff::BrowserListener
{
    void currentNodeChanged (stuff::Browser*, const core::Ref<stuff::Node>& node) override
    {
        nodes.add (node != nullptr ? node->getName() : juce::String ("(none)"));
    }

    juce::StringArray nodes;
};

class Browsing : public ::testing::Test
{
protected:
    Browsing()
    {
        TestTreeShape shape;
        shape.nodes = { "Music", "Music/AllMusic", "Playlists", "Playlists/Club", "Playlists/Club/Warm-up" };
        shape.homePath = "/Music";
        registerTestScheme ("browse-tracks", shape);
        browser->addListener (&log);
    }

    ~Browsing() override { browser->removeListener (&log); }

    core::Ref<stuff::Browser> browser { new stuff::Browser() };
    BrowserLog log;
};

TEST_F (Browsing, AFailedCdLeavesEverythingAsItWas)
{
    ASSERT_TRUE (browser->cd (stuff::Uri ("browse-tracks://lib/Playlists")));
    auto* repository = browser->getRepository();
    const auto node = browser->getCurrentNode();
    EXPECT_TRUE (repository->hasListener (browser.get()));
    EXPECT_TRUE (node->hasListener (browser.get()));

    const auto other = stuff::findRepository ({ "browse-tracks", "other" }, true);

    for (const auto* text : { "unknown-tracks://lib/Music", "browse-tracks://other/Nowhere", "browse-tracks://lib/a#b" })
    {
        EXPECT_FALSE (browser->cd (stuff::Uri (text))) << text;
        EXPECT_EQ (browser->getRepository(), repository);
        EXPECT_EQ (browser->getCurrentNode(), node);
        EXPECT_TRUE (repository->hasListener (browser.get()));
        EXPECT_TRUE (node->hasListener (browser.get()));
        EXPECT_FALSE (other->hasListener (browser.get()));
    }

    juce::String scheme, authority;
    browser->getRepositoryKey (scheme, authority);
    EXPECT_EQ (scheme + " " + authority, "browse-tracks lib");
    EXPECT_EQ (log.nodes, juce::StringArray ({ "Playlists" }));
}

TEST_F (Browsing, EnteringAnotherRepositoryLeavesTheFormerOne)
{
    ASSERT_TRUE (browser->cd (stuff::Uri ("browse-tracks://lib/Music")));
    const core::Ref<stuff::Repository> first (browser->getRepository());
    ASSERT_TRUE (browser->cd (stuff::Uri ("browse-tracks://other/Playlists")));
    EXPECT_NE (browser->getRepository(), first.get());
    EXPECT_FALSE (first->hasListener (browser.get()));
    EXPECT_TRUE (browser->getRepository()->hasListener (browser.get()));
}

TEST_F (Browsing, CdByPathWalksFromTheAnchor)
{
    EXPECT_FALSE (browser->cd (stuff::Path ("Music"), false)) << "no current node to start from";
    ASSERT_TRUE (browser->cd (stuff::Uri ("browse-tracks://lib~")));
    EXPECT_EQ (browser->getCurrentNode()->getName(), "Music");

    EXPECT_TRUE (browser->cd (stuff::Path ("AllMusic"), false));
    EXPECT_TRUE (browser->cd (stuff::Path ("/Playlists/Club/Gone/Deeper"), true));
    EXPECT_EQ (browser->getCurrentNode()->getName(), "Club");
    EXPECT_FALSE (browser->cd (stuff::Path ("/Playlists/Club/Gone/Deeper"), false));
    EXPECT_EQ (browser->getAbsoluteCurrentPath().toString(), "/Playlists/Club");
    EXPECT_EQ (browser->getAbsolutePath (stuff::Path ("~/AllMusic")).toString(), "/Music/AllMusic");

    browser->setCurrentNode (browser->getCurrentNode());
    EXPECT_EQ (log.nodes, juce::StringArray ({ "Music", "AllMusic", "Club" })) << "the same node again sends nothing";
}

TEST_F (Browsing, RemovingTheCurrentNodeMovesToItsParentOnce)
{
    ASSERT_TRUE (browser->cd (stuff::Uri ("browse-tracks://lib/Playlists/Club")));
    auto club = browser->getCurrentNode();
    log.nodes.clear();

    club->getParent()->removeChild (club, true);
    EXPECT_EQ (log.nodes, juce::StringArray ({ "Playlists" }));
    EXPECT_EQ (browser->getCurrentNode()->getName(), "Playlists");
    EXPECT_FALSE (club->hasListener (browser.get()));
}

TEST_F (Browsing, AClosedRepositoryEmptiesTheBrowser)
{
    ASSERT_TRUE (browser->cd (stuff::Uri ("browse-tracks://lib/Music")));
    auto* repository = browser->getRepository();
    EXPECT_TRUE (repository->close());

    EXPECT_EQ (log.nodes, juce::StringArray ({ "Music", "(none)" }));
    EXPECT_EQ (browser->getRepository(), nullptr);
    EXPECT_EQ (browser->getCurrentNode(), nullptr);
    EXPECT_TRUE (browser->getPath().isEmptyRelative());

    EXPECT_FALSE (repository->hasListener (browser.get()));

    EXPECT_TRUE (browser->cd (stuff::Uri ("browse-tracks://lib/Music"))) << "entering again re-attaches";
    EXPECT_TRUE (browser->getRepository()->isOpen());

    const auto music = browser->getCurrentNode();
    browser->getRepository()->close();
    EXPECT_FALSE (music->hasListener (browser.get())) << "the node is let go with the repository";
}

TEST_F (Browsing, CdCommandsAnswerCodesWithOk)
{
    ASSERT_TRUE (browser->cd (stuff::Uri ("browse-tracks://lib/Music")));

    const auto statusOf = [] (lube::Command& command)
    {
        const auto result = command.execute();
        const auto* status = dynamic_cast<const lube::Status*> (result.get());
        return status != nullptr ? juce::String (status->getCode()) + " " + status->getMessage() : juce::String ("none");
    };

    stuff::CdBrowserCommand found (browser, stuff::Path ("/Playlists"), false);
    stuff::CdBrowserCommand missing (browser, stuff::Path ("/Nowhere"), false);
    EXPECT_EQ (found.getName(), "cd");
    EXPECT_EQ (statusOf (found), "0 OK");
    EXPECT_EQ (statusOf (missing), "3 OK");

    juce::ScopedJuceInitialiser_GUI juce;

    struct ScriptedDock : stuff::NodeDock
    {
        bool cdNodeDock (const stuff::Uri& address) override
        {
            asked.add (address.toString());
            return answer;
        }

        juce::StringArray asked;
        bool answer = false;
    } dock;

    stuff::CdNodeDockCommand toDock (&dock, stuff::Uri ("browse-tracks://lib/Music"));
    EXPECT_EQ (toDock.getName(), "cdNodeDock");
    EXPECT_EQ (statusOf (toDock), "9 OK");
    dock.answer = true;
    EXPECT_EQ (statusOf (toDock), "0 OK");
    EXPECT_EQ (dock.asked, juce::StringArray ({ "browse-tracks://lib/Music", "browse-tracks://lib/Music" }));
}

TEST_F (Browsing, RefreshReopensAndReturnsToThePathOrHome)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto& shape = testTreeShapes()["browse-tracks"];
    ASSERT_TRUE (browser->cd (stuff::Uri ("browse-tracks://lib/Playlists/Club")));
    const auto opened = shape.opened;

    // Views bound to the node the browser lands on hear that its content was reloaded.
    struct ContentLog : stuff::NodeListener, stuff::BrowserListener
    {
        void currentNodeChanged (stuff::Browser*, const core::Ref<stuff::Node>& node) override
        {
            if (node != nullptr)
            {
                node->addListener (this);
                watched.push_back (node);
            }
        }

        void nodeContentChanged (stuff::Node* node) override { reloaded.add (node->getName()); }

        ~ContentLog() override
        {
            for (auto& node : watched)
                node->removeListener (this);
        }

        std::vector<core::Ref<stuff::Node>> watched;
        juce::StringArray reloaded;
    } contentLog;

    browser->addListener (&contentLog);
    stuff::RefreshBrowserCommand refresh (browser);
    EXPECT_EQ (refresh.execute(), nullptr);
    EXPECT_EQ (contentLog.reloaded, juce::StringArray ({ "Club" }));
    browser->removeListener (&contentLog);
    EXPECT_EQ (shape.opened, opened + 1);
    EXPECT_EQ (browser->getAbsoluteCurrentPath().toString(), "/Playlists/Club");
    EXPECT_TRUE (browser->getRepository()->isOpen());

    // The path is gone after the reload: the browser stays at the home node.
    shape.nodes.removeString ("Playlists/Club");
    refresh.execute();
    EXPECT_EQ (browser->getCurrentNode()->getName(), "Music");

    // A refresh asked for while one runs (a queued message it dispatches) does nothing.
    int nestedOpened = -1;
    juce::MessageManager::callAsync ([&]
                                     {
                                         const auto before = shape.opened;
                                         stuff::RefreshBrowserCommand (browser).execute();
                                         nestedOpened = shape.opened - before;
                                     });
    refresh.execute();
    EXPECT_EQ (nestedOpened, 0);
}

} // namespace

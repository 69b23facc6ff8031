#include "control/ControlCenter.h"
#include "maquillage/LayoutManager.h"
#include "program/AliasRegistry.h"
#include "program/ZindoReleaseProgram.h"
#include "program/ui/ProgramEditor.h"
#include "program/ui/UriCommandHandler.h"
#include "remote_media/ServiceManager.h"
#include "support/FakeOnlineService.h"
#include "stuff/Node.h"
#include "support/TestTree.h"
#include "stuff/NodeCommandProvider.h"
#include "tracks-db/CollectionTrack.h"
#include "velqa/engine/player/CallLog.h"
#include "velqa/ui/desk/SessionComponent.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using brelvox::UriCommandHandler;
using control::ControlAction;
using control::ControlAddress;
using control::ControlValue;


// The program-wide service manager takes its plug-ins from the test slots.
[[maybe_unused]] const bool fakeServicesInstalled = zindo::test::FakeServiceSlots::install();

namespace
{

/** The control centre, keeping every command it is asked to perform. */
class RecordingControlCenter : public control::ControlCenter
{
public:
    using control::ControlCenter::perform;

    bool perform (const control::ControlCommand& command, const control::Modifiers& modifierState) override
    {
        performed.push_back (command);
        return control::ControlCenter::perform (command, modifierState);
    }

    std::vector<control::ControlCommand> performed;
};

const ControlAddress volumeA { 2, 0, 0x11 };

juce::StringArray callLogLinesStartingWith (const juce::String& prefix)
{
    juce::StringArray lines;

    for (const auto& line : velqa::getStandInCallLog())
        if (line.startsWith (prefix))
            lines.add (line);

    return lines;
}

/** Answers every request with one command of a fixed status and result, and remembers what it
    was asked. */
class TestNodeCommandProvider : public stuff::NodeCommandProvider
{
public:
    class TestCommand : public stuff::MoveCommand
    {
    public:
        TestCommand (TestNodeCommandProvider& owner) : provider (owner) { targetIds = owner.resultIds; }

        juce::String getName() const override { return "test"; }

        std::unique_ptr<lube::CommandResult> execute() override
        {
            ++provider.executions;
            return std::make_unique<lube::Status> (provider.statusCode, "OK");
        }

    private:
        TestNodeCommandProvider& provider;
    };

    std::unique_ptr<stuff::Command> createCommand (const stuff::Uri& node, const juce::StringArray& arguments) override
    {
        requests.push_back ({ node.toString(), arguments });
        return std::make_unique<TestCommand> (*this);
    }

    int statusCode = 0;
    lube::IdSelection resultIds;
    std::vector<std::pair<juce::String, juce::StringArray>> requests;
    int executions = 0;
};

class UriCommands : public testing::Test
{
protected:
    UriCommands()
    {
        aliases.registerAlias ("fam(Mixer).VolumeA", volumeA);
        centre.setAliasTranslator (&aliases);
        listener = zindo::test::FakeServiceSlots::use ("Listener", {}, 2);
        velqa::getStandInCallLog().clear();
    }

    ~UriCommands() override
    {
        zindo::test::FakeServiceSlots::clear();
        stuff::setNodeCommandProvider (nullptr);
        centre.setAliasTranslator (nullptr);
    }

    void handle (const juce::String& text) { UriCommandHandler (&centre, &layout).handleUri (text); }

    juce::ScopedJuceInitialiser_GUI juce;
    brelvox::AliasRegistry aliases;
    RecordingControlCenter centre;
    maquillage::LayoutManager layout;
    std::shared_ptr<zindo::test::FakeServiceScript> listener;
};

/** A session of four decks, a node of a remote-track repository holding two tracks, and a
    provider whose command answers the first of them. */
class RemoteTracks : public UriCommands
{
protected:
    RemoteTracks()
    {
        zindo::test::TestTreeShape shape;
        shape.nodes = { "id", "id/7" };
        shape.failingAuthorities = { "", "mixcloud/../database-tracks", "you tube" };
        zindo::test::registerTestScheme ("remote-track", shape);

        repository = stuff::findRepository ({ "remote-track", "soundcloud" }, true);
        node = stuff::findNode (stuff::Uri ("remote-track://soundcloud/id/7"));

        for (const auto& [id, name] : { std::pair { 7, "Remote Seven" }, std::pair { 8, "Remote Eight" } })
            node->getRows()->addRow (new tracks_db::CollectionTrack (lube::Id (static_cast<std::uint64_t> (id)), name,
                                                                      node->getRows().get()));

        provider->resultIds = lube::IdSelection { lube::Id (7), lube::Id (8) };
        stuff::setNodeCommandProvider (provider.get());
        velqa::getStandInCallLog().clear();
    }

    /** Takes the node out of its repository's tree, or puts it back. */
    void setNodeInTree (bool inTree)
    {
        auto parent = stuff::findNode (stuff::Uri ("remote-track://soundcloud/id"));

        if (inTree)
            parent->addChild (node, true);
        else
            parent->removeChild (node, true);
    }

    juce::StringArray loads() const { return callLogLinesStartingWith ("Player"); }

    velqa::SessionDecks session;
    core::Ref<stuff::Repository> repository;
    core::Ref<stuff::Node> node;
    core::Ref<TestNodeCommandProvider> provider { new TestNodeCommandProvider() };
};

} // namespace

//==============================================================================
TEST_F (UriCommands, ControlSendsTheTypedActionToTheNamedControl)
{
    struct Case
    {
        const char* query;
        ControlAction expected;
    };

    const Case cases[] = {
        { "value=0.5&type=normal", ControlAction (ControlAction::setNormal, ControlValue::makeNormal (0.5)) },
        { "value=0&type=logic", ControlAction (ControlAction::setLogic, ControlValue::makeLogic (false)) },
        { "value=2&type=logic", ControlAction (ControlAction::setLogic, ControlValue::makeLogic (true)) },
        { "value=-1&type=logic", ControlAction (ControlAction::setLogic, ControlValue::makeLogic (false)) },
        { "value=42&type=integer", ControlAction (ControlAction::setInteger, ControlValue::makeInteger (42)) },
        // Beyond 32 bits an integer stops at the limit instead of wrapping round.
        { "value=3000000000&type=integer", ControlAction (ControlAction::setInteger, ControlValue::makeInteger (2147483647)) },
        { "value=-99999999999999999999&type=integer",
          ControlAction (ControlAction::setInteger, ControlValue::makeInteger (-2147483647 - 1)) },
        { "value=-4294967295&type=logic", ControlAction (ControlAction::setLogic, ControlValue::makeLogic (false)) },
        { "value=Deep%20House%20%26%20more&type=string",
          ControlAction (ControlAction::setString, ControlValue::makeString ("Deep House & more")) },
        { "value=0.5&type=trigger", ControlAction (ControlAction::trigger) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.query);
        centre.performed.clear();

        handle (juce::String ("zindo://control?name=fam(Mixer).VolumeA&") + c.query);

        ASSERT_EQ (centre.performed.size(), 1u);
        EXPECT_EQ (centre.performed[0].getAddress(), volumeA);
        EXPECT_TRUE (centre.performed[0].getAction().equals (c.expected)) << centre.performed[0].toString();
    }

    EXPECT_EQ (centre.performed[0].getAction().getKind(), 0);
    EXPECT_TRUE (centre.performed[0].getAction().getOperand().isEmpty());
}

TEST_F (UriCommands, ControlWithAnUnknownTypeOrANonFiniteNumberSendsNothing)
{
    for (const auto* query : { "value=0.5&type=Normal", "value=0.5&type=", "value=0.5", "value=nan&type=normal",
                               "value=inf&type=normal", "value=-inf&type=normal", "value=1e999&type=normal" })
    {
        SCOPED_TRACE (query);
        handle (juce::String ("zindo://control?name=fam(Mixer).VolumeA&") + query);
        EXPECT_TRUE (centre.performed.empty());
    }
}

TEST_F (UriCommands, ControlWithAnUnregisteredNameGoesToTheNilAddress)
{
    handle ("zindo://control?name=fam(Mixer).VolumeZ&value=0.5&type=normal");

    ASSERT_EQ (centre.performed.size(), 1u);
    EXPECT_EQ (centre.performed[0].getAddress().getSpace(), ControlAddress().getSpace());
    EXPECT_EQ (centre.performed[0].getAction().getKind(), ControlAction::setNormal);
}

TEST_F (UriCommands, CommandNamesAreComparedExactlyAndTheSchemeIsNotLookedAt)
{
    handle ("zindo://Control?name=fam(Mixer).VolumeA&value=0.5&type=normal");
    handle ("zindo://CONTROL?name=fam(Mixer).VolumeA&value=0.5&type=normal");
    handle ("zindo://controls?name=fam(Mixer).VolumeA&value=0.5&type=normal");
    EXPECT_TRUE (centre.performed.empty());

    handle ("anything://control?name=fam(Mixer).VolumeA&value=1&type=integer");
    handle ("control?name=fam(Mixer).VolumeA&value=1&type=integer");
    EXPECT_EQ (centre.performed.size(), 2u);
}

TEST_F (UriCommands, MaquillageRunsTheScriptThroughTheSkinOnlyWhenThereIsOne)
{
    handle ("zindo://maquillage?script=showPanel(%27fx%27)%3B%20deck%231");
    EXPECT_EQ (layout.getExecutedScripts(), juce::StringArray ("showPanel('fx'); deck#1"));

    // The command line of a second start: one argument with a blank, quoted when joined.
    handle ("\"zindo://maquillage?script=showPanel('browser') now\"");
    EXPECT_EQ (layout.getExecutedScripts()[1], "showPanel('browser') now");

    UriCommandHandler (&centre, nullptr).handleUri ("zindo://maquillage?script=showPanel('fx')");
    EXPECT_EQ (layout.getExecutedScripts().size(), 2);
}

TEST_F (UriCommands, SettingAndUnknownCommandsChangeNothingButEveryTextIsOfferedToTheServices)
{
    const juce::StringArray texts { "zindo://setting?name=Security%20Mode&value=1",
                                    "zindo://oauth?code=4%2F0Ab&state=soundcloud",
                                    "zindo://control?name=fam(Mixer).VolumeA&value=0.5&type=normal",
                                    "" };

    for (const auto& text : texts)
        handle (text);

    // No live service: the plug-in's prototype is asked every text, as it came.
    juce::StringArray offered;
    for (const auto& text : texts)
        offered.add ("prototype: " + text);
    EXPECT_EQ (listener->offered, offered);
    EXPECT_EQ (centre.performed.size(), 1u);
    EXPECT_TRUE (layout.getExecutedScripts().isEmpty());
    EXPECT_TRUE (velqa::getStandInCallLog().isEmpty());
}

//==============================================================================
TEST_F (RemoteTracks, TheTrackAddressIsBuiltFromServiceAndIdAndCannotBeRedirected)
{
    struct Case
    {
        const char* query;
        const char* address;
    };

    const Case cases[] = {
        { "service=soundcloud&id=7", "remote-track://soundcloud/id/7" },
        { "service=&id=", "remote-track:///id" },
        { "service=mixcloud%2F..%2Fdatabase-tracks&id=1%3Fall%231", "remote-track://mixcloud%2F..%2Fdatabase-tracks/id/1%3Fall%231" },
        { "service=you%20tube&id=a%2Fb", "remote-track://you%20tube/id/a%2Fb" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.query);
        velqa::getStandInCallLog().clear();

        handle (juce::String ("zindo://addremotetrack?action=none&") + c.query);

        EXPECT_EQ (velqa::getStandInCallLog(), juce::StringArray (juce::String ("collectionTrackLookup ") + c.address));
    }

    // Only the first address names a node, so only there was the provider asked, with the
    // address text as the one argument.
    ASSERT_EQ (provider->requests.size(), 1u);
    EXPECT_EQ (provider->requests[0].first, "remote-track://soundcloud/id/7");
    EXPECT_EQ (provider->requests[0].second, juce::StringArray ("remote-track://soundcloud/id/7"));
    EXPECT_EQ (provider->executions, 1);
}

// With "loadAndPlay" the deck starts once it has loaded the track (a start before the load
// ends would be lost with the track it replaces); these decks never load, so they never start.
// The start itself: SoundcloudRoad.AnAddRemoteTrackAddressHandedToASecondStartPlaysTheTrackOnDeckA.
TEST_F (RemoteTracks, LoadPutsTheFirstResultOnTheFirstFreeDeckAndLoadAndPlayWaitsForTheLoad)
{
    handle ("zindo://addremotetrack?service=soundcloud&id=7&action=load");
    EXPECT_TRUE (loads().contains ("Player A: load Remote Seven"));
    EXPECT_FALSE (loads().contains ("Player A: play"));

    session.getPlayer (0)->setBusy (true);
    provider->resultIds = lube::IdSelection { lube::Id (8) };
    velqa::getStandInCallLog().clear();

    handle ("zindo://addremotetrack?service=soundcloud&id=7&action=loadAndPlay");
    EXPECT_EQ (loads(), juce::StringArray ({ "Player A: isIdle", "Player B: isIdle", "Player B: load Remote Eight" }));
}

TEST_F (RemoteTracks, NothingIsLoadedWithoutAFreeDeckAFailedCommandAnEmptyResultOrAnotherAction)
{
    for (int deck = 0; deck < velqa::getPlayerCount(); ++deck)
        session.getPlayer (deck)->setBusy (true);

    handle ("zindo://addremotetrack?service=soundcloud&id=7&action=load");

    // Resolved and the command performed, but no deck could take the track.
    EXPECT_EQ (velqa::getStandInCallLog()[0], "collectionTrackLookup remote-track://soundcloud/id/7");
    EXPECT_EQ (provider->executions, 1);
    EXPECT_FALSE (callLogLinesStartingWith ("Player").joinIntoString (",").contains ("load"));

    for (int deck = 0; deck < velqa::getPlayerCount(); ++deck)
        session.getPlayer (deck)->setBusy (false);

    struct Case
    {
        int status;
        lube::IdSelection ids;
        const char* action;
    };

    const Case cases[] = {
        { 2, { lube::Id (7) }, "load" },
        { 0, {}, "loadAndPlay" },
        { 0, { lube::Id (99) }, "load" },
        { 0, { lube::Id (7) }, "LOAD" },
        { 0, { lube::Id (7) }, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.action);
        provider->statusCode = c.status;
        provider->resultIds = c.ids;

        handle (juce::String ("zindo://addremotetrack?service=soundcloud&id=7&action=") + c.action);
    }

    EXPECT_EQ (provider->executions, 6);
    EXPECT_FALSE (callLogLinesStartingWith ("Player").joinIntoString (",").contains ("load"));
}

TEST_F (RemoteTracks, WithoutANodeOrAProviderNoCommandIsAsked)
{
    setNodeInTree (false);
    handle ("zindo://addremotetrack?service=soundcloud&id=7&action=load");

    setNodeInTree (true);
    stuff::setNodeCommandProvider (nullptr);
    handle ("zindo://addremotetrack?service=soundcloud&id=7&action=load");

    EXPECT_TRUE (provider->requests.empty());
    EXPECT_EQ (velqa::getStandInCallLog().size(), 2);
    EXPECT_TRUE (loads().isEmpty());
}

//==============================================================================
namespace
{

class UriZindo : public ZindoReleaseProgram
{
public:
    using Program::setControlCenter;

    void openEditor() { mainEditor = std::make_unique<brelvox::ProgramEditor> (*this, nullptr); }
};

} // namespace

TEST_F (UriCommands, TheProgramHandsTextsToItsEditorOrReadsThemWithoutOne)
{
    UriZindo zindo;
    zindo.setControlCenter (std::make_unique<RecordingControlCenter>());
    auto& programCentre = static_cast<RecordingControlCenter&> (*zindo.getControlCenter());
    programCentre.setAliasTranslator (&aliases);
    auto* skin = maquillage::LayoutManager::getInstance();
    const auto scriptsBefore = skin != nullptr ? skin->getExecutedScripts().size() : 0;

    zindo.openUri ("zindo://control?name=fam(Mixer).VolumeA&value=1&type=logic");
    zindo.openUri ("zindo://maquillage?script=showPanel('fx')");

    zindo.openEditor();
    zindo.openUri ("zindo://control?name=fam(Mixer).VolumeA&value=0&type=logic");
    zindo.openUri ("zindo://maquillage?script=showPanel('fx')");

    ASSERT_EQ (programCentre.performed.size(), 2u);
    EXPECT_TRUE (programCentre.performed[0].getAction().getOperand().getLogic());
    EXPECT_FALSE (programCentre.performed[1].getAction().getOperand().getLogic());
    // Without an editor no script runs; the editor's skin layout manager runs the second one.
    ASSERT_NE (skin, nullptr);
    EXPECT_EQ (skin->getExecutedScripts().size(), scriptsBefore + 1);
    EXPECT_EQ (skin->getExecutedScripts().strings.getLast(), "showPanel('fx')");
    EXPECT_EQ (listener->offered.size(), 4);

    programCentre.setAliasTranslator (nullptr);
    zindo.setControlCenter (nullptr);
}

#include "FakeDisplays.h"
#include "SkinTestKit.h"

#include "control/ControlCenter.h"
#include "maquillage/GuiActionManager.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutManager.h"
#include "support/GuiTest.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

using namespace maquillage;
using zindo::test::FakeDisplays;
using A = control::ControlAction;

const control::ControlAddress volumeA (2, 1, 5);
const control::ControlAddress volumeB (2, 2, 5);

// A skin of one document, written to a temporary file.
struct SkinFile
{
    explicit SkinFile (const juce::String& text) { file.getFile().replaceWithText (text); }
    juce::String path() const { return file.getFile().getFullPathName(); }
    juce::TemporaryFile file { ".xml" };
};

class ScriptHostTest : public zindo::test::GuiTest
{
protected:
    void SetUp() override
    {
        centre.setHead (&controls);
        centre.setAliasTranslator (&translator);
        translator.registerAlias ("fam(Mixer).VolumeA", volumeA);
        translator.registerAlias ("fam(Mixer).VolumeB", volumeB);
        host = std::make_unique<GuiActionManager>();
        host->setLimits (limits());
        host->setLayoutManager (&manager, nullptr);
        host->setAliasTranslator (&translator);
    }

    void TearDown() override
    {
        manager.unload (true, true, true);
        host.reset();
        centre.setHead (nullptr);
    }

    virtual GuiActionManager::Limits limits() const { return {}; }

    int load (const juce::String& text)
    {
        manager.unload (true, true, true);
        skin = std::make_unique<SkinFile> (text);
        return manager.load (skin->path(), true, true, true);
    }

    juce::String run (const juce::String& snippet)
    {
        juce::String result;
        return host->executeSnippet (snippet, result, 0) == 0 ? result : juce::String ("<failed>");
    }

    FakeDisplays displays { { { 0, 0, 1920, 1080 } } };
    control::ControlCenter centre;
    zindo::test::RecordingControls controls;
    zindo::test::MapAliasTranslator translator;
    LayoutManager manager;
    std::unique_ptr<GuiActionManager> host;
    std::unique_ptr<SkinFile> skin;
};

const char* const twoScripts = "<application><head>"
                               "<script>var first = 1; throw new Error ('broken');</script>"
                               "<script>var second = first + 1;</script>"
                               "</head><body/></application>";

TEST_F (ScriptHostTest, HeadScriptsRunOnAfterAFailureAndEachLoadGetsAFreshContext)
{
    ASSERT_EQ (load (twoScripts), skinBuilt);
    EXPECT_EQ (run ("second"), "2") << "the script after the one that threw ran";
    EXPECT_TRUE (host->getLastError().contains ("broken")) << host->getLastError();
    EXPECT_TRUE (host->getLastError().contains (":1:")) << "the line of the failure is traced";

    ASSERT_EQ (load ("<application><head><script>var other = 1;</script></head><body/></application>"), skinBuilt);
    EXPECT_EQ (run ("typeof second"), "undefined") << "globals of the previous load are gone";
    EXPECT_EQ (run ("other"), "1");
}

TEST_F (ScriptHostTest, SnippetResultsFollowTheLastExpression)
{
    ASSERT_EQ (load ("<application><head><script>function nothing() {}</script></head><body/></application>"), skinBuilt);

    juce::String result;
    EXPECT_EQ (host->executeSnippet ("throw 'x';", result, 0), -1);
    EXPECT_EQ (result, "");
    EXPECT_EQ (host->executeSnippet ("this is not script", result, 0), -1);

    result = "kept";
    EXPECT_EQ (host->executeSnippet ("nothing();", result, 0), 0);
    EXPECT_EQ (result, "kept") << "undefined leaves the result text as it was";

    EXPECT_EQ (host->executeSnippet ("1 < 2", result, 0), 0);
    EXPECT_EQ (result, "true");
    EXPECT_TRUE (manager.evaluateCondition ("1 < 2"));
    EXPECT_FALSE (manager.evaluateCondition ("1 > 2"));
    EXPECT_FALSE (manager.evaluateCondition ("undefinedFunction()"));
    EXPECT_EQ (manager.executeScript (juce::String (juce::CharPointer_UTF8 ("'caf\xc3\xa9'"))), juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")));
}

TEST_F (ScriptHostTest, SnippetsNeedABuiltSkinAndTimeoutIdsCountOnThroughReloads)
{
    juce::String result;
    EXPECT_EQ (host->executeSnippet ("1", result, 0), -1) << "no context yet";
    EXPECT_EQ (host->executeSnippet ("1", result, 50), -1);

    ASSERT_EQ (load (twoScripts), skinBuilt);
    EXPECT_EQ (host->executeSnippet ("1", result, 0), 0);
    EXPECT_EQ (host->executeSnippet ("1", result, 60000), 0);
    EXPECT_EQ (host->executeSnippet ("1", result, 60000), 1);
    EXPECT_TRUE (host->isTimeoutPending (1));

    manager.unload (true, true, true);
    EXPECT_FALSE (host->isTimeoutPending (1)) << "a reset drops the timeouts";
    EXPECT_EQ (host->executeSnippet ("1", result, 0), -1) << "after unload";
    EXPECT_EQ (host->executeSnippet ("1", result, 50), -1);

    ASSERT_EQ (load (twoScripts), skinBuilt);
    EXPECT_EQ (host->executeSnippet ("1", result, 60000), 2);
}

TEST_F (ScriptHostTest, ATimeoutRunsOnceOnTheMessageThread)
{
    ASSERT_EQ (load ("<application><head><script>var ticks = 0;</script></head><body/></application>"), skinBuilt);
    juce::String result;
    const auto id = host->executeSnippet ("ticks++;", result, 5);
    const auto cancelled = host->executeSnippet ("ticks += 100;", result, 5);
    host->clearTimeout (cancelled);

    for (int i = 0; i < 100 && host->isTimeoutPending (id); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (run ("ticks"), "1");

    // Another thread never touches the isolate: its text runs later on the message thread.
    std::thread other ([this] { host->postSnippet ("ticks += 10;"); });
    other.join();
    EXPECT_EQ (run ("ticks"), "1");
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (run ("ticks"), "11");
}

TEST_F (ScriptHostTest, TheGlobalObjectHoldsExactlyTheNativesInOrder)
{
    host->runScript ({}, "env");
    juce::String names, types;
    ASSERT_TRUE (host->runCompiled ("Object.keys (globalThis).join (',')", "test", names));
    ASSERT_TRUE (host->runCompiled ("Object.keys (globalThis).every (k => typeof globalThis[k] === 'function')", "test", types));

    EXPECT_EQ (names, GuiActionManager::getNativeNames().joinIntoString (","));
    EXPECT_EQ (GuiActionManager::getNativeNames().size(), 44);
    EXPECT_EQ (GuiActionManager::getNativeNames()[0], "alert");
    EXPECT_EQ (GuiActionManager::getNativeNames()[43], "invokeMethod");
    EXPECT_EQ (types, "true");
}

TEST_F (ScriptHostTest, QuotedTextsReachTheCalledFunctionUnchanged)
{
    host->runScript ("function echo (text) { return text; }", "test");

    const juce::String texts[] = {
        "it's",
        "C:\\music\\",
        "a\\'+f()+'",
        "two\nlines\r",
        juce::String (juce::CharPointer_UTF8 ("line\xe2\x80\xa8separator")),
        "\"double\" and \x01 control",
    };

    for (const auto& text : texts)
    {
        juce::String result;
        EXPECT_TRUE (host->runCompiled ("echo" + GuiActionManager::quotedCallSuffix (text), "test", result)) << text;
        EXPECT_EQ (result, text);
    }

    EXPECT_EQ (GuiActionManager::quotedCallSuffix ("it's"), "('it\\'s');") << "an apostrophe still arrives as \\'";
}

TEST_F (ScriptHostTest, DispatchesReachTheTranslatedControlWithEmptyModifiers)
{
    host->runScript ("dispatchNormalControl ('fam(Mixer).VolumeA', 1.7);"
                     "dispatchStringControl ('fam(Mixer).VolumeB', 'Title');"
                     "dispatchIntegerControl ('fam(Mixer).VolumeA', 3);"
                     "dispatchLogicControl ('fam(Mixer).VolumeA', true);"
                     "dispatchTriggerControl ('fam(Mixer).VolumeB');"
                     "dispatchTriggerControl ('fam(Nowhere).Nothing');",
                     "test");

    struct Expected
    {
        control::ControlAddress address;
        std::int32_t kind;
        juce::String operand;
    };

    const Expected expected[] = {
        { volumeA, A::setNormal, "1" },
        { volumeB, A::setString, "Title" },
        { volumeA, A::setInteger, "3" },
        { volumeA, A::setLogic, "1" },
        { volumeB, A::trigger, "" },
    };

    ASSERT_EQ (controls.commands.size(), std::size (expected)) << "an unknown alias reaches nothing";

    for (size_t i = 0; i < std::size (expected); ++i)
    {
        const auto& command = controls.commands[i];
        EXPECT_EQ (command.getAddress(), expected[i].address) << i;
        EXPECT_EQ (command.getAction().getKind(), expected[i].kind) << i;
        const auto operand = command.getAction().getOperand();

        if (operand.isString())
            EXPECT_EQ (operand.getText(), expected[i].operand);
        else if (operand.isNotEmpty())
            EXPECT_EQ (juce::String (operand.isLogic() ? (operand.getLogic() ? 1.0 : 0.0) : operand.getDouble()),
                       expected[i].operand) << i;
        else
            EXPECT_EQ (expected[i].operand, "") << i;

        EXPECT_TRUE (controls.modifiersWereEmpty[i]);
    }
}

TEST_F (ScriptHostTest, StateQueriesAnswerThePayloads)
{
    controls.values[volumeA] = control::ControlValue::makeNormal (0.25);
    controls.values[volumeB] = control::ControlValue::makeString ("Night Drive");
    translator.registerAlias ("count", control::ControlAddress (2, 1, 6));
    translator.registerAlias ("flag", control::ControlAddress (2, 1, 7));
    controls.values[control::ControlAddress (2, 1, 6)] = control::ControlValue::makeInteger (42);
    controls.values[control::ControlAddress (2, 1, 7)] = control::ControlValue::makeLogic (true);

    host->runScript ({}, "env");
    juce::String result;
    ASSERT_TRUE (host->runCompiled ("[getNormalControlState ('fam(Mixer).VolumeA'), getStringControlState ('fam(Mixer).VolumeB'),"
                                    " getIntegerControlState ('count'), getLogicControlState ('flag'),"
                                    " getStringControlState ('unknown'), getNormalControlState ('fam(Mixer).VolumeB')].join ('|')",
                                    "test", result));
    EXPECT_EQ (result, "0.25|Night Drive|42|true||0") << "unknown aliases and other kinds give empty answers";
}

TEST_F (ScriptHostTest, HostLifetimeJoinsAndLeavesTheControlCentre)
{
    EXPECT_EQ (GuiActionManager::instance, host.get());
    EXPECT_EQ (ScriptHost::getCurrent(), host.get());
    EXPECT_TRUE (centre.hasListener (host.get()));

    ASSERT_EQ (load (twoScripts), skinBuilt);
    juce::String result;
    host->executeSnippet ("1", result, 60000);
    host->registerKeyPressHandler (juce::KeyPress ('a'), "onA");
    host->registerCommandHandler ("fam(Mixer).VolumeA", "onVolume");
    host->resetScripts();

    EXPECT_FALSE (host->hasContext());
    EXPECT_FALSE (host->isTimeoutPending (0));
    EXPECT_EQ (host->getNumKeyPressHandlers(), 0u);
    EXPECT_EQ (host->getNumCommandHandlers(), 0u) << "control handlers go with the scripts that registered them";

    EXPECT_EQ (&manager.createScriptHost(), host.get()) << "the program has one host";

    host.reset();
    EXPECT_EQ (GuiActionManager::instance, nullptr);
    EXPECT_EQ (ScriptHost::getCurrent(), nullptr);
    EXPECT_EQ (centre.getNumListeners(), 0u);

    {
        LayoutManager other;
        auto& made = other.createScriptHost();
        EXPECT_EQ (GuiActionManager::instance, &made);
        EXPECT_EQ (made.getLayoutManager(), &other);
    }

    EXPECT_EQ (GuiActionManager::instance, nullptr) << "a host the manager made goes with it";
}

//==================================================================================================
class ScriptLimitsTest : public ScriptHostTest
{
protected:
    GuiActionManager::Limits limits() const override
    {
        GuiActionManager::Limits bounds;
        bounds.scriptElementBudgetMs = 300;
        bounds.snippetBudgetMs = 200;
        bounds.heapLimitBytes = std::size_t (48) << 20;
        return bounds;
    }
};

TEST_F (ScriptLimitsTest, AnEndlessHeadScriptIsStoppedAndTheNextOneRuns)
{
    // An endless script that was not stopped would never let the load return.
    ASSERT_EQ (load ("<application><head><script>while (true) {}</script><script>var after = 'ran';</script>"
                     "</head><body/></application>"),
               skinBuilt);

    EXPECT_EQ (run ("after"), "ran");
    EXPECT_EQ (run ("for (;;) {}"), "<failed>") << "a snippet has its own budget";
    EXPECT_EQ (run ("after"), "ran") << "the next run is not terminated";
}

TEST_F (ScriptLimitsTest, AScriptThatFillsTheHeapIsStoppedAndTheProgramGoesOn)
{
    ASSERT_EQ (load ("<application><head><script>var ok = 1;</script></head><body/></application>"), skinBuilt);

    juce::String result;
    EXPECT_FALSE (host->runCompiled ("(function () { const hoard = []; for (;;) hoard.push ({ a: [1, 2, 3], b: 'x' + hoard.length }); }) ();",
                                     "hoard", result));
    EXPECT_TRUE (host->getLastError().contains ("hoard")) << host->getLastError();
    EXPECT_EQ (run ("ok + 1"), "2");
}

TEST_F (ScriptLimitsTest, EndlessRecursionIsACatchableRangeError)
{
    ASSERT_EQ (load ("<application><head><script>function down (n) { return down (n + 1) + 1; }</script></head>"
                     "<body/></application>"),
               skinBuilt);

    EXPECT_EQ (run ("try { down (0); 'no' } catch (e) { e instanceof RangeError }"), "true");
    EXPECT_EQ (run ("down (0)"), "<failed>");
    EXPECT_EQ (run ("1 + 1"), "2");
}

} // namespace

#include "FakeDialogs.h"
#include "FakeDisplays.h"
#include "SkinTestKit.h"

#include "control/ControlCenter.h"
#include "maquillage/ComponentAdditionalBehaviour.h"
#include "maquillage/DataSourceRegistry.h"
#include "maquillage/GuiActionManager.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutManager.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <sched.h>

namespace
{

using namespace maquillage;
using zindo::test::FakeDialogs;
using zindo::test::FakeDisplays;

// Keeps the calling thread ready to run but mostly off the processor for the milliseconds
// given, as a machine busier than its cores does: the thread and many busy ones share one
// processor, the thread's own work (waiting for the others) taking a small share of it.
void runCrowdedOut (int milliseconds)
{
    constexpr int crowd = 31;
    cpu_set_t before;
    CPU_ZERO (&before);
    ASSERT_EQ (sched_getaffinity (0, sizeof (before), &before), 0);
    cpu_set_t one;
    CPU_ZERO (&one);
    CPU_SET (sched_getcpu(), &one);
    ASSERT_EQ (sched_setaffinity (0, sizeof (one), &one), 0);

    std::atomic<int> running { crowd };
    std::vector<std::thread> others;

    for (int i = 0; i < crowd; ++i)
        others.emplace_back ([&] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
            while (std::chrono::steady_clock::now() < until) {}
            --running;
        });

    while (running > 0) {}

    for (auto& other : others)
        other.join();

    sched_setaffinity (0, sizeof (before), &before);
}

// A program view standing for a native window element: it records the methods it is asked.
// "wait" keeps the calling thread waiting without working for the milliseconds given, as a
// native that blocks does; "crowded" keeps it waiting for a processor as long, as a loaded
// machine keeps a program waiting.
struct RecordingNativeView : juce::Component, ComponentAdditionalBehaviour
{
    juce::String getElementName() const override { return "native"; }
    void invokeMethod (const juce::String& method, const juce::String& argument) override
    {
        calls.add (method + "=" + argument);

        if (method == "wait")
            juce::Thread::sleep (argument.getIntValue());
        else if (method == "crowded")
            runCrowdedOut (argument.getIntValue());
    }
    juce::StringArray calls;
};

struct ResizeCounter : juce::ComponentListener
{
    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override { resizes += wasResized ? 1 : 0; }
    int resizes = 0;
};

const char* const skinText =
    "<application><head><style>"
    "<h height='10'/><w30 width='30' height='10'/><w50 width='50'/><w70 width='70'/>"
    "<box width='200' height='100'/>"
    "</style><script>var ran = 0;</script></head><body>"
    "<block id='holder' class='box'><block id='item' class='h'/></block>"
    "<block id='other' class='h'/>"
    "<block id='target' class='box'><block id='t1' class='w30'/><block id='t2' class='w30'/></block>"
    "<block id='loose' class='w30'/>"
    "<block id='nativeView' class='w30'/>"
    "</body></application>";

class NativeFunctionsTest : public zindo::test::GuiTest
{
protected:
    void SetUp() override
    {
        centre.setHead (&controls);
        host = std::make_unique<GuiActionManager>();
        host->setLimits (limits());
        host->setLayoutManager (&manager, nullptr);
        host->setAliasTranslator (&translator);
        manager.registerNativeComponent (&nativeView, "nativeView");
        file.getFile().replaceWithText (skinText);
        ASSERT_EQ (manager.load (file.getFile().getFullPathName(), true, true, true), skinBuilt);
    }

    void TearDown() override
    {
        manager.unload (true, true, true);
        host.reset();
        centre.setHead (nullptr);
    }

    virtual GuiActionManager::Limits limits() const { return {}; }

    juce::String run (const juce::String& snippet)
    {
        juce::String result;
        return host->executeSnippet (snippet, result, 0) == 0 ? result : juce::String ("<failed>");
    }

    int widthOf (const juce::String& id) const { return manager.getComponentById (id)->getWidth(); }

    juce::String childIds (const juce::String& id) const
    {
        juce::StringArray ids;
        auto* parent = manager.getComponentById (id);

        for (int i = 0; i < parent->getNumChildren(); ++i)
            if (auto* child = dynamic_cast<LayoutComponent*> (parent->getChild (i)))
                ids.add (child->getComponentID());

        return ids.joinIntoString (" ");
    }

    FakeDisplays displays { { { 0, 0, 1920, 1080 } } };
    FakeDialogs dialogs;
    control::ControlCenter centre;
    zindo::test::RecordingControls controls;
    zindo::test::MapAliasTranslator translator;
    RecordingNativeView nativeView;
    LayoutManager manager;
    std::unique_ptr<GuiActionManager> host;
    juce::TemporaryFile file { ".xml" };
};

TEST_F (NativeFunctionsTest, ClassNativesLayOutAtOnceByDefaultAndModifyClassesLaysOutOnce)
{
    EXPECT_EQ (widthOf ("item"), 0);

    run ("addClass ('item', 'w50')");
    EXPECT_EQ (widthOf ("item"), 50) << "update by default, without animation";
    run ("removeClass ('item', 'w50')");
    EXPECT_EQ (widthOf ("item"), 0);

    run ("addClass ('item', 'w50', false)");
    EXPECT_EQ (run ("hasClass ('item', 'w50')"), "true");
    EXPECT_EQ (widthOf ("item"), 0) << "without update nothing is laid out";
    run ("updateLayout()");
    EXPECT_EQ (widthOf ("item"), 50) << "updateLayout() lays out the body without animation";

    ResizeCounter counter;
    manager.getComponentById ("item")->addComponentListener (&counter);
    run ("modifyClasses ('item', 'w50', 'w70')");
    EXPECT_EQ (widthOf ("item"), 70);
    EXPECT_EQ (counter.resizes, 1) << "the removal lays nothing out: one layout, after adding";

    run ("modifyClasses ('item', 'w70', 'w50', true, true)");
    EXPECT_EQ (widthOf ("item"), 70) << "an animated layout moves over time";
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return widthOf ("item") == 50; }, 3000));
    manager.getComponentById ("item")->removeComponentListener (&counter);
}

TEST_F (NativeFunctionsTest, UpdateLayoutTakesTheFlagFirstAndAnUnknownIdLaysOutTheBody)
{
    for (const auto* id : { "item", "other" })
        run (juce::String ("addClass ('") + id + "', 'w50', false)");

    run ("updateLayout (false, 'holder')");
    EXPECT_EQ (widthOf ("item"), 50) << "the holder's children are laid out";
    EXPECT_EQ (widthOf ("other"), 0) << "components outside the holder are not";

    run ("updateLayout (false, 'nothing')");
    EXPECT_EQ (widthOf ("other"), 50) << "an id of no component lays out the body";

    run ("addClass ('item', 'w70', false); removeClass ('item', 'w50', false)");
    run ("updateLayout (true, 'holder')");
    EXPECT_EQ (widthOf ("item"), 50) << "animated";
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return widthOf ("item") == 70; }, 3000));
}

TEST_F (NativeFunctionsTest, PreventLayoutUpdateIsOneFlagAndClearingItLaysNothingOut)
{
    run ("preventLayoutUpdate (true); preventLayoutUpdate (true); addClass ('item', 'w50')");
    EXPECT_EQ (widthOf ("item"), 0);

    run ("preventLayoutUpdate (false)");
    EXPECT_FALSE (manager.areLayoutUpdatesSuspended()) << "one false ends any number of true";
    EXPECT_EQ (widthOf ("item"), 0) << "clearing the flag lays nothing out";

    run ("updateLayout()");
    EXPECT_EQ (widthOf ("item"), 50);
}

TEST_F (NativeFunctionsTest, MoveComponentWithTwoArgumentsPutsItLast)
{
    run ("moveComponent ('loose', 'target')");
    EXPECT_EQ (childIds ("target"), "t1 t2 loose");

    run ("moveComponent ('loose', 'target', 't1')");
    EXPECT_EQ (childIds ("target"), "t1 loose t2");

    run ("moveComponent ('loose', 'target', undefined)");
    EXPECT_EQ (childIds ("target"), "loose t1 t2")
        << "a third argument, even undefined, names an after id: no child of that id puts it first";

    run ("moveComponent ('t2', 'nowhere')");
    EXPECT_EQ (childIds ("target"), "loose t1 t2") << "an unknown target changes nothing";
}

TEST_F (NativeFunctionsTest, FirstSelectedIndexOfAnUnregisteredUriIsMinusOneAndLeavesAPendingSource)
{
    auto* registry = DataSourceRegistry::getInstance();
    ASSERT_NE (registry, nullptr);

    EXPECT_EQ (run ("getFirstSelectedIndexFromDataSource ('data://natives/nobody')"), "-1");
    auto* pending = registry->getDataSource ("data://natives/nobody");
    ASSERT_NE (pending, nullptr);
    EXPECT_EQ (pending->getNumItems(), 0);

    DataSource list ("data://natives/list", 0, 0);

    for (const auto* text : { "one", "two", "three" })
    {
        juce::PropertySet item;
        item.setValue ("default", text);
        list.addItem (item, false);
    }

    ASSERT_TRUE (registry->registerDataSource (&list, false));
    list.setSelected (2, true, false);
    EXPECT_EQ (run ("getFirstSelectedIndexFromDataSource ('data://natives/list')"), "2");
    registry->unregisterDataSource (&list);
}

TEST_F (NativeFunctionsTest, SettingValuesKeepTheLastNonEmptyValueWithinTheCaps)
{
    EXPECT_EQ (run ("getSettingValue ('never') === ''"), "true");

    run ("setSettingValue ('zoom', '3')");
    run ("setSettingValue ('zoom', '')");
    EXPECT_EQ (run ("getSettingValue ('zoom')"), "3") << "an empty value changes nothing";
    run ("setSettingValue ('', 'x')");
    EXPECT_EQ (manager.getInternalSettings().getValue (""), "");

    run ("setSettingValue ('zoom', 'x'.repeat (" + juce::String ((int) InternalSettings::maxValueBytes + 1) + "))");
    EXPECT_EQ (run ("getSettingValue ('zoom')"), "3") << "a value past the cap is ignored";

    run ("setSettingValue ('Zoom', 4)");
    EXPECT_EQ (manager.getInternalSettings().getValue ("Zoom"), "4") << "numbers are stored as their text";
    EXPECT_EQ (run ("getSettingValue ('zoom')"), "3") << "keys compare with letter case";
    EXPECT_EQ (run ("setSettingValue ('undefined', 'u'); getSettingValue()"), "u") << "a missing text reads \"undefined\"";
}

TEST_F (NativeFunctionsTest, TracingNativesDoNothing)
{
    EXPECT_EQ (run ("log ('x'); assert (false, 'y'); logStack(); 'ran'"), "ran");
    EXPECT_EQ (run ("[log(), assert(), logStack()].every (r => r === undefined)"), "true");
    EXPECT_TRUE (dialogs.messages.empty());
}

TEST_F (NativeFunctionsTest, DialogTitlesAndButtonsGoThroughTheTranslations)
{
    EXPECT_EQ (run ("alert ('Track not found'); alert (42) === undefined"), "true");
    ASSERT_EQ (dialogs.messages.size(), 2u);
    EXPECT_EQ (dialogs.messages[0].title, "Alert");
    EXPECT_EQ (dialogs.messages[0].text, "Track not found");
    EXPECT_EQ (dialogs.messages[0].buttonOrPatterns, "ok");
    EXPECT_EQ (dialogs.messages[1].text, "42");

    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings ("language: Test\n\"Alert\" = \"Alerte\"\n\"ok\" = \"D'accord\"\n"
                                                                             "\"Open\" = \"Ouvrir\"\n",
                                                                             false));
    run ("alert ('Piste introuvable'); fileChooser ('Open', '')");
    juce::LocalisedStrings::setCurrentMappings (nullptr);
    ASSERT_EQ (dialogs.messages.size(), 3u);
    EXPECT_EQ (dialogs.messages[2].title, "Alerte") << "through the current translations";
    EXPECT_EQ (dialogs.messages[2].buttonOrPatterns, "D'accord");
    EXPECT_EQ (dialogs.messages[2].text, "Piste introuvable") << "the message itself is not translated";
    ASSERT_EQ (dialogs.fileDialogs.size(), 1u);
    EXPECT_EQ (dialogs.fileDialogs[0].title, "Ouvrir");
}

TEST_F (NativeFunctionsTest, TheRealAlertIsAModalInformationBoxWithOneOkButton)
{
    Dialogs::setCurrent (nullptr);
    juce::String title;
    juce::StringArray buttons;
    bool wasModal = false;

    // The box is inspected and closed from inside its own modal loop.
    juce::Timer::callAfterDelay (200, [&]
    {
        auto* box = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());

        if (box == nullptr)
            return;

        title = box->getName();
        wasModal = run ("isModalComponentPresent()") == "true";

        for (auto* child : box->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                buttons.add (button->getButtonText());

        box->exitModalState (1);
    });

    EXPECT_EQ (run ("alert ('Hello'); 'closed'"), "closed");
    EXPECT_EQ (title, "Alert");
    EXPECT_EQ (buttons, juce::StringArray ("ok"));
    EXPECT_TRUE (wasModal) << "scripts run inside the box's loop see it";
    EXPECT_EQ (run ("isModalComponentPresent()"), "false");
    Dialogs::setCurrent (&dialogs);
}

TEST_F (NativeFunctionsTest, FileChooserStartsInTheFolderOfThePathOrHome)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto folder = juce::File::createTempFile ("natives");
    ASSERT_TRUE (folder.createDirectory());
    const auto path = folder.getFullPathName();

    struct Case
    {
        juce::String initialPath;
        juce::File start;
    };

    const Case cases[] = {
        { "", home },
        { path + "/missing.mp3", folder },
        { path + "/", folder },
        { path + "/gone/track.mp3", home },
        { "track.mp3", home },
        { "relative/track.mp3", home },
        { "C:\\Music\\track.mp3", home },
    };

    dialogs.chosenFile = folder.getChildFile ("Jane's set.mp3");

    for (const auto& c : cases)
    {
        dialogs.fileDialogs.clear();
        const auto answer = run ("fileChooser ('Open', '" + GuiActionManager::escapeQuotes (c.initialPath) + "', '*.mp3;*.wav')");
        EXPECT_EQ (answer, dialogs.chosenFile.getFullPathName()) << c.initialPath;
        ASSERT_EQ (dialogs.fileDialogs.size(), 1u);
        EXPECT_EQ (dialogs.fileDialogs[0].startFolder, c.start) << c.initialPath;
        EXPECT_EQ (dialogs.fileDialogs[0].title, "Open");
        EXPECT_EQ (dialogs.fileDialogs[0].buttonOrPatterns, "*.mp3;*.wav");
    }

    folder.deleteRecursively();
}

TEST_F (NativeFunctionsTest, FileChooserAnswersUndefinedWhenCancelledAndOffersEveryFileWithoutPatterns)
{
    dialogs.chosenFile = juce::File();
    EXPECT_EQ (run ("fileChooser ('Open', '', '  ') === undefined"), "true");
    EXPECT_EQ (run ("fileChooser ('Open') === undefined"), "true");

    ASSERT_EQ (dialogs.fileDialogs.size(), 2u);
    EXPECT_EQ (dialogs.fileDialogs[0].buttonOrPatterns, "*");
    EXPECT_EQ (dialogs.fileDialogs[1].buttonOrPatterns, "*");
    EXPECT_EQ (dialogs.fileDialogs[1].startFolder, juce::File::getSpecialLocation (juce::File::userHomeDirectory));
}

TEST_F (NativeFunctionsTest, InvokeMethodReachesOnlyElementsThatKnowIt)
{
    run ("invokeMethod ('nativeView', 'setAcceptFileDrag')");
    run ("invokeMethod ('nativeView', 'setAcceptFileDrag', 'false')");
    run ("invokeMethod ('item', 'setAcceptFileDrag'); invokeMethod ('nothing', 'setAcceptFileDrag')");
    EXPECT_EQ (nativeView.calls, juce::StringArray ("setAcceptFileDrag=", "setAcceptFileDrag=false"));
    EXPECT_EQ (run ("invokeMethod ('item', 'setAcceptFileDrag', 'true') === undefined"), "true");
}

TEST_F (NativeFunctionsTest, TimeoutAndHandlerNativesForwardToTheHost)
{
    EXPECT_EQ (run ("setTimeout ('ran = 5', 0)"), "0");
    EXPECT_EQ (run ("ran"), "5");
    EXPECT_EQ (run ("setTimeout ('throw 1', 0)"), "-1");

    const auto id = run ("setTimeout ('ran = 7', 60000)").getIntValue();
    EXPECT_TRUE (host->isTimeoutPending (id));
    run ("clearTimeout (" + juce::String (id) + ")");
    EXPECT_FALSE (host->isTimeoutPending (id));

    EXPECT_EQ (run ("registerKeyPressHandler ('ctrl + S', 'onSave')"), "true");
    EXPECT_EQ (run ("registerKeyPressHandler ('', 'onNothing')"), "true");
    EXPECT_EQ (host->getNumKeyPressHandlers(), 1u) << "a description of no key registers nothing";
    EXPECT_EQ (run ("unregisterKeyPressHandler ('ctrl + S', 'onSave')"), "true");
    EXPECT_EQ (host->getNumKeyPressHandlers(), 0u);

    EXPECT_EQ (run ("registerCommandHandler ('fam(Mixer).VolumeA', 'onVolume')"), "true");
    EXPECT_EQ (host->getNumCommandHandlers(), 1u);
    EXPECT_EQ (run ("unregisterCommandHandler ('fam(Mixer).VolumeA', 'onVolume')"), "true");
    EXPECT_EQ (host->getNumCommandHandlers(), 0u);
}

TEST_F (NativeFunctionsTest, DesktopQueries)
{
    EXPECT_EQ (run ("getMonitorCount()"), "1");

    {
        FakeDisplays two { { 0, 0, 1920, 1080 }, { 1920, 0, 1280, 1024 }, { 3200, 0, 800, 600 } };
        using R = juce::Rectangle<int>;
        two.usable.add (R (0, 0, 1920, 1040), R (1920, 0, 1280, 1024), R());
        EXPECT_EQ (run ("getMonitorCount()"), "2") << "a monitor without a work area is not counted";
    }

    const auto saved = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ (run ("isCopyModifierKeyDown()"), "true");
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::altModifier);
    EXPECT_EQ (run ("isCopyModifierKeyDown()"), "false");
    juce::ModifierKeys::currentModifiers = saved;

    EXPECT_EQ (run ("isMouseOver ('nothing')"), "false");
    EXPECT_EQ (run ("isModalComponentPresent()"), "false");
    juce::Component dialog;
    dialog.enterModalState (false);
    EXPECT_EQ (run ("isModalComponentPresent()"), "true");
    dialog.exitModalState (0);
    EXPECT_EQ (run ("isModalComponentPresent()"), "false");
}

TEST_F (NativeFunctionsTest, GiveAwayFocusLeavesNoComponentFocused)
{
    juce::TextEditor editor;
    editor.setBounds (0, 0, 200, 30);
    editor.addToDesktop (0);
    editor.setVisible (true);
    editor.grabKeyboardFocus();

    if (juce::Component::getCurrentlyFocusedComponent() != &editor)
        GTEST_SKIP() << "the display gave the window no keyboard focus";

    EXPECT_EQ (run ("giveAwayFocus(); 'done'"), "done");
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);
}

//==================================================================================================
class ModalNativesTest : public NativeFunctionsTest
{
protected:
    GuiActionManager::Limits limits() const override
    {
        GuiActionManager::Limits bounds;
        bounds.scriptElementBudgetMs = 300;
        bounds.snippetBudgetMs = 200;
        return bounds;
    }
};

TEST_F (ModalNativesTest, WaitingInADialogIsNotScriptTimeAndScriptsRunMeanwhileHaveTheirOwnBudget)
{
    // The user takes three budgets to answer; meanwhile timeouts run, and one that takes too long
    // is stopped on its own budget without stopping the script that waits.
    // On a busy machine (a sanitizer build among parallel tests) stopping the long timeout can
    // take a while: the user answers once the last timeout has told the native view it ran.
    // The long timeout would loop for a minute: its budget is processor time, and on a loaded
    // machine a loop of a second and a half of clock time may take less than that and end on its
    // own; the budget, or the clock-time bound of ten budgets, stops this one whatever the load.
    const auto lastTimeoutRan = [this] { return nativeView.calls.joinIntoString (",").contains ("third"); };
    dialogs.whileOpen = [lastTimeoutRan] {
        zindo::test::runMessageLoopFor (600);
        zindo::test::runMessageLoopUntil (lastTimeoutRan, 10000);
    };
    dialogs.chosenFile = juce::File::getSpecialLocation (juce::File::tempDirectory);

    const auto start = juce::Time::getMillisecondCounter();
    EXPECT_EQ (run ("setTimeout ('ran = 1', 20);"
                    "setTimeout ('(function () { const s = Date.now(); while (Date.now() - s < 60000) {} ran = 100; }) ()', 40);"
                    "setTimeout (\"ran += 1; invokeMethod ('nativeView', 'third')\", 300);"
                    "alert ('wait'); 'after ' + ran"),
               "after 2");
    // The millisecond counter and the loop's own clock may round apart by a tick or two.
    EXPECT_GE (juce::Time::getMillisecondCounter() - start, 590u);

    EXPECT_NE (run ("fileChooser ('Open', '') + ' ' + ran"), "<failed>");

    // The budget still holds for the script's own work after the dialog, also once it ran a
    // snippet of its own. (Busy for a bounded time: a fault fails the test instead of hanging it;
    // the bound is long enough that a loaded machine still gives the loop its budget's work.)
    EXPECT_EQ (run ("alert ('x'); const t1 = Date.now(); while (Date.now() - t1 < 5000) {} 'finished'"), "<failed>");
    EXPECT_EQ (run ("alert ('x'); setTimeout ('ran = 3', 0); const t2 = Date.now(); while (Date.now() - t2 < 5000) {} 'finished'"),
               "<failed>");
    EXPECT_EQ (run ("ran"), "3");
}

TEST_F (ModalNativesTest, TheBudgetIsTheScriptsWorkNotTheTimeItIsKeptWaiting)
{
    // Kept waiting for twice its budget, a run that works little goes on to its end.
    EXPECT_EQ (run ("invokeMethod ('nativeView', 'wait', '400'); 'finished'"), "finished");

    // One that waits for longer than ten budgets is stopped all the same.
    const auto start = juce::Time::getMillisecondCounter();
    EXPECT_EQ (run ("invokeMethod ('nativeView', 'wait', '2500'); 'finished'"), "<failed>");
    EXPECT_GE (juce::Time::getMillisecondCounter() - start, 2000u);
}

TEST_F (ModalNativesTest, ARunKeptFromTheProcessorForLongerThanTenBudgetsIsNotStopped)
{
    // On a machine busier than its cores, a run with little work of its own waits its turns for
    // a processor longer than the clock-time bound of ten budgets: that wait is not the script's.
    // A native that blocks as long is stopped (the test above).
    if (! juce::File ("/proc/thread-self/schedstat").existsAsFile())
        GTEST_SKIP() << "the kernel keeps no scheduler statistics: the watchdog counts the whole clock time";

    const auto start = juce::Time::getMillisecondCounter();
    EXPECT_EQ (run ("invokeMethod ('nativeView', 'crowded', '2500'); 'finished'"), "finished");
    EXPECT_GE (juce::Time::getMillisecondCounter() - start, 2000u);

    // What the thread waited for a processor before is no credit for the next run that blocks.
    EXPECT_EQ (run ("invokeMethod ('nativeView', 'wait', '2500'); 'finished'"), "<failed>");
}

} // namespace

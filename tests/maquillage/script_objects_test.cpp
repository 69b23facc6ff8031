#include "FakeDisplays.h"

#include "maquillage/BackgroundPainter.h"
#include "maquillage/ComponentScriptObject.h"
#include "maquillage/DataSourceRegistry.h"
#include "maquillage/DataSourceScriptObject.h"
#include "maquillage/GuiActionManager.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutManager.h"
#include "maquillage/Request.h"
#include "support/GuiTest.h"

#include <gtest/gtest.h>

namespace
{

using namespace maquillage;
using zindo::test::FakeDisplays;

const char* const skinText =
    "<application><head><style>"
    "<box width='100' height='40'/>"
    "<wide width='50%' height='20'/>"
    "<stuck visible='true!'/>"
    "<tinted background-color='ff112233'/>"
    "<floating isOnDesktop='1' x='10' y='10' width='80' height='30'/>"
    "</style></head><body>"
    "<block id='panel' class='box'>"
    "  <block id='child' class='box'/>"
    "  <block id='half' class='wide'/>"
    "</block>"
    "<block id='pinned' class='box stuck'/>"
    "<block id='tinted' class='box tinted'/>"
    "<block id='twin' class='box'/><block id='twin' class='box'/>"
    "<block id='window' class='floating'><block id='inner' class='wide'/></block>"
    "<debug-button id='toggle' class='box'/>"
    "<block id='drop' class='box' isInterestedInDrop='accepts'/>"
    "</body></application>";

// A question the scripts can ask that runs C++ inside their run.
struct CallbackRequest : Request
{
    CallbackRequest (const juce::String& name, std::function<void()> callback)
        : Request (name), onAnswer (std::move (callback)) {}

    bool answer (const juce::String&) override
    {
        onAnswer();
        return true;
    }

    std::function<void()> onAnswer;
};

class ScriptObjectsTest : public zindo::test::GuiTest
{
protected:
    void SetUp() override
    {
        host = std::make_unique<GuiActionManager>();
        GuiActionManager::Limits limits;
        limits.snippetBudgetMs = 20000; // the memory check collects garbage inside a run
        host->setLimits (limits);
        host->setLayoutManager (&manager, nullptr);
        ASSERT_EQ (load(), skinBuilt);
    }

    void TearDown() override
    {
        manager.unload (true, true, true);
        host.reset();
    }

    int load (bool resetScripts = true)
    {
        manager.unload (resetScripts, resetScripts, true);
        file.getFile().replaceWithText (skinText);
        return manager.load (file.getFile().getFullPathName(), true, resetScripts, true);
    }

    juce::String run (const juce::String& snippet)
    {
        juce::String result;
        return host->executeSnippet (snippet, result, 0) == 0 ? result : "<failed: " + host->getLastError() + ">";
    }

    LayoutComponent& component (const juce::String& id)
    {
        auto* found = manager.getComponentById (id);
        EXPECT_NE (found, nullptr) << id;
        return *found;
    }

    FakeDisplays displays { { { 0, 0, 1920, 1080 } } };
    LayoutManager manager;
    std::unique_ptr<GuiActionManager> host;
    juce::TemporaryFile file { ".xml" };
};

//==================================================================================================
TEST_F (ScriptObjectsTest, SizeWritesFollowTheKindOfTheValue)
{
    auto& half = component ("half").getStyle().width;
    auto& child = component ("child").getStyle().width;

    EXPECT_EQ (run ("var h = getComponent ('half'); h.width = '50%'; h.width = 50; 'ok'"), "ok");
    EXPECT_EQ (half.get().unit, SizeUnit::percent) << "a number keeps the percentage";
    EXPECT_EQ (half.get().number, 50);

    run ("getComponent ('child').width = 50;");
    EXPECT_EQ (child.get().unit, SizeUnit::pixels);
    EXPECT_EQ (child.get().number, 50);
    EXPECT_EQ (component ("child").getWidth(), 50) << "the parent was laid out";

    run ("h.width = undefined;");
    EXPECT_EQ (half.get().unit, SizeUnit::percent) << "undefined keeps the unit";
    EXPECT_EQ (half.get().number, 0);
    EXPECT_TRUE (half.isSet);

    // An empty text changes nothing, but the layout update still runs: a change made behind the
    // layout's back shows after it.
    child.set (StyleSize::pixels (70));
    run ("getComponent ('child').width = '';");
    EXPECT_EQ (child.get().number, 70);
    EXPECT_EQ (component ("child").getWidth(), 70);
    EXPECT_EQ (run ("getComponent ('child').width"), "70");

    run ("getComponent ('child').width = {};");
    EXPECT_EQ (child.get().number, 0) << "an object converts to 0";
}

TEST_F (ScriptObjectsTest, MinimumSizesWaitForTheNextLayoutWhileMinimumPositionsLayOutAtOnce)
{
    auto& child = component ("child");
    ASSERT_EQ (child.getWidth(), 100);
    ASSERT_EQ (child.getX(), 0);

    run ("var c = getComponent ('child'); c.minWidth = 150;");
    EXPECT_EQ (child.getStyle().minWidth.get().number, 150);
    EXPECT_EQ (child.getWidth(), 100) << "nothing laid out";
    EXPECT_EQ (run ("c.minWidth"), "150");

    run ("c.minX = '30';");
    EXPECT_EQ (child.getX(), 30) << "the parent was laid out at once";
    EXPECT_EQ (child.getWidth(), 150) << "and the pending minimum width took effect with it";
    EXPECT_EQ (run ("c.x"), "30");

    run ("c.minX = undefined;");
    EXPECT_FALSE (child.getStyle().minX.isSet);
    EXPECT_EQ (child.getX(), 0) << "the clamp is gone";

    run ("c.minY = 5;");
    EXPECT_EQ (child.getY(), 5);

    run ("c.maxWidth = ''; c.minHeight = '';");
    EXPECT_FALSE (child.getStyle().maxWidth.isSet) << "an empty text does not start a clamp at 0";
    EXPECT_FALSE (child.getStyle().minHeight.isSet);
}

TEST_F (ScriptObjectsTest, DeferredLayoutsRunOnceAtTheEndOrWhenAPlaceIsReadAndLeaveTheSameLayout)
{
    // A burst of writes in two steps, the second after a size read in between.
    const juce::String first = "var c = getComponent ('child'); c.width = 30; getComponent ('panel').width = 80;"
                               " getComponent ('pinned').height = 10; getComponent ('inner').width = 20;";
    const juce::String second = "c.width = 20; getComponent ('tinted').visible = false; getComponent ('half').height = 5;";
    const juce::StringArray ids { "panel", "child", "half", "pinned", "tinted", "window", "inner", "toggle", "drop" };
    const auto places = [&]
    {
        juce::StringArray all;

        for (auto& id : ids)
            all.add (id + " " + component (id).getBounds().toString() + (component (id).isVisible() ? " shown" : " hidden"));

        return all.joinIntoString ("\n");
    };

    run (first);
    ASSERT_EQ (run ("c.width"), "30");
    run (second);
    const auto oneByOne = places();

    ASSERT_EQ (load(), skinBuilt);
    auto& child = component ("child");
    auto& panel = component ("panel");
    {
        const LayoutManager::DeferredLayout deferred (manager);
        run (first);
        EXPECT_EQ (child.getWidth(), 100) << "nothing laid out yet";
        EXPECT_EQ (panel.getWidth(), 100);
        EXPECT_EQ (run ("c.width"), "30") << "a read of a size runs the gathered updates first";
        EXPECT_EQ (panel.getWidth(), 80);

        run (second);
        {
            const LayoutManager::DeferredLayout inner (manager);
        }
        EXPECT_EQ (child.getWidth(), 30) << "an inner one ending leaves the gathering to the outer one";
        EXPECT_TRUE (component ("tinted").isVisible());
    }
    EXPECT_EQ (places(), oneByOne);

    // Outside a deferral every write lays out at once again.
    run ("c.width = 45;");
    EXPECT_EQ (child.getWidth(), 45);
}

TEST_F (ScriptObjectsTest, PositionsReadTheLastLayoutAndScreenWritesOfTextsOnlyLayOut)
{
    auto& child = component ("child");
    manager.setLayoutUpdatesSuspended (true);
    EXPECT_EQ (run ("var c = getComponent ('child'); c.x = 25; c.x"), "0") << "the old displayed value while suspended";
    EXPECT_EQ (child.getStyle().x.get().number, 25);
    manager.setLayoutUpdatesSuspended (false);
    manager.updateLayout (false);
    EXPECT_EQ (run ("c.x"), "25");

    run ("c.x = 40; c.animatedWidth = 10;");
    EXPECT_EQ (child.getX(), 40) << "placed at once";
    EXPECT_EQ (child.getWidth(), 100) << "the animated resize has only started";
    manager.cancelAnimations (child, false);
    run ("c.animatedX = 60;");
    EXPECT_EQ (child.getX(), 40) << "the animated move has only started";
    manager.cancelAnimations (child, false);
    run ("c.x = 0; c.width = 100; c.marginLeft = '12px';");
    EXPECT_EQ (child.getX(), 12) << "a margin lays the parent out";
    run ("c.marginLeft = 0; c.x = 25;");

    // A text written to a screen position changes nothing but lays the parent out.
    child.getStyle().width.set (StyleSize::pixels (60));
    run ("c.xRelativeToScreen = 'abc';");
    EXPECT_EQ (child.getStyle().x.get().number, 25);
    EXPECT_EQ (child.getWidth(), 60);

    // A number: the point in the top-level component's space taken into the component's own.
    const auto topLeft = child.getTopLevelComponent()->getLocalPoint (&child, juce::Point<int>());
    run ("c.xRelativeToScreen = 200; c.yRelativeToScreen = 90;");
    EXPECT_EQ (child.getStyle().x.get().number, 200 - topLeft.x);
    EXPECT_EQ (child.getStyle().y.get().number, 90 - topLeft.y);
    EXPECT_EQ (run ("c.xRelativeToScreen"), juce::String (child.getScreenX()));

    // On a component whose x no style set, the written number places it within its parent.
    auto& half = component ("half");
    ASSERT_FALSE (half.getStyle().x.isSet);
    const auto halfTopLeft = half.getTopLevelComponent()->getLocalPoint (&half, juce::Point<int>());
    run ("getComponent ('half').xRelativeToScreen = " + juce::String (halfTopLeft.x + 7) + ";");
    EXPECT_EQ (half.getX(), 7);
}

TEST_F (ScriptObjectsTest, WidthOfAComponentOutsideTheLayoutTreeTakesEffectAtOnce)
{
    auto& window = component ("window");
    ASSERT_TRUE (window.isOnDesktop());
    ASSERT_EQ (window.findParentComponentOfClass<LayoutComponent>(), nullptr);
    const auto bounds = window.getBounds();

    run ("getComponent ('window').width = 60;");
    EXPECT_EQ (window.getBounds(), bounds.withWidth (60)) << "position and height kept";
    EXPECT_EQ (component ("inner").getWidth(), 30) << "then laid out itself";

    run ("getComponent ('window').width = '30%';");
    EXPECT_EQ (window.getWidth(), 30) << "the number of the value, in pixels";
    EXPECT_EQ (window.getStyle().width.get().unit, SizeUnit::percent);

    run ("getComponent ('window').height = 44;");
    EXPECT_EQ (window.getBounds(), bounds.withWidth (30).withHeight (44));
}

TEST_F (ScriptObjectsTest, StyleReadsAndWritesThatLayNothingOut)
{
    EXPECT_EQ (run ("getComponent ('child').backgroundColor"), "00000000");
    EXPECT_EQ (run ("getComponent ('tinted').backgroundColor"), "FF112233");
    run ("getComponent ('child').backgroundColor = '#80ff0000';");
    EXPECT_EQ (component ("child").getStyle().backgroundColor.get(), 0x80ff0000u);

    EXPECT_EQ (run ("var c = getComponent ('child'); c.dropHighlightClass = 'tinted'; c.dropHighlightClass"), "");
    auto& drop = component ("drop");
    ASSERT_TRUE (drop.hasDropHighlight());
    EXPECT_FALSE (drop.getDropHighlightBackground()->isOpaque());
    run ("getComponent ('drop').dropHighlightClass = 'tinted';");
    EXPECT_TRUE (drop.getDropHighlightBackground()->isOpaque()) << "the class reached the drop painters";

    EXPECT_EQ (run ("c.marginLeft = '12px'; c.paddingTop = 'px'; c.marginTop = 3.9; [c.marginLeft, c.paddingTop, c.marginTop].join ()"),
               "12,0,3");
    EXPECT_TRUE (component ("child").getStyle().paddingTop.isSet);

    EXPECT_EQ (run ("c.text = 'Deck A'; c.tooltip = 42; c.text + '|' + c.tooltip"), "Deck A|42");
    EXPECT_EQ (run ("[c.active, c.value, c.isOnDesktop, c.desktopFlags].join ()"), "false,0,0,0")
        << "a block carries no control value";
    EXPECT_EQ (run ("var t = getComponent ('toggle'); t.active = 'yes'; t.active"), "true");
    EXPECT_EQ (component ("toggle").getValue().getLogic(), true);
    EXPECT_EQ (run ("c.backgroundImage = 'deck.png'; c.backgroundImage"), "deck.png");
    EXPECT_EQ (run ("var w = getComponent ('window'); w.desktopFlags = 129; [w.isOnDesktop, w.desktopFlags].join ()"), "1,129");
    EXPECT_TRUE (component ("window").isOnDesktop());
    EXPECT_EQ (run ("c.enabled = false; c.enabled"), "false");
    EXPECT_FALSE (component ("child").isEnabled());
    EXPECT_EQ (run ("c.unknownName = 5; c.unknownName"), "5") << "other names are plain properties";
}

TEST_F (ScriptObjectsTest, VisibilityWritesHonourAnImportantStyleAndGroupsReachEveryMember)
{
    auto& pinned = component ("pinned");
    EXPECT_EQ (run ("var p = getComponent ('pinned'); p.visible = false; p.visible"), "true");
    EXPECT_TRUE (pinned.isVisible());

    run ("var c = getComponent ('child'); c.visible = false;");
    EXPECT_FALSE (component ("child").isVisible()) << "hidden by the layout update";
    EXPECT_EQ (run ("c.visible"), "false");

    const auto twins = manager.getComponentsById ("twin");
    ASSERT_EQ (twins.size(), 2);
    EXPECT_EQ (run ("var g = getComponents ('twin'); g.visible = false; g.ids"), "twin");

    for (auto* twin : twins)
    {
        EXPECT_FALSE (twin->getStyle().visible.get().read());
        EXPECT_FALSE (twin->isVisible()) << "each member was laid out";
    }

    EXPECT_EQ (run ("g.visible"), "false");
    run ("getComponent ('twin').visible = true;");
    EXPECT_EQ (run ("g.visible"), "true") << "shown while any member is";
    run ("g.visible = false;");

    run ("g.ids = 'panel'; g.visible = false;");
    EXPECT_FALSE (component ("panel").isVisible());
    EXPECT_FALSE (twins[0]->isVisible());

    run ("g.visible = true;");
    EXPECT_TRUE (component ("panel").isVisible());
    EXPECT_FALSE (twins[1]->isVisible()) << "only the id now named";

    EXPECT_EQ (run ("var n = getComponents ('nothing'); n.visible = true; typeof n"), "object")
        << "a group exists whatever its id names";
    EXPECT_EQ (run ("typeof getComponent ('nothing')"), "undefined");
    EXPECT_EQ (run ("getComponent ('child') === getComponent ('child')"), "false") << "a new object per call";
}

//==================================================================================================
TEST_F (ScriptObjectsTest, ObjectsOfDeletedComponentsAnswerUndefinedAndIgnoreWrites)
{
    run ("var gone = getComponent ('child'); var kept = getComponent ('panel');");
    run ("removeChild ('child', 0);");
    ASSERT_EQ (manager.getComponentById ("child"), nullptr);

    juce::StringArray reads;

    for (int i = 0; i < ComponentScriptObject::numProperties; ++i)
        reads.add (run ("typeof gone." + juce::String (ComponentScriptObject::propertyNames[i])));

    reads.removeDuplicates (false);
    EXPECT_EQ (reads.joinIntoString (","), "undefined");

    juce::String writes;

    for (int i = 0; i < ComponentScriptObject::numProperties; ++i)
        writes << "gone." << ComponentScriptObject::propertyNames[i] << " = '10';";

    EXPECT_EQ (run (writes + "'written'"), "written");
    EXPECT_EQ (run ("kept.width"), "100") << "other objects still work";

    // A reload of the layout that keeps the script context deletes every component.
    ASSERT_EQ (load (false), skinBuilt);
    EXPECT_EQ (run ("typeof kept.width"), "undefined");
    EXPECT_EQ (run ("kept.visible = false; kept.x = 5; getComponent ('panel').visible"), "true");
    EXPECT_TRUE (component ("panel").isVisible());
}

TEST_F (ScriptObjectsTest, ManyObjectsLeaveNoGrowingMemoryAfterCollection)
{
    std::vector<std::int64_t> heap;
    CallbackRequest measure ("measure", [&] { heap.push_back (ComponentScriptObject::collectGarbageAndMeasureHeap()); });
    manager.registerRequest (measure);

    const auto before = ComponentScriptObject::getNumLiveObjects();
    EXPECT_EQ (run ("function many (n) { var sum = 0; for (var i = 0; i < n; ++i) sum += getComponent ('child').width; return sum; }"
                    "many (1000); getAnswerFromRequest ('measure', '');"
                    "many (10000); getAnswerFromRequest ('measure', '');"
                    "many (10000); getAnswerFromRequest ('measure', '');"),
              "true");

    ASSERT_EQ (heap.size(), 3u);
    EXPECT_GT (heap[0], 0);
    EXPECT_LT (heap[2] - heap[0], 64 * 1024) << "heap after 20,000 more objects";
    EXPECT_LE (ComponentScriptObject::getNumLiveObjects(), before + 2) << "collected objects freed their holders";
    EXPECT_EQ (ComponentScriptObject::collectGarbageAndMeasureHeap(), -1) << "outside a run";
    manager.unregisterRequest ("measure");
}

//==================================================================================================
struct ContentCounter : DataSourceListener
{
    void contentChanged (DataSourceBase* source) override
    {
        ++changes;
        itemsSeen = source->getNumItems();
    }

    int changes = 0;
    int itemsSeen = -1;
};

juce::StringArray keysOf (juce::PropertySet item)
{
    auto keys = item.getAllProperties().getAllKeys();
    keys.sort (false);
    return keys;
}

TEST_F (ScriptObjectsTest, EntriesBecomeItemsOfTextProperties)
{
    auto* registry = DataSourceRegistry::getInstance();
    ASSERT_NE (registry, nullptr);

    EXPECT_EQ (run ("var ds = createDatasource ('data://script/entries');"
                    "ds.addEntry ({ colour: 'FF00FF00', bounds: { x: 1 } });"
                    "ds.addEntry (Object.create ({ inherited: 1.5 }, { own: { value: true, enumerable: true } }));"
                    "typeof ds"),
              "object");

    auto* source = registry->getDataSource ("data://script/entries");
    ASSERT_TRUE (registry->isRegistered ("data://script/entries"));
    ASSERT_EQ (source->getNumItems(), 2);
    EXPECT_EQ (keysOf (source->getItem (0)), juce::StringArray ("bounds", "colour"));
    EXPECT_EQ (source->getItemText (0, "bounds"), "[object Object]");
    EXPECT_EQ (keysOf (source->getItem (1)), juce::StringArray ("inherited", "own"));
    EXPECT_EQ (source->getItemText (1, "inherited"), "1.5");
    EXPECT_EQ (source->getItemText (1, "own"), "true");

    ContentCounter widget;
    source->addListener (&widget);
    const auto changesAfterPump = [&]
    {
        const auto before = widget.changes;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
        return widget.changes - before;
    };

    run ("ds.replaceEntry (1.9, { colour: 'FF0000FF' });");
    EXPECT_EQ (keysOf (source->getItem (1)), juce::StringArray ("colour")) << "old keys are gone";
    EXPECT_EQ (source->getItemText (1, "colour"), "FF0000FF");
    EXPECT_EQ (changesAfterPump(), 1);

    run ("ds.replaceEntry (-0.5, { first: 'yes' });");
    EXPECT_EQ (keysOf (source->getItem (0)), juce::StringArray ("first")) << "-0.5 truncates to item 0";
    EXPECT_EQ (changesAfterPump(), 1);

    // Nothing happens for entries that are no objects, indices that name no item or entries
    // whose properties cannot be read.
    EXPECT_EQ (run ("ds.addEntry ('x'); ds.addEntry (7); ds.addEntry ();"
                    "ds.replaceEntry (2, { a: 1 }); ds.replaceEntry (-1, { a: 1 }); ds.replaceEntry (NaN, { a: 1 });"
                    "ds.replaceEntry (1e12, { a: 1 }); ds.replaceEntry (0, 'x');"
                    "var failing = { a: 1, get b() { throw 'unreadable'; } };"
                    "try { ds.addEntry (failing); } catch (e) {} try { ds.replaceEntry (0, failing); } catch (e) {}"
                    "try { ds.addEntry (new Proxy ({}, { ownKeys () { throw 'no keys'; } })); } catch (e) {} 'done'"),
              "done");
    EXPECT_EQ (source->getNumItems(), 2);
    EXPECT_EQ (keysOf (source->getItem (0)), juce::StringArray ("first"));
    EXPECT_EQ (changesAfterPump(), 0);

    // The functions on another receiver find no source.
    EXPECT_EQ (run ("var add = ds.addEntry; add ({ a: 1 }); ds.addEntry.call (getComponent ('child'), { a: 1 });"
                    "ds.replaceEntry.call ({}, 0, { a: 1 }); ds.addEntry.call (getComponents ('twin'), { a: 1 }); 'done'"),
              "done");
    EXPECT_EQ (source->getNumItems(), 2);
    source->removeListener (&widget);
}

TEST_F (ScriptObjectsTest, WidgetsBoundBeforehandSeeTheEntriesOncePerPostedMessage)
{
    auto* registry = DataSourceRegistry::getInstance();
    ContentCounter widget;
    registry->getDataSource ("data://script/late")->addListener (&widget);

    run ("var late = createDatasource ('data://script/late'); late.addEntry ({ a: 1 }); late.addEntry ({ a: 2 });"
         "late.addEntry ({ a: 3 });");
    EXPECT_EQ (widget.getDataSource(), registry->getDataSource ("data://script/late")) << "handed over";
    const auto handedOver = widget.changes;

    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (widget.changes, handedOver + 1);
    EXPECT_EQ (widget.itemsSeen, 3);
}

TEST_F (ScriptObjectsTest, ASecondCreationOfARegisteredUriAddressesTheRegisteredSource)
{
    auto* registry = DataSourceRegistry::getInstance();
    auto program = std::make_unique<DataSource> ("data://script/program", 0, 0);
    ASSERT_TRUE (registry->registerDataSource (program.get(), false));

    run ("var one = createDatasource ('data://script/program'); one.addEntry ({ n: 1 });"
         "var two = createDatasource ('data://script/twice'); var again = createDatasource ('data://script/twice');"
         "two.addEntry ({ n: 1 }); again.addEntry ({ n: 2 });");

    EXPECT_EQ (registry->getDataSource ("data://script/program"), program.get());
    EXPECT_EQ (program->getNumItems(), 1);
    EXPECT_EQ (registry->getDataSource ("data://script/twice")->getNumItems(), 2) << "both objects reach one source";

    // The object outlives the program's source: it finds what the registry has now.
    registry->unregisterDataSource (program.get());
    program.reset();
    EXPECT_EQ (run ("one.addEntry ({ n: 2 }); one.replaceEntry (0, { n: 3 }); 'done'"), "done");
    EXPECT_EQ (registry->getDataSource ("data://script/program")->getNumItems(), 1);
}

} // namespace

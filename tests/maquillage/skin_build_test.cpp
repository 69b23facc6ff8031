#include "FakeDisplays.h"
#include "RecordingScriptHost.h"
#include "SkinFolder.h"

#include "maquillage/ApplicationMainWindow.h"
#include "maquillage/DataSourceRegistry.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutDebugWindow.h"
#include "maquillage/LayoutManager.h"
#include "maquillage/StylableComponents.h"
#include "maquillage/StylableImageButtonComponent.h"
#include "maquillage/SkinWidgetLookup.h"
#include "maquillage/SkinSource.h"
#include "maquillage/SkinSourceFile.h"
#include "settings/PropertyValue.h"
#include "settings/SettingsManager.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{

using namespace maquillage;
using zindo::test::FakeDisplays;
using zindo::test::SkinFolder;

struct EventLog : LayoutManagerListener
{
    explicit EventLog (LayoutManager& observed) : manager (observed) { manager.addListener (this); }
    ~EventLog() override { manager.removeListener (this); }

    void layoutAboutToLoad() override { events.add ("aboutToLoad"); }
    void layoutLoaded() override
    {
        events.add ("loaded");
        suspendedWhenLoaded = manager.areLayoutUpdatesSuspended();
        onLoadRanBefore = ! manager.getExecutedScripts().isEmpty();
    }

    LayoutManager& manager;
    juce::StringArray events;
    bool suspendedWhenLoaded = false;
    bool onLoadRanBefore = true;
};

class SkinBuildTest : public zindo::test::GuiTest
{
protected:
    void SetUp() override
    {
        manager.scriptRunner = [this] (const juce::String& code, const juce::String& origin)
        { log.add (origin + ": " + code.trim()); };
    }

    int buildText (const juce::String& rootText, std::initializer_list<std::pair<const char*, juce::String>> more = {})
    {
        folder = std::make_unique<SkinFolder> (more);
        folder->root.getChildFile ("application.xml").replaceWithText (rootText);
        return manager.load (folder->path(), true, true, true);
    }

    juce::StringArray childIds (juce::Component* parent) const
    {
        juce::StringArray ids;
        auto* layout = dynamic_cast<LayoutComponent*> (parent);

        for (int i = 0; layout != nullptr && i < layout->getNumChildren(); ++i)
            if (auto* child = dynamic_cast<LayoutComponent*> (layout->getChild (i)))
                ids.add (child->getComponentID());

        return ids;
    }

    FakeDisplays displays { { { 0, 0, 1920, 1080 } } };
    juce::LookAndFeel_V4 desktopLook;
    LayoutManager manager;
    juce::StringArray log;
    std::unique_ptr<SkinFolder> folder;
};

TEST_F (SkinBuildTest, LoadResultsFollowThePathAndTheDocument)
{
    SkinFolder files { { "x.XML", "<application><body/></application>" },
                       { "notes.txt", "<application><body/></application>" },
                       { "x.zip/application.xml", "<application><body/></application>" },
                       { "broken.xml", "this is not a document" } };

    struct Case
    {
        juce::String path;
        int result;
    };

    const Case cases[] = { { {}, skinPathMissing },
                           { files.root.getChildFile ("missing.xml").getFullPathName(), skinPathMissing },
                           { files.root.getChildFile ("x.XML").getFullPathName(), skinKindUnsupported },
                           { files.root.getChildFile ("notes.txt").getFullPathName(), skinKindUnsupported },
                           { files.root.getChildFile ("x.zip").getFullPathName(), skinBuilt } };

    for (const auto& c : cases)
    {
        manager.unload (true, true, true);
        EXPECT_EQ (manager.load (c.path, true, true, true), c.result) << c.path;
    }

    auto* oldBody = manager.getBodyComponent();
    ASSERT_NE (oldBody, nullptr);
    manager.unload (true, true, true);

    EventLog events (manager);
    EXPECT_EQ (manager.load (files.root.getChildFile ("broken.xml").getFullPathName(), true, true, true),
               skinNoRootElement);
    EXPECT_EQ (events.events, juce::StringArray ("aboutToLoad"));
    EXPECT_EQ (manager.getBodyComponent(), oldBody);
    EXPECT_FALSE (manager.areLayoutUpdatesSuspended());
}

TEST_F (SkinBuildTest, StylesBodyIncludesScriptsLoadedThenOnLoad)
{
    EventLog events (manager);
    manager.scriptRunner = [this, &events] (const juce::String& code, const juce::String& origin)
    {
        log.add (origin + ": " + code.trim());
        events.events.add ("script");
    };

    ASSERT_EQ (buildText ("<application><head><style><wide width=\"333\"/></style>"
                          "<script>rootInline();</script><script source=\"lib.js\"/></head>"
                          "<body onLoad=\"started();\"><block id=\"panel\" class=\"wide\"/>"
                          "<block source=\"part.xml\"/><block id=\"after\" class=\"partRule\"/></body></application>",
                          { { "lib.js", "fromFile();" },
                            { "part.xml", "<part><head><style><partRule height=\"44\"/></style>"
                                          "<script>partScript();</script></head>"
                                          "<body><block id=\"fromPart\" class=\"wide\"/></body></part>" } }),
               skinBuilt);

    EXPECT_EQ (log, juce::StringArray ({ "part.xml: partScript();", "env: var operating_system = 'windows';",
                                         "application: rootInline();", "lib.js: fromFile();" }));
    EXPECT_EQ (events.events, juce::StringArray ({ "aboutToLoad", "script", "script", "script", "script", "loaded" }));
    EXPECT_TRUE (events.suspendedWhenLoaded);
    EXPECT_FALSE (events.onLoadRanBefore);
    EXPECT_FALSE (manager.areLayoutUpdatesSuspended());
    EXPECT_EQ (manager.getExecutedScripts(), juce::StringArray ("started();"));

    // The root head's sheet was read before the body and before the include.
    for (auto id : { "panel", "fromPart" })
    {
        auto* component = manager.getComponentById (id);
        ASSERT_NE (component, nullptr) << id;
        EXPECT_EQ (component->getStyle().width.get().number, 333) << id;
    }

    EXPECT_EQ (manager.getIncludedDocuments(), juce::StringArray ({ "", "part.xml" }));

    // The include's own sheet was read where the include stands, before the elements after it.
    EXPECT_EQ (manager.getComponentById ("after")->getStyle().height.get().number, 44);
}

TEST_F (SkinBuildTest, BodyTakesItsSizeOrGivesTheHostOne)
{
    juce::Component host;
    manager.setHostComponent (&host);
    ASSERT_EQ (buildText ("<application><body/></application>"), skinBuilt);
    EXPECT_EQ (host.getBounds().getWidth(), 1280);
    EXPECT_EQ (host.getHeight(), 720);
    EXPECT_EQ (manager.getBodyComponent()->getBounds(), juce::Rectangle<int> (0, 0, 1280, 720));
    EXPECT_EQ (manager.getBodyComponent()->getDisplayed().width.get().number, 1280);

    manager.unload (true, true, true);
    ASSERT_EQ (buildText ("<application><head><style><b width=\"400\" height=\"300\"/></style></head>"
                          "<body class=\"b\"/></application>"),
               skinBuilt);
    EXPECT_EQ (host.getWidth(), 400);
    EXPECT_EQ (host.getHeight(), 300);
    EXPECT_EQ (manager.getBodyComponent()->getDisplayed().height.get().number, 300);
    EXPECT_EQ (manager.getBodyComponent()->getParentComponent(), &host);
}

TEST_F (SkinBuildTest, RegisteredBodyViewBecomesTheBodysContent)
{
    juce::Component view;
    manager.registerNativeComponent (&view, "body");
    ASSERT_EQ (buildText ("<application><body/></application>"), skinBuilt);
    EXPECT_EQ (manager.getBodyComponent()->getContentComponent(), &view);
}

TEST_F (SkinBuildTest, UnknownAndSkippedElementsAndIncludes)
{
    ASSERT_EQ (buildText ("<application><body>"
                          "<nosuchkind id=\"unknown\"><block id=\"insideUnknown\"/></nosuchkind>"
                          "<block id=\"holder\"><option id=\"o\"/><param id=\"p\"/><popover id=\"pop\"/></block>"
                          "<block id=\"deckA\" source=\"deck.xml?%playerNo%=1&amp;%playerSlot%=A\"/>"
                          "<block id=\"emptyInclude\" source=\"empty.xml\"/>"
                          "<block id=\"textInclude\" source=\"words.xml\"/>"
                          "</body></application>",
                          { { "deck.xml", "<deck><body><block id=\"player%playerNo%%playerSlot%\">"
                                          "<block source=\"sub/inner.xml\"/></block></body></deck>" },
                            { "sub/inner.xml", "<x><body><block id=\"inner\"/></body></x>" },
                            { "empty.xml", "" },
                            { "words.xml", "no markup here" } }),
               skinBuilt);

    EXPECT_EQ (manager.getComponentById ("unknown"), nullptr);
    EXPECT_EQ (manager.getComponentById ("insideUnknown"), nullptr);
    EXPECT_TRUE (childIds (manager.getComponentById ("holder")).isEmpty());
    EXPECT_EQ (childIds (manager.getBodyComponent()),
               juce::StringArray ({ "holder", "player1A", "emptyInclude", "textInclude" }));
    EXPECT_EQ (childIds (manager.getComponentById ("player1A")), juce::StringArray ("inner"));
}

juce::String nested (const juce::String& prefix, int depth, const juce::String& innermost = {})
{
    juce::String text;

    for (int i = 0; i < depth; ++i)
        text << "<block id=\"" << prefix << i << "\">";

    text << innermost;

    for (int i = 0; i < depth; ++i)
        text << "</block>";

    return text;
}

TEST_F (SkinBuildTest, IncludeCyclesAndDeepNestingEndAtACap)
{
    // Nesting through includes goes past what one document may hold; the build stops at its cap.
    ASSERT_EQ (buildText ("<application><body><block source=\"a.xml\"/>"
                          + nested ("d", 200, "<block source=\"deep.xml\"/>") + "</body></application>",
                          { { "a.xml", "<a><body><block id=\"inA\"/><block source=\"b.xml\"/></body></a>" },
                            { "b.xml", "<b><body><block id=\"inB\"/><block source=\"a.xml\"/></body></b>" },
                            { "deep.xml", "<x><body>" + nested ("e", 200) + "</body></x>" } }),
               skinBuilt);

    EXPECT_EQ (manager.getComponentsById ("inA").size(), 1);
    EXPECT_EQ (manager.getComponentsById ("inB").size(), 1);
    EXPECT_NE (manager.getComponentById ("d199"), nullptr);
    const auto lastBuilt = LayoutManager::maxElementDepth - 200 - 1;
    EXPECT_NE (manager.getComponentById ("e" + juce::String (lastBuilt)), nullptr);
    EXPECT_EQ (manager.getComponentById ("e" + juce::String (lastBuilt + 1)), nullptr);

    // One document nested past the reader's depth is refused whole.
    manager.unload (true, true, true);
    EXPECT_EQ (buildText ("<application><body>" + nested ("f", 1000) + "</body></application>"), skinNoRootElement);
}

TEST_F (SkinBuildTest, FirstCaseIsCurrentWithoutAScriptHost)
{
    ASSERT_EQ (buildText ("<application><body>"
                          "<block id=\"a\" switchId=\"view\" switchCaseId=\"a\"/>"
                          "<block id=\"b\" switchId=\"view\" switchCaseId=\"b\" defaultCase=\" yes\"/>"
                          "</body></application>"),
               skinBuilt);

    EXPECT_EQ (manager.getCurrentCase ("view"), "a");
    EXPECT_TRUE (manager.getComponentById ("a")->getStyle().visible.get().read());
    EXPECT_FALSE (manager.getComponentById ("b")->getStyle().visible.get().read());
    EXPECT_EQ (manager.getComponentById ("b")->caseId, "b");
}

struct SwitchingHost : zindo::test::RecordingScriptHost
{
    void switchCase (const juce::String& switchId, const juce::String& caseId) override
    {
        switches.add (switchId + "=" + caseId);
        ScriptHost::switchCase (switchId, caseId);
    }

    juce::StringArray switches;
};

TEST_F (SkinBuildTest, DefaultCasesAreShownThroughTheScriptHostAndViewsFollowTheCase)
{
    SwitchingHost scripts;
    juce::Component hostWindow, deckView;
    hostWindow.setSize (800, 600);
    manager.registerNativeComponent (&deckView, "deck");
    manager.initialise (&hostWindow, nullptr, -1, -1, false, true);
    EXPECT_EQ (scripts.getLayoutManager(), &manager);

    ASSERT_EQ (buildText ("<application><body>"
                          "<block id=\"a\" switchId=\"view\" switchCaseId=\"a\"><block id=\"deck\"/></block>"
                          "<block id=\"b\" switchId=\"view\" switchCaseId=\"b\" defaultCase=\"1\">"
                          "<block id=\"deck\"/></block>"
                          "</body></application>"),
               skinBuilt);

    auto* a = manager.getComponentById ("a");
    auto* b = manager.getComponentById ("b");
    EXPECT_EQ (scripts.switches, juce::StringArray ("view=b"));
    EXPECT_EQ (manager.getCurrentCase ("view"), "b");
    EXPECT_FALSE (a->isVisible());
    EXPECT_TRUE (b->isVisible());
    ASSERT_NE (manager.getComponentById ("deck", true), nullptr);
    EXPECT_EQ (manager.getComponentById ("deck", true)->getParentComponent(), b) << "the view moved into the shown case";
    EXPECT_EQ (deckView.getParentComponent(), manager.getComponentById ("deck", true));

    manager.switchCase ("view", "a");
    EXPECT_EQ (manager.getCurrentCase ("view"), "a");
    EXPECT_EQ (manager.getComponentById ("deck", true)->getParentComponent(), a);

    // A case that does not exist changes nothing, not even the table.
    manager.switchCase ("view", "c");
    EXPECT_EQ (manager.getCurrentCase ("view"), "a");
    EXPECT_TRUE (a->getStyle().visible.get().read());
}

TEST_F (SkinBuildTest, StyleSheetsEnableFirstRuleAndLateInheritance)
{
    const juce::String root = "<application><head>"
                              "<style source=\"off.xml\" enable=\"false\"/>"
                              "<style source=\"one.xml\"/><style source=\"two.xml\"/>"
                              "</head><body><block id=\"c\" class=\"child\"/><block id=\"r\" class=\"rule\"/>"
                              "<block id=\"o\" class=\"offRule\"/></body></application>";
    const std::initializer_list<std::pair<const char*, juce::String>> sheets {
        { "off.xml", "<s><head><style><offRule width=\"7\"/></style></head></s>" },
        { "one.xml", "<s><head><style><rule width=\"10\"/><child inherit-from=\"parent\" width=\"20\"/></style></head></s>" },
        { "two.xml", "<s><head><style><rule width=\"99\"/><parent width=\"30\" height=\"40\"/></style></head></s>" }
    };

    ASSERT_EQ (buildText (root, sheets), skinBuilt);
    EXPECT_TRUE (manager.getStyleSources().contains ("off.xml"));
    EXPECT_FALSE (manager.getComponentById ("o")->getStyle().width.isSet);
    EXPECT_EQ (manager.getComponentById ("r")->getStyle().width.get().number, 10);
    EXPECT_EQ (manager.getComponentById ("c")->getStyle().width.get().number, 20);
    EXPECT_EQ (manager.getComponentById ("c")->getStyle().height.get().number, 40);

    // The switch kept by the manager wins over the sheet's own attribute, across unloads.
    manager.unload (true, true, true);
    manager.styleSourceEnabled["off.xml"] = true;
    ASSERT_EQ (manager.load (folder->path(), true, true, true), skinBuilt);
    EXPECT_EQ (manager.getComponentById ("o")->getStyle().width.get().number, 7);

    const auto head = juce::parseXML ("<head><style><extra/></style></head>");
    manager.loadStyleSheetsFrom (*head, "/elsewhere");
    EXPECT_EQ (manager.getSkinPath(), folder->path());
    EXPECT_EQ (manager.getStyleSources().strings.getLast(), "/elsewhere");
}

TEST_F (SkinBuildTest, PopoverChildrenBuildApartFromTheTree)
{
    ASSERT_EQ (buildText ("<application><head><style><pop width=\"120\" height=\"30\"/></style></head>"
                          "<body/></application>"),
               skinBuilt);
    ComponentTreeOperations& operations = manager;
    EXPECT_EQ (operations.resolveClassStyle ("pop").width.get().number, 120);

    const auto element = juce::parseXML ("<edit><popover><block id=\"p1\"/><block id=\"p2\"><block id=\"p3\"/>"
                                         "</block></popover></edit>");
    const auto built = operations.buildChildren (*element->getChildByName ("popover"));
    ASSERT_EQ (built.size(), 2);
    EXPECT_EQ (built[0]->getParentComponent(), nullptr);
    EXPECT_EQ (childIds (built[1]), juce::StringArray ("p3"));

    for (auto* component : built)
        manager.removeComponent (component, false);
}

TEST_F (SkinBuildTest, ProgramViewsFindSkinWidgetsById)
{
    // The program's views ask the program-wide manager.
    SkinFolder skin ({ { "application.xml", "<application><body><button id=\"b\"/><slider-rotary id=\"k\"/>"
                                             "</body></application>" } });
    auto* programManager = LayoutManager::getInstance();
    ASSERT_EQ (programManager->load (skin.path(), true, true, true), skinBuilt);

    StylableImageButtonComponent* button = nullptr;
    EXPECT_TRUE (velqa::findSkinImageButton ("b", button));
    EXPECT_NE (button, nullptr);

    juce::Slider* slider = nullptr;
    EXPECT_TRUE (velqa::findSkinSlider ("k", slider));
    EXPECT_NE (slider, nullptr);

    // Another kind clears the pointer; an unknown id leaves it alone.
    EXPECT_FALSE (velqa::findSkinSlider ("b", slider));
    EXPECT_EQ (slider, nullptr);
    EXPECT_FALSE (velqa::findSkinImageButton ("missing", button));
    EXPECT_NE (button, nullptr);
}

TEST_F (SkinBuildTest, AButtonKeepsItsLastPopoverAndOpensItOnThePress)
{
    ASSERT_EQ (buildText ("<application><body><button id=\"b\" width=\"40\" height=\"20\">"
                          "<popover><block id=\"first\"/></popover><popover><block id=\"second\"/></popover>"
                          "</button></body></application>"),
               skinBuilt);
    auto* host = manager.getComponentById ("b");
    ASSERT_NE (host, nullptr);
    auto* button = dynamic_cast<StylableImageButtonComponent*> (host->getContentComponent());
    ASSERT_NE (button, nullptr);
    ASSERT_NE (button->getPopover().getContent(), nullptr);
    EXPECT_EQ (button->getPopover().getContent()->getComponentID(), "second");

    juce::Component window;
    window.setBounds (100, 100, 300, 200);
    window.addToDesktop (0);
    window.setVisible (true);
    window.addAndMakeVisible (manager.getBodyComponent());

    button->setState (juce::Button::buttonDown);
    EXPECT_TRUE (button->getPopover().getContent()->isShowing());

    // Hiding the button's window closes the pop-over.
    window.setVisible (false);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! button->getPopover().getContent()->isShowing(); }, 2000));
    window.removeChildComponent (manager.getBodyComponent());
}

} // namespace

namespace
{

TEST_F (SkinBuildTest, TreeEditsBuildBesideTheTarget)
{
    ASSERT_EQ (buildText ("<application><body><block id=\"first\"/><block id=\"target\"/></body></application>"),
               skinBuilt);

    manager.insertBefore ("target", "<block id=\"A\"/><block id=\"B\"/>");
    EXPECT_EQ (childIds (manager.getBodyComponent()), juce::StringArray ({ "first", "B", "A", "target" }));

    manager.insertAfter ("first", "<block id=\"C\"/>");
    manager.appendChild ("target", "<block id=\"inside\"><block id=\"deeper\"/></block>");
    EXPECT_EQ (childIds (manager.getBodyComponent()), juce::StringArray ({ "first", "C", "B", "A", "target" }));
    EXPECT_EQ (childIds (manager.getComponentById ("target")), juce::StringArray ("inside"));
    ASSERT_NE (manager.getComponentById ("deeper"), nullptr);
    EXPECT_TRUE (manager.getComponentById ("deeper")->getDisplayed().visible.isSet) << "appended trees are laid out whole";

    // Unknown ids, the body's lack of a layout parent and broken text change nothing.
    manager.appendChild ("nobody", "<block id=\"lost\"/>");
    manager.insertBefore ("body", "<block id=\"lost\"/>");
    manager.appendChild ("target", "<block id=\"lost\">");
    EXPECT_EQ (manager.getComponentById ("lost"), nullptr);
    EXPECT_EQ (childIds (manager.getComponentById ("target")), juce::StringArray ("inside"));

    manager.removeComponent (manager.getComponentById ("inside"), false);
    EXPECT_EQ (manager.getComponentById ("inside"), nullptr);
    EXPECT_EQ (manager.getComponentById ("deeper"), nullptr);
}

TEST_F (SkinBuildTest, LoadsAndUnloadsAreRefusedWhileABuildRuns)
{
    // A head script's modal loop may deliver a reload key press while the build runs.
    int nestedResult = -1;
    manager.scriptRunner = [this, &nestedResult] (const juce::String&, const juce::String&)
    {
        manager.unload (true, true, true);
        nestedResult = manager.load (folder->path(), true, true, true);
    };

    ASSERT_EQ (buildText ("<application><head><script>alert('x');</script></head>"
                          "<body><block id=\"kept\"/></body></application>"),
               skinBuilt);
    EXPECT_NE (nestedResult, skinBuilt);
    EXPECT_NE (manager.getComponentById ("kept"), nullptr);
    EXPECT_TRUE (manager.hasLoaded());
    EXPECT_NE (manager.getSkinSource(), nullptr);
}

TEST_F (SkinBuildTest, PersistentElementsRestoreTheirWindowState)
{
    manager.getInternalSettings().setValue ("panel", "<PROPERTIES>"
                                                     "<VALUE name=\"displayedStyle.xPosition\" val=\"10\"/>"
                                                     "<VALUE name=\"displayedStyle.yPosition\" val=\"20\"/>"
                                                     "<VALUE name=\"displayedStyle.width\" val=\"300\"/>"
                                                     "<VALUE name=\"displayedStyle.height\" val=\"200\"/>"
                                                     "</PROPERTIES>");
    ASSERT_EQ (buildText ("<application><head><style><keep persistantState=\"true\"/></style></head>"
                          "<body><block id=\"panel\" class=\"keep\"/></body></application>"),
               skinBuilt);
    auto& style = manager.getComponentById ("panel")->getStyle();
    EXPECT_EQ (style.x.get().number, 10);
    EXPECT_EQ (style.width.get().number, 300);
    EXPECT_EQ (style.height.get().number, 200);
}

} // namespace

namespace
{

TEST_F (SkinBuildTest, CommandsNameThemselvesAndReloadAsAsked)
{
    juce::Array<juce::CommandID> ids;
    manager.getAllCommands (ids);
    ASSERT_EQ (ids, juce::Array<juce::CommandID> ({ 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006 }));

    const std::pair<const char*, const char*> expected[] = { { "Reload layout and style", "Layout" },
                                                             { "Reload layout", "Layout" },
                                                             { "Reload style", "Layout" },
                                                             { "Open layout", "Layout" },
                                                             { "enableDebugTracking", "debug" },
                                                             { "disableDebugTracking", "debug" } };

    for (int i = 0; i < ids.size(); ++i)
    {
        juce::ApplicationCommandInfo info (ids[i]);
        manager.getCommandInfo (ids[i], info);
        EXPECT_EQ (info.shortName, expected[i].first);
        EXPECT_EQ (info.description, expected[i].first);
        EXPECT_EQ (info.categoryName, expected[i].second);
        EXPECT_TRUE (info.defaultKeypresses.isEmpty()) << "no debug window, no default keys";
    }

    ASSERT_EQ (buildText ("<application><head><style source=\"s.xml\"/><style source=\"off.xml\"/></head>"
                          "<body><block id=\"b\" class=\"w\"/></body></application>",
                          { { "s.xml", "<s><head><style><w width=\"50\"/></style></head></s>" },
                            { "off.xml", "<s><head><style><w width=\"70\"/></style></head></s>" } }),
               skinBuilt);
    manager.styleSourceEnabled["off.xml"] = false;

    auto perform = [this] (int id)
    {
        return manager.perform (juce::ApplicationCommandTarget::InvocationInfo (id));
    };

    // Reload layout keeps the rules, even after the sheet itself changed on disk.
    folder->root.getChildFile ("s.xml").replaceWithText ("<s><head><style><w width=\"60\"/></style></head></s>");
    EXPECT_TRUE (perform (0x2002));
    auto* rebuilt = manager.getComponentById ("b");
    ASSERT_NE (rebuilt, nullptr);
    EXPECT_EQ (rebuilt->getStyle().width.get().number, 50);

    // Reload style keeps the tree, reads the sheets again and undoes values set since the build.
    rebuilt->getStyle().width.set (StyleSize { SizeUnit::pixels, 5 });
    EXPECT_TRUE (perform (0x2003));
    EXPECT_EQ (manager.getComponentById ("b"), rebuilt);
    EXPECT_EQ (rebuilt->getStyle().width.get().number, 60);
    EXPECT_FALSE (manager.styleSourceEnabled.at ("off.xml"));

    EXPECT_TRUE (perform (0x2001));
    EXPECT_NE (manager.getComponentById ("b"), nullptr);
    EXPECT_FALSE (perform (0x2007));
    EXPECT_FALSE (perform (0x2000));
}

TEST_F (SkinBuildTest, OpeningASkinThatFailsLoadsThePreviousOneAgain)
{
    ASSERT_EQ (buildText ("<application><body><block id=\"old\"/></body></application>",
                          { { "broken.xml", "not xml" } }),
               skinBuilt);
    const auto previous = folder->path();

    manager.chooseSkinFile = [this] (const juce::String&)
    { return folder->root.getChildFile ("broken.xml").getFullPathName(); };
    EXPECT_TRUE (manager.perform (juce::ApplicationCommandTarget::InvocationInfo (0x2004)));
    EXPECT_EQ (manager.getSkinPath(), previous);
    EXPECT_TRUE (manager.hasLoaded());
    EXPECT_NE (manager.getComponentById ("old"), nullptr);

    manager.chooseSkinFile = [] (const juce::String&) { return juce::String(); };
    EXPECT_TRUE (manager.perform (juce::ApplicationCommandTarget::InvocationInfo (0x2004)));
    EXPECT_NE (manager.getComponentById ("old"), nullptr);
}

} // namespace

namespace
{

TEST_F (SkinBuildTest, LayoutPassPlacesChildrenInTheirParent)
{
    ASSERT_EQ (buildText ("<application><head><style>"
                          "<box width=\"40\" height=\"200\"/>"
                          "<ratio width=\"50H\" height=\"100px\"/>"
                          "<centred width=\"11\" height=\"5\" x=\"3\" xPositionning=\"center\" margin-left=\"2\"/>"
                          "<righted width=\"10\" height=\"5\" x=\"4\" xPositionning=\"right\"/>"
                          "<zero width=\"10\" height=\"5\" x=\"6\" isOnDesktop=\"0\"/>"
                          "<pad width=\"100\" height=\"60\" padding-left=\"10\" padding-right=\"20\" padding-top=\"4\""
                          " padding-bottom=\"6\"/>"
                          "<fill width=\"100%\" height=\"100%\"/>"
                          "<vcentred width=\"5\" height=\"10\" y=\"2\" yPositionning=\"center\" margin-top=\"3\"/>"
                          "<bottomed width=\"5\" height=\"10\" y=\"1\" yPositionning=\"bottom\" margin-bottom=\"2\"/>"
                          "<kids width=\"children\" height=\"5\"/>"
                          "<k7 width=\"7\" height=\"1\"/><k8 width=\"8\" height=\"1\" margin-left=\"1\"/>"
                          "</style></head><body>"
                          "<block id=\"box\" class=\"box\"><block id=\"ratio\" class=\"ratio\"/>"
                          "<block id=\"centred\" class=\"centred\"/><block id=\"righted\" class=\"righted\"/>"
                          "<block id=\"zero\" class=\"zero\"/></block>"
                          "<block id=\"pad\" class=\"pad\"><block id=\"fill\" class=\"fill\"/>"
                          "<block id=\"vcentred\" class=\"vcentred\"/><block id=\"bottomed\" class=\"bottomed\"/>"
                          "<block id=\"kids\" class=\"kids\"><block class=\"k7\"/><block class=\"k8\"/></block></block>"
                          "</body></application>"),
               skinBuilt);

    struct Case
    {
        const char* id;
        juce::Rectangle<int> bounds;
    };

    // centred: its width less its margin is 9; 40 / 2 + 3 - 9 / 2 = 18.5, truncated, less the margin
    // that the margin step then adds back.
    const Case cases[] = { { "box", { 0, 0, 40, 200 } },
                           { "ratio", { 0, 0, 40, 80 } },
                           { "centred", { 18, 0, 9, 5 } },
                           { "righted", { 26, 0, 10, 5 } },
                           { "zero", { 6, 0, 10, 5 } },
                           // Inside a parent of 100 x 60 with paddings 10, 20, 4 and 6: a box of 70 x 50.
                           { "fill", { 10, 4, 70, 50 } },
                           // 60 / 2 + 2 - 7 / 2 = 28.5, truncated, less the margin; then the padding and
                           // the margin are added.
                           { "vcentred", { 10, 32, 5, 7 } },
                           // 60 - 8 - 1, then the padding, less the margin.
                           { "bottomed", { 10, 53, 5, 8 } },
                           // Its children's pixel widths, which hold their margins: 7 + 8 (the
                           // second shows 7 after its margin of 1), before and after they are laid out.
                           { "kids", { 10, 4, 15, 5 } } };

    for (const auto& c : cases)
    {
        auto* component = manager.getComponentById (c.id);
        ASSERT_NE (component, nullptr) << c.id;
        EXPECT_EQ (component->getBounds(), c.bounds) << c.id;
        EXPECT_EQ (component->getDisplayed().width.get().number, c.bounds.getWidth()) << c.id;
    }
}

// A button sized by its text ("text" width) shows its whole text: drawn at its own width, it shows
// the same pixels as drawn with room to spare, in the painter's own font (a family the machine has,
// or the fallback of one it lacks), inside its padding and beside its margin; the text-sized
// buttons take their room in the row, and an "auto" block after them the rest.
TEST_F (SkinBuildTest, AButtonSizedByItsTextShowsItsWholeText)
{
    ASSERT_EQ (buildText ("<application><head><style>"
                          "<row width=\"100%\" height=\"20\"/>"
                          "<label xPositionning=\"left\" width=\"text\" height=\"100%\" padding-left=\"3\" padding-right=\"3\""
                          " margin-right=\"2\" font-height=\"9\" text-align=\"left center\" color=\"ffe6e8eb\" background-color=\"ff24272d\"/>"
                          "<bold font-height=\"11\" font-style=\"1\"/>"
                          "<mono font-family=\"DejaVu Sans Mono\" font-height=\"12\" margin-left=\"3\"/>"
                          "<absent font-family=\"Tahoma\" font-height=\"13\" padding-left=\"6\"/>"
                          "<rest xPositionning=\"left\" width=\"auto\" height=\"100%\"/>"
                          "</style></head><body><block id=\"row\" class=\"row\">"
                          "<button id=\"image\" class=\"label\">IMAGE</button>"
                          "<button id=\"load\" class=\"label bold\">LOAD</button>"
                          "<button id=\"preset\" class=\"label mono\">PRESET</button>"
                          "<button id=\"named\" class=\"label absent\">New preset(1)</button>"
                          "<block id=\"rest\" class=\"rest\"/>"
                          "</block></body></application>"),
               skinBuilt);

    int next = 0;

    for (const auto* id : { "image", "load", "preset", "named" })
    {
        auto* button = manager.getComponentById (id);
        ASSERT_NE (button, nullptr) << id;
        const auto& style = button->getStyle();
        const auto bounds = button->getBounds();
        EXPECT_EQ (bounds.getX(), next + style.marginLeft.get()) << id;
        next = bounds.getRight() + style.marginRight.get();
        ASSERT_GT (bounds.getWidth(), style.paddingLeft.get() + style.paddingRight.get()) << id;

        const auto atItsWidth = button->createComponentSnapshot (button->getLocalBounds());
        button->setSize (bounds.getWidth() + 80, bounds.getHeight());
        const auto withRoom = button->createComponentSnapshot (button->getLocalBounds());
        button->setSize (bounds.getWidth(), bounds.getHeight());

        int differing = 0;

        for (int y = 0; y < atItsWidth.getHeight(); ++y)
            for (int x = 0; x < atItsWidth.getWidth(); ++x)
                differing += atItsWidth.getPixelAt (x, y) != withRoom.getPixelAt (x, y) ? 1 : 0;

        EXPECT_EQ (differing, 0) << id << " \"" << button->getText() << "\" in " << bounds.getWidth() << " px is not drawn whole";

        // Nothing of the text is drawn past the button's width either.
        int beyond = 0;

        for (int y = 0; y < withRoom.getHeight(); ++y)
            for (int x = bounds.getWidth(); x < withRoom.getWidth(); ++x)
                beyond += withRoom.getPixelAt (x, y) != withRoom.getPixelAt (withRoom.getWidth() - 1, y) ? 1 : 0;

        EXPECT_EQ (beyond, 0) << id << " \"" << button->getText() << "\" needs more than its " << bounds.getWidth() << " px";
    }

    auto* rest = manager.getComponentById ("rest");
    ASSERT_NE (rest, nullptr);
    EXPECT_EQ (rest->getX(), next);
    EXPECT_EQ (rest->getRight(), manager.getComponentById ("row")->getWidth());
}

TEST_F (SkinBuildTest, ResizingTheBodyLaysOutTheWholeTree)
{
    ASSERT_EQ (buildText ("<application><head><style><half width=\"50%\" height=\"50%\"/></style></head><body>"
                          "<block id=\"outer\" class=\"half\"><block id=\"inner\" class=\"half\"/></block>"
                          "</body></application>"),
               skinBuilt);
    auto* inner = manager.getComponentById ("inner");
    EXPECT_EQ (inner->getBounds(), juce::Rectangle<int> (0, 0, 320, 180));

    manager.getBodyComponent()->setSize (800, 400);
    EXPECT_EQ (inner->getBounds(), juce::Rectangle<int> (0, 0, 200, 100));
}

TEST_F (SkinBuildTest, AnImmediateLayoutEndsRunningAnimations)
{
    ASSERT_EQ (buildText ("<application><head><style><w width=\"30\" height=\"10\"/></style></head>"
                          "<body><block id=\"w\" class=\"w\"/></body></application>"),
               skinBuilt);
    auto* component = manager.getComponentById ("w");

    component->getStyle().width.set (StyleSize { SizeUnit::pixels, 50 });
    manager.updateLayout (true);
    component->getStyle().width.set (StyleSize { SizeUnit::pixels, 70 });
    manager.updateLayout (false);
    EXPECT_EQ (component->getWidth(), 70);

    // The cancelled move must not come back and finish later.
    zindo::test::runMessageLoopFor (LayoutManager::animationMs + 200);
    EXPECT_EQ (component->getWidth(), 70);
}

TEST_F (SkinBuildTest, SuspendedHiddenAndMotionlessLayouts)
{
    ASSERT_EQ (buildText ("<application><head><style><w width=\"30\" height=\"10\"/><h visible=\"false\"/></style>"
                          "</head><body><block id=\"w\" class=\"w\"/><block id=\"late\" class=\"w h\"/></body>"
                          "</application>"),
               skinBuilt);
    auto* component = manager.getComponentById ("w");
    component->getStyle().width.set (StyleSize { SizeUnit::pixels, 50 });

    manager.setLayoutUpdatesSuspended (true);
    manager.updateLayout (false);
    EXPECT_EQ (component->getWidth(), 30);
    manager.setLayoutUpdatesSuspended (false);

    // Motion prevented: bounds stay, the displayed style follows.
    manager.setComponentMotionPrevented (true);
    manager.updateLayout (false);
    EXPECT_EQ (component->getWidth(), 30);
    EXPECT_EQ (component->getDisplayed().width.get().number, 50);
    manager.setComponentMotionPrevented (false);

    // A hidden host lays out nothing in its window.
    juce::Component host;
    host.setSize (300, 300);
    host.addToDesktop (0);
    host.addAndMakeVisible (manager.getBodyComponent());
    manager.setHostComponent (&host);
    host.setVisible (false);
    manager.updateLayout (false);
    EXPECT_EQ (component->getWidth(), 30);

    // Showing the host again lays the skin out by itself.
    host.setVisible (true);
    EXPECT_EQ (component->getWidth(), 50);
    manager.setHostComponent (nullptr);
    host.removeChildComponent (manager.getBodyComponent());

    // An appearing component fades in from nothing.
    auto* late = manager.getComponentById ("late");
    EXPECT_FALSE (late->isVisible());
    late->getStyle().visible.set (StyleFlag { true, false, false });
    manager.updateLayout (true);
    EXPECT_TRUE (late->isVisible());
    EXPECT_LT (late->getAlpha(), 0.5f);
}

} // namespace

#include "maquillage/Request.h"

namespace
{

struct FixedRequest : Request
{
    FixedRequest (const juce::String& name, bool reply) : Request (name), fixed (reply) {}
    bool answer (const juce::String& argument) override
    {
        arguments.add (argument);
        return fixed;
    }
    bool fixed;
    juce::StringArray arguments;
};

TEST_F (SkinBuildTest, FirstRequestOfANameAnswers)
{
    FixedRequest first ("pad", true), second ("pad", false);
    manager.registerRequest (first);
    manager.registerRequest (second);

    EXPECT_TRUE (manager.answerRequest ("pad", "S1P2"));
    EXPECT_EQ (first.arguments, juce::StringArray ("S1P2"));
    EXPECT_TRUE (second.arguments.isEmpty());
    EXPECT_FALSE (manager.answerRequest ("unknown", "x"));

    manager.unregisterRequest ("pad");
    EXPECT_FALSE (manager.answerRequest ("pad", "S1P2"));
}

TEST_F (SkinBuildTest, ABodyDeletedFromOutsideUnloadsTheSkin)
{
    ASSERT_EQ (buildText ("<application><body><block id=\"x\"/></body></application>"), skinBuilt);
    juce::Component host;
    host.addAndMakeVisible (manager.getBodyComponent());

    delete manager.getBodyComponent();
    EXPECT_EQ (manager.getBodyComponent(), nullptr);
    EXPECT_FALSE (manager.hasLoaded());
    EXPECT_EQ (manager.getComponentById ("x"), nullptr);
    EXPECT_EQ (manager.getSkinSource(), nullptr);
}

} // namespace

#include "control/AliasTranslator.h"
#include "control/ControlAddress.h"
#include "control/ControlValue.h"
#include "maquillage/ComponentAdditionalBehaviour.h"

namespace
{

struct TwoAliases : control::AliasTranslator
{
    bool getAddressForAlias (const juce::String& alias, control::ControlAddress& address) const override
    {
        if (alias == "volume")
            address = control::ControlAddress (1, 0, 2);
        else if (alias == "quit")
            address = control::ControlAddress::makeApplication (7);
        else
            return false;

        return true;
    }
    juce::String getAliasForAddress (const control::ControlAddress&) const override { return {}; }
    void expandInstanceAliases (const control::Controllable&) override {}
    void registerAlias (const juce::String&, const control::ControlAddress&) override {}
    void registerLegacyAlias (const juce::String&, const juce::String&) override {}
    void fillAliasTable() override {}
    void clear() override {}
};

TEST_F (SkinBuildTest, BoundControlsShowTheirValueExceptApplicationCommands)
{
    TwoAliases aliases;
    manager.setAliasRegistry (&aliases);
    int reads = 0;
    manager.controlValueReader = [&reads] (const control::ControlAddress&, control::ControlValue& value)
    {
        ++reads;
        value = control::ControlValue::makeInteger (42);
        return true;
    };
    manager.attributePass = [] (LayoutComponent& component, const juce::XmlElement& element)
    { component.setAddress (LayoutComponent::addressIn, element.getStringAttribute ("in")); };

    ASSERT_EQ (buildText ("<application><body><block id=\"v\" in=\"volume\"/><block id=\"q\" in=\"quit\"/>"
                          "<block id=\"u\" in=\"unknown\"/></body></application>"),
               skinBuilt);

    EXPECT_EQ (reads, 1);
    EXPECT_EQ (manager.getComponentById ("v")->getBehaviour()->getControlValue().getText(), "42");
    EXPECT_EQ (manager.getComponentById ("q")->getBehaviour()->getControlValue().getText(), "");
}

} // namespace

namespace
{

TEST_F (SkinBuildTest, DesktopWindowsArePlacedOrKeepWhereTheUserPutThem)
{
    manager.setLookAndFeel (&desktopLook);
    ASSERT_EQ (buildText ("<application><head><style>"
                          "<placed isOnDesktop=\"1\" x=\"100\" y=\"120\" width=\"200\" height=\"90\"/>"
                          "<kept isOnDesktop=\"2\" width=\"200\" height=\"90\"/>"
                          "</style></head><body>"
                          "<block id=\"placed\" class=\"placed\"/><block id=\"kept\" class=\"kept\"/>"
                          "</body></application>"),
               skinBuilt);

    auto* placed = manager.getComponentById ("placed");
    auto* kept = manager.getComponentById ("kept");
    ASSERT_TRUE (placed->isOnDesktop());
    ASSERT_TRUE (kept->isOnDesktop());
    EXPECT_EQ (placed->getBounds(), juce::Rectangle<int> (100, 120, 200, 90));
    EXPECT_EQ (placed->getDisplayed().desktopMode.get(), 1);
    EXPECT_EQ (kept->getDisplayed().desktopMode.get(), 2);
    EXPECT_EQ (&placed->getLookAndFeel(), &desktopLook);

    kept->setBounds (30, 40, 300, 200);
    placed->setBounds (5, 5, 50, 50);
    manager.updateLayout (false);
    EXPECT_EQ (kept->getBounds(), juce::Rectangle<int> (30, 40, 300, 200));
    EXPECT_EQ (kept->getStyle().x.get().number, 30);
    EXPECT_EQ (kept->getStyle().y.get().number, 40);
    EXPECT_EQ (kept->getStyle().width.get().number, 300);
    EXPECT_EQ (kept->getStyle().height.get().number, 200);
    EXPECT_EQ (placed->getBounds(), juce::Rectangle<int> (100, 120, 200, 90));

    // The windows go with the skin.
    const auto windows = juce::Desktop::getInstance().getNumComponents();
    manager.unload (true, true, true);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windows - 2);
}

} // namespace

namespace
{

juce::StringArray rowTexts (juce::ListBox& list)
{
    juce::StringArray texts;
    auto* model = list.getModel();

    for (int i = 0; i < model->getNumRows(); ++i)
    {
        std::unique_ptr<juce::Component> row (model->refreshComponentForRow (i, false, nullptr));
        texts.add (dynamic_cast<StyleSourceOptionComponent&> (*row).getDisplayText());
    }

    return texts;
}

TEST_F (SkinBuildTest, WithoutAHostTheManagerOpensItsOwnWindowWhoseReloadKeysNeedTheDebugWindow)
{
    LayoutManager own;
    own.scriptRunner = [] (const juce::String&, const juce::String&) {};
    own.initialise (nullptr, nullptr, -1, -1, false, false);

    auto* window = dynamic_cast<ApplicationMainWindow*> (own.getHostComponent());
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->isOnDesktop());
    EXPECT_TRUE (window->isVisible());
    EXPECT_TRUE (window->isUsingNativeTitleBar());
    EXPECT_TRUE (window->isResizable());
    EXPECT_EQ (own.getDebugWindow(), nullptr);

    auto* commands = own.getCommandManager();
    ASSERT_NE (commands, nullptr);
    auto* keys = commands->getKeyMappings();
    const juce::KeyPress f5 (juce::KeyPress::F5Key), ctrlF5 (juce::KeyPress::F5Key, juce::ModifierKeys::commandModifier, 0);

    for (int id = 0x2001; id <= 0x2006; ++id)
        EXPECT_NE (commands->getCommandForID (id), nullptr) << id;

    EXPECT_EQ (keys->findCommandForKeyPress (f5), 0);
    EXPECT_EQ (keys->findCommandForKeyPress (ctrlF5), 0);

    SkinFolder files { { "application.xml", "<application><head><style source=\"s.xml\"/></head>"
                                            "<body><block id=\"b\" class=\"w\"/></body></application>" },
                       { "s.xml", "<s><head><style><w width=\"50\"/></style></head></s>" } };
    ASSERT_EQ (own.load (files.path(), true, true, true), skinBuilt);
    EXPECT_EQ (window->getContentComponent(), own.getBodyComponent());
    EXPECT_EQ (window->getName(), "") << "no debug window, no size in the title";

    own.initialise (nullptr, nullptr, -1, -1, true, false);
    auto* debug = own.getDebugWindow();
    ASSERT_NE (debug, nullptr);
    EXPECT_EQ (own.getHostComponent(), window) << "the manager keeps its window";
    EXPECT_EQ (keys->findCommandForKeyPress (f5), 0x2001);
    EXPECT_EQ (keys->findCommandForKeyPress (ctrlF5), 0x2004);

    // Until a load has finished the lists are empty; then they follow the manager's lists.
    EXPECT_EQ (debug->getStructureList().getModel()->getNumRows(), 0);
    ASSERT_TRUE (commands->invokeDirectly (0x2001, false));
    EXPECT_EQ (rowTexts (debug->getStructureList()), juce::StringArray ("[root]"));
    EXPECT_EQ (rowTexts (debug->getStyleList()), juce::StringArray (files.path(), "s.xml"));
    {
        std::unique_ptr<juce::Component> skinRow (debug->getStyleList().getModel()->refreshComponentForRow (0, false, nullptr));
        EXPECT_TRUE (dynamic_cast<StyleSourceOptionComponent&> (*skinRow).isSourceEnabled()) << "the skin's own sheets are on";
    }
    EXPECT_EQ (window->getName(), juce::String (own.getBodyComponent()->getWidth()) + "x"
                                      + juce::String (own.getBodyComponent()->getHeight()));

    // Picking a row shows that file's text; the root row shows the root document.
    debug->styleSourceSelected ("s.xml");
    EXPECT_EQ (debug->getDocument().getAllContent(), files.root.getChildFile ("s.xml").loadFileAsString());
    debug->styleSourceSelected ({});
    EXPECT_TRUE (debug->getDocument().getAllContent().contains ("<block id=\"b\""));

    // Switching a sheet off records it and reloads the style without it, after the click.
    StyleSourceOptionComponent sheetRow ("s.xml", "s.xml", true, debug);
    sheetRow.getSwitch().setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (own.styleSourceEnabled.at ("s.xml"));
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! own.getComponentById ("b")->getStyle().width.isSet; }));

    // The debug window's own layout hosts its buttons and panels, styled: the left panel takes
    // 30 % of the 850 pixels.
    EXPECT_NE (debug->getPrivateManager().getComponentById ("reloadLayout", true), nullptr);
    EXPECT_TRUE (debug->getButton (1).isShowing());
    ASSERT_NE (debug->getPrivateManager().getComponentById ("leftPanel", true), nullptr);
    EXPECT_EQ (debug->getPrivateManager().getComponentById ("leftPanel", true)->getWidth(), 255);

    // Its "Reload Layout" button rebuilds the debugged skin's tree, after the click.
    EventLog reloads (own);
    debug->getButton (1).triggerClick();
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return reloads.events.contains ("loaded"); }));

    own.initialise (nullptr, nullptr, -1, -1, false, false);
    EXPECT_EQ (own.getDebugWindow(), nullptr);
    EXPECT_EQ (keys->findCommandForKeyPress (f5), 0);
}

TEST_F (SkinBuildTest, ReloadsHostTheProgramsViewsAgainAndKeepTheBodysSize)
{
    juce::Component hostWindow, view;
    hostWindow.setSize (900, 500);
    manager.setHostComponent (&hostWindow);
    manager.registerNativeComponent (&view, "view");
    ASSERT_EQ (buildText ("<application><body><block id=\"view\"/></body></application>"), skinBuilt);
    EXPECT_EQ (view.getParentComponent(), manager.getComponentById ("view", true));

    for (int command : { 0x2001, 0x2002, 0x2003 })
    {
        ASSERT_TRUE (manager.perform (juce::ApplicationCommandTarget::InvocationInfo (command)));
        ASSERT_NE (manager.getComponentById ("view", true), nullptr) << command;
        EXPECT_EQ (view.getParentComponent(), manager.getComponentById ("view", true)) << command;
        EXPECT_EQ (manager.getBodyComponent()->getBounds(), juce::Rectangle<int> (0, 0, 900, 500)) << command;
    }
}

struct ClassSkin
{
    static constexpr const char* text =
        "<application><head><style>"
        "<wide width=\"300px\"/><tall height=\"200px\"/><hand cursor=\"PointingHandCursor\"/>"
        "<red background-color=\"ffff0000\"/>"
        "</style></head><body><empty id=\"swatch\"/>"
        "<block id=\"twin\" class=\"tall\"/><block id=\"twin\" class=\"tall\"/><block id=\"other\"/>"
        "</body></application>";
};

TEST_F (SkinBuildTest, ClassEditsAndAttributeMergesRestyle)
{
    juce::StringArray passes;
    manager.attributePass = [&passes] (LayoutComponent& component, const juce::XmlElement& element)
    {
        if (element.hasAttribute ("onClick"))
            passes.add ("apply " + component.getComponentID());
    };
    manager.attributeClearPass = [&passes] (LayoutComponent& component, const juce::XmlElement&)
    { passes.add ("clear " + component.getComponentID()); };

    ASSERT_EQ (buildText (ClassSkin::text), skinBuilt);
    const auto twins = manager.getComponentsByComponentId ("twin");
    ASSERT_EQ (twins.size(), 2);

    // Class edits work on the first component of the id and resolve the whole list again.
    manager.addClass ("twin", "wide hand", true, false);
    EXPECT_TRUE (manager.hasClass ("twin", "wide"));
    EXPECT_FALSE (manager.hasClass ("twin", "wide hand")) << "the name is not split";
    EXPECT_EQ (twins[0]->getStyle().width.get().number, 300);
    EXPECT_EQ (twins[0]->getStyle().height.get().number, 200);
    EXPECT_EQ (twins[0]->getWidth(), 300);
    EXPECT_EQ (twins[0]->getCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_FALSE (twins[1]->getStyle().width.isSet);

    manager.addClass ("twin", "wide", false, false);
    EXPECT_EQ (twins[0]->getStyle().classNames, juce::StringArray ({ "tall", "wide", "hand" }));

    manager.removeClass ("twin", "hand tall", true, false);
    EXPECT_EQ (twins[0]->getStyle().classNames, juce::StringArray ("wide"));
    EXPECT_FALSE (twins[0]->getStyle().height.isSet);
    EXPECT_EQ (twins[0]->getCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    // The content draws with the new style.
    manager.addClass ("swatch", "red", false, false);
    auto* swatch = dynamic_cast<StylableEmptyComponent*> (manager.getComponentById ("swatch")->getContentComponent());
    ASSERT_NE (swatch, nullptr);
    EXPECT_EQ (swatch->getFillColour(), juce::Colour (0xffff0000));

    manager.modifyClasses ("twin", "wide", "tall", false, false);
    EXPECT_EQ (twins[0]->getStyle().classNames, juce::StringArray ("tall"));

    // A merge reaches every component of the id, attributes and classes alike.
    manager.mergeAttributes ("twin", "<x class=\"wide hand\" onClick=\"go()\"/>");
    EXPECT_EQ (passes, juce::StringArray ({ "apply twin", "apply twin" }));

    for (auto* twin : twins)
    {
        EXPECT_EQ (twin->getStyle().width.get().number, 300);
        EXPECT_EQ (twin->getWidth(), 300);
        EXPECT_EQ (twin->getCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    }

    manager.removeAttributes ("twin", "<x class=\"wide hand\" onClick=\"go()\"/>");
    EXPECT_EQ (passes.size(), 4);
    EXPECT_EQ (passes[3], "clear twin");

    for (auto* twin : twins)
    {
        EXPECT_FALSE (twin->getStyle().width.isSet);
        EXPECT_EQ (twin->getCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    }

    // Unknown ids and text that does not parse change nothing.
    passes.clear();
    manager.mergeAttributes ("nobody", "<x class=\"wide\"/>");
    manager.mergeAttributes ("other", "<x class=\"wide\"");
    manager.removeAttributes ("other", "not xml");
    manager.addClass ("nobody", "wide", true, false);
    EXPECT_TRUE (passes.isEmpty());
    EXPECT_FALSE (manager.getComponentById ("other")->getStyle().width.isSet);
}

TEST_F (SkinBuildTest, SavedSettingsHoldPersistentWindowsAndDataSources)
{
    constexpr int componentStateKey = (int) 0xff02008d, dataSourceKey = (int) 0xff02008e;
    settings::SettingsManager store;

    for (auto [key, name] : { std::pair<int, const char*> { componentStateKey, "Maquillage Internal Settings" },
                              { dataSourceKey, "Maquillage DataSources Settings" } })
    {
        settings::SettingDescriptor descriptor (key);
        descriptor.declareSimple (name, settings::PropertyValue (juce::String()));
        store.addDescriptor (descriptor);
    }

    juce::Component host;
    host.setSize (800, 600);
    manager.initialise (&host, &store, componentStateKey, dataSourceKey, false, true);
    const struct Detach
    {
        LayoutManager& manager;
        ~Detach() { manager.detachSettings(); }
    } detach { manager };

    ASSERT_EQ (buildText ("<application><head><style><keep persistantState=\"true\" width=\"120px\" height=\"80px\"/>"
                          "</style></head><body><block id=\"panel\" class=\"keep\"/><block id=\"plain\"/></body>"
                          "</application>"),
               skinBuilt);
    EXPECT_EQ (manager.getPersistentComponents(), juce::Array<LayoutComponent*> (manager.getComponentById ("panel")));

    manager.saveSettings();

    const auto internal = juce::parseXML (store.getProperty (componentStateKey).getString());
    ASSERT_NE (internal, nullptr);
    EXPECT_TRUE (internal->hasTagName (InternalSettings::rootElementName));
    EXPECT_NE (manager.getInternalSettings().getXmlValue ("panel"), nullptr);
    EXPECT_EQ (manager.getInternalSettings().getXmlValue ("plain"), nullptr);

    // The program's registry is gone for good once a test before this one deleted it.
    if (DataSourceRegistry::getInstance() != nullptr)
    {
        const auto sources = juce::parseXML (store.getProperty (dataSourceKey).getString());
        ASSERT_NE (sources, nullptr);
        EXPECT_TRUE (sources->hasTagName ("maquillageDatasourceSettings"));
    }

    // A removed component no longer persists.
    manager.removeComponent (manager.getComponentById ("panel"), false);
    EXPECT_TRUE (manager.getPersistentComponents().isEmpty());
}

} // namespace

#include "FakeDisplays.h"
#include "SkinFolder.h"

#include "maquillage/ApplicationMainWindow.h"
#include "maquillage/DebugBodyProxyComponent.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutDebugWindow.h"
#include "maquillage/LayoutManager.h"
#include "maquillage/XmlCodeTokeniser.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{

using namespace maquillage;
using zindo::test::FakeDisplays;
using zindo::test::SkinFolder;

juce::Array<int> tokenTypes (const juce::String& text)
{
    XmlCodeTokeniser tokeniser;
    juce::CodeDocument document;
    document.replaceAllContent (text);
    juce::CodeDocument::Iterator source (document);
    juce::Array<int> types;

    while (! source.isEOF())
        types.add (tokeniser.readNextToken (source));

    return types;
}

TEST (XmlCodeTokeniser, ColoursSkinTextAsSourceCodeUnderTheEnginesTypeNumbers)
{
    // Operator 7, identifier 3, string literal 6.
    EXPECT_EQ (tokenTypes ("<body width=\"10\"/>"), juce::Array<int> ({ 7, 3, 3, 7, 6, 7, 7 }));

    const std::pair<const char*, int> kinds[] = { { "12", 4 },      { "1.5", 5 }, { "/* note */", 1 },
                                                  { "#define", 10 }, { "(", 8 },   { ";", 9 },
                                                  { "while", 2 } };

    for (const auto& [text, type] : kinds)
        EXPECT_EQ (tokenTypes (text), juce::Array<int> ({ type })) << text;

    XmlCodeTokeniser tokeniser;
    EXPECT_EQ (tokeniser.getTokenTypes(),
               juce::StringArray ({ "Error", "Comment", "Keyword", "Identifier", "Integer literal", "Float literal",
                                    "String literal", "Operator", "Bracket", "Punctuation", "Preprocessor line" }));

    // Each kind keeps the framework's colour for that kind, whatever its number.
    juce::CPlusPlusCodeTokeniser framework;
    const auto frameworkColours = framework.getDefaultColourScheme();
    EXPECT_EQ (tokeniser.getDefaultColour (XmlCodeTokeniser::stringToken),
               frameworkColours.types[juce::CPlusPlusCodeTokeniser::tokenType_string].colour);
    EXPECT_EQ (tokeniser.getDefaultColour (XmlCodeTokeniser::operatorToken),
               frameworkColours.types[juce::CPlusPlusCodeTokeniser::tokenType_operator].colour);
    EXPECT_EQ (tokeniser.getDefaultColour (XmlCodeTokeniser::errorToken),
               frameworkColours.types[juce::CPlusPlusCodeTokeniser::tokenType_error].colour);
    EXPECT_EQ (tokeniser.getDefaultColour (XmlCodeTokeniser::preprocessorToken),
               frameworkColours.types[juce::CPlusPlusCodeTokeniser::tokenType_preprocessor].colour);
    EXPECT_EQ (tokeniser.getDefaultColour (11), juce::Colours::black) << "no such type";

    const auto scheme = tokeniser.getDefaultColourScheme();
    ASSERT_EQ (scheme.types.size(), 11);
    EXPECT_EQ (scheme.types[3].name, "Identifier");
    EXPECT_EQ (scheme.types[3].colour, tokeniser.getDefaultColour (3));
}

class DebugToolsTest : public zindo::test::GuiTest
{
protected:
    void SetUp() override { manager.scriptRunner = [] (const juce::String&, const juce::String&) {}; }

    int loadSkin (const juce::String& rootText, std::initializer_list<std::pair<const char*, juce::String>> more = {})
    {
        folder = std::make_unique<SkinFolder> (more);
        writeRoot (rootText);
        return manager.load (folder->path(), true, true, true);
    }

    void writeRoot (const juce::String& rootText) { folder->root.getChildFile ("application.xml").replaceWithText (rootText); }

    LayoutDebugWindow& debug() { return *manager.getDebugWindow(); }

    static StyleSourceOptionComponent* row (juce::ListBox& list, int index)
    {
        return dynamic_cast<StyleSourceOptionComponent*> (list.getComponentForRowNumber (index));
    }

    // Sends the mouse through the window's peer, as the display would, at a point of the
    // component.
    void mouse (juce::Component& component, juce::Point<int> at, bool down)
    {
        auto* peer = component.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto inPeer = component.getTopLevelComponent()->getLocalPoint (&component, at).toFloat();
        const juce::ModifierKeys keys (down ? juce::ModifierKeys::leftButtonModifier : 0);
        eventTime += 100;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, keys, 0.0f, 0.0f, eventTime);
    }

    void click (juce::Component& component, juce::Point<int> at)
    {
        mouse (component, at, false);
        mouse (component, at, true);
        mouse (component, at, false);
    }

    FakeDisplays displays { { { 0, 0, 1920, 1080 } } };
    LayoutManager manager;
    std::unique_ptr<SkinFolder> folder;
    juce::int64 eventTime = 1000;
};

TEST_F (DebugToolsTest, TheDebugWindowIsLaidOutFromItsBuiltInLayoutAndListsNothingBeforeTheFirstLoad)
{
    manager.initialise (nullptr, nullptr, -1, -1, true, false);
    auto& window = debug();
    auto& own = window.getPrivateManager();

    ASSERT_NE (own.getBodyComponent(), nullptr);
    EXPECT_EQ (own.getBodyComponent()->getBounds(), juce::Rectangle<int> (0, 0, 850, 700));
    EXPECT_NE (dynamic_cast<ApplicationMainWindow*> (own.getHostComponent()), nullptr);
    EXPECT_TRUE (own.getHostComponent()->isOnDesktop());

    const std::pair<const char*, const char*> buttons[] = { { "reloadLayoutAndStyle", "Reload Layout and Style" },
                                                            { "reloadLayout", "Reload Layout" },
                                                            { "reloadStyle", "Reload Style" } };

    for (const auto& [id, caption] : buttons)
    {
        auto* placed = own.getComponentById (id, true);
        ASSERT_NE (placed, nullptr) << id;
        auto* button = dynamic_cast<juce::TextButton*> (placed->getContentComponent());
        ASSERT_NE (button, nullptr) << id;
        EXPECT_EQ (button->getButtonText(), caption);
        EXPECT_TRUE (button->isShowing()) << id;
    }

    ASSERT_NE (own.getComponentById ("leftPanel", true), nullptr);
    EXPECT_EQ (own.getComponentById ("leftPanel", true)->getContentComponent(), &window.getTabs());
    EXPECT_EQ (window.getTabs().getTabNames(), juce::StringArray ({ "structure", "style", "watch" }));

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (window.getTabs().getTabBackgroundColour (i), juce::Colour (0xff555555)) << i;

    EXPECT_EQ (window.getStructureList().getRowHeight(), 20);
    EXPECT_EQ (window.getStructureList().getModel()->getNumRows(), 0);
    EXPECT_EQ (window.getStyleList().getModel()->getNumRows(), 0);
    EXPECT_TRUE (window.getDocument().getAllContent().startsWith ("/*"));

    ASSERT_EQ (loadSkin ("<application><body/></application>"), skinBuilt);
    ASSERT_NE (row (window.getStructureList(), 0), nullptr);
    EXPECT_EQ (row (window.getStructureList(), 0)->getDisplayText(), "[root]");
}

TEST_F (DebugToolsTest, RowsShowTheirFilesSwitchStyleSourcesAndKeepWhatTheyShowAcrossReloads)
{
    manager.initialise (nullptr, nullptr, -1, -1, true, false);
    const juce::String root = "<application><head><style source=\"s.xml\"/></head><body>"
                              "<block id=\"b\" class=\"w\"/><block source=\"part.xml\"/><block source=\"extra.xml\"/>"
                              "</body></application>";
    ASSERT_EQ (loadSkin (root, { { "s.xml", "<s><head><style><w width=\"50\"/></style></head></s>" },
                                 { "part.xml", "<part><body><block id=\"p\"/></body></part>" },
                                 { "extra.xml", "<extra><body><block id=\"e\"/></body></extra>" },
                                 { "other.xml", "<other><body><block id=\"o\"/></body></other>" } }),
               skinBuilt);

    auto& window = debug();
    auto& structure = window.getStructureList();
    ASSERT_EQ (structure.getModel()->getNumRows(), 3);

    for (int i = 0; i < 3; ++i)
    {
        ASSERT_NE (row (structure, i), nullptr) << i;
        EXPECT_TRUE (row (structure, i)->isSourceEnabled()) << "layout files start switched on";
    }

    // A click on a row shows its file; the root row the root document.
    click (*row (structure, 1), { 10, 10 });
    EXPECT_EQ (window.getDocument().getAllContent(), folder->root.getChildFile ("part.xml").loadFileAsString());
    click (*row (structure, 0), { 10, 10 });
    EXPECT_EQ (window.getDocument().getAllContent(), root);
    window.styleSourceSelected ("missing.xml");
    EXPECT_EQ (window.getDocument().getAllContent(), "");

    // The style sheet's switch: off reloads the style without it, on with it again.
    window.getTabs().setCurrentTabIndex (1);
    auto& styles = window.getStyleList();
    ASSERT_NE (row (styles, 1), nullptr);
    ASSERT_EQ (row (styles, 1)->getSourcePath(), "s.xml");
    ASSERT_TRUE (row (styles, 1)->isSourceEnabled());
    auto* sheetRow = row (styles, 1);
    const juce::Point<int> onSwitch (sheetRow->getWidth() - 12, 10);

    click (*sheetRow, onSwitch);
    EXPECT_FALSE (manager.styleSourceEnabled.at ("s.xml"));
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! manager.getComponentById ("b")->getStyle().width.isSet; }));

    click (*row (styles, 1), onSwitch);
    EXPECT_TRUE (manager.styleSourceEnabled.at ("s.xml"));
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return manager.getComponentById ("b")->getStyle().width.isSet; }));
    EXPECT_EQ (manager.getComponentById ("b")->getStyle().width.get().number, 50);

    // A name the switches do not hold shows off.
    manager.styleSourceEnabled.erase ("s.xml");
    {
        std::unique_ptr<juce::Component> fresh (styles.getModel()->refreshComponentForRow (1, false, nullptr));
        EXPECT_FALSE (dynamic_cast<StyleSourceOptionComponent&> (*fresh).isSourceEnabled());
    }

    // A layout file's switch records its state too.
    window.getTabs().setCurrentTabIndex (0);
    click (*row (structure, 2), onSwitch);
    EXPECT_FALSE (manager.styleSourceEnabled.at ("extra.xml"));

    // After a reload with other names the rows made keep their text; the surplus ones go.
    writeRoot ("<application><body><block source=\"other.xml\"/></body></application>");
    ASSERT_TRUE (manager.getCommandManager()->invokeDirectly (LayoutManager::reloadLayoutAndStyleCommand, false));
    EXPECT_EQ (structure.getModel()->getNumRows(), 2);
    ASSERT_NE (row (structure, 1), nullptr);
    EXPECT_EQ (row (structure, 1)->getDisplayText(), "part.xml");
    EXPECT_EQ (row (structure, 2), nullptr);
    std::unique_ptr<juce::Component> fresh (structure.getModel()->refreshComponentForRow (1, false, nullptr));
    EXPECT_EQ (dynamic_cast<StyleSourceOptionComponent&> (*fresh).getDisplayText(), "other.xml");
}

struct LoadCounter : LayoutManagerListener
{
    explicit LoadCounter (LayoutManager& observed) : manager (observed) { manager.addListener (this); }
    ~LoadCounter() override { manager.removeListener (this); }
    void layoutLoaded() override { ++loads; }

    LayoutManager& manager;
    int loads = 0;
};

TEST_F (DebugToolsTest, WithoutACommandManagerTheButtonsAndSwitchesChangeNothing)
{
    juce::Component host;
    host.setSize (800, 600);
    manager.initialise (&host, nullptr, -1, -1, true, false);
    ASSERT_EQ (manager.getCommandManager(), nullptr);
    ASSERT_EQ (loadSkin ("<application><head><style source=\"s.xml\"/></head><body><block id=\"b\" class=\"w\"/></body></application>",
                         { { "s.xml", "<s><head><style><w width=\"50\"/></style></head></s>" } }),
               skinBuilt);

    // A program component hosts the body, inside the debug proxy.
    auto* proxy = manager.getDebugBodyProxy();
    ASSERT_NE (proxy, nullptr);
    EXPECT_EQ (proxy->getParentComponent(), &host);
    EXPECT_EQ (proxy->getBody(), manager.getBodyComponent());

    auto& window = debug();
    LoadCounter counter (manager);

    for (int i = 0; i < 3; ++i)
        window.getButton (i).triggerClick();

    window.getDebugModeSwitch().triggerClick();
    StyleSourceOptionComponent sheetRow ("s.xml", "s.xml", true, &window);
    sheetRow.getSwitch().setToggleState (false, juce::sendNotificationSync);
    zindo::test::runMessageLoopFor (200);

    EXPECT_EQ (counter.loads, 0);
    EXPECT_TRUE (window.getDebugModeSwitch().getToggleState());
    EXPECT_FALSE (proxy->isTrackingEnabled());
    EXPECT_FALSE (manager.styleSourceEnabled.at ("s.xml")) << "the switch is recorded for the next reload";
    EXPECT_EQ (manager.getComponentById ("b")->getStyle().width.get().number, 50);
}

TEST_F (DebugToolsTest, WhileADebugWindowExistsTheBodysWindowIsNamedAfterItsSize)
{
    manager.initialise (nullptr, nullptr, -1, -1, true, false);
    ASSERT_EQ (loadSkin ("<application><head><style><page width=\"640\" height=\"480\"/></style></head>"
                         "<body class=\"page\"/></application>"),
               skinBuilt);
    auto* window = dynamic_cast<juce::ResizableWindow*> (manager.getHostComponent());
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getContentComponent(), manager.getDebugBodyProxy());
    EXPECT_EQ (window->getName(), "640x480");

    window->setSize (700, 500);
    EXPECT_EQ (manager.getBodyComponent()->getBounds(), juce::Rectangle<int> (0, 0, 700, 500));
    EXPECT_EQ (window->getName(), "700x500");

    // Out of debug mode the body goes straight into the window, and keeps its name.
    manager.initialise (nullptr, nullptr, -1, -1, false, false);
    EXPECT_EQ (manager.getDebugBodyProxy(), nullptr);
    EXPECT_EQ (window->getContentComponent(), manager.getBodyComponent());
    window->setSize (720, 510);
    EXPECT_EQ (window->getName(), "700x500");

    // And back into a proxy, without being lost on the way.
    auto* body = manager.getBodyComponent();
    manager.initialise (nullptr, nullptr, -1, -1, true, false);
    ASSERT_NE (manager.getDebugBodyProxy(), nullptr);
    EXPECT_EQ (manager.getDebugBodyProxy()->getBody(), body);
    EXPECT_EQ (window->getContentComponent(), manager.getDebugBodyProxy());

    // A new debug window brings a new proxy, which takes the body over.
    auto* firstProxy = manager.getDebugBodyProxy();
    manager.initialise (nullptr, nullptr, -1, -1, true, false);
    EXPECT_NE (manager.getDebugBodyProxy(), firstProxy);
    EXPECT_EQ (manager.getDebugBodyProxy()->getBody(), body);
    EXPECT_EQ (body->getParentComponent(), manager.getDebugBodyProxy());
    EXPECT_EQ (window->getContentComponent(), manager.getDebugBodyProxy());
}

struct EventCounter : juce::MouseListener
{
    void mouseMove (const juce::MouseEvent&) override { ++events; }
    void mouseEnter (const juce::MouseEvent&) override { ++events; }
    void mouseExit (const juce::MouseEvent&) override { ++events; }
    void mouseDown (const juce::MouseEvent&) override { ++events; }
    void mouseUp (const juce::MouseEvent&) override { ++events; }

    int events = 0;
};

class DebugOverlayTest : public DebugToolsTest
{
protected:
    void SetUp() override
    {
        DebugToolsTest::SetUp();
        manager.initialise (nullptr, nullptr, -1, -1, true, false);
        ASSERT_EQ (loadSkin ("<application><head><style><page width=\"400\" height=\"300\"/>"
                             "<cell xPositionning=\"left\" width=\"100\" height=\"100\"/>"
                             "<holder xPositionning=\"left\" width=\"150\" height=\"150\"/>"
                             "<inner x=\"10\" y=\"10\" width=\"20\" height=\"20\"/></style></head>"
                             "<body class=\"page\"><block id=\"left\" class=\"cell\"/><block id=\"right\" class=\"cell\"/>"
                             "<block id=\"holder\" class=\"holder\"><block id=\"inner\" class=\"inner\"/></block>"
                             "</body></application>"),
                   skinBuilt);

        body = manager.getBodyComponent();
        left = manager.getComponentById ("left");
        right = manager.getComponentById ("right");
        holder = manager.getComponentById ("holder");
        inner = manager.getComponentById ("inner");
        ASSERT_TRUE (body != nullptr && left != nullptr && right != nullptr && holder != nullptr && inner != nullptr);
        ASSERT_EQ (body->getBounds(), juce::Rectangle<int> (0, 0, 400, 300));
        ASSERT_EQ (left->getBounds(), juce::Rectangle<int> (0, 0, 100, 100));
        ASSERT_EQ (right->getBounds(), juce::Rectangle<int> (100, 0, 100, 100));
        ASSERT_EQ (holder->getBounds(), juce::Rectangle<int> (200, 0, 150, 150));
        ASSERT_EQ (inner->getBounds(), juce::Rectangle<int> (10, 10, 20, 20));

        // The debug window opened last lies over the skin's window, and would take its mouse.
        debug().getPrivateManager().getHostComponent()->setVisible (false);
    }

    void track (bool on)
    {
        ASSERT_TRUE (manager.getCommandManager()->invokeDirectly (on ? LayoutManager::enableDebugTrackingCommand
                                                                     : LayoutManager::disableDebugTrackingCommand,
                                                                  false));
    }

    DebugOverlayComponent& overlay() { return manager.getDebugBodyProxy()->getOverlay(); }

    // Where the pointer is in the body: the body, the overlay and the proxy share one origin.
    void moveTo (juce::Point<int> at) { mouse (*body, at, false); }

    LayoutComponent* body = nullptr;
    LayoutComponent* left = nullptr;
    LayoutComponent* right = nullptr;
    LayoutComponent* holder = nullptr;
    LayoutComponent* inner = nullptr;
};

TEST_F (DebugOverlayTest, WithTrackingOnTheOverlayTakesEveryMouseEventAndOffTheSkinGetsThemAll)
{
    // Any component of the skin counts; a block takes clicks as a button would.
    left->setMouseEventsEnabled (true);
    EventCounter counter;
    body->addMouseListener (&counter, true);
    const juce::Point<int> inLeft (50, 50);

    EXPECT_FALSE (overlay().isVisible());
    moveTo ({ 390, 290 });
    click (*body, inLeft);
    EXPECT_GE (counter.events, 4) << "enter, move, down and up reach the skin";
    EXPECT_EQ (debug().getInspectedComponent(), nullptr);

    track (true);
    EXPECT_TRUE (overlay().isVisible());
    EXPECT_EQ (overlay().getBounds(), body->getBounds());
    moveTo ({ 390, 290 }); // the skin sees the pointer leave as the overlay comes over it
    counter.events = 0;
    click (*body, inLeft);
    EXPECT_EQ (counter.events, 0);
    EXPECT_EQ (debug().getInspectedComponent(), left) << "a click picks the layout component of what shows there";
    auto* idRow = dynamic_cast<ComponentTextProperty*> (debug().getPropertyPanel().findRow ("general", "ID"));
    ASSERT_NE (idRow, nullptr);
    EXPECT_EQ (idRow->getText(), left->getContentName()) << "the watch tab's panel shows the pick";

    track (false);
    EXPECT_FALSE (overlay().isVisible());
    click (*body, inLeft);
    EXPECT_GT (counter.events, 0);

    body->removeMouseListener (&counter);
}

TEST_F (DebugOverlayTest, HoveringHighlightsTheComponentUnderThePointerAlsoUnderATransformedParent)
{
    track (true);

    moveTo ({ 150, 50 });
    EXPECT_EQ (overlay().getHighlight(), right->getBounds());

    // Drawn in half-transparent green over the highlighted area only.
    const auto drawn = overlay().createComponentSnapshot (overlay().getLocalBounds());
    const auto green = drawn.getPixelAt (150, 50);
    EXPECT_NEAR (green.getAlpha(), 128, 1);
    EXPECT_GE (green.getGreen(), 250) << "within the rounding of premultiplied pixels";
    EXPECT_EQ (green.getRed(), 0);
    EXPECT_EQ (green.getBlue(), 0);
    EXPECT_EQ (drawn.getPixelAt (99, 50).getAlpha(), 0);
    EXPECT_EQ (drawn.getPixelAt (200, 50).getAlpha(), 0);

    // Nothing but the body's own block covers this corner.
    moveTo ({ 390, 290 });
    EXPECT_EQ (overlay().getHighlight(), juce::Rectangle<int> (0, 0, 400, 300));

    // The holder drawn 30 to the right and 20 down: its inner block shows at 240, 30.
    holder->setTransform (juce::AffineTransform::translation (30.0f, 20.0f));
    moveTo ({ 245, 35 });
    EXPECT_EQ (overlay().getHighlight(), juce::Rectangle<int> (240, 30, 20, 20));
    moveTo ({ 215, 15 }); // where the inner block would be without the transform: only the body's
    EXPECT_EQ (overlay().getHighlight(), juce::Rectangle<int> (0, 0, 400, 300));
    moveTo ({ 235, 25 });
    EXPECT_EQ (overlay().getHighlight(), juce::Rectangle<int> (230, 20, 150, 150));

    // With nothing found the highlight keeps its corner and empties.
    body->setVisible (false);
    moveTo ({ 100, 100 });
    EXPECT_EQ (overlay().getHighlight(), juce::Rectangle<int> (230, 20, 0, 0));
}

TEST_F (DebugOverlayTest, AComponentsLastPixelsAreAtWidthAndHeightLessOne)
{
    struct Case
    {
        juce::Point<int> at;
        const char* owner; // the id of the layout component of what is found; null for nothing
    };

    const Case cases[] = { { { 0, 0 }, "left" }, { { 99, 50 }, "left" },  { { 100, 50 }, "right" },   { { 50, 99 }, "left" },
                           { { 50, 100 }, "body" }, { { 399, 299 }, "body" },   { { 400, 299 }, nullptr },
                           { { 399, 300 }, nullptr }, { { -1, 0 }, nullptr } };

    for (const auto& c : cases)
    {
        auto* found = DebugOverlayComponent::findComponentAt (body, c.at);

        if (c.owner == nullptr)
        {
            EXPECT_EQ (found, nullptr) << c.at.toString();
            continue;
        }

        ASSERT_NE (found, nullptr) << c.at.toString();
        // What is found is the element a layout component shows.
        EXPECT_EQ (found, manager.getComponentById (c.owner)->getContentComponent()) << c.at.toString();
    }

    left->setVisible (false);
    EXPECT_EQ (DebugOverlayComponent::findComponentAt (body, { 50, 50 }), body->getContentComponent())
        << "hidden ones are skipped";
}

TEST_F (DebugOverlayTest, AClickWhereOnlyTheBodyIsFoundPicksNothingAndALoadForgetsThePick)
{
    track (true);
    click (*body, { 390, 290 });
    EXPECT_EQ (debug().getInspectedComponent(), body) << "the body's own block belongs to the body";

    click (*body, { 220, 120 });
    EXPECT_EQ (debug().getInspectedComponent(), holder);

    body->getContentComponent()->setVisible (false);
    click (*body, { 390, 290 });
    EXPECT_EQ (debug().getInspectedComponent(), holder) << "the body lies in the proxy, no layout component";

    // A reload of the style keeps the components, but the pick is forgotten.
    ASSERT_TRUE (manager.getCommandManager()->invokeDirectly (LayoutManager::reloadStyleCommand, false));
    EXPECT_EQ (debug().getInspectedComponent(), nullptr);

    // A new tree: the overlay searches it, and the highlight stays until the pointer moves.
    moveTo ({ 150, 50 });
    const auto highlighted = overlay().getHighlight();
    ASSERT_TRUE (manager.getCommandManager()->invokeDirectly (LayoutManager::reloadLayoutAndStyleCommand, false));
    EXPECT_EQ (overlay().getBody(), manager.getBodyComponent());
    EXPECT_EQ (overlay().getHighlight(), highlighted);
}

// Last in its own suite: the quit it asks for stops this suite's message loop.
class DebugWindowClosingTest : public DebugToolsTest
{
};

TEST_F (DebugWindowClosingTest, ClosingTheDebugWindowQuitsTheProgramWithoutAQuestion)
{
    manager.initialise (nullptr, nullptr, -1, -1, true, false);
    auto* window = dynamic_cast<ApplicationMainWindow*> (debug().getPrivateManager().getHostComponent());
    ASSERT_NE (window, nullptr);
    ASSERT_FALSE (juce::MessageManager::getInstance()->hasStopMessageBeenSent());

    window->closeButtonPressed();
    EXPECT_TRUE (juce::MessageManager::getInstance()->hasStopMessageBeenSent());
    EXPECT_NE (manager.getDebugWindow(), nullptr) << "the program's own shutdown takes the window down";
}

} // namespace

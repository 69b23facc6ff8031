// The skin's native windows, colour picker, canvas, table and web page elements, made by the
// element factory and shown on a real X server.

#include "FakeDisplays.h"
#include "RecordingScriptHost.h"

#include "maquillage/DataSource.h"
#include "maquillage/GuiActionManager.h"
#include "maquillage/HandleChangeListener.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutComponentFactory.h"
#include "maquillage/LayoutManager.h"
#include "maquillage/StylableCanvasComponent.h"
#include "maquillage/StylableColorPickerComponent.h"
#include "maquillage/StylableHeavyWeightWindowComponent.h"
#include "maquillage/StylableTableComponent.h"
#include "maquillage/StylableWebBrowserComponent.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{

using namespace maquillage;
using zindo::test::runMessageLoopFor;
using zindo::test::runMessageLoopUntil;

StyleProperties styleWith (std::initializer_list<std::pair<const char*, const char*>> properties)
{
    StyleProperties style;

    for (const auto& [name, value] : properties)
        style.parseProperty (name, value);

    return style;
}

std::unique_ptr<juce::XmlElement> elementWithParams (const char* tag, std::initializer_list<std::pair<const char*, const char*>> params)
{
    auto element = std::make_unique<juce::XmlElement> (tag);

    for (const auto& [name, value] : params)
    {
        auto* param = element->createNewChildElement ("param");
        param->setAttribute ("name", name);

        if (value != nullptr)
            param->setAttribute ("value", value);
    }

    return element;
}

juce::PropertySet itemOf (std::initializer_list<std::pair<const char*, const char*>> properties)
{
    juce::PropertySet item;

    for (const auto& [name, value] : properties)
        item.setValue (name, value);

    return item;
}

class SkinWidgetsTest : public zindo::test::GuiTest
{
protected:
    template <typename Type>
    Type* make (std::unique_ptr<LayoutComponent>& holder, const juce::String& name, const juce::XmlElement* element = nullptr,
                const juce::String& text = {}, GuiActionManager* host = nullptr, const StyleProperties& style = {})
    {
        holder.reset (factory.createLayoutComponent (name, name + "Id", text, style, nullptr, host, element));
        return holder != nullptr ? dynamic_cast<Type*> (holder->getContentComponent()) : nullptr;
    }

    zindo::test::FakeDisplays displays { { { 0, 0, 1920, 1080 } } };
    LayoutComponentFactory factory;
};

//==============================================================================
// Native windows

struct HandleLog : HandleChangeListener
{
    void handleChanged (void* handle) override { handles.push_back (handle); }
    std::vector<void*> handles;
};

/** A top-level window that records the file drops reaching it. */
struct DropWindow : juce::Component, juce::FileDragAndDropTarget
{
    DropWindow() { setBounds (100, 100, 300, 200); }

    bool isInterestedInFileDrag (const juce::StringArray&) override { return true; }
    void fileDragEnter (const juce::StringArray&, int, int) override { ++enters; }
    void filesDropped (const juce::StringArray& files, int x, int y) override
    {
        dropped = files;
        at = { x, y };
    }

    int enters = 0;
    juce::StringArray dropped;
    juce::Point<int> at;
};

/** Drags the file over the point of the window's peer and drops it there, as the X drag and
    drop of a file manager does; whether the peer took it. */
bool dropFile (juce::Component& window, juce::Point<int> at, const juce::String& file)
{
    juce::ComponentPeer::DragInfo info;
    info.files.add (file);
    info.position = at;
    auto* peer = window.getPeer();
    peer->handleDragMove (info);
    const bool taken = peer->handleDragDrop (info);
    runMessageLoopFor (50);
    return taken;
}

TEST_F (SkinWidgetsTest, NativeWindowsAnnounceEveryNewHandleToEachListenerEntry)
{
    std::unique_ptr<LayoutComponent> layout;
    auto* native = make<StylableHeavyWeightWindowComponent> (layout, "native");
    ASSERT_NE (native, nullptr);
    EXPECT_TRUE (native->isHeavyWeight());
    EXPECT_NE (layout->getNativeProxy(), nullptr) << "lightweight children are kept above the native window";

    DropWindow window;
    native->setBounds (10, 10, 100, 80);
    window.addAndMakeVisible (native);
    window.addToDesktop (0);
    window.setVisible (true);

    HandleLog first, second;
    native->addHandleChangeListener (&first);
    native->addHandleChangeListener (&second);
    native->addHandleChangeListener (&first);
    EXPECT_EQ (native->getNativeHandle(), nullptr);

    ASSERT_TRUE (native->openNativeWindow());
    const auto handle = native->getNativeHandle();
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (handle), native->getNativeWindowHandle());
    EXPECT_EQ (first.handles, std::vector<void*> (2, handle));
    EXPECT_EQ (second.handles, std::vector<void*> (1, handle));

    // Each removal takes one entry; a listener never added is ignored.
    HandleLog stranger;
    native->removeHandleChangeListener (&first);
    native->removeHandleChangeListener (&stranger);
    ASSERT_TRUE (native->openNativeWindow());
    EXPECT_EQ (first.handles.size(), 3u);
    EXPECT_EQ (second.handles.size(), 2u);
    EXPECT_EQ (first.handles.back(), native->getNativeHandle());

    native->removeHandleChangeListener (&first);
    native->removeHandleChangeListener (&second);
    native->openNativeWindow();
    EXPECT_EQ (first.handles.size(), 3u);
    EXPECT_EQ (second.handles.size(), 2u);

    window.removeChildComponent (native);
}

TEST_F (SkinWidgetsTest, FileDropsOnTheNativeWindowFollowSetAcceptFileDrag)
{
    auto native = std::make_unique<StylableHeavyWeightWindowComponent>();
    DropWindow window;
    native->setBounds (10, 10, 100, 80);
    window.addAndMakeVisible (*native);
    window.addToDesktop (0);
    window.setVisible (true);

    // Before the window exists the call is not even remembered.
    native->invokeMethod ("setAcceptFileDrag", "true");
    ASSERT_TRUE (native->openNativeWindow());
    EXPECT_FALSE (native->areFileDropsEnabled());
    EXPECT_TRUE (dropFile (window, { 200, 150 }, "/music/outside.wav")) << "beside the native area drops are the window's";
    EXPECT_EQ (window.dropped, juce::StringArray ("/music/outside.wav"));

    struct Case
    {
        const char* method;
        const char* argument;
        bool accepted;
    };

    const Case cases[] = { { "setAcceptFileDrag", "", true },     { "setAcceptFileDrag", "false", false },
                           { "setAcceptFileDrag", "true", true }, { "setAcceptFileDrag", "TRUE", false },
                           { "setAcceptFileDrag", "true", true }, { "acceptFileDrag", "false", true } };

    for (const auto& c : cases)
    {
        native->invokeMethod (c.method, c.argument);
        window.dropped.clear();
        dropFile (window, { 30, 40 }, "/music/track.flac");

        if (c.accepted)
        {
            EXPECT_EQ (window.dropped, juce::StringArray ("/music/track.flac")) << c.method << " " << c.argument;
            EXPECT_EQ (window.at, juce::Point<int> (30, 40)) << "in the window's own coordinates";
        }
        else
        {
            EXPECT_TRUE (window.dropped.isEmpty()) << c.method << " " << c.argument;
        }
    }

    window.removeChildComponent (native.get());
}

TEST_F (SkinWidgetsTest, TheDraggableKindMovesItsWindowUnlessThatIsASkinWindowOfItsOwn)
{
    for (const int onDesktop : { 0, 1, 2 })
    {
        LayoutComponent top (new juce::Component(), styleWith ({ { "isOnDesktop", juce::String (onDesktop).toRawUTF8() } }),
                             nullptr, true);
        auto* native = new StylableHeavyWeightWindowComponentWithDraggablePeer();
        LayoutComponent* holder = new LayoutComponent (native, {}, nullptr, true);
        top.setBounds (200, 200, 300, 200);
        holder->setBounds (0, 0, 100, 100);
        top.addAndMakeVisible (holder);
        native->setBounds (holder->getLocalBounds());

        // Pressed at (10, 10) of the native area and dragged to (30, 25).
        const auto now = juce::Time::getCurrentTime();
        const auto event = [&] (juce::Point<float> at)
        {
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                                     juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f,
                                     0.0f, native, native, now, { 10.0f, 10.0f }, now, 1, true);
        };
        native->mouseDown (event ({ 10.0f, 10.0f }));
        native->mouseDrag (event ({ 30.0f, 25.0f }));

        const auto expected = onDesktop < 2 ? juce::Point<int> (220, 215) : juce::Point<int> (200, 200);
        EXPECT_EQ (top.getPosition(), expected) << "isOnDesktop " << onDesktop;
    }
}

//==============================================================================
// Colour picker

struct ValueLog : GuiActionManager
{
    void textEditorTextChanged (juce::TextEditor& editor) override { texts.add (editor.getText()); }
    void buttonClicked (juce::Button*) override { ++clicks; }
    juce::StringArray texts;
    int clicks = 0;
};

TEST_F (SkinWidgetsTest, TheColourPickerShowsTheAskedPartsAndReportsPicksOnceAsText)
{
    struct Case
    {
        std::initializer_list<std::pair<const char*, const char*>> params;
        int visibleParts;
        bool edgeGapZero;
    };

    // All four: the preview, four sliders, the colour space and the hue strip. Sliders alone:
    // red, green and blue, from the very top.
    const Case cases[] = { { {}, 7, false }, { { { "showSliders", nullptr } }, 3, true },
                           { { { "showSliders", nullptr }, { "unknown", nullptr } }, 3, true },
                           { { { "showColourspace", "1" }, { "showAlphaChannel", nullptr } }, 2, true } };

    for (const auto& c : cases)
    {
        auto element = elementWithParams ("colorpicker", c.params);
        std::unique_ptr<LayoutComponent> layout;
        auto* picker = make<StylableColorPickerComponent> (layout, "colorpicker", element.get(), "ff0000ff");
        ASSERT_NE (picker, nullptr);
        picker->setSize (300, 300);

        int visible = 0;
        auto* selector = picker->getSelector();
        ASSERT_NE (selector, nullptr);
        EXPECT_EQ (selector->getBounds(), picker->getLocalBounds());

        for (auto* child : selector->getChildren())
            visible += child->isVisible() ? 1 : 0;

        EXPECT_EQ (visible, c.visibleParts) << c.params.size();

        if (c.edgeGapZero)
            EXPECT_EQ (selector->getChildComponent (0)->getY(), 0);
        else
            EXPECT_EQ (selector->getChildComponent (0)->getPosition(), juce::Point<int> (4, 4));

        EXPECT_EQ (selector->getCurrentColour(), juce::Colour (0xff0000ff));
    }
}

TEST_F (SkinWidgetsTest, APickedColourReachesTheHostAsTextAndStringValuesSetIt)
{
    auto owner = std::make_unique<ValueLog>();
    auto& host = *owner;
    std::unique_ptr<LayoutComponent> layout;
    auto* picker = make<StylableColorPickerComponent> (layout, "colorpicker", nullptr, "ff0000ff", &host,
                                                       styleWith ({ { "background-color", "ff112233" } }));
    ASSERT_NE (picker, nullptr);
    EXPECT_EQ (picker->getSelector()->findColour (juce::ColourSelector::backgroundColourId), juce::Colour (0xff112233));

    // The first text is announced too, later, as a text field does.
    EXPECT_TRUE (host.texts.isEmpty());
    runMessageLoopFor (50);
    EXPECT_EQ (host.texts, juce::StringArray ("ff0000ff"));
    host.texts.clear();

    picker->getSelector()->setCurrentColour (juce::Colours::red);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! host.texts.isEmpty(); }, 2000));
    runMessageLoopFor (50);
    EXPECT_EQ (host.texts, juce::StringArray ("ffff0000")) << "told once";
    EXPECT_EQ (picker->getControlValue().getText(), "ffff0000");

    // Other kinds of value are ignored; a String value is a colour.
    picker->setControlValue (control::ControlValue::makeNormal (0.5));
    picker->setControlValue (control::ControlValue::makeLogic (true));
    EXPECT_EQ (picker->getSelector()->getCurrentColour(), juce::Colours::red);
    picker->setControlValue (control::ControlValue::makeString ("#ff00ff00"));
    EXPECT_EQ (picker->getSelector()->getCurrentColour(), juce::Colour (0xff00ff00));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return host.texts.size() == 2; }, 2000));
    EXPECT_EQ (host.texts[1], "ff00ff00");

    // The host goes with its layout manager while the picker may stay on screen.
    owner.reset();
    picker->getSelector()->setCurrentColour (juce::Colours::white);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return picker->getControlValue().getText() == "ffffffff"; }, 2000));

    EXPECT_EQ (StylableColorPickerComponent::colourToText (juce::Colour (0x0000000f)), "f");
}

TEST_F (SkinWidgetsTest, ASplitterClickReachesTheHostOnlyWhileItLives)
{
    auto host = std::make_unique<ValueLog>();
    std::unique_ptr<LayoutComponent> layout;
    auto* splitter = make<juce::Button> (layout, "splitter", nullptr, "||", host.get());
    ASSERT_NE (splitter, nullptr);

    splitter->triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return host->clicks == 1; }, 2000));

    host.reset();
    splitter->triggerClick();
    runMessageLoopFor (50);
}

//==============================================================================
// Canvas

juce::Image snapshotOf (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), false);
}

TEST_F (SkinWidgetsTest, TheCanvasDrawsItsSourcesCommandsOverBlack)
{
    std::unique_ptr<LayoutComponent> layout;
    auto* canvas = make<StylableCanvasComponent> (layout, "canvas");
    ASSERT_NE (canvas, nullptr);
    canvas->setSize (120, 60);

    // No source: nothing is drawn at all.
    auto image = snapshotOf (*canvas);
    EXPECT_EQ (image.getPixelAt (5, 5).getAlpha(), 0);

    DataSource source ("data://test/canvas", 0, 0);
    source.addListener (canvas);
    image = snapshotOf (*canvas);
    EXPECT_EQ (image.getPixelAt (5, 5), juce::Colours::black) << "an empty source is black";
    EXPECT_EQ (image.getPixelAt (119, 59), juce::Colours::black);

    source.addItem (itemOf ({ { "default", "drawLine" }, { "bounds", "0 0 100 50" }, { "colour", "ffffffff" } }));
    source.addItem (itemOf ({ { "default", "fillRect" }, { "bounds", "100,0,10,10" }, { "colour", "ffff0000" } }));
    source.addItem (itemOf ({ { "default", "fillEllipse" }, { "bounds", "100 40 20 20" }, { "colour", "ff0000ff" } }));
    source.addItem (itemOf ({ { "default", "drawVerticalLine" }, { "bounds", "5 20 999 40" }, { "colour", "ff00ff00" } }));
    source.addItem (itemOf ({ { "default", "drawCircle" }, { "bounds", "60 0 20 20" }, { "colour", "ffffffff" } }));
    image = snapshotOf (*canvas);

    // The line from (0, 0) to (100, 50): each column's brightest pixel lies on it.
    for (int x : { 10, 50, 90 })
    {
        int brightest = 0;

        for (int y = 1; y < 60; ++y)
            if (image.getPixelAt (x, y).getBrightness() > image.getPixelAt (x, brightest).getBrightness())
                brightest = y;

        EXPECT_NEAR (brightest, x / 2, 1) << x;
        EXPECT_GT (image.getPixelAt (x, brightest).getBrightness(), 0.5f) << x;
    }

    EXPECT_EQ (image.getPixelAt (105, 5), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (110, 50), juce::Colour (0xff0000ff));
    EXPECT_EQ (image.getPixelAt (5, 30), juce::Colour (0xff00ff00));
    EXPECT_EQ (image.getPixelAt (5, 45), juce::Colours::black) << "the vertical line ends at its fourth number";
    EXPECT_EQ (image.getPixelAt (70, 5), juce::Colours::black) << "an unknown command draws nothing";
}

//==============================================================================
// Table

TEST_F (SkinWidgetsTest, TheTableShowsItemsAsRowsAndTheFirstItemsPropertiesAsColumns)
{
    std::unique_ptr<LayoutComponent> layout;
    auto* table = make<StylableTableComponent> (layout, "table");
    ASSERT_NE (table, nullptr);
    auto* list = table->getTableListBox();
    ASSERT_NE (list, nullptr);
    table->setSize (300, 100);
    EXPECT_EQ (list->getParentComponent(), table);
    EXPECT_EQ (list->getModel(), table);
    EXPECT_EQ (list->getBounds(), table->getLocalBounds());
    EXPECT_EQ (list->getHeaderHeight(), 0);
    EXPECT_EQ (list->getRowHeight(), 1);

    DataSource source ("data://test/table", 0, 0);

    for (const auto* row : { "one", "two", "three" })
        source.addItem (itemOf ({ { "a", row }, { "b", "x" }, { "c", "y" } }), false);

    source.addListener (table, true);
    auto& header = list->getHeader();
    ASSERT_EQ (header.getNumColumns (false), 3);

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (header.getColumnIdOfIndex (i, false), i + 1);
        EXPECT_EQ (header.getColumnName (i + 1), juce::String::charToString ((juce::juce_wchar) ('a' + i)));
    }

    EXPECT_EQ (table->getNumRows(), 3);
    EXPECT_EQ (list->getRowContainingPosition (5, 2), 2) << "the list box knows the rows (1 pixel each)";

    for (int row = 0; row < 3; ++row)
    {
        juce::Image image (juce::Image::ARGB, 10, 10, true);
        juce::Graphics g (image);
        table->paintRowBackground (g, row, 10, 10, row == 1);
        EXPECT_EQ (image.getPixelAt (5, 5), row % 2 == 0 ? juce::Colours::white : juce::Colours::black) << row;
    }

    // The same count keeps the columns, whatever the first item's names now are.
    source.getItemProperties (0).setValue ("z", "new");
    source.removeItem (2, false);
    source.addItem (itemOf ({ { "q", "1" } }), false);
    table->contentChanged (&source);
    EXPECT_EQ (header.getColumnName (1), "a");

    // An emptied source clears the columns instead of reading a first item that is not there.
    source.clear (false);
    table->contentChanged (&source);
    EXPECT_EQ (header.getNumColumns (false), 0);
    EXPECT_EQ (table->getNumRows(), 0);
    EXPECT_EQ (list->getRowContainingPosition (5, 0), -1);
}

TEST_F (SkinWidgetsTest, TableCellsShowTheValueAtTheColumnsPositionInTheCellStyle)
{
    zindo::test::RecordingScriptHost scripts;
    LayoutManager manager;
    scripts.setLayoutManager (&manager, nullptr);
    manager.getRules().push_back (parseStyleProperties (*juce::parseXML ("<cell height=\"20\" color=\"ffff0000\" font-size=\"18\"/>")));

    auto element = elementWithParams ("table", { { "cellClass", "cell" } });
    std::unique_ptr<LayoutComponent> layout;
    auto* table = make<StylableTableComponent> (layout, "table", element.get());
    ASSERT_NE (table, nullptr);
    scripts.setLayoutManager (nullptr, nullptr);

    DataSource source ("data://test/cells", 0, 0);
    source.addItem (itemOf ({ { "name", "MMMM" }, { "empty", "" } }), false);
    source.addListener (table, true);

    // Red text where the cell has a value; nothing in a column past the item's properties.
    const auto redPixels = [&] (int columnId)
    {
        juce::Image image (juce::Image::ARGB, 100, 20, true);
        juce::Graphics g (image);
        table->paintCell (g, 0, columnId, 100, 20, false);
        int count = 0;

        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 100; ++x)
                count += image.getPixelAt (x, y).getRed() > 128 && image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;

        return count;
    };

    EXPECT_GT (redPixels (1), 20);
    EXPECT_EQ (redPixels (2), 0);
    EXPECT_EQ (redPixels (3), 0);
}

TEST_F (SkinWidgetsTest, TheTableTakesHeaderAndRowHeightsFromItsParamClasses)
{
    zindo::test::RecordingScriptHost scripts;
    LayoutManager manager;
    scripts.setLayoutManager (&manager, nullptr);
    manager.getRules().push_back (parseStyleProperties (*juce::parseXML ("<head height=\"20\"/>")));
    manager.getRules().push_back (parseStyleProperties (*juce::parseXML ("<cell height=\"15\" color=\"ff00ff00\"/>")));

    auto element = elementWithParams ("table", { { "headerClass", "head" }, { "cellClass", "cell" }, { "other", "x" } });
    std::unique_ptr<LayoutComponent> layout;
    auto* table = make<StylableTableComponent> (layout, "table", element.get());
    ASSERT_NE (table, nullptr);
    EXPECT_EQ (table->getTableListBox()->getHeaderHeight(), 20);
    EXPECT_EQ (table->getTableListBox()->getRowHeight(), 15);
    scripts.setLayoutManager (nullptr, nullptr);
}

//==============================================================================
// Web page

TEST_F (SkinWidgetsTest, TheWebPageOpensItsLastAllowedAddress)
{
    auto element = elementWithParams ("webbrowser", { { "url", "https://first.example/" },
                                                      { "url", "http://second.example/page" },
                                                      { "url", "javascript:alert(1)" },
                                                      { "url", nullptr } });
    std::unique_ptr<LayoutComponent> layout;
    auto* page = make<StylableWebBrowserComponent> (layout, "webbrowser", element.get());
    ASSERT_NE (page, nullptr);
    EXPECT_EQ (page->getCurrentURL(), "http://second.example/page");

    const auto skin = juce::File::createTempFile ("skin-folder");
    skin.getChildFile ("help").createDirectory();
    const auto inside = juce::URL (skin.getChildFile ("help/index.html")).toString (false);
    const auto outside = juce::URL (skin.getSiblingFile ("elsewhere.html")).toString (false);

    const std::pair<juce::String, bool> cases[] = { { "https://a.example/", true },
                                                    { "HTTP://a.example/", true },
                                                    { "ftp://a.example/", false },
                                                    { "javascript:alert(1)", false },
                                                    { "data:text/html,hi", false },
                                                    { "no scheme", false },
                                                    { inside, true },
                                                    { outside, false },
                                                    { juce::URL (skin.getSiblingFile ("other/page.html")).toString (false), false },
                                                    { inside + "/../../../elsewhere.html", false } };

    for (const auto& [address, allowed] : cases)
    {
        EXPECT_EQ (StylableWebBrowserComponent::isAllowedAddress (address, skin), allowed) << address;
        EXPECT_FALSE (StylableWebBrowserComponent::isAllowedAddress (address, {}) && address.startsWith ("file")) << address;
    }

    skin.deleteRecursively();
}

} // namespace

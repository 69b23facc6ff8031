// The video plug-in's four editors: what each shows of its setting, what a user's change writes,
// and what they refuse to read. The camera runs on the capture layer with a fake backend of two
// named devices; a small listener plays the plug-in's part of answering "reload" with its
// default lists.

#include "settings/CameraPreviewEditorComponent.h"
#include "settings/CorrespondanceListComponent.h"
#include "settings/FilterMaskListComponent.h"
#include "settings/PlaneTransformEditorComponent.h"
#include "settings/PropertyPage.h"
#include "settings/PropertyValue.h"
#include "settings/SettingsManager.h"
#include "settings/VideoPropertyEditors.h"
#include "SettingsTestSupport.h"
#include "support/FakeCaptureBackend.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "vice/LayoutManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace settings;

namespace
{

struct CountingListener : PropertyValueListener
{
    explicit CountingListener (PropertyValue& v) : value (v) { value.addListener (this); }
    ~CountingListener() override { value.removeListener (this); }
    void propertyValueChanged (PropertyValue*) override { ++count; }

    PropertyValue& value;
    int count = 0;
};

/** The plug-in's side of a list setting: "reload" is answered with the default list. */
struct ReloadAnswer : PropertyValueListener
{
    ReloadAnswer (PropertyValue& v, juce::String defaults) : value (v), list (std::move (defaults)) { value.addListener (this); }
    ~ReloadAnswer() override { value.removeListener (this); }

    void propertyValueChanged (PropertyValue*) override
    {
        if (value.getString() == "reload")
        {
            ++answered;
            value.setString (list);
        }
    }

    PropertyValue& value;
    juce::String list;
    int answered = 0;
};

const char* const defaultAssociations = R"(<?xml version="1.0" encoding="UTF-8"?>
<effects>
  <associations>
    <effect audio="Echo" video="Mirror" videoShaderUri="shader://mirror"/>
    <effect audio="Filter" video="Blur" videoShaderUri="shader://blur"/>
    <effect audio="Flanger" video="Wave" videoShaderUri="shader://wave"/>
  </associations>
  <allVideoEffects>
    <effect video="Mirror" videoShaderUri="shader://mirror"/>
    <effect video="Blur" videoShaderUri="shader://blur"/>
    <effect video="Wave" videoShaderUri="shader://wave"/>
    <effect video="Kaleidoscope Tunnel With Chromatic Aberration" videoShaderUri="shader://kaleidoscope"/>
  </allVideoEffects>
</effects>)";

const char* const defaultTransitions = R"(<?xml version="1.0" encoding="UTF-8"?>
<transitions>
  <transition friendlyName="Fade" uri="t://fade" selected="1" icon="fade.png"/>
  <transition friendlyName="Wipe" uri="t://wipe" selected="0" icon="wipe.png"/>
  <transition friendlyName="Slide" uri="t://slide" selected="0" icon="slide.png"/>
  <transition friendlyName="Zoom" uri="t://zoom" selected="0" icon="zoom.png"/>
  <transition friendlyName="Cube" uri="t://cube" icon="cube.png"/>
</transitions>)";

/** A refused text: a list the reader would take, spoilt one way. */
struct RefusedText
{
    const char* what;
    std::function<juce::String (const juce::String&)> spoil;
};

const RefusedText refusedTexts[] = {
    { "a DOCTYPE", [] (const juce::String& list) { return list.replace ("?>\n", "?>\n<!DOCTYPE effects>\n"); } },
    { "an invalid UTF-8 byte",
      [] (const juce::String& list) {
          const auto bytes = list.replace ("Echo", "E@cho").toStdString();
          std::string spoilt (bytes);
          spoilt[spoilt.find ('@')] = '\xff';
          return juce::String (juce::CharPointer_UTF8 (spoilt.c_str()));
      } },
    { "more than 1 MB",
      [] (const juce::String& list) { return list.replace ("?>\n", "?>\n<!--" + juce::String::repeatedString ("x", 1024 * 1024) + "-->\n"); } },
};

std::unique_ptr<juce::XmlElement> parse (const PropertyValue& value)
{
    return juce::parseXML (value.getString());
}

/** A window on the desktop to put components on screen. */
struct Window
{
    explicit Window (juce::Component& content)
    {
        window.setContentNonOwned (&content, true);
        window.setVisible (true);
        window.addToDesktop();
    }

    juce::DocumentWindow window { "editors", juce::Colours::black, 0 };
};

struct VideoPropertyEditors : zindo::test::GuiTest
{
};

TEST_F (VideoPropertyEditors, EachAcceptsAnyValueAndHasItsOwnHeightAndFace)
{
    struct Case
    {
        std::function<std::unique_ptr<PropertyEditor>()> make;
        int height;
        const char* frameTitle;   // null: the component itself, not a frame
        juce::Rectangle<int> size;
    };
    const Case cases[] = {
        { [] { return std::make_unique<CameraPropertyEditor>(); }, 320, nullptr, { 16, 11 } },
        { [] { return std::make_unique<PlaneTransformPropertyEditor>(); }, 300, nullptr, { 540, 300 } },
        { [] { return std::make_unique<CorrespondanceListPropertyEditor>(); }, 380, "Associations", { 540, 380 } },
        { [] { return std::make_unique<FilterMaskListPropertyEditor>(); }, 380, "Active Transitions", { 540, 380 } },
    };

    auto fake = std::make_shared<zindo::test::FakeCaptureBackend>();
    video_capture::CaptureDevices::getInstance().setBackend (fake);

    for (const auto& c : cases)
    {
        const auto editor = c.make();
        const std::unique_ptr<PropertyEditor> copy (editor->clone());
        const PropertyEditor &original = *editor, &cloned = *copy;
        EXPECT_EQ (typeid (cloned), typeid (original));
        EXPECT_TRUE (editor->hasOwnHeight());
        EXPECT_EQ (editor->getPreferredHeight(), c.height);

        for (auto* any : { new PropertyValue(), new PropertyValue (7), new PropertyValue ("text") })
        {
            EXPECT_TRUE (editor->accepts (*any));
            delete any;
        }

        PropertyValue value (juce::String ("not a list"));
        const auto component = editor->createComponent (value);
        EXPECT_EQ (component->getLocalBounds(), c.size) << c.height;

        if (c.frameTitle != nullptr)
        {
            auto* frame = dynamic_cast<vice::Frame*> (component.get());
            ASSERT_NE (frame, nullptr);
            EXPECT_EQ (frame->getTitle(), c.frameTitle);
            EXPECT_EQ (frame->getInsets(), juce::BorderSize<int> (15, 20, 15, 20));
            ASSERT_EQ (frame->getNumChildComponents(), 1);
            EXPECT_EQ (frame->getChildComponent (0)->getBounds(), juce::Rectangle<int> (20, 15, 500, 350));
        }
    }

    video_capture::CaptureDevices::getInstance().setBackend (nullptr);
}

TEST_F (VideoPropertyEditors, TheGroupPageShowsThemInRowsOfTheirOwnHeights)
{
    struct Manager : SettingsManager
    {
        void settingsModified() override {}
    } manager;

    const auto declare = [] (const char* name, PropertyValue value, std::unique_ptr<PropertyEditor> editor) {
        return [name, value, e = std::shared_ptr<PropertyEditor> (std::move (editor))] (SettingDescriptor& d) {
            std::unique_ptr<PropertyEditor> own (e->clone());
            const int height = own->getPreferredHeight();
            d.declare (name, value, {}, "Video", std::move (own), height);
        };
    };
    settings::test::TableProvider provider;
    provider.add (1, declare ("Camera", PropertyValue (0x100), std::make_unique<CameraPropertyEditor>()))
        .add (2, declare ("Plane", PropertyValue ("0 0 1 1"), std::make_unique<PlaneTransformPropertyEditor>()))
        .add (3, declare ("Pairs", PropertyValue (defaultAssociations), std::make_unique<CorrespondanceListPropertyEditor>()))
        .add (4, declare ("Masks", PropertyValue (defaultTransitions), std::make_unique<FilterMaskListPropertyEditor>()));
    manager.registerProvider (provider);

    const auto page = manager.createGroupPage ("Video", {});
    ASSERT_EQ (page->getNumProperties(), 4);
    const int heights[] = { 320, 300, 380, 380 };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (page->getEditorHeight (i), heights[i]) << i;

    EXPECT_NE (dynamic_cast<CameraPreviewEditorComponent*> (page->getEditor (0)), nullptr);
    EXPECT_NE (dynamic_cast<PlaneTransformEditorComponent*> (page->getEditor (1)), nullptr);
    auto* frame = dynamic_cast<vice::Frame*> (page->getEditor (2));
    ASSERT_NE (frame, nullptr);
    auto* pairs = dynamic_cast<CorrespondanceListComponent*> (frame->getChildComponent (0));
    ASSERT_NE (pairs, nullptr);
    EXPECT_EQ (pairs->getModel().getAssociations().size(), 3u) << "bound to the setting's current value";

    // The page fits each component into its row keeping the shape the component was made with.
    page->setSize (1000, 1600);
    const juce::Point<int> shapes[] = { { 16, 11 }, { 540, 300 }, { 540, 380 }, { 540, 380 } };
    for (int i = 0; i < 4; ++i)
    {
        const auto* editor = page->getEditor (i);
        ASSERT_GT (editor->getHeight(), 0) << i;
        EXPECT_LE (editor->getHeight(), heights[i]) << i;
        EXPECT_NEAR (editor->getWidth() / (double) editor->getHeight(), shapes[i].x / (double) shapes[i].y, 0.02) << i;
    }
}

// --- Camera ---------------------------------------------------------------------------------

struct CameraEditor : VideoPropertyEditors
{
    void SetUp() override
    {
        for (const char* name : { "Desk Camera", "Room Camera" })
        {
            zindo::test::FakeFrame frame;
            frame.width = 160;
            frame.height = 120;
            frame.bytesPerLine = 320;
            frame.bytes.assign (320 * 120, 0x80);
            fake->plug ({ name, { frame } });
        }

        video_capture::CaptureDevices::getInstance().setBackend (fake);
    }

    void TearDown() override { video_capture::CaptureDevices::getInstance().setBackend (nullptr); }

    std::shared_ptr<zindo::test::FakeCaptureBackend> fake = std::make_shared<zindo::test::FakeCaptureBackend>();
};

TEST_F (CameraEditor, TheWordChoosesTheDeviceAndWhetherItIsPreviewed)
{
    struct Case
    {
        int word;
        const char* device;
        bool preview;
    };
    const Case cases[] = { { 0x201, "Room Camera", false }, { 0x1, "Room Camera", true }, { 0x100, "Desk Camera", false },
                           { 0x0, "Desk Camera", true } };

    for (const auto& c : cases)
    {
        PropertyValue value (c.word);
        CameraPreviewEditorComponent camera (value);
        camera.setSize (540, 320);
        const Window window (camera);

        ASSERT_NE (camera.getDevice(), nullptr) << c.word;
        EXPECT_EQ (camera.getDevice()->getName(), c.device) << c.word;
        EXPECT_EQ (camera.getPreview() != nullptr, c.preview) << c.word;
        if (c.preview)
        {
            EXPECT_EQ (camera.getPreview()->getBounds(), juce::Rectangle<int> (0, 40, 540, 240)) << "below the warning";
        }
        EXPECT_EQ (fake->lastLimits, (std::array<int, 4> { 128, 64, 1024, 768 }));
        EXPECT_FALSE (camera.getPropertiesButton().isVisible());
        EXPECT_FALSE (camera.getSetupButton().isVisible());
    }
}

TEST_F (CameraEditor, ThePreviewLivesOnlyWhileThePageIsOnScreen)
{
    PropertyValue value (0x1);
    CountingListener writes (value);
    juce::TabbedComponent tabs (juce::TabbedButtonBar::TabsAtTop);
    auto* camera = new CameraPreviewEditorComponent (value);
    tabs.addTab ("Video", juce::Colours::grey, camera, true);
    tabs.addTab ("Other", juce::Colours::grey, new juce::Component(), true);
    tabs.setSize (600, 400);
    tabs.setCurrentTabIndex (0);
    Window window (tabs);

    ASSERT_NE (camera->getPreview(), nullptr);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return camera->getPreview()->getPicturesShown() > 0; }))
        << "the device's pictures reach the preview";
    EXPECT_EQ (camera->getPreview()->getY(), 40);

    tabs.setCurrentTabIndex (1);
    EXPECT_EQ (camera->getPreview(), nullptr);
    EXPECT_FALSE (camera->getDevice()->isCapturing()) << "the deleted preview stopped the device's callbacks";

    tabs.setCurrentTabIndex (0);
    EXPECT_NE (camera->getPreview(), nullptr);

    window.window.setVisible (false);
    EXPECT_EQ (camera->getPreview(), nullptr) << "hiding a component above it counts too";
    window.window.setVisible (true);
    EXPECT_NE (camera->getPreview(), nullptr);

    EXPECT_EQ (writes.count, 0) << "the component never writes the setting";
}

TEST_F (CameraEditor, ANewValueReopensTheDeviceAndNoDeviceLeavesOnlyTheWarning)
{
    PropertyValue value (0x0);
    CountingListener writes (value);
    CameraPreviewEditorComponent camera (value);
    camera.setSize (540, 320);
    const Window window (camera);
    const int opened = fake->opened;

    value.setInt (0x201);
    EXPECT_EQ (fake->opened, opened + 1);
    ASSERT_NE (camera.getDevice(), nullptr);
    EXPECT_EQ (camera.getDevice()->getName(), "Room Camera");
    EXPECT_EQ (camera.getPreview(), nullptr);

    value.setInt (0x0);
    EXPECT_EQ (camera.getDevice()->getName(), "Desk Camera");
    EXPECT_NE (camera.getPreview(), nullptr);

    fake->unplug (1);
    fake->unplug (0);
    value.setInt (0x1);
    EXPECT_EQ (camera.getDevice(), nullptr);
    EXPECT_EQ (camera.getPreview(), nullptr);
    EXPECT_FALSE (camera.getPropertiesButton().isVisible());

    int visibleChildren = 0;
    for (auto* child : camera.getChildren())
        visibleChildren += child->isVisible() ? 1 : 0;
    EXPECT_EQ (visibleChildren, 1);
    EXPECT_TRUE (camera.getWarningLabel().isVisible());
    EXPECT_EQ (camera.getWarningLabel().getName(), "windowsWarning");
    EXPECT_EQ (writes.count, 3) << "only the test's own three writes";
}

// --- Plane transform --------------------------------------------------------------------------

TEST_F (VideoPropertyEditors, PlaneTransformHandlesSitAtTheirProportionsAndGoBack)
{
    PropertyValue value (juce::String ("0 0 1 1"));
    CountingListener writes (value);
    PlaneTransformEditorComponent plane (value);
    ASSERT_EQ (plane.getLocalBounds(), juce::Rectangle<int> (540, 300));

    const juce::Point<int> centres[] = { { 54, 30 }, { 486, 30 }, { 486, 270 }, { 54, 270 } };
    const auto expectDefaultPlaces = [&] (const char* when) {
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ (plane.getDragger (i).getBounds().getCentre(), centres[i]) << when << ", handle " << i;
            EXPECT_EQ (plane.getDragger (i).getLabel(), juce::String (i));
            EXPECT_EQ (plane.getDragger (i).getWidth(), 30);
        }
    };
    expectDefaultPlaces ("made");

    plane.getDragger (2).setCentrePosition (300, 150);
    plane.setSize (540, 300);
    plane.resized();
    expectDefaultPlaces ("after a layout");

    plane.getDragger (0).setCentrePosition (200, 100);
    plane.mouseDoubleClick (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                              0.0f, 0.0f, &plane, &plane, {}, {}, {}, 2, false));
    expectDefaultPlaces ("after a double-click");

    value.setString ("1 1 0 0");
    expectDefaultPlaces ("after a change of the setting");
    EXPECT_EQ (writes.count, 1) << "only the test's own write";
}

TEST_F (VideoPropertyEditors, PlaneTransformPaintsTheQuadrilateralOverBlack)
{
    PropertyValue value { juce::String() };
    PlaneTransformEditorComponent plane (value);
    // Handle 2 moved in: the quadrilateral leaves the white rectangle's lower right part bare.
    plane.getDragger (2).setCentrePosition (300, 150);
    const auto image = plane.createComponentSnapshot (plane.getLocalBounds(), false, 1.0f);

    const auto expectColour = [&] (int x, int y, juce::Colour expected, const char* what) {
        const auto pixel = image.getPixelAt (x, y);
        EXPECT_NEAR (pixel.getRed(), expected.getRed(), 3) << what;
        EXPECT_NEAR (pixel.getGreen(), expected.getGreen(), 3) << what;
        EXPECT_NEAR (pixel.getBlue(), expected.getBlue(), 3) << what;
    };
    expectColour (5, 5, juce::Colours::black, "outside");
    expectColour (400, 150, juce::Colours::black, "inside the white rectangle, outside the quadrilateral");
    expectColour (485, 150, juce::Colours::white, "the white rectangle's right side");
    expectColour (150, 100, juce::Colour (0xad * 8 / 10, 0xd8 * 8 / 10, 0xe6 * 8 / 10),
                  "inside the quadrilateral: light blue at 80 % over black");
    // The side from handle 1 (486, 30) to handle 2 (300, 150) crosses this pixel's middle: half
    // of it is filled, and the black side covers that.
    const auto side = image.getPixelAt (393, 89);
    EXPECT_LT (std::max ({ side.getRed(), side.getGreen(), side.getBlue() }), 40) << "a black side";

    // With the handles in their places the diagonals cross at (270, 150), in light grey over
    // the light blue.
    plane.resized();
    const auto crossing = plane.createComponentSnapshot (plane.getLocalBounds(), false, 1.0f).getPixelAt (270, 150);
    EXPECT_GT (crossing.getRed(), 185) << "light grey, not light blue";
    EXPECT_NEAR (crossing.getRed(), crossing.getBlue(), 15) << "light grey, not light blue";
}

// --- Association list -----------------------------------------------------------------------

struct AssociationList : VideoPropertyEditors
{
};

TEST_F (AssociationList, AnEmptySettingAsksForTheDefaultsAndAChoiceWritesTheWholeList)
{
    PropertyValue value { juce::String() };
    ReloadAnswer plugin (value, defaultAssociations);
    CorrespondanceListComponent list (value);
    EXPECT_EQ (plugin.answered, 1) << "built on an empty setting, it writes \"reload\"";
    ASSERT_EQ (list.getModel().getAssociations().size(), 3u);
    EXPECT_EQ (list.getListBox().getName(), "FilterMaskListBox");
    EXPECT_EQ (list.getListBox().getRowHeight(), 43);

    const Window window (list);
    list.getListBox().updateContent();
    auto* row = dynamic_cast<ComboItem*> (list.getListBox().getComponentForRowNumber (1));
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->getAudio(), "Filter");
    EXPECT_EQ (row->getComboBox().getName(), "Filter");
    EXPECT_EQ (row->getComboBox().getText(), "Blur");
    EXPECT_EQ (row->getComboBox().getNumItems(), 4);

    row->getComboBox().setSelectedId (4, juce::sendNotificationSync);
    const auto written = value.getString();
    EXPECT_TRUE (written.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << written;
    bool wrapped = false;
    for (const auto& line : juce::StringArray::fromLines (written))
        wrapped = wrapped || line.trimStart().startsWith ("videoShaderUri=");
    EXPECT_TRUE (wrapped) << "attributes past 60 characters go on a line of their own:\n" << written;

    const auto root = parse (value);
    ASSERT_NE (root, nullptr);
    auto* associations = root->getChildByName ("associations");
    ASSERT_NE (associations, nullptr);
    ASSERT_EQ (associations->getNumChildElements(), 3);
    const auto* chosen = associations->getChildElement (1);
    EXPECT_EQ (chosen->getStringAttribute ("audio"), "Filter");
    EXPECT_EQ (chosen->getStringAttribute ("video"), "Kaleidoscope Tunnel With Chromatic Aberration");
    EXPECT_EQ (chosen->getStringAttribute ("videoShaderUri"), "shader://kaleidoscope");
    EXPECT_EQ (associations->getChildElement (0)->getStringAttribute ("video"), "Mirror");
    EXPECT_EQ (associations->getChildElement (2)->getStringAttribute ("video"), "Wave");
    EXPECT_EQ (root->getChildByName ("allVideoEffects")->getNumChildElements(), 4);

    list.getResetButton().triggerClick();
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return plugin.answered == 2; }));
    EXPECT_EQ (value.getString(), defaultAssociations);
    EXPECT_EQ (list.getModel().getAssociations()[1].video, "Blur") << "the defaults are shown again";

    list.setSize (540, 380);
    EXPECT_EQ (list.getResetButton().getBounds(), juce::Rectangle<int> (410, 360, 130, 20));
    EXPECT_EQ (list.getListBox().getBounds(), juce::Rectangle<int> (0, 0, 540, 360));
}

TEST_F (AssociationList, WithoutVideoEffectsTheWrittenTextIsEmpty)
{
    PropertyValue value (juce::String (defaultAssociations).replace ("<allVideoEffects>", "<other/><allVideoEffects/><x>")
                                                            .replace ("</allVideoEffects>", "</x>"));
    CountingListener writes (value);
    CorrespondanceListComponent list (value);
    EXPECT_EQ (writes.count, 0);
    EXPECT_EQ (list.getModel().getAssociations().size(), 3u);
    EXPECT_TRUE (list.getModel().getEffects().empty());

    list.filterUpdated();
    EXPECT_EQ (value.getString(), "");
    EXPECT_EQ (writes.count, 1);
}

TEST_F (AssociationList, ARefusedTextShowsNothingAndWritesNothingUntilTheUserActs)
{
    for (const auto& refused : refusedTexts)
    {
        PropertyValue value (refused.spoil (defaultAssociations));
        ReloadAnswer plugin (value, defaultAssociations);
        CountingListener writes (value);
        CorrespondanceListComponent list (value);
        const Window window (list);
        zindo::test::runMessageLoopFor (20);

        EXPECT_EQ (list.getModel().getAssociations().size(), 0u) << refused.what;
        EXPECT_EQ (list.getModel().getEffects().size(), 0u) << refused.what;
        EXPECT_EQ (writes.count, 0) << refused.what;

        list.getResetButton().triggerClick();
        EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return plugin.answered == 1; })) << refused.what;
        EXPECT_EQ (list.getModel().getAssociations().size(), 3u) << refused.what;
    }

    // The same text unspoilt is read: the refusals come from what spoilt it.
    PropertyValue value (defaultAssociations);
    CorrespondanceListComponent list (value);
    EXPECT_EQ (list.getModel().getAssociations().size(), 3u);
}

// --- Transition list ------------------------------------------------------------------------

struct TransitionList : VideoPropertyEditors
{
    static std::vector<int> selection (const PropertyValue& value)
    {
        std::vector<int> selected;
        if (const auto root = parse (value))
            for (auto* transition : root->getChildIterator())
                selected.push_back (transition->getIntAttribute ("selected", -1));
        return selected;
    }

    static juce::ToggleButton* rowButton (FilterMaskListComponent& list, int row)
    {
        return dynamic_cast<juce::ToggleButton*> (list.getListBox().getComponentForRowNumber (row));
    }
};

TEST_F (TransitionList, TheOnlySelectedTransitionStaysSelected)
{
    PropertyValue value (defaultTransitions);
    CountingListener writes (value);
    FilterMaskListComponent list (value);
    const Window window (list);
    list.getListBox().updateContent();
    EXPECT_EQ (list.getListBox().getRowHeight(), 30);
    ASSERT_EQ (list.getModel().getEntries().size(), 5u);
    EXPECT_EQ (writes.count, 0) << "showing the rows writes nothing";

    auto* fade = rowButton (list, 0);
    ASSERT_NE (fade, nullptr);
    EXPECT_EQ (fade->getButtonText(), "Fade");
    EXPECT_TRUE (fade->getToggleState());
    EXPECT_FALSE (rowButton (list, 4)->getToggleState()) << "an entry without \"selected\" reads as 0";

    fade->triggerClick();
    zindo::test::runMessageLoopFor (20);
    EXPECT_TRUE (fade->getToggleState()) << "ticked again";
    EXPECT_EQ (writes.count, 0) << "and nothing written";

    rowButton (list, 2)->triggerClick();
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return writes.count == 1; }));
    EXPECT_EQ (selection (value), (std::vector<int> { 1, 0, 1, 0, 0 }));
    EXPECT_TRUE (value.getString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    rowButton (list, 0)->triggerClick();
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return writes.count == 2; }));
    EXPECT_EQ (selection (value), (std::vector<int> { 0, 0, 1, 0, 0 })) << "with two selected, one may go";
}

TEST_F (TransitionList, SelectNoneKeepsTheFirstSelectAllTakesAllResetAsksTheDefaults)
{
    PropertyValue value (juce::String (defaultTransitions).replace ("selected=\"0\"", "selected=\"1\""));
    ReloadAnswer plugin (value, defaultTransitions);
    FilterMaskListComponent list (value);
    const Window window (list);

    list.getSelectNoneButton().triggerClick();
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return selection (value) == std::vector<int> { 1, 0, 0, 0, 0 }; }))
        << value.getString();
    list.getListBox().updateContent();
    EXPECT_TRUE (rowButton (list, 0)->getToggleState());
    EXPECT_FALSE (rowButton (list, 1)->getToggleState()) << "the list shows what was written";

    list.getSelectAllButton().triggerClick();
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return selection (value) == std::vector<int> { 1, 1, 1, 1, 1 }; }))
        << value.getString();

    list.getResetButton().triggerClick();
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return plugin.answered == 1; }));
    EXPECT_EQ (selection (value), (std::vector<int> { 1, 0, 0, 0, -1 }));
}

TEST_F (TransitionList, ButtonsAndTickBoxesArePlacedOnTheRight)
{
    struct RecordingLook : juce::LookAndFeel_V4
    {
        void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool, bool, bool, bool) override
        {
            box = { x, y, w, h };
        }
        juce::Rectangle<float> box;
    } look;

    PropertyValue value (defaultTransitions);
    FilterMaskListComponent list (value);
    list.setLookAndFeel (&look);
    list.setSize (540, 380);
    EXPECT_EQ (list.getSelectNoneButton().getBounds(), juce::Rectangle<int> (130, 360, 130, 20));
    EXPECT_EQ (list.getSelectAllButton().getBounds(), juce::Rectangle<int> (270, 360, 130, 20));
    EXPECT_EQ (list.getResetButton().getBounds(), juce::Rectangle<int> (410, 360, 130, 20));

    {
        const Window window (list);
        list.getListBox().updateContent();
        auto* button = rowButton (list, 0);
        ASSERT_NE (button, nullptr);
        ASSERT_EQ (button->getHeight(), 30);
        (void) button->createComponentSnapshot (button->getLocalBounds());

        // h = 30: font 15, tick box 16.5 wide at w - 4 - 16.5, drawn 16 square.
        const float w = (float) button->getWidth();
        EXPECT_FLOAT_EQ (look.box.getX(), w - 20.5f);
        EXPECT_FLOAT_EQ (look.box.getY(), 6.75f);
        EXPECT_FLOAT_EQ (look.box.getWidth(), 16.0f);
        list.getListBox().setModel (nullptr);
    }
    list.setLookAndFeel (nullptr);
}

TEST_F (TransitionList, ARefusedTextShowsNothingAndWritesNothing)
{
    for (const auto& refused : refusedTexts)
    {
        PropertyValue value (refused.spoil (juce::String (defaultTransitions).replace ("Fade", "Echo")));
        CountingListener writes (value);
        FilterMaskListComponent list (value);
        const Window window (list);
        zindo::test::runMessageLoopFor (20);
        EXPECT_EQ (list.getModel().getEntries().size(), 0u) << refused.what;
        EXPECT_EQ (writes.count, 0) << refused.what;
    }
}

TEST_F (TransitionList, ADamagedTextAfterAGoodOneKeepsTheListShown)
{
    for (const auto& refused : refusedTexts)
    {
        PropertyValue value (defaultTransitions);
        FilterMaskListComponent list (value);
        const Window window (list);
        ASSERT_EQ (list.getModel().getEntries().size(), 5u) << refused.what;

        value.setString (refused.spoil (juce::String (defaultTransitions).replace ("Fade", "Echo")));
        zindo::test::runMessageLoopFor (20);
        ASSERT_EQ (list.getModel().getEntries().size(), 5u) << refused.what << ": the list was emptied";
        EXPECT_EQ (list.getModel().getEntries()[0].friendlyName, "Fade") << refused.what;
        list.getListBox().updateContent();
        ASSERT_NE (rowButton (list, 0), nullptr) << refused.what;
        EXPECT_EQ (rowButton (list, 0)->getButtonText(), "Fade") << refused.what;
    }
}

} // namespace

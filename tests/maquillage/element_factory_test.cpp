#include "FakeDisplays.h"

#include "maquillage/GuiActionManager.h"
#include "maquillage/InternalSettings.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutComponentFactory.h"
#include "maquillage/LayoutManager.h"
#include "maquillage/StylableCalloutBox.h"
#include "maquillage/StylableComponents.h"
#include "maquillage/StylableEditComponent.h"
#include "maquillage/StylableImageButtonComponent.h"
#include "maquillage/StylableCanvasComponent.h"
#include "maquillage/StylableColorPickerComponent.h"
#include "maquillage/StylableHeavyWeightWindowComponent.h"
#include "maquillage/StylableSpinningWaitComponent.h"
#include "maquillage/StylableSplitterComponent.h"
#include "maquillage/StylableTableComponent.h"
#include "maquillage/StylableWebBrowserComponent.h"
#include "settings/PropertyValue.h"
#include "settings/SettingsManager.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "vice/ViceLookAndFeel.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

using namespace maquillage;
using zindo::test::FakeDisplays;

StyleProperties styleWith (std::initializer_list<std::pair<const char*, const char*>> properties)
{
    StyleProperties style;

    for (const auto& [name, value] : properties)
        style.parseProperty (name, value);

    return style;
}

struct RecordingHost : GuiActionManager
{
    void textEditorReturnKeyPressed (juce::TextEditor&) override { ++returns; }
    void textEditorTextChanged (juce::TextEditor&) override { ++changes; }
    void buttonClicked (juce::Button*) override { ++clicks; }
    int returns = 0, changes = 0, clicks = 0;
};

class ElementFactoryTest : public zindo::test::GuiTest
{
protected:
    std::unique_ptr<LayoutComponent> make (const juce::String& name, const juce::String& id = {},
                                           const StyleProperties& style = {}, const juce::String& text = {},
                                           const juce::XmlElement* element = nullptr, GuiActionManager* host = nullptr)
    {
        return std::unique_ptr<LayoutComponent> (factory.createLayoutComponent (name, id, text, style, nullptr, host, element));
    }

    LayoutComponentFactory factory;
};

TEST_F (ElementFactoryTest, KindsAreLookedUpByExactNameInTheirFixedOrder)
{
    const juce::StringArray expected { "empty", "debug-block", "block", "debug-edit", "edit", "debug-button", "button",
                                       "slider-rotary", "slider-vertical", "slider-horizontal", "debug-slider-vertical",
                                       "debug-slider-horizontal", "debug-slider-rotary", "native", "nativeDraggable",
                                       "spinningWait", "splitter", "colorpicker", "webbrowser", "canvas", "table" };
    EXPECT_EQ (factory.getPluginNames(), expected);

    const std::pair<const char*, const std::type_info*> made[] = {
        { "empty", &typeid (StylableEmptyComponent) },
        { "debug-block", &typeid (StylableDebugComponent) },
        { "block", &typeid (StylableGenericComponent) },
        { "debug-edit", &typeid (StylableDebugEditComponent) },
        { "edit", &typeid (StylableEditComponent) },
        { "debug-button", &typeid (StylableDebugButtonComponent) },
        { "button", &typeid (StylableImageButtonComponent) },
        { "native", &typeid (StylableHeavyWeightWindowComponent) },
        { "nativeDraggable", &typeid (StylableHeavyWeightWindowComponentWithDraggablePeer) },
        { "spinningWait", &typeid (StylableSpinningWaitComponent) },
        { "splitter", &typeid (StylableSplitterComponent) },
        { "colorpicker", &typeid (StylableColorPickerComponent) },
        { "webbrowser", &typeid (StylableWebBrowserComponent) },
        { "canvas", &typeid (StylableCanvasComponent) },
        { "table", &typeid (StylableTableComponent) },
    };

    for (const auto& [name, type] : made)
    {
        std::unique_ptr<juce::Component> component (factory.createElementComponent (name));
        ASSERT_NE (component, nullptr) << name;
        EXPECT_EQ (typeid (*component), *type) << name;
    }

    // Letter case counts, and the base slider names select nothing.
    for (const auto* name : { "Button", "Block", "slider", "debugSliderComponent", "" })
    {
        EXPECT_EQ (factory.createElementComponent (name), nullptr) << name;
        EXPECT_EQ (make (name, "someId"), nullptr) << name;
    }
}

TEST_F (ElementFactoryTest, ARegisteredProgramComponentIsHostedOncePerBuild)
{
    juce::Component view, other;
    factory.registerNativeComponent (&view, "mixer");
    factory.registerNativeComponent (&other, "mixer");

    // Whatever the tag, the first element naming the id hosts the view without owning it.
    auto first = make ("Unknown", "mixer");
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getContentComponent(), &view);
    EXPECT_EQ (view.getName(), "mixer");

    for (const auto* tag : { "block", "canvas" })
    {
        auto again = make (tag, "mixer");
        ASSERT_NE (again, nullptr) << tag;
        EXPECT_EQ (again->getContentComponent(), nullptr) << tag;
    }

    EXPECT_FALSE (first->ownsItsChildren());
    first.reset();
    EXPECT_EQ (view.getParentComponent(), nullptr);

    factory.resetNativeComponentUse();
    auto afterReload = make ("canvas", "mixer");
    ASSERT_NE (afterReload, nullptr);
    EXPECT_EQ (afterReload->getContentComponent(), &view);
}

TEST_F (ElementFactoryTest, AnIdRegisteredAsNullMakesNothingButABodyStillGetsItsBlock)
{
    factory.registerNativeComponent (nullptr, "hidden");
    factory.registerNativeComponent (nullptr, "body");

    EXPECT_EQ (make ("block", "hidden"), nullptr);

    // From then on the id counts as hosted: a later element gets an empty layout component.
    auto later = make ("block", "hidden");
    ASSERT_NE (later, nullptr);
    EXPECT_EQ (later->getContentComponent(), nullptr);

    auto body = make ("body", "body");
    ASSERT_NE (body, nullptr);
    EXPECT_NE (dynamic_cast<LayoutComponentThatIsDragAndDropContainer*> (body.get()), nullptr);
    EXPECT_NE (dynamic_cast<StylableGenericComponent*> (body->getContentComponent()), nullptr);

    // A body whose registered view another body hosts already gets its block too.
    juce::Component editorBody;
    factory.registerNativeComponent (&editorBody, "debug-body");
    auto firstBody = make ("debug-body", "debug-body");
    EXPECT_EQ (firstBody->getContentComponent(), &editorBody);
    auto secondBody = make ("debug-body", "debug-body");
    EXPECT_NE (dynamic_cast<StylableGenericComponent*> (secondBody->getContentComponent()), nullptr);
}

TEST_F (ElementFactoryTest, ADeletedProgramViewCountsAsNotRegistered)
{
    auto view = std::make_unique<juce::Component>();
    factory.registerNativeComponent (view.get(), "deck");
    view.reset();

    EXPECT_FALSE (factory.isNativeComponentRegistered ("deck"));
    auto element = make ("block", "deck", {}, "Deck A");
    ASSERT_NE (element, nullptr);
    EXPECT_NE (dynamic_cast<StylableGenericComponent*> (element->getContentComponent()), nullptr);
    EXPECT_TRUE (element->ownsItsChildren());
    EXPECT_EQ (element->getText(), "Deck A");

    juce::Component replacement;
    factory.registerNativeComponent (&replacement, "deck");
    factory.resetNativeComponentUse();
    EXPECT_EQ (make ("block", "deck")->getContentComponent(), &replacement);
}

TEST_F (ElementFactoryTest, TheDebugFlagSelectsTheDebugVariantAndTheBodyIsADropContainer)
{
    const auto debug = styleWith ({ { "debug", "true" } });

    auto block = make ("block", "a", debug);
    ASSERT_NE (block, nullptr);
    EXPECT_NE (dynamic_cast<StylableDebugComponent*> (block->getContentComponent()), nullptr);

    // "button" has a debug variant.
    auto button = make ("button", "b", debug, "Play");
    ASSERT_NE (button, nullptr);
    auto* debugButton = dynamic_cast<StylableDebugButtonComponent*> (button->getContentComponent());
    ASSERT_NE (debugButton, nullptr);
    EXPECT_EQ (debugButton->getButtonText(), "Play");

    EXPECT_EQ (make ("canvas", "c", debug), nullptr);

    for (const auto& style : { StyleProperties(), debug })
    {
        auto body = make ("body", "body", style);
        ASSERT_NE (body, nullptr);
        EXPECT_NE (dynamic_cast<LayoutComponentThatIsDragAndDropContainer*> (body.get()), nullptr);
        EXPECT_EQ (typeid (*body->getContentComponent()), typeid (StylableGenericComponent));
    }
}

TEST_F (ElementFactoryTest, ClickFlagsFollowTheKindUnlessTheStyleForcesThem)
{
    const std::pair<const char*, bool> kinds[] = { { "empty", false }, { "debug-block", false }, { "block", false },
                                                   { "spinningWait", false }, { "edit", true }, { "debug-edit", true },
                                                   { "debug-button", true }, { "button", true }, { "native", true },
                                                   { "nativeDraggable", true }, { "splitter", true }, { "colorpicker", true },
                                                   { "webbrowser", true }, { "canvas", false }, { "table", false } };

    for (const auto& [name, expected] : kinds)
    {
        auto element = make (name, "x");
        ASSERT_NE (element, nullptr) << name;
        bool self = false, children = false;
        element->getInterceptsMouseClicks (self, children);
        EXPECT_EQ (self, expected) << name;
        EXPECT_TRUE (children) << name;
        element->getContentComponent()->getInterceptsMouseClicks (self, children);
        EXPECT_EQ (self, expected) << name;
        EXPECT_TRUE (children) << name;
    }

    for (const auto& [name, force] : { std::pair { "block", true }, std::pair { "debug-button", false } })
    {
        auto element = make (name, "x", styleWith ({ { "forceHandleMouseEvents", force ? "true" : "false" } }));
        bool self = ! force, children = false;
        element->getInterceptsMouseClicks (self, children);
        EXPECT_EQ (self, force) << name;
        EXPECT_TRUE (children);
    }

    // A registered view without the mix-in takes clicks.
    juce::Component view;
    factory.registerNativeComponent (&view, "view");
    auto host = make ("block", "view");
    bool self = false, children = false;
    host->getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self);
}

TEST_F (ElementFactoryTest, TheBlockShowsControlValuesAndStylesItsDrawing)
{
    auto element = make ("block", "bpm", {}, "start");
    auto* block = dynamic_cast<StylableGenericComponent*> (element->getContentComponent());
    ASSERT_NE (block, nullptr);
    EXPECT_EQ (block->getTextPainter().getText(), "start");

    const std::pair<control::ControlValue, const char*> cases[] = {
        { control::ControlValue::makeReal (1.0 / 3.0), "0.333333333" },
        { control::ControlValue::makeReal (128.0), "128" },
        { control::ControlValue::makeInteger (-42), "-42" },
        { control::ControlValue::makeString ("Deck A"), "Deck A" },
        { control::ControlValue::makeNormal (0.5), "" },
        { control::ControlValue::makeLogic (true), "" },
    };

    for (const auto& [value, shown] : cases)
    {
        element->setValue (value);
        EXPECT_EQ (block->getTextPainter().getText(), shown) << value.toString();
        EXPECT_EQ (block->getControlValue().getText(), shown);
    }

    // Buffered only with content and a text that fits, and not for one plain colour, which is
    // filled faster than a copy of it is drawn; opaque only on an opaque background.
    block->setStyle (styleWith ({ { "background-color", "ff202020" } }), nullptr, false);
    EXPECT_EQ (block->getCachedComponentImage(), nullptr) << "a plain colour";
    EXPECT_TRUE (block->isOpaque());
    block->setText ("Deck A");
    EXPECT_NE (block->getCachedComponentImage(), nullptr) << "a text on it";
    block->setText ({});
    EXPECT_EQ (block->getCachedComponentImage(), nullptr);

    block->setStyle (styleWith ({ { "background-color", "ff202020" }, { "background-color-gradient", "ff101010" } }), nullptr, false);
    EXPECT_NE (block->getCachedComponentImage(), nullptr) << "a gradient";

    block->setStyle (styleWith ({ { "background-color", "80202020" }, { "border-type", "0" }, { "border", "1" } }), nullptr, false);
    EXPECT_NE (block->getCachedComponentImage(), nullptr) << "a border";
    EXPECT_FALSE (block->isOpaque());

    StylableGenericComponent bare;
    bare.setStyle ({}, nullptr, false);
    EXPECT_EQ (bare.getCachedComponentImage(), nullptr);

    element->setTooltip ("Tempo");
    EXPECT_EQ (block->getTooltip(), "Tempo");
}

juce::Colour paintedColour (juce::Component& component)
{
    const auto image = component.createComponentSnapshot (component.getLocalBounds(), false);
    return image.getPixelAt (component.getWidth() / 2, 1);
}

TEST_F (ElementFactoryTest, EmptyAndDebugBlocksShowTheirColours)
{
    StylableEmptyComponent unset, transparent;
    unset.setStyle ({}, nullptr, false);
    transparent.setStyle (styleWith ({ { "background-color", "00ff0000" } }), nullptr, false);
    EXPECT_EQ (unset.getFillColour().getARGB(), 0xffffc0cbu);
    EXPECT_EQ (transparent.getFillColour().getAlpha(), 0);

    auto element = make ("debug-block", "deckZone");
    auto* debug = dynamic_cast<StylableDebugComponent*> (element->getContentComponent());
    ASSERT_NE (debug, nullptr);
    debug->setBounds (0, 0, 300, 40);
    EXPECT_EQ (debug->getLabel(), "deckZone - 300x40");

    std::set<juce::uint32> colours;

    for (int i = 0; i < 4; ++i)
    {
        paintedColour (*debug);
        colours.insert (debug->getLastFillColour().getARGB());
        EXPECT_TRUE (debug->getLastFillColour().isOpaque());
    }

    EXPECT_GT (colours.size(), 1u);

    debug->setStyle (styleWith ({ { "background-color", "ff102030" } }), nullptr, false);
    paintedColour (*debug);
    paintedColour (*debug);
    EXPECT_EQ (debug->getLastFillColour().getARGB(), 0xff102030u);
}

std::unique_ptr<juce::XmlElement> editElement (const char* needsModifier, const char* multiLine = "true")
{
    auto xml = juce::parseXML (juce::String ("<edit><param name=\"setMultiLine\" value=\"") + multiLine
                               + "\"/><param name=\"needsModifierToCreateNewline\" value=\"" + needsModifier
                               + "\"/><param name=\"textToShowWhenEmpty\" value=\"Search\"/>"
                                 "<param name=\"setMultiLine\"/><other name=\"setMultiLine\" value=\"no\"/></edit>");
    return xml;
}

TEST_F (ElementFactoryTest, TheEditReadsItsParamsAndSubmitsOnReturn)
{
    const juce::KeyPress returnKey (juce::KeyPress::returnKey);
    const juce::KeyPress shiftReturn (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0);

    struct Case
    {
        const char* needsModifier;
        juce::KeyPress key;
        const char* textAfter;
    };

    const Case cases[] = { { "true", returnKey, "ab" }, { "yes", shiftReturn, "a\nb" },
                           { "false", returnKey, "a\nb" }, { "0", shiftReturn, "a\nb" } };

    for (const auto& c : cases)
    {
        RecordingHost host;
        const auto xml = editElement (c.needsModifier);
        auto element = make ("edit", "search", {}, "ab", xml.get(), &host);
        auto* edit = dynamic_cast<StylableEditComponent*> (element->getContentComponent());
        ASSERT_NE (edit, nullptr);
        EXPECT_TRUE (edit->isMultiLine());
        EXPECT_EQ (edit->getTextToShowWhenEmpty(), "Search");

        edit->setCaretPosition (1);
        host.returns = 0;
        edit->keyPressed (c.key);
        EXPECT_EQ (edit->getText(), c.textAfter) << c.needsModifier;
        zindo::test::runMessageLoopFor (30);
        EXPECT_EQ (host.returns, 1) << c.needsModifier;
    }
}

TEST_F (ElementFactoryTest, TheEditTakesControlValuesAndColours)
{
    RecordingHost host;
    auto element = make ("edit", "name", styleWith ({ { "color", "ff00ff00" }, { "border-color", "ff0000ff" } }),
                         "Intro", nullptr, &host);
    auto* edit = dynamic_cast<StylableEditComponent*> (element->getContentComponent());
    ASSERT_NE (edit, nullptr);
    EXPECT_EQ (edit->getText(), "Intro");
    zindo::test::runMessageLoopFor (30);
    EXPECT_EQ (host.changes, 1);

    EXPECT_EQ (edit->findColour (juce::CaretComponent::caretColourId).getARGB(), 0xff00ff00u);
    EXPECT_EQ (edit->findColour (juce::TextEditor::textColourId).getARGB(), 0xff00ff00u);
    EXPECT_EQ (edit->findColour (juce::TextEditor::outlineColourId).getARGB(), 0xff0000ffu);
    EXPECT_NE (edit->getOwnLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());

    element->setValue (control::ControlValue::makeString ("Outro"));
    EXPECT_EQ (edit->getText(), "Outro");
    zindo::test::runMessageLoopFor (30);
    EXPECT_EQ (host.changes, 1);

    element->setValue (control::ControlValue::makeLogic (true));
    EXPECT_EQ (edit->getHighlightedRegion(), juce::Range<int> (0, 5));
    element->setValue (control::ControlValue::makeLogic (false));
    EXPECT_TRUE (edit->getHighlightedRegion().isEmpty());
    EXPECT_EQ (edit->getCaretPosition(), 5);

    element->setValue (control::ControlValue::makeInteger (3));
    EXPECT_EQ (edit->getText(), "Outro");

    // The layout component's text is its own.
    element->setText ("Other");
    EXPECT_EQ (edit->getText(), "Outro");
    EXPECT_EQ (element->getValue().getText(), "Outro");

    // A new style starts again from the inherited look.
    edit->setStyle (styleWith ({ { "background-color", "ff111111" } }), nullptr, false);
    EXPECT_EQ (edit->findColour (juce::TextEditor::backgroundColourId).getARGB(), 0xff111111u);
    EXPECT_NE (edit->findColour (juce::CaretComponent::caretColourId).getARGB(), 0xff00ff00u);
}

TEST_F (ElementFactoryTest, TheEditTintsACopyOfTheLookItInherits)
{
    vice::ViceLookAndFeel programLook;
    programLook.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff123456));
    juce::Component parent;
    parent.setLookAndFeel (&programLook);

    StylableEditComponent edit;
    parent.addChildComponent (edit);
    edit.setStyle (styleWith ({ { "color-active", "ff00aa00" }, { "border-color-active", "ffaa0000" } }), nullptr, false);

    ASSERT_NE (edit.getOwnLookAndFeel(), nullptr);
    EXPECT_EQ (typeid (*edit.getOwnLookAndFeel()), typeid (vice::ViceLookAndFeel));
    EXPECT_EQ (edit.findColour (juce::TextEditor::highlightColourId).getARGB(), 0xff00aa00u);
    EXPECT_EQ (edit.findColour (juce::TextEditor::focusedOutlineColourId).getARGB(), 0xffaa0000u);
    EXPECT_EQ (programLook.findColour (juce::TextEditor::highlightColourId).getARGB(), 0xff123456u);

    // A plain JUCE look is copied colour by colour.
    juce::LookAndFeel_V2 plain;
    plain.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff0000aa));
    parent.setLookAndFeel (&plain);
    edit.setStyle ({}, nullptr, false);
    EXPECT_EQ (edit.findColour (juce::TextEditor::backgroundColourId).getARGB(), 0xff0000aau);

    parent.removeChildComponent (&edit);
    parent.setLookAndFeel (nullptr);
}

TEST_F (ElementFactoryTest, TheLayoutManagerForwardsRegistrationsToItsFactory)
{
    LayoutManager manager;
    juce::Component view;
    manager.registerNativeComponent (&view, "toolbar");
    std::unique_ptr<LayoutComponent> first (manager.getComponentFactory().createLayoutComponent ("block", "toolbar", {}, {}, nullptr, nullptr, nullptr));
    EXPECT_EQ (first->getContentComponent(), &view);
    first.reset();

    manager.resetNativeComponentUse();
    std::unique_ptr<LayoutComponent> again (manager.getComponentFactory().createLayoutComponent ("block", "toolbar", {}, {}, nullptr, nullptr, nullptr));
    EXPECT_EQ (again->getContentComponent(), &view);
}

TEST_F (ElementFactoryTest, DebugEditAndDebugButtonAreThePlainWidgets)
{
    RecordingHost host;
    auto editElement = make ("debug-edit", "e", {}, "abc", nullptr, &host);
    auto* edit = dynamic_cast<StylableDebugEditComponent*> (editElement->getContentComponent());
    ASSERT_NE (edit, nullptr);
    EXPECT_EQ (edit->getText(), "abc");
    edit->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    zindo::test::runMessageLoopFor (30);
    EXPECT_EQ (host.returns, 1);

    auto buttonElement = make ("debug-button", "b", {}, "Sync", nullptr, &host);
    auto* button = dynamic_cast<StylableDebugButtonComponent*> (buttonElement->getContentComponent());
    ASSERT_NE (button, nullptr);
    buttonElement->setValue (control::ControlValue::makeLogic (true));
    EXPECT_TRUE (button->getToggleState());
    EXPECT_TRUE (buttonElement->getValue().getLogic());
    buttonElement->setValue (control::ControlValue::makeString ("Master"));
    EXPECT_EQ (button->getButtonText(), "Master");
    button->triggerClick();
    zindo::test::runMessageLoopFor (30);
    EXPECT_EQ (host.clicks, 1);
}

// Callout box

class CalloutTest : public zindo::test::GuiTest
{
protected:
    CalloutTest() : displays ({ { 0, 0, 1000, 800 } }) {}

    StylableCalloutBox& makeBox (const StyleProperties& style)
    {
        content.setSize (100, 60);
        box = std::make_unique<StylableCalloutBox> (&content, style);
        return *box;
    }

    FakeDisplays displays;
    juce::Component content;
    std::unique_ptr<StylableCalloutBox> box;
};

TEST_F (CalloutTest, PlacementIsExplicitWhenTheStyleSaysAndFitsElseAutomatic)
{
    const auto padded = styleWith ({ { "width", "120" }, { "height", "80" }, { "padding", "10" } });

    // Both placements absolute: the side whose corners come nearest the middle wins.
    auto& automatic = makeBox (padded);
    automatic.positionCallout ({ 475, 50, 50, 20 }, { 0, 0, 1000, 800 });
    EXPECT_EQ (automatic.getArrowTip(), juce::Point<float> (500.0f, 70.0f));
    EXPECT_EQ (automatic.getPosition(), juce::Point<int> (480, 70));
    automatic.positionCallout ({ 400, 300, 50, 20 }, { 0, 0, 1000, 800 });
    EXPECT_EQ (automatic.getArrowTip(), juce::Point<float> (450.0f, 310.0f));
    EXPECT_EQ (automatic.getPosition(), juce::Point<int> (450, 290));
    EXPECT_EQ (automatic.getWidth(), 120);
    EXPECT_EQ (automatic.getHeight(), 80);

    auto left = padded;
    left.parseProperty ("xPositionning", "left");
    auto& explicitBox = makeBox (left);
    explicitBox.positionCallout ({ 400, 300, 50, 20 }, { 0, 0, 1000, 800 });
    EXPECT_FALSE (explicitBox.isAutomaticPlacement());
    EXPECT_EQ (explicitBox.getBounds(), juce::Rectangle<int> (280, 270, 120, 80));
    EXPECT_EQ (explicitBox.getArrowTip(), juce::Point<float> (400.0f, 310.0f));

    // Off the screen on the left: automatic from now on, also where the left would fit.
    explicitBox.positionCallout ({ 50, 300, 50, 20 }, { 0, 0, 1000, 800 });
    EXPECT_TRUE (explicitBox.isAutomaticPlacement());
    EXPECT_TRUE (juce::Rectangle<int> (0, 0, 1000, 800).contains (explicitBox.getBounds()));
    explicitBox.positionCallout ({ 400, 300, 50, 20 }, { 0, 0, 1000, 800 });
    EXPECT_TRUE (explicitBox.isAutomaticPlacement());
    EXPECT_NE (explicitBox.getBounds(), juce::Rectangle<int> (280, 270, 120, 80));

    // Near the bottom edge the box goes above the target.
    auto& high = makeBox (padded);
    high.positionCallout ({ 400, 760, 50, 20 }, { 0, 0, 1000, 800 });
    EXPECT_EQ (high.getArrowTip(), juce::Point<float> (425.0f, 760.0f));
    EXPECT_EQ (high.getBottom(), 760);
}

TEST_F (CalloutTest, ExplicitPlacementsPutTheBoxBesideTheTarget)
{
    struct Case
    {
        const char* x;
        const char* y;
        juce::Rectangle<int> box;
        juce::Point<float> tip;
    };

    // Target 400,300 60x20 (centre 430,310), box 120x80.
    const Case cases[] = {
        { "left", "absolute", { 280, 270, 120, 80 }, { 400.0f, 310.0f } },
        { "left", "bottom", { 280, 270, 120, 80 }, { 400.0f, 310.0f } },
        { "right", "top", { 460, 270, 120, 80 }, { 460.0f, 310.0f } },
        { "absolute", "top", { 370, 220, 120, 80 }, { 430.0f, 300.0f } },
        { "absolute", "bottom", { 370, 320, 120, 80 }, { 430.0f, 320.0f } },
    };

    for (const auto& c : cases)
    {
        auto& box = makeBox (styleWith ({ { "width", "120" }, { "height", "80" }, { "xPositionning", c.x }, { "yPositionning", c.y } }));
        box.positionCallout ({ 400, 300, 60, 20 }, { 0, 0, 1000, 800 });
        EXPECT_FALSE (box.isAutomaticPlacement()) << c.x << " " << c.y;
        EXPECT_EQ (box.getBounds(), c.box) << c.x << " " << c.y;
        EXPECT_EQ (box.getArrowTip(), c.tip) << c.x << " " << c.y;
        EXPECT_FALSE (box.getOutline().isEmpty()) << c.x << " " << c.y;
    }

    // A combination naming no side is placed automatically rather than shown as nothing.
    for (const auto& [x, y] : { std::pair { "center", "top" }, std::pair { "absolute", "center" } })
    {
        auto& centred = makeBox (styleWith ({ { "width", "120" }, { "height", "80" }, { "xPositionning", x }, { "yPositionning", y } }));
        centred.positionCallout ({ 400, 300, 60, 20 }, { 0, 0, 1000, 800 });
        EXPECT_TRUE (centred.isAutomaticPlacement()) << x << " " << y;
        EXPECT_EQ (centred.getBounds(), juce::Rectangle<int> (460, 290, 120, 80)) << x << " " << y;
    }
}

TEST_F (CalloutTest, AutomaticPlacementTakesTheSideNearestTheMiddle)
{
    struct Case
    {
        juce::Rectangle<int> target;
        juce::Point<float> tip;
        juce::Point<int> corner;
        const char* why;
    };

    // Box 120x80 in 0,0 1000x800: corners may lie in 60,40 - 940,760, whose middle is 500,400.
    const Case cases[] = {
        { { 475, 50, 50, 20 }, { 500.0f, 70.0f }, { 480, 70 }, "below, end of its segment" },
        { { 600, 50, 80, 20 }, { 640.0f, 70.0f }, { 580, 70 }, "below, start of its segment" },
        { { 50, 390, 20, 20 }, { 70.0f, 400.0f }, { 70, 380 }, "right" },
        { { 930, 40, 20, 720 }, { 930.0f, 400.0f }, { 810, 380 }, "left" },
        { { 400, 760, 50, 20 }, { 425.0f, 760.0f }, { 405, 680 }, "above" },
        { { 490, 390, 20, 20 }, { 500.0f, 410.0f }, { 480, 410 }, "a tie keeps the earlier side" },
        { { 100, 40, 800, 730 }, { 900.0f, 405.0f }, { 900, 385 }, "sides wholly outside count double" },
    };

    for (const auto& c : cases)
    {
        auto& box = makeBox (styleWith ({ { "width", "120" }, { "height", "80" } }));
        box.positionCallout (c.target, { 0, 0, 1000, 800 });
        EXPECT_EQ (box.getArrowTip(), c.tip) << c.why;
        EXPECT_EQ (box.getPosition(), c.corner) << c.why;
        EXPECT_EQ (box.getWidth(), 120) << c.why;
    }
}

TEST_F (CalloutTest, TheArrowIsARightAngledTriangleAsDeepAsThePadding)
{
    auto& box = makeBox (styleWith ({ { "width", "120" }, { "height", "80" }, { "padding-top", "10" },
                                      { "xPositionning", "absolute" }, { "yPositionning", "bottom" } }));
    box.positionCallout ({ 400, 300, 60, 20 }, { 0, 0, 1000, 800 });
    ASSERT_FALSE (box.isAutomaticPlacement());
    ASSERT_EQ (box.getBounds(), juce::Rectangle<int> (370, 320, 120, 80));

    const auto& outline = box.getOutline();
    const float tipX = 60.0f;
    EXPECT_EQ (outline.getBounds().getY(), 0.0f);
    EXPECT_TRUE (outline.contains (tipX, 2.0f));
    EXPECT_TRUE (outline.contains (tipX + 7.0f, 9.0f));
    EXPECT_FALSE (outline.contains (tipX + 7.0f, 5.0f));
    EXPECT_FALSE (outline.contains (tipX + 11.0f, 9.0f));
    EXPECT_TRUE (outline.contains (tipX + 11.0f, 11.0f));
    EXPECT_TRUE (box.hitTest ((int) tipX, 3));
    EXPECT_FALSE (box.hitTest (5, 5));

    // A tip on no edge: nothing clipped, stroked or hit.
    box.setTopLeftPosition (box.getX() + 1, box.getY() + 1);
    EXPECT_TRUE (box.getOutline().isEmpty());
    EXPECT_FALSE (box.hitTest (60, 40));
}

TEST_F (CalloutTest, AClickOnTheTargetClosesTheBoxThroughThePostedCommand)
{
    juce::Component window, target;
    window.setBounds (0, 0, 800, 600);
    window.addAndMakeVisible (target);
    target.setBounds (300, 300, 80, 30);
    window.addToDesktop (0);
    window.setVisible (true);

    auto& box = makeBox (styleWith ({ { "width", "120" }, { "height", "80" } }));
    juce::Point<int> mouse { 310, 310 };
    box.mousePosition = [&mouse] { return mouse; };

    box.show (&target, &window);
    EXPECT_TRUE (box.isVisible());
    EXPECT_EQ (box.getParentComponent(), &window);
    EXPECT_TRUE (box.isCurrentlyModal (false));

    box.inputAttemptWhenModal();
    EXPECT_TRUE (box.isVisible()) << "the click on the target must be over before the box closes";
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! box.isVisible(); }, 2000));
    EXPECT_FALSE (box.isCurrentlyModal (false));

    box.show (&target, &window);
    mouse = { 10, 10 };
    box.inputAttemptWhenModal();
    EXPECT_FALSE (box.isVisible());

    // A target deleted while the box shows closes it.
    auto doomed = std::make_unique<juce::Component>();
    window.addAndMakeVisible (doomed.get());
    doomed->setBounds (100, 100, 20, 20);
    box.show (doomed.get(), &window);
    ASSERT_TRUE (box.isCurrentlyModal (false));
    doomed.reset();
    EXPECT_FALSE (box.isVisible());
    EXPECT_FALSE (box.isCurrentlyModal (false));

    this->box.reset();
    window.removeFromDesktop();
}

TEST_F (CalloutTest, WithoutAContainerTheBoxGoesOnTheDesktopWithinTheUsableArea)
{
    displays.usable.add ({ 0, 30, 1000, 740 });
    juce::Component window, target;
    window.setBounds (0, 0, 800, 600);
    window.addAndMakeVisible (target);
    target.setBounds (350, 10, 80, 20);
    window.addToDesktop (0);
    window.setVisible (true);

    auto& box = makeBox (styleWith ({ { "width", "120" }, { "height", "80" }, { "yPositionning", "top" } }));
    juce::Point<int> mouse { 900, 700 };
    box.mousePosition = [&mouse] { return mouse; };
    box.show (&target, nullptr);

    EXPECT_TRUE (box.isOnDesktop());
    EXPECT_TRUE (box.isCurrentlyModal (false));
    // Above the target would cross the panel at the top: placed automatically inside the rest.
    EXPECT_TRUE (box.isAutomaticPlacement());
    EXPECT_TRUE (juce::Rectangle<int> (0, 30, 1000, 740).contains (box.getBounds())) << box.getBounds().toString();

    box.inputAttemptWhenModal();
    EXPECT_FALSE (box.isOnDesktop());
    EXPECT_FALSE (box.isVisible());

    window.removeFromDesktop();
}

TEST_F (CalloutTest, TheSpinningWaitTicksOnlyWhileShowing)
{
    juce::Component window;
    window.setBounds (0, 0, 200, 200);
    window.addToDesktop (0);
    window.setVisible (true);

    StylableSpinningWaitComponent wait;
    wait.setBounds (0, 0, 40, 40);
    EXPECT_FALSE (wait.isAnimating());

    wait.setStyle (styleWith ({ { "background-color", "ff102030" }, { "color", "ffffffff" } }), nullptr, false);
    const auto picture = wait.createComponentSnapshot (wait.getLocalBounds(), false);
    EXPECT_EQ (picture.getPixelAt (0, 0).getARGB(), 0xff102030u);
    bool drewForeground = false;

    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            drewForeground = drewForeground || picture.getPixelAt (x, y).getBrightness() > 0.5f;

    EXPECT_TRUE (drewForeground);

    window.addAndMakeVisible (wait);
    EXPECT_TRUE (wait.isAnimating());
    EXPECT_EQ (wait.getTickInterval(), 50);

    wait.setVisible (false);
    EXPECT_FALSE (wait.isAnimating());
    wait.setVisible (true);
    EXPECT_TRUE (wait.isAnimating());

    window.setVisible (false);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! wait.isAnimating(); }, 2000));

    window.removeChildComponent (&wait);
    window.removeFromDesktop();
}

// Component-state store

class InternalSettingsTest : public zindo::test::GuiTest
{
protected:
    static constexpr int key = 0x0f02008d;

    InternalSettingsTest()
    {
        settings::SettingDescriptor descriptor (key);
        descriptor.declareSimple ("Maquillage Internal Settings", settings::PropertyValue (juce::String()));
        manager.addDescriptor (descriptor);
    }

    settings::SettingsManager manager;
};

TEST_F (InternalSettingsTest, KeysAreExactAndEmptyWritesChangeNothing)
{
    InternalSettings store;
    store.setValue ("Volume", "1");
    store.setValue ("volume", "2");
    store.setValue ("Volume", "");
    store.setValue ("", "3");
    EXPECT_EQ (store.getValue ("Volume"), "1");
    EXPECT_EQ (store.getValue ("volume"), "2");
    EXPECT_EQ (store.getValue ("VOLUME"), "");
    EXPECT_EQ (store.getNumValues(), 2);

    // Writes past the caps are ignored; rewriting an entry counts its size once.
    store.setValue ("big", juce::String::repeatedString ("x", (int) InternalSettings::maxValueBytes + 1));
    EXPECT_EQ (store.getValue ("big"), "");
    store.setValue ("big", juce::String::repeatedString ("x", (int) InternalSettings::maxValueBytes));
    EXPECT_EQ (store.getValue ("big").length(), (int) InternalSettings::maxValueBytes);

    for (int i = 0; i < 40; ++i)
        store.setValue ("Volume", juce::String::repeatedString ("v", 60000 + i));

    EXPECT_EQ (store.getValue ("Volume").length(), 60039);
    const auto chunk = juce::String::repeatedString ("y", 60000);
    store.setValue ("big", "1");
    store.setValue ("Volume", "1");

    for (int i = 0; i < 20; ++i)
        store.setValue ("chunk" + juce::String (i), chunk);

    EXPECT_LE (store.getStoredBytes(), InternalSettings::maxStoreBytes);
    EXPECT_EQ (store.getValue ("chunk19"), "");
    store.setValue ("chunk0", "small");
    store.setValue ("chunk19", chunk);
    EXPECT_EQ (store.getValue ("chunk19"), chunk);
}

TEST_F (InternalSettingsTest, StatesAndScriptValuesComeBackAfterANewStart)
{
    LayoutComponent panel (new juce::Component(), {}, nullptr, true);
    panel.getContentComponent()->setName ("browserPanel");
    panel.getDisplayed().setBounds ({ 10, 20, 300, 200 });

    {
        InternalSettings store;
        store.attach (&manager, key);
        store.setValue ("theme", "dark \"night\" <&>");
        store.setValue ("browserPanel", "overwritten by the state");
        store.save ({ &panel });

        const auto text = manager.getProperty (key).getString();
        EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        const auto xml = juce::parseXML (text);
        ASSERT_NE (xml, nullptr);
        EXPECT_TRUE (xml->hasTagName ("maquillageInternalSettings"));
        EXPECT_EQ (xml->getNumChildElements(), 2);
        EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("name"), "theme");
    }

    InternalSettings later;
    later.attach (&manager, key);
    EXPECT_EQ (later.getValue ("theme"), "dark \"night\" <&>");
    const auto state = later.getXmlValue ("browserPanel");
    ASSERT_NE (state, nullptr);
    juce::PropertySet values;
    values.restoreFromXml (*state);
    EXPECT_EQ (values.getIntValue ("displayedStyle.width"), 300);
    EXPECT_EQ (later.getXmlValue ("theme"), nullptr);
    EXPECT_EQ (later.getXmlValue ("missing"), nullptr);
}

TEST_F (InternalSettingsTest, ATextThatIsNoXmlLeavesTheStoreEmpty)
{
    for (const auto* text : { "not xml", "<maquillageInternalSettings><VALUE name=\"a\"", "<!DOCTYPE x [<!ENTITY e \"b\">]><r/>" })
    {
        manager.setProperty (key, settings::PropertyValue (juce::String (text)));
        InternalSettings store;
        store.setValue ("kept", "until loaded");
        store.attach (&manager, key);
        EXPECT_EQ (store.getNumValues(), 0) << text;
    }

    // Loading replaces a full store, and its room with it.
    manager.setProperty (key, settings::PropertyValue (juce::String ("<maquillageInternalSettings><VALUE name=\"a\" val=\"1\"/></maquillageInternalSettings>")));
    InternalSettings full;
    const auto chunk = juce::String::repeatedString ("y", 60000);

    for (int i = 0; i < 17; ++i)
        full.setValue ("chunk" + juce::String (i), chunk);

    full.attach (&manager, key);
    EXPECT_EQ (full.getNumValues(), 1);
    full.setValue ("chunk", chunk);
    EXPECT_EQ (full.getValue ("chunk"), chunk);

    // Once detached, saving writes nothing.
    full.detach();
    full.save ({});
    EXPECT_FALSE (manager.getProperty (key).getString().contains ("chunk"));

    // An empty setting leaves what is in memory.
    manager.setProperty (key, settings::PropertyValue (juce::String()));
    InternalSettings store;
    store.setValue ("kept", "1");
    store.attach (&manager, key);
    EXPECT_EQ (store.getValue ("kept"), "1");
}

} // namespace

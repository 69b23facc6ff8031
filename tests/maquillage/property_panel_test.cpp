#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutComponentFactory.h"
#include "maquillage/LayoutComponentPropertyPanel.h"
#include "maquillage/StylableComponents.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{

using namespace maquillage;

class PropertyPanelTest : public zindo::test::GuiTest
{
protected:
    void SetUp() override
    {
        StyleProperties style;
        style.parseProperty ("width", "30%");
        style.parseProperty ("button-stretchImage", "true");
        style.parseProperty ("color", "ff112233");
        style.parseProperty ("background-image-map", "1 2 3 4 5 6 7 8");
        component.reset (factory.createLayoutComponent ("block", "deck", "Deck A", style, nullptr, nullptr, nullptr));
        component->setScript (LayoutComponent::onClick, "play();");
    }

    ComponentTextProperty& text (const char* section, const char* label)
    {
        auto* row = dynamic_cast<ComponentTextProperty*> (panel.findRow (section, label));
        EXPECT_NE (row, nullptr) << label;
        return *row;
    }

    // Change messages arrive later from the message loop, coalesced per row.
    static void settle() { zindo::test::runMessageLoopFor (30); }

    LayoutComponentFactory factory;
    std::unique_ptr<LayoutComponent> component;
    LayoutComponentPropertyPanel panel;
};

TEST_F (PropertyPanelTest, ShowingAComponentFillsEveryRowWithoutChangingIt)
{
    EXPECT_EQ (panel.getSectionNames(), juce::StringArray ({ "general", "action", "described style", "displayed style" }));

    panel.setComponent (component.get());
    settle();
    EXPECT_EQ (text ("general", "ID").getText(), "deck");
    EXPECT_EQ (text ("general", "text").getText(), "Deck A");
    EXPECT_EQ (text ("action", "onClick").getText(), "play();");
    EXPECT_EQ (text ("described style", "Width").getText(), "30");
    EXPECT_EQ (text ("described style", "stretch button image").getText(), "1");
    EXPECT_EQ (text ("described style", "background image map").getText(), "1, 2, 3, 4, 5, 6, 7, 8");
    auto* colour = dynamic_cast<ColourPropertyComponent*> (panel.findRow ("described style", "text color"));
    ASSERT_NE (colour, nullptr);
    EXPECT_EQ (colour->getColour(), juce::Colour (0xff112233));
    EXPECT_EQ (colour->getEditor().getShownColour(), juce::Colour (0xff112233));

    // Filling is no edit: the percentage stays.
    EXPECT_TRUE (component->getStyle().width.value.isPercentLike());
    EXPECT_EQ (component->getStyle().width.value.number, 30);
}

TEST_F (PropertyPanelTest, EditsApplyToTheInspectedComponentByTheirValueForm)
{
    panel.setComponent (component.get());
    auto& style = component->getStyle();

    text ("described style", "Width").setText ("30%");
    settle();
    EXPECT_TRUE (style.width.value.isPercentLike()) << "30% keeps the percentage";
    text ("described style", "Width").setText ("30");
    settle();
    EXPECT_FALSE (style.width.value.isPercentLike()) << "a bare number is pixels";
    EXPECT_EQ (style.width.value.number, 30);

    const std::tuple<const char*, const char*, std::function<bool()>> edits[] = {
        { "padding top", " -7px", [&] { return style.paddingTop.isSet && style.paddingTop.value == -7; } },
        { "margin left", "abc", [&] { return style.marginLeft.isSet && style.marginLeft.value == 0; } },
        { "button image map", "4  5, 6", [&] { return style.buttonMap.value == StyleImageMap { 4, 5, 6 }; } },
        { "stretch button image", "0", [&] { return ! style.buttonStretchImage.value.read(); } },
        { "background image", "images/new.png", [&] { return style.backgroundImage.value == "images/new.png"; } },
    };

    for (const auto& [label, typed, holds] : edits)
    {
        text ("described style", label).setText (typed);
        settle();
        EXPECT_TRUE (holds()) << label;
    }

    // Several edits of one row before the loop runs apply once, with the last value.
    text ("general", "text").setText ("one");
    text ("general", "text").setText ("two");
    settle();
    EXPECT_EQ (component->getText(), "two");

    text ("action", "onValueChanges").setText ("seek();");
    settle();
    EXPECT_EQ (component->getScript (LayoutComponent::onValueChanged), "seek();");

    text ("displayed style", "Height").setText ("25%");
    settle();
    EXPECT_TRUE (component->getDisplayed().height.value.isPercentLike());

    // A new id: the panel goes on showing the same component.
    text ("general", "ID").setText ("deckB");
    settle();
    EXPECT_EQ (component->getComponentID(), "deckB");
    EXPECT_EQ (panel.getComponent(), component.get());
}

TEST_F (PropertyPanelTest, TheFontSliderAndColourSwatchesEditTheStyle)
{
    panel.setComponent (component.get());
    auto* font = dynamic_cast<ComponentFontSizeProperty*> (panel.findRow ("described style", "font height"));
    ASSERT_NE (font, nullptr);
    EXPECT_DOUBLE_EQ (font->getSlider().getMinimum(), -1.0);
    font->getSlider().setValue (-1.0);
    settle();
    EXPECT_FLOAT_EQ (component->getStyle().fontHeight.value, -1.0f);

    // A colour picked in the pop-up reaches the component while the pop-up is open.
    auto* background = dynamic_cast<ColourPropertyComponent*> (panel.findRow ("described style", "background color"));
    ASSERT_NE (background, nullptr);
    ColourEditorComponent::ColourSelectorComp popup (background->getEditor());
    popup.setSize (300, 400);
    EXPECT_TRUE (popup.getResetButton().isVisible()) << "background colours may reset";
    EXPECT_EQ (popup.getResetButton().getY(), 374);
    popup.getSelector().setCurrentColour (juce::Colours::red);
    settle();
    EXPECT_EQ (component->getStyle().backgroundColor.value, juce::Colours::red.getARGB());
    EXPECT_TRUE (component->getStyle().backgroundColor.isSet);

    auto* textColour = dynamic_cast<ColourPropertyComponent*> (panel.findRow ("described style", "text color"));
    ColourEditorComponent::ColourSelectorComp plain (textColour->getEditor());
    plain.setSize (300, 400);
    EXPECT_FALSE (plain.getResetButton().isVisible());
    EXPECT_EQ (plain.getSelector().getBounds(), juce::Rectangle<int> (0, 0, 300, 400));
}

TEST_F (PropertyPanelTest, AfterALoadEditsChangeNothingUntilAComponentIsPicked)
{
    panel.setComponent (component.get());
    panel.clearComponent();
    text ("general", "text").setText ("ignored");
    settle();
    EXPECT_EQ (component->getText(), "Deck A");
    EXPECT_EQ (text ("general", "text").getText(), "ignored") << "the rows keep their values";

    // A component deleted while shown is forgotten as well.
    panel.setComponent (component.get());
    component.reset();
    text ("general", "text").setText ("late");
    settle();
    EXPECT_EQ (panel.getComponent(), nullptr);
}

} // namespace

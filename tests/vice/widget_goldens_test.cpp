#include "support/GoldenImage.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "vice/CalendarComponent.h"
#include "vice/RetractableComponentList.h"
#include "vice/ViceBaseLookAndFeel.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

juce::File golden (const juce::String& name)
{
    return juce::File (ZINDO_GOLDEN_DIR).getChildFile (name);
}

struct PlainLookAndFeel : vice::ViceBaseLookAndFeel
{
    std::unique_ptr<juce::LookAndFeel> clone() const override { return std::make_unique<PlainLookAndFeel>(); }
};

class WidgetGoldensTest : public zindo::test::GuiTest
{
protected:
    PlainLookAndFeel lookAndFeel;
};

TEST_F (WidgetGoldensTest, TheCalendarMonthGrid)
{
    // April 2015 starts on a Wednesday and ends on a Thursday: the grid shows faint days of
    // March and May on both sides, and the 14th is selected.
    vice::CalendarComponent calendar;
    calendar.setLookAndFeel (&lookAndFeel);
    calendar.setDay (vice::CalendarComponent::makeDay (2015, 3, 14), true);
    calendar.setSize (vice::CalendarComponent::idealWidth, vice::CalendarComponent::idealHeight);

    // A tight fraction: one faint day drawn at full strength, or a lost outline, is a few dozen pixels.
    EXPECT_TRUE (zindo::test::matchesGolden (calendar.createComponentSnapshot (calendar.getLocalBounds(), true, 1.0f),
                                             golden ("calendar_april_2015.png"), 24, 0.001));
    calendar.setLookAndFeel (nullptr);
}

TEST_F (WidgetGoldensTest, ListHeadersShowAnOpenOrClosedTriangleUnderThePointer)
{
    juce::Component alpha, beta;
    alpha.setSize (10, 30);
    beta.setSize (10, 30);

    vice::RetractableComponentList list;
    list.setLookAndFeel (&lookAndFeel);
    list.setSize (160, 0);
    list.addSection ("a", "Alpha", &alpha);
    list.addSection ("b", "Beta", &beta);
    list.toggleSection (list.getSectionHeader (0));
    list.setTopLeftPosition (200, 200);
    list.addToDesktop (0);
    list.setVisible (true);
    zindo::test::runMessageLoopFor (200);

    // Section "a" is open (triangle up), "b" closed (triangle down); the triangle shows only
    // while the pointer is over its header: the pointer is moved there and the move handed to
    // the window as its peer would.
    for (const auto& [index, name] : { std::pair { 0, "list_header_open.png" }, std::pair { 1, "list_header_closed.png" } })
    {
        auto* header = list.getSectionHeader (index);
        const auto centre = header->getScreenBounds().getCentre();
        juce::Desktop::setMousePosition (centre);
        list.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                          list.getLocalPoint (nullptr, centre).toFloat(), juce::ModifierKeys(),
                                          juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                          juce::Time::currentTimeMillis());
        ASSERT_TRUE (zindo::test::runMessageLoopUntil ([header] { return header->isMouseOver (false); }, 3000)) << name;

        // The header alone, tightly: the triangle is a few dozen pixels.
        EXPECT_TRUE (zindo::test::matchesGolden (list.createComponentSnapshot (header->getBounds(), true, 1.0f), golden (name), 24, 0.002))
            << name;
    }

    list.removeFromDesktop();
    list.clear();
    list.setLookAndFeel (nullptr);
}

} // namespace

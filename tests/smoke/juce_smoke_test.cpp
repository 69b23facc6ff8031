#include "core/DisplaySession.h"
#include "support/RequireDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{

// A component that paints a red square in its top-left quarter on white.
struct Painted : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::white);
        g.setColour (juce::Colours::red);
        g.fillRect (0, 0, getWidth() / 2, getHeight() / 2);
        g.setColour (juce::Colours::black);
        g.setFont (14.0f);
        g.drawText ("Zindo", getLocalBounds(), juce::Justification::bottomRight);
    }
};

struct Holder : juce::Component
{
    Holder() { addAndMakeVisible (child); }
    void resized() override { child.setBounds (getLocalBounds().reduced (10)); }
    Painted child;
};

TEST (JuceSmoke, LaysOutAndPaintsAComponentOnTheDisplay)
{
    zindo::test::requireDisplay();
    juce::ScopedJuceInitialiser_GUI gui;

    ASSERT_GT (juce::Desktop::getInstance().getDisplays().displays.size(), 0) << "no X display: run under xvfb-run";

    Holder holder;
    holder.setSize (220, 120);
    EXPECT_EQ (holder.child.getBounds(), juce::Rectangle<int> (10, 10, 200, 100));

    holder.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    holder.setVisible (true);
    EXPECT_NE (holder.getPeer(), nullptr);

    const auto image = holder.createComponentSnapshot (holder.getLocalBounds(), true, 1.0f);
    ASSERT_EQ (image.getWidth(), 220);
    EXPECT_EQ (image.getPixelAt (15, 15), juce::Colours::red);             // inside the square
    EXPECT_EQ (image.getPixelAt (150, 30), juce::Colours::white);          // beside it
    EXPECT_EQ (image.getPixelAt (5, 5), juce::Colours::transparentBlack);  // the holder's margin

    // The text needs a working font set-up: some pixel near the bottom right is dark.
    bool sawText = false;
    for (int y = 90; y < 110 && ! sawText; ++y)
        for (int x = 150; x < 210 && ! sawText; ++x)
            sawText = image.getPixelAt (x, y).getBrightness() < 0.5f;
    EXPECT_TRUE (sawText);

    holder.removeFromDesktop();
}

} // namespace

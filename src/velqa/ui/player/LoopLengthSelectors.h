#pragma once

#include "velqa/ui/widgets/VelqaButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace velqa
{

/** The button that shows a deck's auto-loop size ("1/32" ... "32", "1/3", "3/4") and starts or
    stops the auto loop when clicked. The size lives only as its text: the deck's loop section
    reads the text back. The text is drawn in "Arial" 18, centred, in the program looks' colour
    id 7 (the display's look, then those on its parents) while the toggle is on and in the palette grey while it is off;
    a text too long for the button is squeezed to 70 % of its width before it is cut.
    Message thread. */
class AutoLoopDisplay : public VelqaButton
{
public:
    /** The colour id of the text while the auto loop runs. */
    static constexpr int activeTextColourId = 7;

    AutoLoopDisplay();

    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Colour activeTextColour() const;

    juce::String text;

    JUCE_DECLARE_NON_COPYABLE (AutoLoopDisplay)
};

/** The selector of a deck's smart-seek length: a read-only text field showing the length
    ("CD", "1/8" ... "32" for the values 0 to 9); a left click steps to the next length, a right
    click to the previous one, both wrapping around. Dragging does nothing. Message thread. */
class SeekLengthSlider : public juce::Slider
{
public:
    static constexpr int numLengths = 10;
    static constexpr int numImages = 3;

    explicit SeekLengthSlider (const juce::String& componentName);

    /** The length's text; empty outside 0 to 9 (the value truncated). */
    static juce::String lengthText (double value);

    juce::String getTextFromValue (double value) override;
    /** Above the maximum wraps to the minimum, below the minimum to the maximum. */
    double snapValue (double attemptedValue, DragMode dragMode) override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    void mouseDoubleClick (const juce::MouseEvent&) override {}
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
    void resized() override;

    /** The images the deck skin draws the selector with, roles 0 to 2. */
    void setImage (int role, const juce::Image& image);
    juce::Image getImage (int role) const;

private:
    void placeTextBox();

    std::array<juce::Image, numImages> images;

    JUCE_DECLARE_NON_COPYABLE (SeekLengthSlider)
};

} // namespace velqa

#include "velqa/ui/player/LoopLengthSelectors.h"

#include "velqa/ui/widgets/Coloured.h"
#include "velqa/ui/widgets/VelqaLookAndFeel.h"

namespace velqa
{

namespace
{
juce::Font selectorFont()
{
    return juce::Font ("Arial", 18.0f, juce::Font::plain);
}

juce::Label* findTextBox (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;

    return nullptr;
}
} // namespace

//==============================================================================
AutoLoopDisplay::AutoLoopDisplay() : VelqaButton ("AutoLoopDisplay", 2)
{
    // The size is drawn by this display, not as the button's state text.
    VelqaButton::setText ({}, -1);
}

void AutoLoopDisplay::setText (const juce::String& newText)
{
    text = newText;
    repaint();
}

juce::Colour AutoLoopDisplay::activeTextColour() const
{
    // The program's looks hold their colour ids themselves: the display's own, then those on its
    // parents.
    if (auto* look = dynamic_cast<VelqaLookAndFeel*> (&getLookAndFeel()))
        return look->getSpecifiedColour (activeTextColourId, this);

    return findColour (activeTextColourId, true);
}

void AutoLoopDisplay::paintButton (juce::Graphics& g, bool over, bool down)
{
    VelqaButton::paintButton (g, over, down);

    g.setColour (getToggleState() ? activeTextColour() : getPaletteColour2());

    const auto font = selectorFont();
    g.setFont (font);
    const int w = font.getStringWidth (text);
    g.drawFittedText (text, (getWidth() - w) / 2, 1, w, getHeight() - 3, juce::Justification::bottomLeft, 1, 0.7f);
}

//==============================================================================
SeekLengthSlider::SeekLengthSlider (const juce::String& componentName) : juce::Slider (componentName)
{
    setRange (0.0, numLengths - 1, 1.0);
    setSliderStyle (juce::Slider::LinearBar);
    setTextBoxStyle (juce::Slider::TextBoxBelow, true, getWidth(), getHeight());
    setTooltip ("Smart Seek Length");
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    updateText();
}

juce::String SeekLengthSlider::lengthText (double value)
{
    static const char* const texts[numLengths] { "CD", "1/8", "1/4", "1/2", "1", "2", "4", "8", "16", "32" };
    const int index = static_cast<int> (value);

    if (value < 0.0 || index >= numLengths)
        return {};

    return texts[index];
}

juce::String SeekLengthSlider::getTextFromValue (double value)
{
    return lengthText (value);
}

double SeekLengthSlider::snapValue (double attemptedValue, DragMode)
{
    if (attemptedValue > getMaximum())
        return getMinimum();

    if (attemptedValue < getMinimum())
        return getMaximum();

    return attemptedValue;
}

void SeekLengthSlider::mouseDown (const juce::MouseEvent& event)
{
    if (! isEnabled())
        return;

    if (event.mods.isLeftButtonDown())
        setValue (snapValue (getValue() + 1.0, notDragging), juce::sendNotification);
    else if (event.mods.isRightButtonDown())
        setValue (snapValue (getValue() - 1.0, notDragging), juce::sendNotification);
}

void SeekLengthSlider::resized()
{
    setTextBoxStyle (juce::Slider::TextBoxBelow, true, getWidth(), getHeight());
    juce::Slider::resized();
    placeTextBox();
}

void SeekLengthSlider::placeTextBox()
{
    if (auto* box = findTextBox (*this))
    {
        box->setBorderSize ({});
        box->setBounds (0, 5, getWidth(), getHeight());
        box->setFont (selectorFont());
        box->setTooltip (getTooltip());
    }
}

void SeekLengthSlider::setImage (int role, const juce::Image& image)
{
    if (role >= 0 && role < numImages)
        images[static_cast<std::size_t> (role)] = image;
}

juce::Image SeekLengthSlider::getImage (int role) const
{
    return role >= 0 && role < numImages ? images[static_cast<std::size_t> (role)] : juce::Image();
}

} // namespace velqa

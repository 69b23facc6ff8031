#include "velqa/ui/player/TempoEditor.h"

#include "velqa/ui/widgets/TextUtilities.h"

namespace velqa
{

namespace
{
// One font object per height, kept: looking a typeface up by name costs more than drawing.
juce::Font numberFont (int height)
{
    static const juce::Font arial ("Arial", 12.0f, juce::Font::plain);
    return arial.withHeight (static_cast<float> (juce::jmax (1, height)));
}
} // namespace

TempoEditor::TempoEditor (bool left) : leftSide (left)
{
    label.setJustificationType (leftSide ? juce::Justification::centredLeft : juce::Justification::centredRight);
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);
    addChildComponent (loadingBar);

    okButton.setText (TRANS ("OK"), -1);
    okButton.setTooltip ("Validate Tapped Tempo");
    okButton.setLookAndFeel (&okLook);
    okButton.juce::Button::addListener (this);
    addChildComponent (okButton);

    setTooltip ("BPM - Tap to set");
    colourChanged();
}

TempoEditor::~TempoEditor()
{
    stopTimer();
    setTempoTapper (nullptr);
    okButton.juce::Button::removeListener (this);
    okButton.setLookAndFeel (nullptr);
}

void TempoEditor::setTempoTapper (TempoTapper* newTapper)
{
    if (tapper != nullptr)
        tapper->removeListener (this);

    tapper = newTapper;

    if (tapper != nullptr)
        tapper->addListener (this);
}

void TempoEditor::showValue (double bpm)
{
    label.setText (fixedDigitsText (bpm, integerDigits, decimals), juce::sendNotification);
}

void TempoEditor::setDeckBpm (double bpm)
{
    deckBpm = bpm;
}

void TempoEditor::setFormat (int digits, int places)
{
    integerDigits = digits;
    decimals = places;
    showValue (deckBpm);
}

void TempoEditor::setColourAndFont (const juce::Font& font, juce::Colour colour)
{
    Coloured::setColour (3, colour);
    Typeset::setFont (0, font);
}

//==============================================================================
void TempoEditor::tapCounted (TempoTapper*) { setTextColourIndex (2); }

void TempoEditor::tapperReset (TempoTapper*)
{
    setTextColourIndex (3);
    showValue (deckBpm);
    showOkButton (false);
}

void TempoEditor::tempoValidated (TempoTapper*, double bpm) { showValue (bpm); }
void TempoEditor::tempoTapped (TempoTapper*, double bpm) { showValue (bpm); }

void TempoEditor::tapBeat (TempoTapper*)
{
    flashing = true;
    repaint();
    startTimer (flashPeriodMs);
}

void TempoEditor::tapError (TempoTapper*) { setTextColourIndex (8); }
void TempoEditor::tempoValidating (TempoTapper*) { showOkButton (true); }
void TempoEditor::tempoAccepted (TempoTapper*) { showOkButton (false); }
void TempoEditor::tempoDiscarded (TempoTapper*) { showOkButton (false); }

void TempoEditor::timerCallback()
{
    stopTimer();
    flashing = false;
    repaint();
}

void TempoEditor::buttonClicked (juce::Button*)
{
    if (tapper != nullptr && tapper->getStateId() == TempoTapper::validating)
        tapper->accept();
}

//==============================================================================
void TempoEditor::setTextColourIndex (int index)
{
    textColourIndex = index;
    label.setColour (juce::Label::textColourId, getColour (index));
}

void TempoEditor::colourChanged()
{
    label.setColour (juce::Label::textColourId, getColour (textColourIndex));

    // The loading bar and the OK button take the text colour.
    const auto text = getColour (3);
    loadingBar.setBarColour (text);
    okLook.changeColour (1, text);
    okLook.changeColour (2, juce::Colours::black);
    okLook.changeColour (7, text);
    repaint();
}

void TempoEditor::showOkButton (bool show)
{
    okButton.setVisible (show);
    resized();
}

int TempoEditor::textAreaWidth() const
{
    return numberFont (getHeight()).getStringWidth (label.getText()) + 5;
}

int TempoEditor::textAreaX() const
{
    return leftSide ? 0 : getWidth() - textAreaWidth();
}

void TempoEditor::mouseEnter (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;

    hovered = true;
    repaint();
}

void TempoEditor::mouseExit (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;

    hovered = false;
    repaint();
}

void TempoEditor::mouseDown (const juce::MouseEvent&)
{
    if (isEnabled() && tapper != nullptr && ! loadingBar.isVisible())
        tapper->tap();
}

bool TempoEditor::hitTest (int x, int)
{
    const int w = textAreaWidth() - 5;
    return leftSide ? x <= w + 5 : x >= getWidth() - w - 5;
}

void TempoEditor::paint (juce::Graphics& g)
{
    const juce::Rectangle<int> area (textAreaX(), 0, textAreaWidth(), getHeight());

    if (flashing)
    {
        g.setColour (getColour (1));
        g.fillRect (area);
        g.setColour (getColour (2));
        g.drawRect (area, 1);
    }
    else if (hovered)
    {
        g.setColour (getColour (3));
        g.drawRect (area, 1);
    }
}

void TempoEditor::resized()
{
    const int w = textAreaWidth();
    const int x = textAreaX();

    if (okButton.isVisible())
    {
        label.setFont (numberFont (getHeight() - 7));
        label.setJustificationType (juce::Justification::centred);
        label.setBounds (x, 1, w, getHeight() - 11);
    }
    else
    {
        label.setFont (numberFont (getHeight() - 2));
        label.setJustificationType (leftSide ? juce::Justification::centredLeft : juce::Justification::centredRight);
        label.setBounds (0, 2, getWidth() - 2, getHeight() - 2);
    }

    okButton.setBounds (x, getHeight() - 13, w, 13);
    loadingBar.setBounds (5, getHeight(), getWidth() - 10, 2);
}

} // namespace velqa

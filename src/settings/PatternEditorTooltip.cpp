#include "settings/PatternEditorTooltip.h"

namespace settings
{

namespace
{
constexpr float maximumTextWidth = 400.0f;
}

PatternEditorTooltip::PatternEditorTooltip (FocusTextEditor& watched, const juce::String& text)
    : juce::Label ("PatternEditorTooltip:" + text, text), field (watched)
{
    setFont (juce::Font (14.0f, juce::Font::plain));
    field.addListener (this);
    field.addFocusListener (this);
    fitToText();
}

PatternEditorTooltip::~PatternEditorTooltip()
{
    field.removeFocusListener (this);
    field.removeListener (this);
}

void PatternEditorTooltip::setTooltipText (const juce::String& text)
{
    setText (text, juce::dontSendNotification);
    fitToText();
}

void PatternEditorTooltip::fitToText()
{
    juce::AttributedString text;
    text.append (getText(), juce::Font (14.0f, juce::Font::bold));
    juce::TextLayout layout;
    layout.createLayout (text, maximumTextWidth);
    setSize (juce::roundToInt (layout.getWidth()) + 14, juce::roundToInt (layout.getHeight()) + 6);
}

void PatternEditorTooltip::textEditorFocusGained (juce::TextEditor&)
{
    auto* parent = field.getParentComponent();
    auto* grandparent = parent != nullptr ? parent->getParentComponent() : nullptr;
    if (grandparent == nullptr)
        return;

    const auto corner = grandparent->getLocalPoint (parent, field.getBounds().getBottomRight());
    if (getParentComponent() == nullptr)
        grandparent->addChildComponent (this);

    fitToText();
    setTopLeftPosition (corner);
    setVisible (true);
    toFront (false);
    grandparent->repaint();
}

void PatternEditorTooltip::textEditorFocusLost (juce::TextEditor& editor)
{
    juce::Label::textEditorFocusLost (editor);
    setVisible (false);
    if (auto* parent = getParentComponent())
    {
        parent->removeChildComponent (this);
        parent->repaint();
    }
}

void PatternEditorTooltip::paint (juce::Graphics& g)
{
    auto& look = getLookAndFeel();
    g.fillAll (look.findColour (juce::TooltipWindow::backgroundColourId));
    g.setColour (look.findColour (juce::TooltipWindow::outlineColourId));
    g.drawRect (getLocalBounds());
    g.setColour (look.findColour (juce::TooltipWindow::textColourId));
    g.setFont (juce::Font (14.0f, juce::Font::plain));
    g.drawFittedText (getText(), getLocalBounds().reduced (7, 3), juce::Justification::centredLeft, 8);
}

} // namespace settings

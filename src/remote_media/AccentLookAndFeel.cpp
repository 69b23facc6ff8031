#include "remote_media/AccentLookAndFeel.h"

#include "vice/FocusedCaret.h"

namespace remote_media
{

AccentLookAndFeel::AccentLookAndFeel (juce::Colour accent) : AccentLookAndFeel (accent, accent) {}

AccentLookAndFeel::AccentLookAndFeel (juce::Colour accent, juce::Colour second)
{
    const juce::Colour dark (28, 28, 28), line (234, 234, 234), window (247, 247, 247);

    setColour (juce::TextButton::buttonColourId, juce::Colour (85, 85, 85));
    setColour (juce::TextButton::textColourOnId, juce::Colour (230, 230, 230));
    setColour (juce::TextButton::textColourOffId, juce::Colour (230, 230, 230));
    setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
    setColour (juce::TextEditor::textColourId, dark);
    setColour (juce::TextEditor::highlightColourId, second);
    setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::black);
    setColour (juce::CaretComponent::caretColourId, juce::Colours::black);
    setColour (juce::TextEditor::outlineColourId, line);
    setColour (juce::TextEditor::focusedOutlineColourId, accent);
    setColour (juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
    setColour (juce::Label::textColourId, dark);
    setColour (juce::ComboBox::buttonColourId, line);
    setColour (juce::ComboBox::outlineColourId, line);
    setColour (juce::ComboBox::textColourId, dark);
    setColour (juce::ComboBox::arrowColourId, dark);
    setColour (juce::ComboBox::backgroundColourId, juce::Colours::white);
    setColour (juce::ResizableWindow::backgroundColourId, window);
    setColour (juce::ProgressBar::backgroundColourId, juce::Colours::white);
    setColour (juce::ProgressBar::foregroundColourId, second);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, second);
    setColour (juce::TooltipWindow::backgroundColourId, window);
    setColour (juce::TooltipWindow::textColourId, second);
    setColour (juce::TooltipWindow::outlineColourId, line);
}

void AccentLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& colour, bool over, bool down)
{
    auto fill = down ? colour.contrasting (0.2f) : over ? colour.contrasting (0.1f) : colour;
    fill = fill.withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);
    const auto area = button.getLocalBounds().toFloat();
    g.setColour (fill);
    g.fillRoundedRectangle (area, 5.0f);

    if (button.hasKeyboardFocus (true))
    {
        g.setColour (findColour (juce::TextEditor::focusedOutlineColourId));
        g.drawRoundedRectangle (area.reduced (1.0f), 5.0f, 2.0f);
    }
}

void AccentLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto colour = button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);
    g.setColour (colour.withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    const auto f = juce::roundToInt (g.getCurrentFont().getHeight() * 0.8f);
    const auto corner = juce::jmin (button.getWidth(), button.getHeight()) / 2;
    const auto left = juce::jmin (f, button.isConnectedOnLeft() ? corner / 4 + 2 : corner / 2 + 2);
    const auto right = juce::jmin (f, button.isConnectedOnRight() ? corner / 4 + 2 : corner / 2 + 2);

    g.setFont (juce::Font (14.0f));
    g.drawFittedText (button.getButtonText(), left, 3, button.getWidth() - left - right, button.getHeight() - 6,
                      juce::Justification::centred, 2, 0.7f);
}

void AccentLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.6f));
    g.drawRect (0, 0, width, height);
}

StrongAccentLookAndFeel::StrongAccentLookAndFeel (juce::Colour accent, juce::Colour second)
    : AccentLookAndFeel (accent, second)
{
    setColour (juce::TextButton::buttonColourId, accent);
    setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    setColour (juce::TextButton::textColourOffId, juce::Colours::white);
}

juce::CaretComponent* AccentLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    return new vice::FocusedCaret (keyFocusOwner);
}

} // namespace remote_media

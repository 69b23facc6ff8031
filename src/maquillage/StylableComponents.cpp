#include "maquillage/StylableComponents.h"

#include "vice/BlittedComponentImage.h"
#include "maquillage/GuiActionManager.h"

#include <cstdio>
#include <cstdlib>

namespace maquillage
{

// Block

StylableGenericComponent::StylableGenericComponent() : textPainter (this) {}

StylableGenericComponent::~StylableGenericComponent() = default;

void StylableGenericComponent::configure (const StyleProperties& style, const juce::String& text, SkinSource* source,
                                          GuiActionManager*, const juce::XmlElement*)
{
    setStyle (style, source, false);
    textPainter.setText (text);
}

void StylableGenericComponent::setStyle (const StyleProperties& style, SkinSource* source, bool repaintNow)
{
    backgroundPainter.setStyle (style, source);
    textPainter.setStyle (style);
    borderPainter.setStyle (style);

    updateBuffering();
    setOpaque (backgroundPainter.isOpaque());

    if (repaintNow)
        repaint();
}

void StylableGenericComponent::setText (const juce::String& text)
{
    textPainter.setText (text);
    updateBuffering();
    repaint();
}

void StylableGenericComponent::updateBuffering()
{
    // Only a still picture that costs more to draw than to copy is worth buffering: a scrolling
    // text would redraw the cached image at every tick, and one plain colour is filled faster
    // than its copy is blended (a block behind views that repaint at every frame would otherwise
    // be copied under them again and again).
    const bool plain = backgroundPainter.isPlainFill() && borderPainter.isEmpty() && textPainter.getText().isEmpty();
    vice::BlittedComponentImage::setBuffered (*this, backgroundPainter.hasContent() && textPainter.textFits() && ! plain);
}

void StylableGenericComponent::setBackgroundColour (const juce::String& colourText)
{
    backgroundPainter.setBackgroundColour (colourText);
    repaint();
}

void StylableGenericComponent::setControlValue (const control::ControlValue& value)
{
    juce::String shown;

    switch (value.getType())
    {
        case control::ControlValue::stringType:
            shown = value.getText();
            break;

        case control::ControlValue::realType:
        {
            char buffer[64];
            std::snprintf (buffer, sizeof (buffer), "%.9g", value.getDouble());
            shown = buffer;
            break;
        }

        case control::ControlValue::integerType:
            shown = juce::String (value.getInteger());
            break;

        default:
            break;
    }

    setText (shown);
}

control::ControlValue StylableGenericComponent::getControlValue() const
{
    return control::ControlValue::makeString (textPainter.getText());
}

void StylableGenericComponent::paint (juce::Graphics& g)
{
    backgroundPainter.paint (g);
    textPainter.paint (g, true, true);
    borderPainter.paint (g);
}

void StylableGenericComponent::resized()
{
    textPainter.setSize (getWidth(), getHeight());
    borderPainter.setSize (getWidth(), getHeight());
    backgroundPainter.setSize (getWidth(), getHeight());
}

// Empty

void StylableEmptyComponent::setStyle (const StyleProperties& style, SkinSource*, bool repaintNow)
{
    fillColour = juce::Colour (style.backgroundColor.isSet ? style.backgroundColor.value : unsetColour);
    setOpaque (fillColour.isOpaque());

    if (repaintNow)
        repaint();
}

void StylableEmptyComponent::paint (juce::Graphics& g)
{
    g.fillAll (fillColour);
}

// Debug block

void StylableDebugComponent::setStyle (const StyleProperties& style, SkinSource*, bool repaintNow)
{
    colour = style.backgroundColor.isSet ? style.backgroundColor : StyleValue<juce::uint32>();

    if (repaintNow)
        repaint();
}

void StylableDebugComponent::setBackgroundColour (const juce::String& colourText)
{
    colour.set (stylevalues::parseColour (colourText));
    repaint();
}

juce::String StylableDebugComponent::getLabel() const
{
    return getName() + " - " + juce::String (getWidth()) + "x" + juce::String (getHeight());
}

void StylableDebugComponent::paint (juce::Graphics& g)
{
    if (colour.isSet)
        lastFill = juce::Colour (colour.value);
    else
        lastFill = juce::Colour ((juce::uint8) (std::rand() % 255), (juce::uint8) (std::rand() % 255),
                                 (juce::uint8) (std::rand() % 255));

    g.fillAll (lastFill);
    g.setColour (lastFill.contrasting (1.0f));
    g.setFont (juce::Font());

    const auto area = getLocalBounds();
    g.drawFittedText (getLabel(), area, juce::Justification::centred, 1);

    for (const auto corner : { juce::Justification::bottomLeft, juce::Justification::bottomRight,
                               juce::Justification::topLeft, juce::Justification::topRight })
        g.drawText (getName(), area, corner, true);
}

// Debug edit

void StylableDebugEditComponent::configure (const StyleProperties& style, const juce::String& text, SkinSource* source,
                                            GuiActionManager* host, const juce::XmlElement*)
{
    setStyle (style, source, false);

    if (host != nullptr)
        addListener (host);

    juce::TextEditor::setText (text, true);
}

void StylableDebugEditComponent::setStyle (const StyleProperties&, SkinSource*, bool repaintNow)
{
    if (repaintNow)
        repaint();
}

void StylableDebugEditComponent::setControlValue (const control::ControlValue& value)
{
    if (value.isString())
        juce::TextEditor::setText (value.getText(), false);
}

control::ControlValue StylableDebugEditComponent::getControlValue() const
{
    return control::ControlValue::makeString (getText());
}

// Debug button

void StylableDebugButtonComponent::configure (const StyleProperties& style, const juce::String& text, SkinSource* source,
                                              GuiActionManager* host, const juce::XmlElement*)
{
    setStyle (style, source, false);

    if (host != nullptr)
        addListener (host);

    setButtonText (text);
}

void StylableDebugButtonComponent::setStyle (const StyleProperties&, SkinSource*, bool repaintNow)
{
    if (repaintNow)
        repaint();
}

void StylableDebugButtonComponent::setControlValue (const control::ControlValue& value)
{
    if (value.isString())
        setText (value.getText());
    else if (value.isLogic())
        setToggleState (value.getLogic(), juce::dontSendNotification);
}

control::ControlValue StylableDebugButtonComponent::getControlValue() const
{
    return control::ControlValue::makeLogic (getToggleState());
}

} // namespace maquillage

#include "maquillage/StylableColorPickerComponent.h"

#include "maquillage/GuiActionManager.h"
#include "vice/CopyableLookAndFeel.h"

namespace maquillage
{

StylableColorPickerComponent::StylableColorPickerComponent()
{
    // Never sized: it only carries the value text to the listeners.
    addAndMakeVisible (valueEditor);
}

StylableColorPickerComponent::~StylableColorPickerComponent()
{
    if (selector != nullptr)
    {
        selector->removeChangeListener (this);
        removeChildComponent (selector.get());
        selector.reset();
    }

    setLookAndFeel (nullptr);
    ownLookAndFeel.reset();
}

juce::String StylableColorPickerComponent::colourToText (juce::Colour colour)
{
    return juce::String::toHexString ((juce::int64) colour.getARGB());
}

void StylableColorPickerComponent::setStyle (const StyleProperties& style, SkinSource*, bool repaintNow)
{
    if (ownLookAndFeel != nullptr)
    {
        setLookAndFeel (nullptr);
        ownLookAndFeel.reset();
    }

    auto look = vice::copyLookAndFeel (getLookAndFeel());

    if (style.backgroundColor.isSet)
        look->setColour (juce::ColourSelector::backgroundColourId, juce::Colour (style.backgroundColor.get()));

    if (style.color.isSet)
        look->setColour (juce::ColourSelector::labelTextColourId, juce::Colour (style.color.get()));

    ownLookAndFeel = std::move (look);
    setLookAndFeel (ownLookAndFeel.get());

    if (repaintNow)
        repaint();
}

void StylableColorPickerComponent::configure (const StyleProperties& style, const juce::String& text, SkinSource* source,
                                              GuiActionManager* scriptHost, const juce::XmlElement* element)
{
    setStyle (style, source, false);

    int options = 0;

    if (element != nullptr)
    {
        for (const auto* param : element->getChildWithTagNameIterator ("param"))
        {
            if (! param->hasAttribute ("name"))
                continue;

            const auto name = param->getStringAttribute ("name");

            if (name == "showAlphaChannel")
                options |= juce::ColourSelector::showAlphaChannel;
            else if (name == "showColourAtTop")
                options |= juce::ColourSelector::showColourAtTop;
            else if (name == "showSliders")
                options |= juce::ColourSelector::showSliders;
            else if (name == "showColourspace")
                options |= juce::ColourSelector::showColourspace;
        }
    }

    if (selector != nullptr)
    {
        selector->removeChangeListener (this);
        removeChildComponent (selector.get());
    }

    if (options != 0)
        selector = std::make_unique<juce::ColourSelector> (options, 0, 7);
    else
        selector = std::make_unique<juce::ColourSelector> (juce::ColourSelector::showAlphaChannel
                                                               | juce::ColourSelector::showColourAtTop
                                                               | juce::ColourSelector::showSliders
                                                               | juce::ColourSelector::showColourspace,
                                                           4, 7);

    selector->setCurrentColour (juce::Colour (stylevalues::parseColour (text)), juce::dontSendNotification);

    // The first text is announced later, as a text field announces a text set with
    // notification; through the same checks as every pick.
    host = scriptHost;
    valueEditor.setText (text, false);
    juce::MessageManager::callAsync ([picker = juce::Component::SafePointer<StylableColorPickerComponent> (this)]
    {
        if (picker != nullptr)
            picker->notifyHost();
    });

    selector->addChangeListener (this);

    addAndMakeVisible (*selector);
    resized();
}

void StylableColorPickerComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (selector == nullptr)
        return;

    const auto text = colourToText (selector->getCurrentColour());

    if (text == valueEditor.getText())
        return;

    valueEditor.setText (text, false);
    notifyHost();
}

void StylableColorPickerComponent::notifyHost()
{
    if (host != nullptr && host == GuiActionManager::instance)
        host->textEditorTextChanged (valueEditor);
}

void StylableColorPickerComponent::setControlValue (const control::ControlValue& value)
{
    if (! value.isString() || selector == nullptr)
        return;

    selector->setCurrentColour (juce::Colour (stylevalues::parseColour (value.getText())));
}

control::ControlValue StylableColorPickerComponent::getControlValue() const
{
    return control::ControlValue::makeString (valueEditor.getText());
}

void StylableColorPickerComponent::resized()
{
    if (selector != nullptr)
        selector->setBounds (getLocalBounds());
}

} // namespace maquillage

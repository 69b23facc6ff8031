#include "maquillage/StylableEditComponent.h"

#include "maquillage/GuiActionManager.h"
#include "vice/CopyableLookAndFeel.h"

namespace maquillage
{

bool isParamFlagTrue (const juce::String& text) noexcept
{
    const auto first = text[0];
    return first == '1' || first == 't' || first == 'T' || first == 'y' || first == 'Y';
}

StylableEditComponent::StylableEditComponent() : juce::TextEditor ({}, 0)
{
}

StylableEditComponent::~StylableEditComponent()
{
    popover.remove();

    if (ownLookAndFeel != nullptr)
    {
        setLookAndFeel (nullptr);
        ownLookAndFeel.reset();
    }
}

void StylableEditComponent::configure (const StyleProperties& style, const juce::String& text, SkinSource* source,
                                       GuiActionManager* host, const juce::XmlElement* element)
{
    if (element != nullptr)
        for (const auto* child : element->getChildWithTagNameIterator ("popover"))
            popover.build (*child);

    setStyle (style, source, false);

    if (element != nullptr)
        readEditParams (*element);

    if (host != nullptr)
        addListener (host);

    juce::TextEditor::setText (text, true);
    moveCaretToEnd();
}

void StylableEditComponent::readEditParams (const juce::XmlElement& element)
{
    for (const auto* param : element.getChildWithTagNameIterator ("param"))
    {
        if (! param->hasAttribute ("name") || ! param->hasAttribute ("value"))
            continue;

        const auto name = param->getStringAttribute ("name");
        const auto value = param->getStringAttribute ("value");

        if (name == "textToShowWhenEmpty")
        {
            const auto& look = ownLookAndFeel != nullptr ? *ownLookAndFeel : getLookAndFeel();
            setTextToShowWhenEmpty (value, look.findColour (juce::TextEditor::outlineColourId));
        }
        else if (name == "setMultiLine")
        {
            setMultiLine (isParamFlagTrue (value), true);
        }
        else if (name == "needsModifierToCreateNewline")
        {
            needsModifierToCreateNewline = isParamFlagTrue (value);
        }
    }
}

void StylableEditComponent::setStyle (const StyleProperties& style, SkinSource* source, bool repaintNow)
{
    skinSource = source;

    // The copy is made from what the field would inherit without its own look.
    if (ownLookAndFeel != nullptr)
        setLookAndFeel (nullptr);

    ownLookAndFeel = vice::copyLookAndFeel (getLookAndFeel());
    auto& look = *ownLookAndFeel;

    if (style.backgroundColor.isSet)
    {
        look.setColour (juce::TextEditor::backgroundColourId, juce::Colour (style.backgroundColor.value));
        look.setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (style.backgroundColor.value));
    }

    if (style.color.isSet)
    {
        look.setColour (juce::TextEditor::textColourId, juce::Colour (style.color.value));
        look.setColour (juce::CaretComponent::caretColourId, juce::Colour (style.color.value));
    }

    if (style.colorActive.isSet)
        look.setColour (juce::TextEditor::highlightColourId, juce::Colour (style.colorActive.value));
    if (style.borderColor.isSet)
        look.setColour (juce::TextEditor::outlineColourId, juce::Colour (style.borderColor.value));
    if (style.borderColorActive.isSet)
        look.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (style.borderColorActive.value));

    setLookAndFeel (ownLookAndFeel.get());
    applyColourToAllText (findColour (juce::TextEditor::textColourId), true);

    popover.setStyle (source, repaintNow);

    if (repaintNow)
        repaint();
}

void StylableEditComponent::setControlValue (const control::ControlValue& value)
{
    if (value.isString())
    {
        juce::TextEditor::setText (value.getText(), false);
    }
    else if (value.isLogic())
    {
        if (value.getLogic())
            selectAll();
        else
            moveCaretToEnd();
    }
}

control::ControlValue StylableEditComponent::getControlValue() const
{
    return control::ControlValue::makeString (getText());
}

bool StylableEditComponent::keyPressed (const juce::KeyPress& key)
{
    if (isMultiLine() && key.getKeyCode() == juce::KeyPress::returnKey)
    {
        const auto mods = key.getModifiers();

        if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || ! needsModifierToCreateNewline)
            insertTextAtCaret ("\n");

        // The editor reports only an unmodified Return: a modified one submits as well.
        return juce::TextEditor::keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }

    return juce::TextEditor::keyPressed (key);
}

void StylableEditComponent::mouseDoubleClick (const juce::MouseEvent& event)
{
    juce::TextEditor::mouseDoubleClick (event);

    popover.show (this);
}

void StylableEditComponent::visibilityChanged()
{
    juce::TextEditor::visibilityChanged();

    popover.ownerVisibilityChanged();
}

} // namespace maquillage

#pragma once

#include "maquillage/ComponentAdditionalBehaviour.h"
#include "maquillage/ElementPopover.h"
#include "maquillage/StyleProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace maquillage
{

class LayoutComponent;
class StylableCalloutBox;

/** The "edit" element: a text field coloured by its style (on a private copy of the look it
    inherits), with a placeholder, optional multi-line input and an optional pop-over shown on a
    double click. Return submits to the script host; in a multi-line field a newline needs Shift,
    Ctrl or Alt unless the skin says otherwise. Message thread only. */
class StylableEditComponent : public juce::TextEditor, public ComponentAdditionalBehaviour
{
public:
    StylableEditComponent();
    ~StylableEditComponent() override;

    juce::String getElementName() const override { return "edit"; }
    void configure (const StyleProperties& style, const juce::String& text, SkinSource* source,
                    GuiActionManager* host, const juce::XmlElement* element) override;
    void setStyle (const StyleProperties& style, SkinSource* source, bool repaint) override;
    bool interceptsMouseClicks() const override { return true; }

    /** A String value replaces the text quietly; a Logic value selects all (true) or puts the
        caret at the end (false). */
    void setControlValue (const control::ControlValue& value) override;
    control::ControlValue getControlValue() const override;

    /** Reads the "param" children: "textToShowWhenEmpty", "setMultiLine" and
        "needsModifierToCreateNewline". */
    void readEditParams (const juce::XmlElement& element);

    bool getNeedsModifierToCreateNewline() const noexcept { return needsModifierToCreateNewline; }
    juce::LookAndFeel* getOwnLookAndFeel() const noexcept { return ownLookAndFeel.get(); }
    StylableCalloutBox* getCalloutBox() const noexcept { return popover.getCalloutBox(); }

    bool keyPressed (const juce::KeyPress& key) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void visibilityChanged() override;

private:
    ElementPopover popover { *this };
    SkinSource* skinSource = nullptr;
    std::unique_ptr<juce::LookAndFeel> ownLookAndFeel;
    bool needsModifierToCreateNewline = true;
};

/** Whether a param text means true: it begins with "1", "t", "T", "y" or "Y". */
bool isParamFlagTrue (const juce::String& text) noexcept;

} // namespace maquillage

#pragma once

#include "maquillage/ComponentAdditionalBehaviour.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>

namespace maquillage
{

/** The "colorpicker" element: JUCE's colour selector over the whole element, reporting the
    picked colour as text ("ffff0000" for opaque red: lower-case ARGB digits without leading
    zeros) in a hidden text field, announced to the script host as that field's text change,
    once per pick, so that the element's "onValueChanged" script and control receive it. Params choose the selector's parts:
    "showAlphaChannel", "showColourAtTop", "showSliders", "showColourspace" (none: all four).
    String control values set the colour; other kinds are ignored. Message thread only. */
class StylableColorPickerComponent : public juce::Component,
                                     public juce::ChangeListener,
                                     public ComponentAdditionalBehaviour
{
public:
    StylableColorPickerComponent();
    ~StylableColorPickerComponent() override;

    juce::String getElementName() const override { return "colorpicker"; }
    void configure (const StyleProperties& style, const juce::String& text, SkinSource* source,
                    GuiActionManager* host, const juce::XmlElement* element) override;

    /** A private copy of the inherited look-and-feel, with the style's "background-color" as
        the selector's background and "color" as its label text. */
    void setStyle (const StyleProperties& style, SkinSource* source, bool repaint) override;
    bool interceptsMouseClicks() const override { return true; }
    void setControlValue (const control::ControlValue& value) override;
    control::ControlValue getControlValue() const override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void resized() override;

    juce::ColourSelector* getSelector() const noexcept { return selector.get(); }
    const juce::TextEditor& getValueEditor() const noexcept { return valueEditor; }

    /** The colour text form: hexadecimal ARGB, lower case, no leading zeros. */
    static juce::String colourToText (juce::Colour colour);

private:
    /** Tells the script host given to configure that the value text changed. */
    void notifyHost();

    std::unique_ptr<juce::ColourSelector> selector;
    juce::TextEditor valueEditor;
    std::unique_ptr<juce::LookAndFeel> ownLookAndFeel;
    /** Told of picks only while it is still the program's host: it dies with its layout
        manager while the picker may stay on screen. */
    GuiActionManager* host = nullptr;
};

} // namespace maquillage

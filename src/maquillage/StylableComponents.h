#pragma once

#include "maquillage/BackgroundPainter.h"
#include "maquillage/BorderPainter.h"
#include "maquillage/ComponentAdditionalBehaviour.h"
#include "maquillage/TextPainter.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace maquillage
{

/** The "block" element: a rectangle drawn by the background, text and border painters, and the
    host of every structural element, the body included. It takes tooltips (through its image
    component base, whose image it never draws). */
class StylableGenericComponent : public juce::ImageComponent, public ComponentAdditionalBehaviour
{
public:
    StylableGenericComponent();
    ~StylableGenericComponent() override;

    juce::String getElementName() const override { return "block"; }
    void configure (const StyleProperties& style, const juce::String& text, SkinSource* source,
                    GuiActionManager* host, const juce::XmlElement* element) override;
    void setStyle (const StyleProperties& style, SkinSource* source, bool repaint) override;
    bool interceptsMouseClicks() const override { return false; }
    void setText (const juce::String& text) override;
    void setBackgroundColour (const juce::String& colourText) override;

    /** Strings show as they are, Real numbers with nine significant digits, Integers in decimal;
        other kinds show nothing. */
    void setControlValue (const control::ControlValue& value) override;
    control::ControlValue getControlValue() const override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    const TextPainter& getTextPainter() const noexcept { return textPainter; }
    const BackgroundPainter& getBackgroundPainter() const noexcept { return backgroundPainter; }

private:
    void updateBuffering();

    TextPainter textPainter;
    BorderPainter borderPainter;
    BackgroundPainter backgroundPainter;
};

/** The "empty" element: one colour over its whole area, pink when the style gives none, so
    that a forgotten colour shows while a skin is being laid out. */
class StylableEmptyComponent : public juce::Component, public ComponentAdditionalBehaviour
{
public:
    juce::String getElementName() const override { return "empty"; }
    void setStyle (const StyleProperties& style, SkinSource* source, bool repaint) override;
    void paint (juce::Graphics& g) override;

    juce::Colour getFillColour() const noexcept { return fillColour; }

    static constexpr juce::uint32 unsetColour = 0xffffc0cb;

private:
    juce::Colour fillColour { juce::Colours::transparentBlack };
};

/** The "debug-block" element: a colour block labelled with its name and size in the centre and
    its name in the corners. Without a colour of its own it takes a new random one at each paint,
    so that neighbouring blocks tell apart. */
class StylableDebugComponent : public juce::Component, public ComponentAdditionalBehaviour
{
public:
    juce::String getElementName() const override { return "debug-block"; }
    void setStyle (const StyleProperties& style, SkinSource* source, bool repaint) override;
    void setBackgroundColour (const juce::String& colourText) override;
    void paint (juce::Graphics& g) override;

    /** The colour of the last paint. */
    juce::Colour getLastFillColour() const noexcept { return lastFill; }

    /** The label drawn in the centre. */
    juce::String getLabel() const;

private:
    StyleValue<juce::uint32> colour;
    juce::Colour lastFill;
};

/** The "debug-edit" element: JUCE's text editor without skin styling. */
class StylableDebugEditComponent : public juce::TextEditor, public ComponentAdditionalBehaviour
{
public:
    StylableDebugEditComponent() : juce::TextEditor ({}, 0) {}

    juce::String getElementName() const override { return "debug-edit"; }
    void configure (const StyleProperties& style, const juce::String& text, SkinSource* source,
                    GuiActionManager* host, const juce::XmlElement* element) override;
    void setStyle (const StyleProperties& style, SkinSource* source, bool repaint) override;
    bool interceptsMouseClicks() const override { return true; }
    void setControlValue (const control::ControlValue& value) override;
    control::ControlValue getControlValue() const override;
};

/** The "debug-button" element: JUCE's text button without skin styling. */
class StylableDebugButtonComponent : public juce::TextButton, public ComponentAdditionalBehaviour
{
public:
    StylableDebugButtonComponent() : juce::TextButton ({}, {}) {}

    juce::String getElementName() const override { return "debug-button"; }
    void configure (const StyleProperties& style, const juce::String& text, SkinSource* source,
                    GuiActionManager* host, const juce::XmlElement* element) override;
    void setStyle (const StyleProperties& style, SkinSource* source, bool repaint) override;
    bool interceptsMouseClicks() const override { return true; }
    void setText (const juce::String& text) override { setButtonText (text); }
    void setControlValue (const control::ControlValue& value) override;
    control::ControlValue getControlValue() const override;
};

} // namespace maquillage

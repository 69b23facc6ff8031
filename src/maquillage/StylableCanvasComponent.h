#pragma once

#include "maquillage/ComponentAdditionalBehaviour.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace maquillage
{

/** The "canvas" element: draws the shapes that a script lists in the element's data source,
    one item each: the command ("default": "fillRect", "fillEllipse", "drawLine",
    "drawVerticalLine"), its "bounds" (four integers) and its "colour" (ARGB text). With a data
    source the canvas is black below the shapes; without one it draws nothing. It keeps no copy:
    every paint reads the source again. Clicks pass through it. Message thread only. */
class StylableCanvasComponent : public juce::Component, public ComponentAdditionalBehaviour
{
public:
    juce::String getElementName() const override { return "canvas"; }
    void setStyle (const StyleProperties& style, SkinSource* source, bool repaint) override;
    void contentChanged (DataSourceBase* source) override;

    void paint (juce::Graphics& g) override;
};

} // namespace maquillage

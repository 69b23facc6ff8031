#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace maquillage
{
class StylableImageButtonComponent;
}

namespace velqa
{

/** The program's views find skin widgets by element id: the first component of the skin under
    the id, as the widget kind asked for. False, with the out pointer left alone, when no
    component has the id or it hosts nothing; false with a null pointer when it hosts another
    kind. Message thread only. */
bool findSkinImageButton (const juce::String& id, maquillage::StylableImageButtonComponent*& button);
bool findSkinSlider (const juce::String& id, juce::Slider*& slider);

} // namespace velqa

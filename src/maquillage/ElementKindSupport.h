#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace maquillage
{

class LayoutManager;

/** The layout manager that skin elements work on: the one the program's script host serves,
    else the program's own. Null when there is neither (at shutdown). Message thread. */
LayoutManager* currentLayoutManager();

/** Calls the function with the name and value of each "param" child of the element that has
    both attributes, in document order. Nothing for a null element. */
void forEachParam (const juce::XmlElement* element,
                   const std::function<void (const juce::String& name, const juce::String& value)>& function);

} // namespace maquillage

#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace maquillage
{

/** Parses XML text that reached the skin engine from outside its own run (skin documents,
    states kept in the settings file): null when it is not a well-formed document. */
std::unique_ptr<juce::XmlElement> parseSkinXml (const juce::String& text);

} // namespace maquillage

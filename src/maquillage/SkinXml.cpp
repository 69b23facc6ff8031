#include "maquillage/SkinXml.h"

namespace maquillage
{

std::unique_ptr<juce::XmlElement> parseSkinXml (const juce::String& text)
{
    return juce::parseXML (text);
}

} // namespace maquillage

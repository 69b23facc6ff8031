#include "maquillage/SkinXml.h"

#include "core/OutsideXml.h"

namespace maquillage
{

std::unique_ptr<juce::XmlElement> parseSkinXml (const juce::String& text)
{
    return core::readXml (text).root;
}

} // namespace maquillage

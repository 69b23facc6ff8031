#include "settings/VideoListText.h"

#include "core/OutsideXml.h"

namespace settings
{

std::unique_ptr<juce::XmlElement> readVideoListText (const juce::String& text)
{
    if (isVideoListRequest (text) || text.containsIgnoreCase ("<!DOCTYPE"))
        return nullptr;

    core::XmlLimits limits;
    limits.maximumBytes = 1024 * 1024;
    limits.maximumDepth = 16;
    return core::readXml (text, limits).root;
}

bool isVideoListRequest (const juce::String& text)
{
    return text.isEmpty() || text == "reload";
}

juce::String writeVideoListText (const juce::XmlElement& root)
{
    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;
    return root.toString (format);
}

} // namespace settings

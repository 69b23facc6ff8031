#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace settings
{

/** The root element of one of the video plug-in's list texts (its transitions, its effect
    associations), read through the checked XML reader: strictly UTF-8, at most 1 MB, shallow,
    and without a document type declaration (no list of ours has one). Null for a text that is
    refused or is not XML ("reload", an empty text). Any thread. */
std::unique_ptr<juce::XmlElement> readVideoListText (const juce::String& text);

/** Whether the text is one the plug-in itself stands for instead of a list: empty, or the
    request "reload". */
bool isVideoListRequest (const juce::String& text);

/** The element's text as the plug-in reads it: an XML declaration with the encoding "UTF-8",
    lines wrapped at 60 characters. */
juce::String writeVideoListText (const juce::XmlElement& root);

} // namespace settings

#include "lube/ImageValueEditor.h"

namespace lube
{

ImageValueEditor::ImageValueEditor() = default;
ImageValueEditor::~ImageValueEditor() = default;

const juce::StringArray& ImageValueEditor::getImageExtensions()
{
    static const juce::StringArray extensions { ".gif", ".jpeg", ".jpg", ".png" };
    return extensions;
}

void ImageValueEditor::loadFile (const juce::File&) {}

bool ImageValueEditor::hasImageExtension (const juce::String& path)
{
    const auto dot = path.lastIndexOfChar ('.');
    return dot >= 0 && getImageExtensions().contains (path.substring (dot), false);
}

bool ImageValueEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    for (const auto& file : files)
        if (hasImageExtension (file))
            return true;

    return false;
}

void ImageValueEditor::filesDropped (const juce::StringArray& files, int, int)
{
    endHovering();

    for (const auto& path : files)
        if (hasImageExtension (path) && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile())
            loadFile (juce::File (path));
}

void ImageValueEditor::paintOverChildren (juce::Graphics& g)
{
    paintDropHighlight (g, getLocalBounds());
}

} // namespace lube

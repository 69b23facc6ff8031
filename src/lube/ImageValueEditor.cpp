#include "lube/ImageValueEditor.h"

#include "core/OutsideImage.h"
#include "core/OutsideText.h"
#include "lube/types/ObjectType.h"

namespace lube
{

using ImageType = ObjectRefType<ImageObject>;

ImageValueEditor::ImageValueEditor() = default;
ImageValueEditor::~ImageValueEditor() = default;

const juce::StringArray& ImageValueEditor::getImageExtensions()
{
    static const juce::StringArray extensions { ".gif", ".jpeg", ".jpg", ".png" };
    return extensions;
}

void ImageValueEditor::setImageObject (Value& value, const core::Ref<ImageObject>& object)
{
    value.set<ImageType> (object);
}

bool ImageValueEditor::acceptsSubject (Value& value)
{
    return &value.getType() == &ImageType::getInstance();
}

void ImageValueEditor::loadImageFile (const juce::File& file)
{
    if (subject == nullptr)
        return;

    const core::ImageLimits limits;
    const auto bytes = core::readFileBytes (file, limits.maximumBytes);
    const auto picture = bytes.has_value() ? core::decodeOutsideImage (bytes->getData(), bytes->getSize(), limits) : juce::Image();
    setImageObject (*subject, core::Ref<ImageObject> (new ImageObject (picture, file.getFullPathName())));
}

bool ImageValueEditor::hasImageExtension (const juce::String& path)
{
    const auto dot = path.lastIndexOfChar ('.');
    const auto ending = dot >= 0 ? path.substring (dot) : path;
    return getImageExtensions().contains (ending, false);
}

bool ImageValueEditor::acceptsFiles (const juce::StringArray& files)
{
    for (const auto& file : files)
        if (hasImageExtension (file))
            return true;

    return false;
}

void ImageValueEditor::filesDroppedHere (const juce::StringArray& files, int, int)
{
    for (const auto& path : files)
        if (hasImageExtension (path) && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile())
            loadImageFile (juce::File (path));
}

void ImageValueEditor::paint (juce::Graphics& g)
{
    const auto side = juce::jmin (getWidth(), getHeight());
    const juce::Rectangle<int> square (side, side);
    const auto object = subject != nullptr ? subject->getObjectRef<ImageObject>() : core::Ref<ImageObject>();
    const auto picture = object != nullptr ? object->getImage() : juce::Image();

    if (picture.isValid())
    {
        g.drawImage (picture, 0, 0, side, side, 0, 0, picture.getWidth(), picture.getHeight(), false);
        return;
    }

    g.setColour (juce::Colour (0xff000000));
    g.fillRect (square);
    g.setColour (juce::Colour (0xffd3d3d3));
    g.drawFittedText ("No Artwork", square, juce::Justification::centred, 1);
    g.drawRect (square, 1);
}

void ImageValueEditor::paintOverChildren (juce::Graphics& g)
{
    paintOverlayIfHovering (g);
}

} // namespace lube

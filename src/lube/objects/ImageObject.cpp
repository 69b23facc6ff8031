#include "lube/objects/ImageObject.h"

#include "core/OutsideImage.h"
#include "core/OutsideText.h"
#include "lube/ImageValueEditor.h"
#include "lube/Scanner.h"
#include "lube/TokenStream.h"
#include "vice/TextUtilities.h"

namespace lube
{

namespace
{

// Picture files and bytes come from outside (tags, skins, the user's folders): only the
// checked decoder reads them.
juce::Image decodeFile (const juce::File& file)
{
    const core::ImageLimits limits;
    const auto bytes = file != juce::File() ? core::readFileBytes (file, limits.maximumBytes) : std::nullopt;
    return bytes.has_value() ? core::decodeOutsideImage (bytes->getData(), bytes->getSize(), limits) : juce::Image();
}

} // namespace

ImageObject::ImageObject (const ImageObject& other)
    : core::RefCounted(), Object (other), ObjectInterface(), Presentable(), Serializable(), Editable(), Comparable(),
      image (other.image), source (other.source)
{
}

ImageObject::ImageObject (const juce::File& file)
    : image (decodeFile (file)), source (file.getFullPathName())
{
}

ImageObject::ImageObject (const juce::Image& picture) : image (picture.isValid() ? picture : juce::Image())
{
}

ImageObject::ImageObject (const juce::Image& picture, const juce::String& sourceText)
    : image (picture.isValid() ? picture : juce::Image()), source (sourceText)
{
}

ImageObject::ImageObject (const juce::String& name, const void* data, size_t size)
    : image (data != nullptr ? core::decodeOutsideImage (data, size) : juce::Image()), source (name)
{
}

const juce::String& ImageObject::getClassName() const
{
    static const juce::String name ("ImageObject");
    return name;
}

bool ImageObject::writePng (juce::MemoryBlock& block) const
{
    if (! image.isValid())
        return false;

    juce::MemoryOutputStream encoded;

    if (! juce::PNGImageFormat().writeImageToStream (image, encoded))
        return false;

    block.append (encoded.getData(), encoded.getDataSize());
    return true;
}

void ImageObject::paint (juce::Graphics& g, const juce::Rectangle<int>& area, const Style&) const
{
    const auto side = juce::jmin (area.getWidth(), area.getHeight());
    const juce::Rectangle<int> square (area.getX(), area.getY(), side, side);

    if (image.isValid())
    {
        g.drawImage (image, square.toFloat());
        return;
    }

    g.setColour (juce::Colour (0xff000000));
    g.fillRect (square);
    g.setColour (juce::Colour (0xffd3d3d3));
    g.drawFittedText (TRANS ("No Artwork"), square, juce::Justification::centred, 2, 1.0f);
    g.drawRect (square, 1);
}

juce::String ImageObject::serialize() const
{
    return vice::quoteText (source, '"', '\\');
}

bool ImageObject::deserialize (TokenStream& tokens)
{
    if (tokens.peek() != ValueScanner::quotedString)
        return false;

    juce::String token;
    tokens.next (token);
    source = vice::unquoteText (token, '"', '\\');
    image = decodeFile (juce::File::isAbsolutePath (source) ? juce::File (source) : juce::File());
    return true;
}

ValueEditor* ImageObject::createEditor()
{
    return new ImageValueEditor();
}

bool ImageObject::isEditorFor (ValueEditor* editor) const
{
    return dynamic_cast<ImageValueEditor*> (editor) != nullptr;
}

bool ImageObject::canCompareWith (const Comparable& other) const
{
    return dynamic_cast<const ImageObject*> (&other) != nullptr;
}

int ImageObject::compareTo (const Comparable& other) const
{
    const auto* otherImage = dynamic_cast<const ImageObject*> (&other);
    return otherImage != nullptr ? source.compare (otherImage->source) : 1;
}

} // namespace lube

#include "program/SkinBinaryData.h"

#include "program/SkinResources.h"

namespace brelvox
{

namespace
{
// Skins name their files with either separator; the resources are stored under backslashes.
SkinResource findByPath (const juce::String& path)
{
    return findSkinResource (path.replaceCharacter ('/', '\\'));
}

juce::String decodeText (const SkinResource& resource)
{
    if (resource.size == 0)
        return {};

    return juce::String::createStringFromData (resource.data, (int) resource.size);
}
} // namespace

juce::String SkinBinaryData::getRootDocument()
{
    return decodeText (findSkinResource ("application.xml"));
}

juce::String SkinBinaryData::getText (const juce::String& path)
{
    return decodeText (findByPath (path));
}

bool SkinBinaryData::isBuiltIn() const
{
    return true;
}

juce::Image SkinBinaryData::loadImage (const juce::String& path)
{
    const auto key = path.hashCode64();
    auto image = juce::ImageCache::getFromHashCode (key);

    if (image.isValid())
        return image;

    const auto resource = findByPath (path);

    // No image format fits in fewer than five bytes.
    if (resource.size < 5)
        return {};

    image = juce::ImageFileFormat::loadFrom (resource.data, resource.size);

    if (image.isValid())
        juce::ImageCache::addImageToCache (image, key);

    return image;
}

std::unique_ptr<juce::Drawable> SkinBinaryData::createDrawable (const juce::String& name)
{
    const auto resource = findSkinResource (name);

    if (resource.size == 0)
        return nullptr;

    return juce::Drawable::createFromImageData (resource.data, resource.size);
}

} // namespace brelvox

#include "program/SkinBinaryData.h"

#include "maquillage/SkinData.h"
#include "maquillage/SkinSourceBinaryData.h"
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
    return maquillage::skindata::decodeText (resource.data, resource.size);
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
    const auto resource = findByPath (path);
    return maquillage::SkinSourceBinaryData::loadCachedImage (path, resource.data, resource.size);
}

std::unique_ptr<juce::Drawable> SkinBinaryData::createDrawable (const juce::String& name)
{
    const auto resource = findSkinResource (name);
    return maquillage::skindata::makeDrawable (resource.data, resource.size);
}

} // namespace brelvox

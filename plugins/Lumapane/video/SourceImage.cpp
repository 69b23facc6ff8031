#include "SourceImage.h"

#include "ImageTitler.h"
#include "VideoTextureManager.h"

#include <OgreDataStream.h>
#include <OgreImage.h>
#include <OgreResourceGroupManager.h>
#include <OgreTextureManager.h>

namespace video
{

namespace
{
std::optional<juce::File> localFile (const juce::String& address)
{
    if (address.isEmpty())
        return std::nullopt;

    const auto file = juce::File::isAbsolutePath (address) ? juce::File (address)
                                                           : juce::File::getCurrentWorkingDirectory().getChildFile (address);

    if (! file.existsAsFile())
        return std::nullopt;

    juce::FileInputStream stream (file);
    return stream.openedOk() ? std::optional (file) : std::nullopt;
}
} // namespace

SourceImage::~SourceImage()
{
    texture.reset();

    if (textureName.isNotEmpty())
        VideoTextureManager::getInstance().releaseTexture (textureName.toStdString());
}

bool SourceImage::activate (const juce::String& address)
{
    if (textureName.isNotEmpty())
    {
        texture.reset();
        VideoTextureManager::getInstance().releaseTexture (textureName.toStdString());
    }

    textureName = address;
    Ogre::Image image;

    try
    {
        if (const auto file = localFile (address))
        {
            const int dot = address.lastIndexOfChar ('.');

            if (dot < 0 || ! ImageTitler::isAcceptablePicture (*file))
                return false;

            juce::MemoryBlock bytes;

            if (! file->loadFileAsData (bytes) || bytes.getSize() == 0)
                return false;

            Ogre::DataStreamPtr stream (new Ogre::MemoryDataStream (bytes.getData(), bytes.getSize(), false, true));
            image.load (stream, address.substring (dot + 1).toLowerCase().toStdString());
        }
        else
        {
            image.load (address.toStdString(), Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
        }

        if (image.getWidth() == 0 || image.getHeight() == 0)
            return false;

        texture = Ogre::TextureManager::getSingleton().loadImage (textureName.toStdString(), "General", image,
                                                                  Ogre::TEX_TYPE_2D, 0, 1.0f);
    }
    catch (const Ogre::Exception&)
    {
        texture.reset();
        return false;
    }

    if (! texture)
        return false;

    width = (int) image.getWidth();
    height = (int) image.getHeight();
    return true;
}

} // namespace video

#include "ImageTitler.h"

#include "PictureHeader.h"
#include "VideoTextureManager.h"

#include <OgreDataStream.h>
#include <OgreImage.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>
#include <Overlay/OgreOverlay.h>
#include <Overlay/OgreOverlayContainer.h>

namespace video
{

int ImageTitler::instances = 0;

ImageTitler::Settings& ImageTitler::settings()
{
    static Settings shared;
    return shared;
}

ImageTitler::ImageTitler() : panel ("TITLERIMAGE", "TITLERIMAGE_OVERLAY", 10, instances)
{
}

ImageTitler::~ImageTitler()
{
    if (texture)
    {
        texture.reset();
        VideoTextureManager::getInstance().releaseTexture (textureName.toStdString());
    }

    if (material)
    {
        material.reset();
        Ogre::MaterialManager::getSingleton().remove (textureName.toStdString(), "General");
    }

    panel.releasePanel();
}

bool ImageTitler::isAcceptablePicture (const juce::File& file)
{
    const auto bytes = file.getSize();

    if (! file.existsAsFile() || bytes <= 0 || bytes > maxFileBytes)
        return false;

    // Enough for any header the reader knows, JPEG's tables before its frame header included.
    juce::MemoryBlock head;
    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return false;

    stream.readIntoMemoryBlock (head, 256 * 1024);
    const auto size = readPictureSize (static_cast<const std::uint8_t*> (head.getData()), head.getSize());
    return size && size->width > 0 && size->height > 0 && size->width <= maxPictureSide && size->height <= maxPictureSide;
}

void ImageTitler::setPath (const juce::String& newPath)
{
    panel.releasePanel();
    panel.acquire();
    panel.showWhile (shown && ready);
    changed = true;

    if (texture)
    {
        texture.reset();
        VideoTextureManager::getInstance().releaseTexture (textureName.toStdString());
    }

    if (material)
    {
        material.reset();
        textureUnit = nullptr;
        Ogre::MaterialManager::getSingleton().remove (textureName.toStdString(), "General");
    }

    path = newPath;
    textureName = VideoTextureManager::getInstance().uniqueTextureName ("titlerImage_" + path);
    material = Ogre::MaterialManager::getSingleton().create (textureName.toStdString(), "General");
    ready = load();

    if (ready)
    {
        auto* pass = material->getTechnique (0)->getPass (0);
        textureUnit = pass->createTextureUnitState (textureName.toStdString());
        pass->setDepthCheckEnabled (false);
        pass->setDepthWriteEnabled (false);
        pass->setLightingEnabled (false);
        pass->setSceneBlending (Ogre::SBT_TRANSPARENT_ALPHA);
        layout();
    }
    else if (auto* overlay = panel.getOverlay())
    {
        overlay->hide();
    }

    if (auto* element = panel.getPanel())
        element->setMaterialName (textureName.toStdString());

    layout();
}

bool ImageTitler::load()
{
    if (! juce::File::isAbsolutePath (path))
        return false;

    const juce::File file (path);

    if (! isAcceptablePicture (file))
        return false;

    juce::MemoryBlock bytes;

    if (! file.loadFileAsData (bytes) || bytes.getSize() == 0)
        return false;

    const auto format = path.fromLastOccurrenceOf (".", false, false).toLowerCase();

    try
    {
        auto stream = std::make_shared<Ogre::MemoryDataStream> (bytes.getData(), bytes.getSize(), false, true);
        Ogre::Image image;
        image.load (stream, format.toStdString());

        if (image.getWidth() == 0 || image.getHeight() == 0)
            return false;

        texture = Ogre::TextureManager::getSingleton().loadImage (textureName.toStdString(), "General", image,
                                                                  Ogre::TEX_TYPE_2D, 0, 1.0f);
        const double aspect = (double) image.getWidth() / (double) image.getHeight();

        if (aspect > 1)
        {
            imageWidth = 1;
            imageHeight = 1 / aspect;
        }
        else
        {
            imageWidth = aspect;
            imageHeight = 1;
        }

        return true;
    }
    catch (const Ogre::Exception&)
    {
        texture.reset();
        return false;
    }
}

bool ImageTitler::setShown (bool show)
{
    shown = show;
    changed = true;
    panel.showWhile (shown && ready);
    return panel.showsWith (ready);
}

bool ImageTitler::isShownAndReady() const
{
    return panel.showsWith (ready);
}

void ImageTitler::setSize (double size)
{
    settings().size = size;
    layout();
}

void ImageTitler::setTransparency (double transparency)
{
    settings().transparency = transparency;
    layout();
}

void ImageTitler::setPlacement (int placement)
{
    settings().placement = placement;
    layout();
}

void ImageTitler::setMasterAlpha (double alpha)
{
    masterAlpha = alpha;

    if (textureUnit != nullptr)
        textureUnit->setAlphaOperation (Ogre::LBX_MODULATE, Ogre::LBS_MANUAL, Ogre::LBS_TEXTURE,
                                        (Ogre::Real) (alpha * settings().transparency));

    changed = true;
}

void ImageTitler::layout()
{
    if (outputWidth == 0 || outputHeight == 0)
        return;

    const auto& shared = settings();

    if (textureUnit != nullptr)
        textureUnit->setAlphaOperation (Ogre::LBX_MODULATE, Ogre::LBS_MANUAL, Ogre::LBS_TEXTURE,
                                        (Ogre::Real) (masterAlpha * shared.transparency));

    const double w = imageWidth * shared.size;
    const double h = imageHeight * shared.size;
    const double ratio = (double) outputWidth / (double) outputHeight;

    if (imageWidth > imageHeight)
    {
        panelWidth = w;
        panelHeight = h * ratio;
    }
    else
    {
        panelWidth = w / ratio;
        panelHeight = h;
    }

    panelPosition = titlerPosition (shared.placement, panelWidth, panelHeight);

    if (auto* element = panel.getPanel())
    {
        element->setDimensions ((Ogre::Real) panelWidth, (Ogre::Real) panelHeight);
        element->setPosition ((Ogre::Real) panelPosition.x, (Ogre::Real) panelPosition.y);
    }

    changed = true;
}

void ImageTitler::frameStep (double, int width, int height)
{
    if (width == outputWidth && height == outputHeight)
        return;

    outputWidth = width;
    outputHeight = height;
    layout();
}

bool ImageTitler::needsFrame()
{
    return std::exchange (changed, false);
}

} // namespace video

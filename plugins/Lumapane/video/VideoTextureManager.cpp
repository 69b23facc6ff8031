#include "VideoTextureManager.h"

#include <OgreTextureManager.h>

namespace video
{

VideoTextureManager& VideoTextureManager::getInstance()
{
    // Made once, under the language's own guard for local statics.
    static VideoTextureManager instance;
    return instance;
}

void VideoTextureManager::setRenderThread (std::thread::id thread)
{
    const std::lock_guard<std::mutex> guard (lock);
    renderThread = thread;
}

bool VideoTextureManager::isRenderThread() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return renderThread == std::this_thread::get_id();
}

Ogre::TexturePtr VideoTextureManager::createManualTexture (const Ogre::String& name, const Ogre::String& group,
                                                           Ogre::TextureType type, unsigned int width, unsigned int height,
                                                           int mipmaps, Ogre::PixelFormat format, int usage,
                                                           Ogre::ManualResourceLoader* loader, bool gamma,
                                                           unsigned int antiAliasing, const Ogre::String& antiAliasingHint)
{
    ZINDO_ASSERT_RENDER_THREAD();
    return Ogre::TextureManager::getSingleton().createManual (name, group, type, width, height, 1, mipmaps, format,
                                                              usage, loader, gamma, antiAliasing, antiAliasingHint);
}

void VideoTextureManager::releaseTexture (const Ogre::String& name)
{
    {
        const std::lock_guard<std::mutex> guard (lock);

        if (renderThread != std::this_thread::get_id())
        {
            receiving->push_back (name);
            return;
        }
    }

    releaseNow (name);
}

void VideoTextureManager::releasePending()
{
    ZINDO_ASSERT_RENDER_THREAD();
    std::deque<Ogre::String>* batch = nullptr;

    {
        const std::lock_guard<std::mutex> guard (lock);
        std::swap (receiving, draining);
        batch = draining;
    }

    while (! batch->empty())
    {
        const auto name = batch->front();
        batch->pop_front();
        releaseNow (name);
    }
}

void VideoTextureManager::releaseNow (const Ogre::String& name)
{
    auto* textures = Ogre::TextureManager::getSingletonPtr();

    if (textures == nullptr)
        return;

    if (auto texture = textures->getByName (name))
    {
        texture->unload();
        textures->remove (texture);
    }
}

juce::String VideoTextureManager::uniqueTextureName (const juce::String& base)
{
    ZINDO_ASSERT_RENDER_THREAD();
    auto* textures = Ogre::TextureManager::getSingletonPtr();

    for (;;)
    {
        const auto name = base + "_randomseed_" + juce::String (random.nextInt (std::numeric_limits<int>::max()));

        if (textures == nullptr || ! textures->resourceExists (name.toStdString()))
            return name;
    }
}

} // namespace video

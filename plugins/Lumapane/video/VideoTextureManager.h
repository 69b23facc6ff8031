#pragma once

#include <OgreTexture.h>

#include <juce_core/juce_core.h>

#include <deque>
#include <mutex>
#include <thread>

namespace video
{

/** The renderer's one way to make manual textures and to let go of textures from any thread. A
    GL context belongs to the render thread: a release asked for elsewhere is queued, and the
    render thread carries it out at its next loop iteration (`releasePending`).

    One instance, made on first use. `releaseTexture` from any thread; everything else on the
    render thread. Not copyable. */
class VideoTextureManager
{
public:
    static VideoTextureManager& getInstance();

    /** The thread that may call the engine; the render thread names itself at its start. */
    void setRenderThread (std::thread::id thread);
    bool isRenderThread() const;

    /** The engine's manual texture of depth 1. */
    Ogre::TexturePtr createManualTexture (const Ogre::String& name, const Ogre::String& group, Ogre::TextureType type,
                                          unsigned int width, unsigned int height, int mipmaps, Ogre::PixelFormat format,
                                          int usage, Ogre::ManualResourceLoader* loader = nullptr, bool gamma = false,
                                          unsigned int antiAliasing = 0, const Ogre::String& antiAliasingHint = {});

    /** On the render thread the texture goes at once; elsewhere its name is queued. */
    void releaseTexture (const Ogre::String& name);

    /** Releases every queued texture, in the order asked. Render thread. */
    void releasePending();

    /** `base` + "_randomseed_" + a number that no texture of the engine carries yet. */
    juce::String uniqueTextureName (const juce::String& base);

private:
    VideoTextureManager() = default;

    void releaseNow (const Ogre::String& name);

    mutable std::mutex lock;
    std::thread::id renderThread;
    std::deque<Ogre::String> first, second;
    std::deque<Ogre::String>* receiving = &first;
    std::deque<Ogre::String>* draining = &second;
    juce::Random random;

    JUCE_DECLARE_NON_COPYABLE (VideoTextureManager)
};

/** Debug builds stop where an engine call is made off the render thread. */
#define ZINDO_ASSERT_RENDER_THREAD() jassert (::video::VideoTextureManager::getInstance().isRenderThread())

} // namespace video

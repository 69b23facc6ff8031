#include "RenderSystem.h"

#include "GraphicsAdapter.h"

#include "trace/Trace.h"
#include "trace/Traces.h"

#include <OgreRenderSystem.h>
#include <OgreRoot.h>

#include <atomic>
#include <mutex>

namespace video
{

namespace
{
const char* const names[] = { "Automatic Rendering Subsystem", "OpenGL Rendering Subsystem", "Direct3D9 Rendering Subsystem" };

std::mutex installedLock;
juce::String installedName;
std::atomic<bool> substitutionTraced { false };

bool loadPlugin (Ogre::Root& root, const char* name)
{
    try
    {
        root.loadPlugin (juce::String (LUMAPANE_OGRE_PLUGIN_DIR "/").toStdString() + name);
        return true;
    }
    catch (const Ogre::Exception&)
    {
        return false;
    }
}
} // namespace

juce::String renderSystemName (int choice)
{
    if (choice < -1 || choice > 1)
        return {};

    return names[choice + 1];
}

std::optional<int> renderSystemChoiceOf (const juce::String& name)
{
    for (int choice = -1; choice <= 1; ++choice)
        if (name == names[choice + 1])
            return choice;

    return std::nullopt;
}

int automaticRenderSystemFor (const juce::String& adapterText)
{
    if (adapterText.isEmpty())
        return direct3D9RenderSystem;

    for (const auto* maker : { "intel", "ati", "amd" })
        if (adapterText.containsIgnoreCase (maker))
            return direct3D9RenderSystem;

    return openGLRenderSystem;
}

bool installRenderSystem (Ogre::Root* root, int choice, bool vsync)
{
    if (root == nullptr)
        return false;

    if (choice == automaticRenderSystem)
        choice = automaticRenderSystemFor (queryGraphicsAdapter());

    if (choice != openGLRenderSystem && choice != direct3D9RenderSystem)
        return false;

    if (choice == direct3D9RenderSystem && ! substitutionTraced.exchange (true))
        trace::trace (trace::here(), "Direct3D 9 does not exist here: the video renderer uses OpenGL");

    const Ogre::String glName = names[openGLRenderSystem + 1];
    auto* system = root->getRenderSystemByName (glName);

    if (system == nullptr)
    {
        // The programs are GLSL 1.20 with fixed-function vertex input: the GL render system,
        // not GL3Plus.
        if (! loadPlugin (*root, "RenderSystem_GL"))
            return false;

        system = root->getRenderSystemByName (glName);
    }

    if (system == nullptr)
        return false;

    root->setRenderSystem (system);
    system->setConfigOption ("Full Screen", "No");
    system->setConfigOption ("VSync", vsync ? "Yes" : "No");

    const std::lock_guard<std::mutex> guard (installedLock);
    installedName = glName;
    return true;
}

void loadImageCodecs (Ogre::Root& root)
{
    if (! loadPlugin (root, "Codec_FreeImage"))
        loadPlugin (root, "Codec_STBI");
}

juce::String getInstalledRenderSystemName()
{
    const std::lock_guard<std::mutex> guard (installedLock);
    return installedName;
}

void clearInstalledRenderSystemName()
{
    const std::lock_guard<std::mutex> guard (installedLock);
    installedName.clear();
}

} // namespace video

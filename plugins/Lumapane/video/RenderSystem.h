#pragma once

#include <juce_core/juce_core.h>

namespace Ogre
{
class Root;
}

namespace video
{

/** The render-system choices the settings exchange: -1 automatic, 0 OpenGL, 1 Direct3D 9. */
enum RenderSystemChoice
{
    automaticRenderSystem = -1,
    openGLRenderSystem = 0,
    direct3D9RenderSystem = 1
};

/** "Automatic Rendering Subsystem", "OpenGL Rendering Subsystem", "Direct3D9 Rendering
    Subsystem" for -1, 0 and 1; an empty text for any other value. */
juce::String renderSystemName (int choice);

/** The choice of a name from that list; nothing for any other text. */
std::optional<int> renderSystemChoiceOf (const juce::String& name);

/** The automatic rule on the adapter's maker text: Direct3D 9 for an empty text or one that
    holds "intel", "ati" or "amd" anywhere, ignoring case, else OpenGL. */
int automaticRenderSystemFor (const juce::String& adapterText);

/** Installs the render system of a choice into the root, selects it and sets its options
    ("Full Screen" = "No", "VSync" from the flag). The Direct3D 9 render system does not exist
    here: every outcome installs OpenGL, which is traced once per process. Remembers the name
    of what was installed (`getInstalledRenderSystemName`). False when the root is null or the
    GL render-system plug-in cannot be loaded. Render thread. */
bool installRenderSystem (Ogre::Root* root, int choice, bool vsync);

/** Loads the engine's image codecs (FreeImage, else STBI) into the root. Render thread. */
void loadImageCodecs (Ogre::Root& root);

/** The name of the render system last installed in this process; empty before. Any thread. */
juce::String getInstalledRenderSystemName();

/** Forgets it again (when the root that had it is gone). */
void clearInstalledRenderSystemName();

} // namespace video

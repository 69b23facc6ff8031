#include "maquillage/SkinSourceBinaryData.h"

#include "maquillage/SkinData.h"

#include <cstring>

namespace maquillage
{

namespace
{
// The layout debug window: a tool bar with its three reload buttons over two panels.
constexpr char debugLayout[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<application>
  <head>
    <style>
      <!-- window -->
      <body width="850px" height="700px" background-color="ff000000"/>
      <toolbar yPositionning="top" width="100%" height="40px"/>
      <panelContainer yPositionning="top" width="100%" height="auto"/>
      <!-- panels -->
      <leftPanel xPositionning="left" height="100%" width="30%"/>
      <rightPanel xPositionning="left" height="100%" width="auto"/>
      <toolbarButton xPositionning="left" width="auto" height="100%"/>
    </style>
  </head>
  <body class="body">
    <block class="toolbar">
      <button id="reloadLayoutAndStyle" class="toolbarButton">Reload Layout and style</button>
      <button id="reloadLayout" class="toolbarButton">Reload Layout</button>
      <button id="reloadStyle" class="toolbarButton">Reload style</button>
    </block>
    <block class="panelContainer">
      <block id="leftPanel" class="leftPanel">ye</block>
      <block id="rightPanel" class="rightPanel">ye</block>
    </block>
  </body>
</application>
)";

struct BuiltInResource
{
    const char* name;
    const void* data;
    std::size_t size;
};

const BuiltInResource builtInResources[] = {
    { "application.xml", debugLayout, sizeof (debugLayout) - 1 },
};

const void* findResource (const juce::String& name, std::size_t& size)
{
    return findBuiltInSkinResource (name, size);
}
} // namespace

const void* findBuiltInSkinResource (const juce::String& name, std::size_t& size)
{
    const auto hash = name.hashCode();

    for (const auto& resource : builtInResources)
    {
        if (juce::String (resource.name).hashCode() == hash && name == resource.name)
        {
            size = resource.size;
            return resource.data;
        }
    }

    size = 0;
    return nullptr;
}

juce::String SkinSourceBinaryData::getRootDocument()
{
    std::size_t size = 0;
    const auto* data = findResource ("application.xml", size);
    return skindata::decodeText (data, size);
}

juce::String SkinSourceBinaryData::getText (const juce::String& path)
{
    std::size_t size = 0;
    const auto* data = findResource (path.replaceCharacter ('/', '\\'), size);
    return skindata::decodeText (data, size);
}

juce::Image SkinSourceBinaryData::loadImage (const juce::String& path)
{
    std::size_t size = 0;
    const auto* data = findResource (path.replaceCharacter ('/', '\\'), size);
    return loadCachedImage (path, data, size);
}

std::unique_ptr<juce::Drawable> SkinSourceBinaryData::createDrawable (const juce::String& path)
{
    std::size_t size = 0;
    const auto* data = findResource (path, size);
    return skindata::makeDrawable (data, size);
}

juce::Image SkinSourceBinaryData::loadCachedImage (const juce::String& path, const void* data, std::size_t size)
{
    return skindata::cachedImage (path.hashCode64(), [&]() -> std::optional<juce::MemoryBlock> {
        if (data == nullptr || size == 0)
            return std::nullopt;
        return juce::MemoryBlock (data, size);
    });
}

} // namespace maquillage

#include "VideoPluginInterface.h"

namespace lumapanecore
{

pluginsdk::ByteText VideoPluginInterface::getMenuPatchDescriptor()
{
    return findResource ("menupatch\\descriptor.xml").text;
}

void VideoPluginInterface::applyGuiPatches()
{
    if (guiPatches != nullptr)
        guiPatches->apply();
}

void VideoPluginInterface::removeGuiPatches()
{
    if (guiPatches != nullptr)
        guiPatches->remove();
}

int VideoPluginInterface::getGuiPatchCount()
{
    return guiPatches != nullptr ? guiPatches->getCount() : 0;
}

pluginsdk::GuiPatch* VideoPluginInterface::getGuiPatch (int index)
{
    return guiPatches != nullptr ? guiPatches->getPatch (index) : nullptr;
}

} // namespace lumapanecore

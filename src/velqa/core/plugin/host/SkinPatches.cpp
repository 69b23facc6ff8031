#include "velqa/core/plugin/host/SkinPatches.h"

#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutManager.h"
#include "maquillage/SkinXml.h"
#include "pluginsdk/GuiPatch.h"
#include "pluginsdk/PluginInterface.h"
#include "velqa/core/plugin/host/PluginShellHost.h"

namespace velqa
{

namespace
{
bool insertsStructure (const pluginsdk::GuiPatch& patch)
{
    return patch.insertionPoint.isNotEmpty() && patch.structure.isNotEmpty();
}
} // namespace

void applySkinPatch (maquillage::LayoutManager& skin, const pluginsdk::GuiPatch& patch)
{
    using Mode = pluginsdk::GuiPatch::InsertionMode;

    if (patch.style.isNotEmpty())
        skin.addStyleElement (patch.name, patch.style);

    if (insertsStructure (patch))
    {
        switch (patch.insertionMode)
        {
            case Mode::insertBefore: skin.insertBefore (patch.insertionPoint, patch.structure); break;
            case Mode::insertAfter: skin.insertAfter (patch.insertionPoint, patch.structure); break;
            case Mode::insertAsAttribute: skin.mergeAttributes (patch.insertionPoint, patch.structure); break;
            // The skin has no first-child insertion: both child modes append.
            case Mode::insertAsFirstChild:
            case Mode::insertAsLastChild:
            default: skin.appendChild (patch.insertionPoint, patch.structure); break;
        }
    }

    if (patch.script.isNotEmpty())
        skin.runScript (patch.script, patch.scriptName);

    if (patch.loadHook.isNotEmpty())
        skin.runScript (patch.loadHook, "onload");
}

void removeSkinPatch (maquillage::LayoutManager& skin, const pluginsdk::GuiPatch& patch, bool quitting)
{
    if (quitting)
        return;

    if (patch.unloadHook.isNotEmpty())
        skin.runScript (patch.unloadHook, "unload");

    if (insertsStructure (patch))
    {
        if (patch.insertionMode == pluginsdk::GuiPatch::insertAsAttribute)
            skin.undoMergeAttributes (patch.insertionPoint, patch.structure);
        else if (const auto root = maquillage::parseSkinXml (patch.structure))
            if (const auto id = root->getStringAttribute ("id"); id.isNotEmpty())
                skin.removeComponent (skin.getComponentById (id), false);
    }

    if (patch.style.isNotEmpty())
        skin.removeStyleElement (patch.name);
}

void applySkinPatches (maquillage::LayoutManager& skin, pluginsdk::PluginInterface& plugin)
{
    plugin.applyGuiPatches();

    for (int index = 0; index < plugin.getGuiPatchCount(); ++index)
        if (const auto* patch = plugin.getGuiPatch (index))
            applySkinPatch (skin, *patch);

    // The plug-in renders into the native windows the patches bring as it activates: they are
    // laid out, and so made, first.
    skin.updateLayout (false);
    plugin.activate();
}

void removeSkinPatches (maquillage::LayoutManager& skin, pluginsdk::PluginInterface& plugin, bool quitting,
                        PluginShellHost* host)
{
    // The plug-in stops rendering into the native windows the patches brought before they go:
    // a render thread still starting would otherwise draw into a window already destroyed.
    plugin.deactivate();

    for (int index = 0; index < plugin.getGuiPatchCount(); ++index)
        if (const auto* patch = plugin.getGuiPatch (index))
            removeSkinPatch (skin, *patch, quitting);

    plugin.removeGuiPatches();

    if (quitting)
        return;

    if (host != nullptr)
        host->resetMiniFxSelectors();

    skin.updateLayout (false);
}

void linkSkinPatches (PluginHostManager::ProgramLinks& links, std::function<maquillage::LayoutManager*()> skin)
{
    links.applyGuiPatches = [skin] (PluginShellHost& host) {
        auto* layout = skin != nullptr ? skin() : nullptr;
        if (auto* plugin = host.getPluginObject(); plugin != nullptr && layout != nullptr)
            applySkinPatches (*layout, *plugin);
    };
    links.removeGuiPatches = [skin] (PluginShellHost& host) {
        auto* layout = skin != nullptr ? skin() : nullptr;
        if (auto* plugin = host.getPluginObject(); plugin != nullptr && layout != nullptr)
            removeSkinPatches (*layout, *plugin, false, &host);
    };
}

} // namespace velqa

#pragma once

#include "velqa/core/plugin/host/PluginHostManager.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace maquillage
{
class LayoutManager;
}

namespace pluginsdk
{
struct GuiPatch;
class PluginInterface;
} // namespace pluginsdk

namespace velqa
{

class PluginShellHost;

/** Puts one of a plug-in's skin patches into the loaded skin: its style element under the
    patch's name, its structure at the insertion point by the insertion mode (first and last
    child alike as children, before, after, or merged into every component of that id), its
    script under the patch's script name, then its load hook under "onload". A style without an
    insertion point only adds the style. Message thread. */
void applySkinPatch (maquillage::LayoutManager& skin, const pluginsdk::GuiPatch& patch);

/** Takes one patch out of the skin again: its unload hook runs under "unload"; a merge is
    undone, an inserted structure's component (the id of the structure's root element) removed,
    and the style element of the patch's name dropped. While the program quits the skin is left
    as it is and nothing runs. Message thread. */
void removeSkinPatch (maquillage::LayoutManager& skin, const pluginsdk::GuiPatch& patch, bool quitting);

/** The patching of one plug-in: it reads its patch records (applyGuiPatches), each record is
    applied in index order, then the plug-in is activated (its scripts that waited for the skin
    run then). The caller keeps track of whether a plug-in's patches are in, and never applies
    twice without removing in between. Message thread. */
void applySkinPatches (maquillage::LayoutManager& skin, pluginsdk::PluginInterface& plugin);

/** The reverse: the plug-in is deactivated (it stops rendering into the patches' windows), each
    record is removed in index order, and the plug-in lets its records go (removeGuiPatches); unless the program quits, the two mini-effect selectors of the
    skin ("minifxSelectA", "minifxSelectB") get back their plain entries through the host object
    that holds the plug-in (when one is given), and the skin is laid out again. Message thread. */
void removeSkinPatches (maquillage::LayoutManager& skin, pluginsdk::PluginInterface& plugin, bool quitting,
                        PluginShellHost* host = nullptr);

/** Fills the manager's two skin links with the program's patching: a plug-in's patches go into
    the skin that `skin` answers when the manager applies them (the main window came on screen,
    a plug-in was switched on, the skin was reloaded), and come out again when the plug-in is
    switched off. A plug-in without its object, or no skin at that moment, is left alone. The
    manager asks for no removal while the program quits, so the skin stays as it is then.
    Message thread. */
void linkSkinPatches (PluginHostManager::ProgramLinks& links, std::function<maquillage::LayoutManager*()> skin);

} // namespace velqa

#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace settings
{
class SettingsManager;
}

namespace stuff
{
class MultipleProfileSettingsProvider;
}

namespace vmod
{

/** The single settings the collection panel keeps beside the profiles: the tool shown in the
    tool dock (text, empty at first) and the width of the node tree (220 pixels). */
static constexpr int activeToolKey = static_cast<int> (0xeeeedddd);
static constexpr int treeViewSizeKey = static_cast<int> (0xeeeeddda);

/** The seven per-profile view settings of the browser views, in the order they are registered:
    table headers, spotlight, navigator, tree openness, column browser openness and position,
    album browser openness. The providers are the program-wide ones. */
std::vector<stuff::MultipleProfileSettingsProvider*> getViewSettingsProviders();

/** Adds the default profiles of the seven providers (once per run: the order fixes the
    profiles' setting ids, which the users' stored values depend on), registers them with the
    manager, then declares "ActiveTool" and "TreeViewSize". Runs before the settings file is
    read, so stored values then replace the defaults profile by profile. Message thread. */
void registerDefaultColumnLayouts (settings::SettingsManager& settings);

/** Undoes the registration with that manager (the profiles stay with their providers). */
void unregisterDefaultColumnLayouts (settings::SettingsManager& settings);

/** The manager the view profiles were last registered with, which keeps the users' layouts;
    null before a registration and after it was undone. Views made apart from the collection
    panel (a window of their own) keep their columns there. Message thread. */
settings::SettingsManager* getViewSettingsStore() noexcept;

} // namespace vmod

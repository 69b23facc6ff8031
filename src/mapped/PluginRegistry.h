#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace mapped
{

class Plugin;

/** The owner of the program's chip plug-in, keyed by the folder it was asked for (the
    program's folder); a plug-in is made again only when another folder is asked for. Nothing is
    read from the folder.

    Program-wide: created on first use under a lock of its own and deleted in the shutdown
    order under the same lock, never made again afterwards. Message thread only. */
class GraphPluginHolder
{
public:
    static GraphPluginHolder* getInstance();
    /** Deletes the holder and its plug-in. A plug-in whose engines are still out (a graph that
        outlives the shutdown order) is left alive rather than pulled from under them. */
    static void deleteInstance();

    ~GraphPluginHolder();

    Plugin* getPlugin (const juce::File& folder);
    const juce::File& getFolder() const noexcept { return folder; }

    /** The folder of the running program. */
    static juce::File getProgramFolder();

private:
    GraphPluginHolder() = default;

    juce::File folder;
    std::unique_ptr<Plugin> plugin;

    JUCE_DECLARE_NON_COPYABLE (GraphPluginHolder)
};

/** Publishes the holder's plug-in for the program's folder as the one every chip graph is built
    with (mapping::publishChipGraphPlugin). Message thread, at the start, before any mapping is
    read; again later changes nothing. */
void publishPlugin();

/** Withdraws the published plug-in and deletes the plug-in holder
    (GraphPluginHolder::deleteInstance). Message thread, in the shutdown order, after the
    keyboard and MIDI preset lists. */
void releasePluginRegistry();

} // namespace mapped

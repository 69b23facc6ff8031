#pragma once

#include <cstddef>

namespace mapped
{
class GraphPluginHolder;
}

namespace settings
{
class SettingsManager;
}

namespace velqa
{

/** The program-wide services made before the main window exists, in this order: the tempo
    detection's listener of "BPM detection range" and its shared table (when given the store),
    the two task property identifiers, the analysis pool and the analysis task owner, the chip
    plug-in of the program's folder, the 52 controller-mapping presets (MIDI 1 to 25, keyboard 26
    to 33, MIDI 34 to 52), the input-pair manager over the audio input/output's device manager
    (when both it and the store exist), the default controller picture, the media format manager,
    and the MP3 writer appended to the transcoding manager's audio targets.

    Each step leaves what an earlier call made, so a second call adds nothing. Traces its begin
    and end. Message thread, once, by the program shell. */
void registerStartupServices (settings::SettingsManager* store);

/** The holder of the program's chip plug-in (created on first use under a lock of its own). */
mapped::GraphPluginHolder* getMappedPluginHolder();

/** The picture shown for a controller without one of its own: an embedded PNG file. */
const void* getDefaultControllerPictureData() noexcept;
std::size_t getDefaultControllerPictureSize() noexcept;

/** Deletes the input-pair manager (if any), then runs ICU's clean-up. Every thread that may use
    ICU has ended by then: the program calls it at the end of its teardown, after its task
    manager is gone. The calling thread's cached ICU formatters go first. Message thread. */
void releaseInputChannelPairs();

/** Deletes the tempo detection's listener and table, then the analysis task owner (under its
    lock), then the analysis pool, whose contexts each give their reader back before they are
    deleted. After the main editor is deleted and every analysis has ended. Message thread. */
void releaseAnalysisPool();

} // namespace velqa

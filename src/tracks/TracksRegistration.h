#pragma once

namespace settings
{
class SettingsManager;
}

namespace tracks
{

/** Makes the track model known to the program, once, before the user interface is built: the
    track value types (ids 35 to 51) in the type registry, the track property names 1 to 51 in
    the id registry, the key type following the "Key Notation" setting of the manager (when
    there is one), the seven track-source schemes, and the track-quality registry. Message
    thread. */
void registerTrackModel (settings::SettingsManager* settings);

/** The counterpart at the program's teardown: deletes the track-quality registry and stops the
    key type following the settings. Message thread. */
void unregisterTrackModel();

} // namespace tracks

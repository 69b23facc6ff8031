#pragma once

namespace velqa
{

/** The drivers of the seven CDJ models, registered with the HID transport in this order:
    CDJ-350, CDJ-400, CDJ-850, CDJ-900, CDJ-900nexus, CDJ-2000, CDJ-2000nexus (vendor 0x08E4,
    each with its product id). A player already plugged in is opened at once. Message thread. */
void registerCdjModels();

/** Deletes the drivers in the reverse order, each blanking its players first, then shuts the
    HID transport down. Message thread, at the end of the teardown. */
void unregisterCdjModels();

} // namespace velqa

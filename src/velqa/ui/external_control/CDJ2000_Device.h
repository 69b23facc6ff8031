#pragma once

#include "velqa/ui/external_control/CDJ2000Nexus_Device.h"
#include "velqa/ui/external_control/CDJ2000NexusHIDHard.h"

namespace velqa
{

namespace cdj2000
{
constexpr std::uint16_t productId = 0x014a;
}

/** One connected CDJ-2000. Its reports have the CDJ-2000nexus's layouts; what differs is in its
    Model: lifting the finger off the touch strip is not reported, every mark of the waveform
    strip is always drawn (no loop draws column 0 in the inactive loop colour) and a loop may be
    as long as it likes. It has no slip, sync, master, quantize or strip-mode lamp: its mapping
    never sets them. Threads and ownership as CDJ2000Nexus_Device. */
class CDJ2000_Device final : public CDJ2000Nexus_Device
{
public:
    CDJ2000_Device (const juce::String& transportPath, bool extendedMode, const MappingFactory& makeMapping);
    ~CDJ2000_Device() override = default;

    static const Model model;
};

/** The CDJ-2000's HID listener: one per process, one CDJ2000_Device per connected player. */
class CDJ2000HIDHard final : public CDJ2000NexusHIDHard
{
public:
    explicit CDJ2000HIDHard (CDJ2000Nexus_Device::MappingFactory makeMapping);

    /** Makes the mapping of every CDJ-2000 connected from now on (tests; the program's mapping
        is the default). */
    static void setMappingFactory (CDJ2000Nexus_Device::MappingFactory makeMapping);
};

/** Creates the listener if there is none and registers it with the HID transport for 08e4:014a
    (which opens a player already plugged in). Message thread. */
void registerCdj2000();
/** Deletes the listener, which blanks and closes its players. Before the transport is deleted. */
void unregisterCdj2000();
/** The registered listener, or null. */
CDJ2000HIDHard* getCdj2000Listener();

} // namespace velqa

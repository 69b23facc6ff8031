#pragma once

#include "velqa/ui/external_control/CDJ2000Nexus_Device.h"
#include "velqa/ui/external_control/CDJ2000NexusHIDHard.h"

namespace velqa
{

namespace cdj900nexus
{
constexpr std::uint16_t productId = 0x018a;
constexpr int maximumListRowLength = 64;

/** The CDJ-900nexus's symbol code of a list row from its flags and the list kind (deck 0..3,
    -1 for the current deck, -666 for the deck choice). */
int listSymbolCode (int flags, int listKind) noexcept;
} // namespace cdj900nexus

/** One connected CDJ-900nexus. Its reports have the CDJ-2000nexus's layouts; what differs is in
    its Model: one knob and no touch strip (bytes 10 and 19-20 are not read), a pitch fader
    handed over inverted (its top gives 0), no jog-touch echo, its own list symbols with rows
    cut to 64 characters, a 400-column waveform strip scaled by 400 with a cue mark on its
    column and the next, and a blanking without artwork. Threads and ownership as
    CDJ2000Nexus_Device. */
class CDJ900Nexus_Device final : public CDJ2000Nexus_Device
{
public:
    CDJ900Nexus_Device (const juce::String& transportPath, bool extendedMode, const MappingFactory& makeMapping);
    ~CDJ900Nexus_Device() override = default;

    /** Auto-loop button 1..5: L16, L17, L18, L19 and L10. */
    void setAutoLoopLamp (int button, bool on);

    static const Model model;
};

/** The CDJ-900nexus's HID listener: one per process, one CDJ900Nexus_Device per connected
    player. */
class CDJ900NexusHIDHard final : public CDJ2000NexusHIDHard
{
public:
    explicit CDJ900NexusHIDHard (CDJ2000Nexus_Device::MappingFactory makeMapping);

    /** Makes the mapping of every CDJ-900nexus connected from now on (the program's mapping is
        the default). */
    static void setMappingFactory (CDJ2000Nexus_Device::MappingFactory makeMapping);
};

/** Creates the listener if there is none and registers it with the HID transport for 08e4:018a
    (which opens a player already plugged in). Message thread. */
void registerCdj900Nexus();
/** Deletes the listener, which blanks and closes its players. Before the transport is deleted. */
void unregisterCdj900Nexus();
/** The registered listener, or null. */
CDJ900NexusHIDHard* getCdj900NexusListener();

} // namespace velqa

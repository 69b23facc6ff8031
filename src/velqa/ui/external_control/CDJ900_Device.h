#pragma once

#include "velqa/ui/external_control/CDJ2000Nexus_Device.h"
#include "velqa/ui/external_control/CDJ2000NexusHIDHard.h"

namespace velqa
{

namespace cdj900
{
constexpr std::uint16_t productId = 0x014b;
constexpr int waveformColumns = 100;
} // namespace cdj900

/** One connected CDJ-900. Its reports have the CDJ-2000nexus's layouts and the CDJ-900nexus's
    list symbols and blanking; what differs is in its Model: one knob, no touch strip and no
    jog-touch echo, a pitch fader handed over inverted, a tempo in whole beats per minute with
    ties rounded to even (the pitch too), a 100-column waveform strip without marks, no artwork,
    and a deck choice shown as a window of two players. Threads and ownership as
    CDJ2000Nexus_Device. */
class CDJ900_Device final : public CDJ2000Nexus_Device
{
public:
    CDJ900_Device (const juce::String& transportPath, bool extendedMode, const MappingFactory& makeMapping);
    ~CDJ900_Device() override = default;

    /** Auto-loop button 1..4: L16 to L19. */
    void setAutoLoopLamp (int button, bool on);
    /** The loop mode button's lamps: page 1 (L25) and page 2 (L24). */
    void setLoopModeLamp1 (bool on) { setLamp (5, 25, on); }
    void setLoopModeLamp2 (bool on) { setLamp (5, 24, on); }

    static const Model model;
};

/** The CDJ-900's HID listener: one per process, one CDJ900_Device per connected player. */
class CDJ900HIDHard final : public CDJ2000NexusHIDHard
{
public:
    explicit CDJ900HIDHard (CDJ2000Nexus_Device::MappingFactory makeMapping);

    /** Makes the mapping of every CDJ-900 connected from now on (the program's mapping is the
        default). */
    static void setMappingFactory (CDJ2000Nexus_Device::MappingFactory makeMapping);
};

/** Creates the listener if there is none and registers it with the HID transport for 08e4:014b
    (which opens a player already plugged in). Message thread. */
void registerCdj900();
/** Deletes the listener, which blanks and closes its players. Before the transport is deleted. */
void unregisterCdj900();
/** The registered listener, or null. */
CDJ900HIDHard* getCdj900Listener();

} // namespace velqa

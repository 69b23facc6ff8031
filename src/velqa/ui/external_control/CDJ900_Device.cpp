#include "velqa/ui/external_control/CDJ900_Device.h"

#include "velqa/ui/external_control/CDJ900HIDSoft.h"
#include "velqa/ui/external_control/CDJ900Nexus_Device.h"

#include "velqa/ui/external_control/CdjModelRegistration.h"

namespace velqa
{

const CDJ2000Nexus_Device::Model CDJ900_Device::model = [] {
    Model m;
    // A0, A2-A7, A13-A15, A19-A23, A25, A27-A30; B3-B7, B16, B17, B24, B27, B28.
    m.buttonsA = 0x7af8e0fdu;
    m.buttonsB = 0x190300f8u;
    m.readsKnob2 = false;
    m.readsStrip = false;
    m.pitchInverted = true;
    m.jogTouchEcho = false;
    m.pushesReverseAndKnob2 = false;
    m.listSymbol = cdj900nexus::listSymbolCode;
    m.listRowLength = cdj900nexus::maximumListRowLength;
    m.trackLengthSendsTrackReport = false;
    m.blanksArtwork = false;
    m.blankListBytes = 2;
    m.wholeTempoTiesToEven = true;
    m.waveformColumns = cdj900::waveformColumns;
    m.deckChoiceWindows = true;
    return m;
}();

CDJ900_Device::CDJ900_Device (const juce::String& transportPath, bool extendedMode, const MappingFactory& makeMapping)
    : CDJ2000Nexus_Device (transportPath, extendedMode, model)
{
    installMapping (makeMapping);
}

void CDJ900_Device::setAutoLoopLamp (int button, bool on)
{
    if (button >= 1 && button <= 4)
        setLamp (5, 15 + button, on);
}

namespace
{
using Registration = CdjModelRegistration<CDJ900HIDHard, CDJ900_Device, CDJ900HIDSoft>;
} // namespace

CDJ900HIDHard::CDJ900HIDHard (CDJ2000Nexus_Device::MappingFactory makeMapping)
    : CDJ2000NexusHIDHard (Registration::programMapping (std::move (makeMapping)), Registration::makeDevice)
{
}

void CDJ900HIDHard::setMappingFactory (CDJ2000Nexus_Device::MappingFactory makeMapping)
{
    Registration::factory() = std::move (makeMapping);
}

void registerCdj900()
{
    Registration::registerListener (cdj900::productId);
}

void unregisterCdj900()
{
    Registration::unregisterListener();
}

CDJ900HIDHard* getCdj900Listener()
{
    return Registration::getListener();
}

} // namespace velqa

#include "velqa/ui/external_control/CDJ900_Device.h"

#include "velqa/ui/external_control/CDJ900HIDSoft.h"
#include "velqa/ui/external_control/CDJ900Nexus_Device.h"

#include "hid_control/HIDListenerRegistry.h"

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
CDJ2000Nexus_Device::MappingFactory& factory()
{
    static CDJ2000Nexus_Device::MappingFactory made;
    return made;
}

std::unique_ptr<CDJ900HIDHard>& listener()
{
    static std::unique_ptr<CDJ900HIDHard> instance;
    return instance;
}

CDJ2000Nexus_Device::MappingFactory programMapping (CDJ2000Nexus_Device::MappingFactory given)
{
    if (given)
        return given;

    return [] (CDJ2000Nexus_Device& d) -> std::unique_ptr<CDJ2000NexusMapping> {
        if (auto* centre = control::ControlCenter::getInstance())
            return std::make_unique<CDJ900HIDSoft> (static_cast<CDJ900_Device&> (d), *centre);
        return makeSlotOnlyMapping();
    };
}
} // namespace

CDJ900HIDHard::CDJ900HIDHard (CDJ2000Nexus_Device::MappingFactory makeMapping)
    : CDJ2000NexusHIDHard (programMapping (std::move (makeMapping)),
                           [] (const juce::String& path, bool extended, const CDJ2000Nexus_Device::MappingFactory& makeMapping) {
                               return std::make_unique<CDJ900_Device> (path, extended, makeMapping);
                           })
{
}

void CDJ900HIDHard::setMappingFactory (CDJ2000Nexus_Device::MappingFactory makeMapping)
{
    factory() = std::move (makeMapping);
}

void registerCdj900()
{
    if (listener() == nullptr)
        listener() = std::make_unique<CDJ900HIDHard> (factory());

    hid_control::HIDListenerRegistry::getInstance().addListener (listener().get(), cdj2000nexus::vendorId, cdj900::productId);
}

void unregisterCdj900()
{
    listener().reset();
}

CDJ900HIDHard* getCdj900Listener()
{
    return listener().get();
}

} // namespace velqa

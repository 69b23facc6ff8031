#include "velqa/ui/external_control/CDJ900Nexus_Device.h"

#include "velqa/ui/external_control/CDJ900NexusHIDSoft.h"

#include "velqa/ui/external_control/CdjModelRegistration.h"

namespace velqa
{

int cdj900nexus::listSymbolCode (int flags, int listKind) noexcept
{
    const auto has = [flags] (int mask) { return (flags & mask) != 0; };
    const int k = listKind + 1;

    // The deck marks: a track loaded on deck A, B, C or D; the list's own deck shows 15.
    if (k == 0 && has (16))
        return 15;

    const int deckCodes[] = { 17, 18, 19, 20 };
    for (int deck = 0; deck < 4; ++deck)
        if (has (1 << deck))
            return k == deck + 1 ? 15 : deckCodes[deck];

    if ((k < 0 || k > 4) && has (16))
        return 1;

    // The row's kind.
    const std::pair<int, int> kinds[] = { { 0x4000, 1 }, { 0x20, 16 }, { 0x1c0, 4 }, { 0x400, 7 },
                                          { 0x800, 8 },  { 0x200, 2 }, { 0x1000, 5 }, { 0x2000, 3 } };
    for (const auto& [mask, code] : kinds)
        if (has (mask))
            return code;

    return has (0x10000) ? 0 : 1;
}

const CDJ2000Nexus_Device::Model CDJ900Nexus_Device::model = [] {
    Model m;
    // A0, A2-A15, A19-A23, A25, A27-A30; B6, B16-B20, B24, B27, B28.
    m.buttonsA = 0x7af8fffdu;
    m.buttonsB = 0x191f0040u;
    m.readsKnob2 = false;
    m.readsStrip = false;
    m.pitchInverted = true;
    m.jogTouchEcho = false;
    m.pushesReverseAndKnob2 = false;
    m.listSymbol = cdj900nexus::listSymbolCode;
    m.listRowLength = cdj900nexus::maximumListRowLength;
    m.stripColumnsBy400 = true;
    m.loopRegionAlwaysDrawn = true;
    m.loopStartResetsLength = false;
    m.trackLengthSendsTrackReport = false;
    m.blanksArtwork = false;
    m.blankListBytes = 2;
    return m;
}();

CDJ900Nexus_Device::CDJ900Nexus_Device (const juce::String& transportPath, bool extendedMode, const MappingFactory& makeMapping)
    : CDJ2000Nexus_Device (transportPath, extendedMode, model)
{
    installMapping (makeMapping);
}

void CDJ900Nexus_Device::setAutoLoopLamp (int button, bool on)
{
    static constexpr int bits[] = { 16, 17, 18, 19, 10 };

    if (button >= 1 && button <= 5)
        setLamp (5, bits[button - 1], on);
}

namespace
{
using Registration = CdjModelRegistration<CDJ900NexusHIDHard, CDJ900Nexus_Device, CDJ900NexusHIDSoft>;
} // namespace

CDJ900NexusHIDHard::CDJ900NexusHIDHard (CDJ2000Nexus_Device::MappingFactory makeMapping)
    : CDJ2000NexusHIDHard (Registration::programMapping (std::move (makeMapping)), Registration::makeDevice)
{
}

void CDJ900NexusHIDHard::setMappingFactory (CDJ2000Nexus_Device::MappingFactory makeMapping)
{
    Registration::factory() = std::move (makeMapping);
}

void registerCdj900Nexus()
{
    Registration::registerListener (cdj900nexus::productId);
}

void unregisterCdj900Nexus()
{
    Registration::unregisterListener();
}

CDJ900NexusHIDHard* getCdj900NexusListener()
{
    return Registration::getListener();
}

} // namespace velqa

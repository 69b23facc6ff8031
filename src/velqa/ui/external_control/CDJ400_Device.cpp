#include "velqa/ui/external_control/CDJ400_Device.h"

#include "velqa/ui/external_control/CDJ2000NexusInitStateMachine.h"
#include "velqa/ui/external_control/CDJ400HIDSoft.h"
#include "velqa/ui/widgets/TextUtilities.h"

#include "velqa/ui/external_control/CdjModelRegistration.h"

#include <algorithm>

namespace velqa
{

// --- field texts -----------------------------------------------------------------------------

std::uint8_t cdj400::browsePrefixOf (int flags) noexcept
{
    if (flags == 0x10000)
        return 0x00;
    if ((flags & (0x80 | 0x40)) != 0)
        return 0x11;
    if ((flags & 0x400) != 0)
        return 0x15;
    if ((flags & 0x200) != 0)
        return 0x10;
    return 0x20;
}

juce::String cdj400::fieldText (const juce::String& text, std::uint8_t prefix)
{
    if (prefix == 0)
        return text.substring (0, fieldWidth);

    return juce::String::charToString (static_cast<juce::juce_wchar> (prefix)) + " " + text.substring (0, fieldWidth - 2);
}

// --- text scroller ---------------------------------------------------------------------------

bool CDJ400_TextScroller::setText (const juce::String& newText, std::uint8_t newPrefix)
{
    if (newText == text && newPrefix == prefix)
        return width < text.length();

    stopTimer();
    position = -1;
    text = {};
    prefix = 0;
    endReached = false;
    width = newPrefix == 0 ? cdj400::fieldWidth : cdj400::fieldWidth - 2;

    if (newText.length() <= width)
    {
        device.setLine (newText, newPrefix);
        return false;
    }

    text = newText;
    prefix = newPrefix;
    step();
    startTimer (2000);
    return true;
}

void CDJ400_TextScroller::step()
{
    // Only a text longer than the field scrolls, so the modulo never meets an empty text.
    if (text.length() <= width)
        return;

    position = (position + 1) % text.length();
    const auto window = text.substring (position);
    device.setLine (window, prefix);
    endReached = window.length() == 1;
}

void CDJ400_TextScroller::timerCallback()
{
    if (getTimerInterval() == 2000)
        startTimer (400);

    if (endReached)
    {
        startTimer (2000);
        endReached = false;
    }

    step();
}

// --- device ----------------------------------------------------------------------------------

const CDJ2000Nexus_Device::Model CDJ400_Device::model = [] {
    Model m;
    // A0, A2-A7, A10, A11, A13-A15, A18, A19, A22, A23, A25, A27-A30; B16-B19 (the hot cues,
    // B16 being byte 7 bit 0) and B24 (byte 8 bit 0, reverse).
    m.buttonsA = 0x7accecfdu;
    m.buttonsB = 0x010f0000u;
    m.readsKnob1 = false;
    m.readsKnob2 = false;
    m.readsStrip = false;
    m.pitchInverted = false;
    m.jogTouchEcho = false;
    m.pushesReverseAndKnob2 = false;
    m.trackLengthSendsTrackReport = false;
    m.browseAlwaysRead = true;
    m.rotaryDifference = cdj2000nexus::rotaryDifferenceFFFF;
    m.jogDifference = cdj2000nexus::jogDifferenceFFFF;
    m.tempoField = cdj2000nexus::roundedWholeTempoField;
    m.pitchField = cdj2000nexus::pitchField;
    m.choiceFromPlayerA = true;
    m.blankKinds = 1u << cdj2000nexus::lamps;
    return m;
}();

CDJ400_Device::CDJ400_Device (const juce::String& transportPath, const MappingFactory& makeMapping)
    : CDJ2000Nexus_Device (transportPath, false, model)
{
    scroller = std::make_unique<CDJ400_TextScroller> (*this);
    installMapping (makeMapping);
    startDeckChoiceNow();
}

CDJ400_Device::~CDJ400_Device()
{
    scroller->stopTimer();
}

juce::String CDJ400_Device::getField() const
{
    const auto& image = getLedState();
    juce::String shown;
    for (int i = 25; i < 37 && image[static_cast<size_t> (i)] != 0; ++i)
        shown += juce::String::charToString (static_cast<juce::juce_wchar> (image[static_cast<size_t> (i)]));
    return shown;
}

void CDJ400_Device::setLine (const juce::String& text, std::uint8_t prefix)
{
    if (text == lastShownText && prefix == lastShownPrefix)
        return;

    // setTitle writes the 12 bytes, S27, and triggers the committer.
    setTitle (cdj400::fieldText (text, prefix));
    lastShownText = text;
    lastShownPrefix = prefix;
}

void CDJ400_Device::showDisplayMode()
{
    switch (displayMode)
    {
        case 1: scroller->setText (nameText, 0x11); break;
        case 2: scroller->setText (albumText, 0x12); break;
        case 3: scroller->setText (artistText, 0x13); break;
        default: scroller->setText (browseText, browsePrefix); break;
    }
}

void CDJ400_Device::setTrackTexts (const juce::String& name, const juce::String& album, const juce::String& artist)
{
    nameText = convertToAscii (name);
    showDisplayMode();
    albumText = convertToAscii (album);
    showDisplayMode();
    artistText = convertToAscii (artist);
    showDisplayMode();
}

void CDJ400_Device::setLoaded (bool loaded)
{
    displayMode = loaded ? 1 : 0;
    showDisplayMode();
}

void CDJ400_Device::setBrowseItem (const cdj2000nexus::ListRow& row)
{
    browseText = convertToAscii (row.text);
    browsePrefix = cdj400::browsePrefixOf (row.flags);
    showDisplayMode();
}

bool CDJ400_Device::buttonTaken (char dword, int bit, bool pressed)
{
    if (dword != 'A' || bit != 18)
        return false;

    // The display button: 1, 2, 3 and round to 1 again; the browser row is left by it too.
    if (pressed)
    {
        displayMode = displayMode == 3 ? 1 : displayMode + 1;
        showDisplayMode();
    }
    return true;
}

void CDJ400_Device::buttonHandled (char dword, int bit, bool)
{
    // The transport and loop buttons bring the track back to the field.
    static constexpr int trackButtons[] = { 2, 4, 5, 6, 7, 10, 11, 13, 14, 15 };

    if (dword == 'A' && displayMode == 0 && std::find (std::begin (trackButtons), std::end (trackButtons), bit) != std::end (trackButtons))
    {
        displayMode = 1;
        showDisplayMode();
    }
}

bool CDJ400_Device::rotaryTaken (int)
{
    // Browsing shows the browser row again once the browser answers.
    displayMode = 0;
    return false;
}

bool CDJ400_Device::showOwnDeckChoice (int choice)
{
    if (choice < 0)
    {
        const auto& company = getDeckChoiceCompanyName();
        const int pad = company.length() < cdj400::fieldWidth ? (cdj400::fieldWidth - company.length()) / 2 : 0;
        setTitle (juce::String::repeatedString (" ", pad) + company);
    }
    else
    {
        setTitle ("> Player " + juce::String::charToString (static_cast<juce::juce_wchar> ('A' + choice)) + "? ");
    }
    return true;
}

// --- listener --------------------------------------------------------------------------------

namespace
{
using Registration = CdjModelRegistration<CDJ400HIDHard, CDJ400_Device, CDJ400HIDSoft>;
} // namespace

CDJ400HIDHard::CDJ400HIDHard (CDJ2000Nexus_Device::MappingFactory makeMapping)
    : CDJ2000NexusHIDHard (Registration::programMapping (std::move (makeMapping)), Registration::makeDevice)
{
}

void CDJ400HIDHard::setMappingFactory (CDJ2000Nexus_Device::MappingFactory makeMapping)
{
    Registration::factory() = std::move (makeMapping);
}

void registerCdj400()
{
    Registration::registerListener (cdj400::productId);
}

void unregisterCdj400()
{
    Registration::unregisterListener();
}

CDJ400HIDHard* getCdj400Listener()
{
    return Registration::getListener();
}

} // namespace velqa

#include "velqa/ui/external_control/CDJ850_Device.h"

#include "velqa/ui/external_control/CDJ850HIDSoft.h"
#include "velqa/ui/widgets/TextUtilities.h"

#include "velqa/ui/external_control/CdjModelRegistration.h"

namespace velqa
{

// --- text scroller ---------------------------------------------------------------------------

bool CDJ850_TextScroller::setText (const juce::String& text, std::uint8_t newPrefix, int newIndent, bool newHighlighted, bool raw)
{
    if (raw)
    {
        device.setLineText (line, text, newPrefix, indent, highlighted, true);
        return false;
    }

    if (text == fullText && newPrefix == prefix && newHighlighted == highlighted && newIndent == indent)
        return fullText.length() > width;

    indent = newIndent;
    highlighted = newHighlighted;
    stopTimer();
    position = -1;
    fullText = {};
    prefix = 0;
    wrapped = false;
    loopCount = 0;
    width = cdj850::lineWidth;

    if (text.length() <= width)
    {
        device.setLineText (line, text, newPrefix, indent, highlighted, false);
        return false;
    }

    fullText = text;
    prefix = newPrefix;
    loopText = text + "     ";

    if (highlighted)
    {
        step();
        startTimer (1000);
    }
    else
    {
        device.setLineText (line, fullText, prefix, indent, false, false);
    }
    return true;
}

void CDJ850_TextScroller::step()
{
    const bool wasPositive = position > 0;
    position = (position + 1) % loopText.length();

    auto window = loopText.substring (position, position + width);
    if (window.length() < width)
        window += fullText.substring (0, width - window.length());

    device.setLineText (line, window, prefix, indent, highlighted, false);

    if (wasPositive && position == 0)
    {
        ++loopCount;
        wrapped = true;
    }
}

void CDJ850_TextScroller::timerCallback()
{
    if (getTimerInterval() == 1000)
        startTimer (200);

    step();

    if (wrapped)
    {
        if (loopCount < 5)
            startTimer (1000);
        else
            stopTimer();
        wrapped = false;
    }
}

// --- device ----------------------------------------------------------------------------------

const CDJ2000Nexus_Device::Model CDJ850_Device::model = [] {
    Model m;
    // A0, A2-A7, A13-A15, A19-A23, A25, A27-A30; B3-B7, B16, B24.
    m.buttonsA = 0x7af8e0fdu;
    m.buttonsB = 0x010100f8u;
    m.readsKnob2 = false;
    m.readsStrip = false;
    m.pitchInverted = true;
    m.jogTouchEcho = true;
    m.pushesReverseAndKnob2 = false;
    m.trackLengthSendsTrackReport = false;
    m.wholeTempoTiesToEven = true;
    m.deckChoiceWindows = true;
    m.browseAlwaysRead = true;
    m.lineDisplay = true;
    return m;
}();

CDJ850_Device::CDJ850_Device (const juce::String& transportPath, const MappingFactory& makeMapping)
    : CDJ2000Nexus_Device (transportPath, false, model)
{
    // S0 is set from the start and stays set.
    for (int line = 0; line < cdj850::numLines; ++line)
        scrollers[static_cast<size_t> (line)] = std::make_unique<CDJ850_TextScroller> (*this, line);
    setLamp (9, 0, true);
    installMapping (makeMapping);
}

CDJ850_Device::~CDJ850_Device()
{
    for (auto& s : scrollers)
        s->stopTimer();
}

void CDJ850_Device::showLines (const std::vector<cdj2000nexus::ListRow>& rows, int selectedRow)
{
    const int count = juce::jmin (cdj850::numLines, static_cast<int> (rows.size()));

    for (int i = 0; i < count; ++i)
    {
        const auto& row = rows[static_cast<size_t> (i)];
        scrollers[static_cast<size_t> (i)]->setText (convertToAscii (row.text), cdj850::prefixOf (row.flags), row.indent, i == selectedRow,
                                                     (row.flags & 0x10000) != 0);
    }

    for (int line = count; line < cdj850::numLines; ++line)
        setLineText (line, {}, 0x66, 0, false, false);
}

void CDJ850_Device::showTrackTexts (const juce::String& title, const juce::String& artist, const juce::String& album)
{
    const std::pair<const juce::String*, std::uint8_t> texts[] = { { &title, 0x11 }, { &artist, 0x13 }, { &album, 0x12 } };

    for (int line = 0; line < cdj850::numLines; ++line)
    {
        const auto& [text, prefix] = texts[line];
        scrollers[static_cast<size_t> (line)]->setText (convertToAscii (*text), prefix, 0, line == 0, false);
    }
}

bool CDJ850_Device::setLineText (int line, const juce::String& text, std::uint8_t prefix, int indent, bool highlighted, bool raw)
{
    if (line < 0 || line >= cdj850::numLines)
        return false;

    auto& l = lines[static_cast<size_t> (line)];
    if (l.built && l.text == text && l.prefix == prefix && l.indent == indent && l.highlighted == highlighted)
        return false;

    l.text = text;
    l.prefix = prefix;
    l.indent = indent;
    l.highlighted = highlighted;
    l.built = true;
    l.message = cdj850::lineMessage (text, prefix, indent, highlighted, raw);
    getCommitter().triggerAsyncUpdate();
    return true;
}

void CDJ850_Device::commitFirst()
{
    bool batchOpen = false;

    for (int line = 0; line < cdj850::numLines; ++line)
    {
        auto& l = lines[static_cast<size_t> (line)];
        if (l.message.empty())
            continue;

        for (const auto& r : cdj850::lineReports (line, l.message))
        {
            if (batchOpen)
                sendReport (r.data());
            else
                batchOpen = sendReportStartingBatch (r.data());
        }
        l.message.clear();
    }

    if (batchOpen)
        endBatch();
}

// --- listener --------------------------------------------------------------------------------

namespace
{
using Registration = CdjModelRegistration<CDJ850HIDHard, CDJ850_Device, CDJ850HIDSoft>;
} // namespace

CDJ850HIDHard::CDJ850HIDHard (CDJ2000Nexus_Device::MappingFactory makeMapping)
    : CDJ2000NexusHIDHard (Registration::programMapping (std::move (makeMapping)), Registration::makeDevice)
{
}

void CDJ850HIDHard::setMappingFactory (CDJ2000Nexus_Device::MappingFactory makeMapping)
{
    Registration::factory() = std::move (makeMapping);
}

void registerCdj850()
{
    Registration::registerListener (cdj850::productId);
}

void unregisterCdj850()
{
    Registration::unregisterListener();
}

CDJ850HIDHard* getCdj850Listener()
{
    return Registration::getListener();
}

} // namespace velqa

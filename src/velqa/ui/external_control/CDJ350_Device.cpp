#include "velqa/ui/external_control/CDJ350_Device.h"

#include "velqa/ui/external_control/CDJ2000NexusInitStateMachine.h"
#include "velqa/ui/external_control/CDJ350HIDSoft.h"
#include "velqa/ui/widgets/TextUtilities.h"

#include "velqa/ui/external_control/CdjModelRegistration.h"

namespace velqa
{

using cdj2000nexus::ListRow;

namespace
{
/** Byte of the text's character at index, 0x20 when there is none. */
std::uint8_t charAt (const juce::String& text, int index)
{
    return index < text.length() ? static_cast<std::uint8_t> (text[index] & 0x7f) : std::uint8_t { 0x20 };
}

void copyText (std::uint8_t* to, const juce::String& text, int from, int count)
{
    for (int i = 0; i < count && from + i < text.length(); ++i)
        to[i] = static_cast<std::uint8_t> (text[from + i] & 0x7f);
}

juce::String centredIn (int width, const juce::String& text)
{
    return text.length() < width ? juce::String::repeatedString (" ", (width - text.length()) / 2) + text : text;
}

/** The rows of the deck choice, made once for every CDJ-350. */
struct ChoiceRows
{
    std::array<ListRow, 2> title;
    std::array<std::array<ListRow, 2>, 4> players;
};

const ChoiceRows& choiceRows()
{
    static const ChoiceRows rows = [] {
        ChoiceRows r;
        r.title = { ListRow { centredIn (13, getDeckChoiceCompanyName()), 0x10000, 0 },
                    ListRow { centredIn (12, getDeckChoiceProgramName()), 0x30000, 0 } };
        for (int p = 0; p < 4; ++p)
            r.players[static_cast<size_t> (p)] = { ListRow { "Ctrl channel:", 0x10000, 0 },
                                                   ListRow { "Player " + juce::String::charToString (static_cast<juce::juce_wchar> ('A' + p)),
                                                             p == 3 ? 0x8000 : 0, 0 } };
        return r;
    }();
    return rows;
}
} // namespace

// --- text scroller ---------------------------------------------------------------------------

bool CDJ350_TextScroller::setText (const juce::String& newText, std::uint8_t newSymbol, int newMarker)
{
    if (newText == text && newSymbol == symbol && newMarker == marker)
        return text.length() > width;

    stopTimer();
    position = -1;
    text = {};
    symbol = 0;
    marker = 0;
    endReached = false;
    width = 11 + (newSymbol == 0 ? 1 : 0) + (line == 0 || newMarker == 0 ? 1 : 0);

    if (newText.length() <= width)
    {
        if (line == 0)
            device.setLine1Text (newText, newSymbol);
        else
            device.setLine2Text (newText, newSymbol, newMarker);
        return false;
    }

    text = newText;
    symbol = newSymbol;
    marker = newMarker;
    endReached = false;
    step();
    startTimer (2000);
    return true;
}

void CDJ350_TextScroller::step()
{
    // Only a text longer than the line scrolls, so the modulo never meets an empty text.
    if (text.length() <= width)
        return;

    position = (position + 1) % text.length();
    const auto window = text.substring (position);

    if (line == 0)
        device.setLine1Text (window, symbol);
    else
        device.setLine2Text (window, symbol, marker);

    if (window.length() == 1)
        endReached = true;
}

void CDJ350_TextScroller::timerCallback()
{
    const int period = getTimerInterval();
    if (period == 2000 || period == 30000)
        startTimer (200);

    if (endReached)
    {
        startTimer (30000);
        endReached = false;
    }

    step();
}

// --- device ----------------------------------------------------------------------------------

const CDJ2000Nexus_Device::Model CDJ350_Device::model = [] {
    Model m;
    // A0, A2-A7, A10, A11, A13-A15, A18, A19, A25, A27-A30; B21 and B22.
    m.buttonsA = 0x7a0cecfdu;
    m.buttonsB = 0x00600000u;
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
    m.tempoField = cdj2000nexus::tempoFieldTiesToEven;
    m.pitchField = cdj2000nexus::pitchFieldTiesToEven;
    m.choiceFromPlayerA = true;
    m.blankKinds = (1u << cdj2000nexus::lamps) | (1u << cdj350::textReportKind);
    return m;
}();

CDJ350_Device::CDJ350_Device (const juce::String& transportPath, const MappingFactory& makeMapping)
    : CDJ2000Nexus_Device (transportPath, false, model)
{
    textReport[1] = cdj350::textReportKind;
    scroller1 = std::make_unique<CDJ350_TextScroller> (*this, 0);
    scroller2 = std::make_unique<CDJ350_TextScroller> (*this, 1);
    setLamp (9, 0, true); // page 0
    installMapping (makeMapping);
    startDeckChoiceNow();
}

CDJ350_Device::~CDJ350_Device()
{
    scroller1->stopTimer();
    scroller2->stopTimer();
}

bool CDJ350_Device::setLine1Text (const juce::String& text, std::uint8_t symbol)
{
    if (text == lastLine1Text && symbol == lastLine1Symbol)
        return false;

    auto s = text.substring (0, symbol == 0 ? 13 : 12);
    textReport[5] = symbol;
    if (symbol == 0)
    {
        textReport[5] = charAt (s, 0);
        s = s.substring (1);
    }

    std::fill (textReport.begin() + 6, textReport.begin() + 18, std::uint8_t { 0 });
    copyText (textReport.data() + 6, s, 0, 12);

    lastLine1Text = text;
    lastLine1Symbol = symbol;
    textDirty = true;
    getCommitter().triggerAsyncUpdate();
    return true;
}

bool CDJ350_Device::setLine2Text (const juce::String& text, std::uint8_t symbol, int marker)
{
    if (text == lastLine2Text && symbol == lastLine2Symbol && marker == lastLine2Marker)
        return false;

    const auto s = text.substring (0, 11 + (symbol == 0 ? 1 : 0) + (marker == 0 ? 1 : 0));
    int used = 0;

    if (marker != 0)
    {
        textReport[21] = static_cast<std::uint8_t> (marker);
        textReport[22] = symbol != 0 ? symbol : charAt (s, used++);
    }
    else if (symbol != 0)
    {
        textReport[21] = symbol;
        textReport[22] = charAt (s, used++);
    }
    else
    {
        textReport[21] = charAt (s, used++);
        textReport[22] = charAt (s, used++);
    }

    std::fill (textReport.begin() + 23, textReport.begin() + 34, std::uint8_t { 0 });
    copyText (textReport.data() + 23, s, used, 11);

    lastLine2Text = text;
    lastLine2Symbol = symbol;
    lastLine2Marker = static_cast<std::uint8_t> (marker);
    textDirty = true;
    getCommitter().triggerAsyncUpdate();
    return true;
}

void CDJ350_Device::refreshDisplay()
{
    switch (displayPage)
    {
        case 1:
            scroller1->setText (trackTexts[0], 0x11, 0);
            scroller2->setText (trackTexts[1], 0x13, 0);
            break;
        case 2:
            scroller1->setText (trackTexts[0], 0x11, 0);
            scroller2->setText (trackTexts[2], 0x12, 0);
            break;
        default:
            scroller1->setText (browserLines[0], line1Symbol, 0);
            scroller2->setText (browserLines[1], line2Symbol, line2Marker);
            break;
    }
}

void CDJ350_Device::setBrowserLines (const ListRow& row0, const ListRow& row1)
{
    browserLines[0] = convertToAscii (row0.text);
    line1Symbol = 0;
    browserLines[1] = convertToAscii (row1.text);

    line2Marker = 0;
    if ((row1.flags & 0x20000) == 0)
        line2Marker = (row1.flags & 0x8000) != 0 ? cdj350::markerLast : cdj350::markerEntry;

    // Rows of other kinds keep the symbol of the row before.
    if ((row1.flags & 0x10000) == 0)
    {
        if ((row1.flags & (0x80 | 0x40)) != 0)
            line2Symbol = 0x11;
        else if ((row1.flags & 0x400) != 0)
            line2Symbol = 0x15;
        else if ((row1.flags & 0x200) != 0)
            line2Symbol = 0x10;
    }

    refreshDisplay();
}

void CDJ350_Device::setTrackTexts (const juce::String& title, const juce::String& artist, const juce::String& album)
{
    trackTexts = { convertToAscii (title), convertToAscii (artist), convertToAscii (album) };
    refreshDisplay();
}

void CDJ350_Device::setPage (int page, bool refresh)
{
    const bool changedPage = page != displayPage;
    displayPage = page;
    setLamp (9, 0, displayPage == 0);
    setLamp (9, 2, displayPage != 0);

    if (refresh || changedPage)
        refreshDisplay();
}

void CDJ350_Device::setDisplayPageForLoaded (bool loaded)
{
    setPage (loaded ? 1 : 0, true);
}

bool CDJ350_Device::buttonTaken (char dword, int bit, bool pressed)
{
    if (dword != 'A' || bit != 18)
        return false;

    // The page button: the browser to the title and artist, any track page back to the browser.
    if (pressed)
        setPage (displayPage == 0 ? 1 : 0, true);
    return true;
}

bool CDJ350_Device::rotaryTaken (int difference)
{
    if (displayPage == 0)
        return false;

    // On the track pages the rotary flips between pages 1 and 2.
    const int page = (((displayPage + difference - 1) % 2) + 2) % 2 + 1;
    if (page != displayPage)
        setPage (page, false);
    return true;
}

bool CDJ350_Device::showOwnDeckChoice (int choice)
{
    const auto& rows = choiceRows();

    if (choice < 0)
        setBrowserLines (rows.title[0], rows.title[1]);
    else if (choice < 4)
        setBrowserLines (rows.players[static_cast<size_t> (choice)][0], rows.players[static_cast<size_t> (choice)][1]);
    return true;
}

void CDJ350_Device::commitLast()
{
    if (! textDirty)
        return;

    std::array<std::uint8_t, cdj2000nexus::reportLength> report {};
    std::copy (textReport.begin(), textReport.end(), report.begin());
    textDirty = false;
    sendReport (report.data());
}

// --- listener --------------------------------------------------------------------------------

namespace
{
using Registration = CdjModelRegistration<CDJ350HIDHard, CDJ350_Device, CDJ350HIDSoft>;
} // namespace

CDJ350HIDHard::CDJ350HIDHard (CDJ2000Nexus_Device::MappingFactory makeMapping)
    : CDJ2000NexusHIDHard (Registration::programMapping (std::move (makeMapping)), Registration::makeDevice)
{
}

void CDJ350HIDHard::setMappingFactory (CDJ2000Nexus_Device::MappingFactory makeMapping)
{
    Registration::factory() = std::move (makeMapping);
}

void registerCdj350()
{
    Registration::registerListener (cdj350::productId);
}

void unregisterCdj350()
{
    Registration::unregisterListener();
}

CDJ350HIDHard* getCdj350Listener()
{
    return Registration::getListener();
}

} // namespace velqa

#include "velqa/ui/external_control/CDJ2000NexusInitStateMachine.h"

#include "velqa/ui/external_control/CDJ2000Nexus_Device.h"
#include "velqa/ui/settings/CdjDeckSlots.h"

namespace velqa
{

using namespace cdj2000nexus;

namespace
{
struct Names
{
    juce::String company, program;
};

Names& names()
{
    static Names n;
    return n;
}

/** The last choice shown by any player of a model with a windowed deck choice, -1 before the
    first: one for the list players, one for the line players. */
int& rememberedChoice (bool lines)
{
    static int remembered[2] = { -1, -1 };
    return remembered[lines ? 1 : 0];
}

juce::String centredIn16 (const juce::String& text)
{
    return text.length() < 16 ? juce::String::repeatedString (" ", (16 - text.length()) / 2) + text : text;
}

/** The five pictures of the deck choice, drawn once: a disc for the title, and for each player
    the disc with its quarter lit (A top left, then clockwise). */
const juce::Image& picture (int index)
{
    static const auto pictures = [] {
        std::array<juce::Image, 5> made;

        for (int i = 0; i < 5; ++i)
        {
            juce::Image image (juce::Image::RGB, 80, 80, true);
            juce::Graphics g (image);
            g.fillAll (juce::Colours::black);
            const juce::Rectangle<float> disc (6, 6, 68, 68);
            g.setColour (juce::Colour (0xff3a3f44));
            g.fillEllipse (disc);

            if (i > 0)
            {
                juce::Path quarter;
                const float from = juce::MathConstants<float>::halfPi * static_cast<float> (i - 2);
                quarter.addPieSegment (disc, from, from + juce::MathConstants<float>::halfPi, 0.0f);
                g.setColour (juce::Colour (0xffff8a1c));
                g.fillPath (quarter);
            }

            g.setColour (juce::Colours::white);
            g.fillEllipse (disc.reduced (28));
            made[static_cast<size_t> (i)] = image;
        }

        return made;
    }();

    return pictures[static_cast<size_t> (index)];
}
} // namespace

void setDeckChoiceNames (const juce::String& companyName, const juce::String& programName)
{
    names() = { companyName, programName };
}

const juce::String& getDeckChoiceCompanyName()
{
    return names().company;
}

const juce::String& getDeckChoiceProgramName()
{
    return names().program;
}

CDJ2000NexusInitStateMachine::~CDJ2000NexusInitStateMachine()
{
    stopTimer();
    cancelPendingUpdate();
}

juce::String CDJ2000NexusInitStateMachine::titleRow()
{
    const auto title = names().company + " " + names().program;
    return title.length() < 32 ? juce::String::repeatedString (" ", (32 - title.length()) / 2) + title : title;
}

std::vector<ListRow> CDJ2000NexusInitStateMachine::choiceMenu()
{
    std::vector<ListRow> rows { { titleRow(), 0, 0 }, { "Choose control channel:", 0x10000, 0 } };

    for (int p = 0; p < 4; ++p)
        rows.push_back ({ "Player " + juce::String::charToString (static_cast<juce::juce_wchar> ('A' + p)),
                          isCdjDeckSlotUsed (p) ? 0x4000 : (1 << p), 0 });

    return rows;
}

std::vector<ListRow> CDJ2000NexusInitStateMachine::choiceWindow (int first)
{
    std::vector<ListRow> rows { { titleRow(), 0, 0 }, { "Choose control channel:", 0x10000, 0 } };

    for (int p = first; p < first + 2; ++p)
        rows.push_back ({ "Player " + juce::String::charToString (static_cast<juce::juce_wchar> ('A' + p)),
                          isCdjDeckSlotUsed (p) ? 0x4000 : (1 << p), 0 });

    return rows;
}

std::pair<int, int> CDJ2000NexusInitStateMachine::windowOf (int choice, bool forward) noexcept
{
    switch (choice)
    {
        case 0: return { 0, 2 };
        case 1: return forward ? std::pair { 0, 3 } : std::pair { 1, 2 };
        case 2: return forward ? std::pair { 1, 3 } : std::pair { 2, 2 };
        case 3: return { 2, 3 };
        default: return { -1, -1 };
    }
}

void CDJ2000NexusInitStateMachine::forgetRememberedChoice() noexcept
{
    rememberedChoice (false) = rememberedChoice (true) = -1;
}

std::vector<ListRow> CDJ2000NexusInitStateMachine::titleLines()
{
    return { { centredIn16 (names().company), 0x10000, 0 }, { centredIn16 (names().program), 0x10000, 0 } };
}

std::vector<ListRow> CDJ2000NexusInitStateMachine::choiceLines (int first)
{
    std::vector<ListRow> rows { { "Control channel:", 0x10000, 0 } };
    for (int p = first; p < first + 2; ++p)
        rows.push_back ({ "Player " + juce::String::charToString (static_cast<juce::juce_wchar> ('A' + p)), 0, 0 });
    return rows;
}

void CDJ2000NexusInitStateMachine::start()
{
    shownPicture = -1;
    const int free = findFreeCdjDeckSlotUpward (choice);
    if (device.getModel().choiceFromPlayerA)
        choice = 0;
    else if (free != noFreeCdjDeckSlot)
        choice = free;
    state = 0;
    showIdleScreen();
    startTimer (1000);
}

void CDJ2000NexusInitStateMachine::showPicture (int index)
{
    if (index == shownPicture)
        return;

    shownPicture = index;
    device.setArtwork (picture (index));
}

void CDJ2000NexusInitStateMachine::showIdleScreen()
{
    if (device.showOwnDeckChoice (-1))
        return;

    if (device.getModel().lineDisplay)
        device.showLines (titleLines(), -1);
    else if (device.isExtended())
    {
        device.setMenuList ({ { titleRow(), 0, 0 } }, -1, deckChoiceListKind);
        if (! device.getModel().deckChoiceWindows)
            showPicture (0);
    }
    else
    {
        device.setTitle (names().company + " " + names().program);
    }
}

void CDJ2000NexusInitStateMachine::timerCallback()
{
    stopTimer();

    if (state == 0)
    {
        state = 1;
        showChoice();
    }
}

void CDJ2000NexusInitStateMachine::showChoice()
{
    if (device.getModel().choiceFromPlayerA)
    {
        // The choice is shown as it stands, taken or not; none free shows nothing new.
        if (choice >= 0 && choice < numCdjDeckSlots)
            device.showOwnDeckChoice (choice);
        return;
    }

    const int free = findFreeCdjDeckSlotUpward (choice);

    if (free == noFreeCdjDeckSlot)
        return;

    choice = free;

    if (device.getModel().deckChoiceWindows)
    {
        const bool lines = device.getModel().lineDisplay;
        auto& remembered = rememberedChoice (lines);
        if (remembered < 0)
            remembered = choice;
        const bool forward = choice >= remembered;
        remembered = choice;

        if (lines)
        {
            const auto [first, row] = windowOf (choice, forward);
            device.showLines (choiceLines (first), row - 1);
            return;
        }

        if (device.isExtended())
        {
            const auto [first, row] = windowOf (choice, forward);
            device.setMenuList (choiceWindow (first), row, deckChoiceListKind);
            return;
        }
    }

    if (device.isExtended())
    {
        showPicture (choice + 1);
        device.setMenuList (choiceMenu(), choice + 2, deckChoiceListKind);
    }
    else
    {
        device.setTitle ("> Player " + juce::String::charToString (static_cast<juce::juce_wchar> ('A' + choice)) + "?");
    }
}

void CDJ2000NexusInitStateMachine::handleInput (const InputReport& current, const InputReport& previous)
{
    if (state != 1)
        return;

    const auto* n = current.data();
    const auto* o = previous.data();

    if (device.getModel().browseAlwaysRead || bitOf (n, 5, 23))
    {
        if (wordAt (n, 11) != wordAt (o, 11))
        {
            const int difference = wrappedDifference (wordAt (n, 11), wordAt (o, 11));
            const int moved = ((choice + difference) % 4 + 4) % 4;
            const int free = difference > 0 ? findFreeCdjDeckSlotUpward (moved) : findFreeCdjDeckSlotDownward (moved);

            if (free != noFreeCdjDeckSlot || device.getModel().choiceFromPlayerA)
                choice = free;
        }

        const bool onAPlayer = choice >= 0 && choice < numCdjDeckSlots;

        if (bitOf (n, 1, 29) && ! bitOf (o, 1, 29) && (onAPlayer || ! device.getModel().choiceFromPlayerA))
        {
            if (isCdjDeckSlotUsed (choice))
            {
                const int free = findFreeCdjDeckSlotUpward (choice);
                if (free != noFreeCdjDeckSlot || device.getModel().choiceFromPlayerA)
                    choice = free;
            }
            else
            {
                state = 2;
            }
        }
    }

    triggerAsyncUpdate();
}

void CDJ2000NexusInitStateMachine::handleAsyncUpdate()
{
    switch (state)
    {
        case 0:
            showIdleScreen();
            startTimer (1000);
            break;
        case 1:
            showChoice();
            break;
        case 2:
            device.getMapping().assignPlayer (choice);
            device.pushCurrentState();
            state = 3;
            break;
        default:
            break;
    }
}

} // namespace velqa

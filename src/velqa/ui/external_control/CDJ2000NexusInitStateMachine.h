#pragma once

#include "velqa/ui/external_control/CDJ2000NexusReports.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

namespace velqa
{
class CDJ2000Nexus_Device;

/** The names the deck choice shows in its title row, "<company> <program>"; the program sets
    them at start-up. Message thread. */
void setDeckChoiceNames (const juce::String& companyName, const juce::String& programName);
const juce::String& getDeckChoiceCompanyName();
const juce::String& getDeckChoiceProgramName();

/** The start-up dialogue on the player's display in which the user picks the deck: states -1
    (made), 0 (title screen, for 1000 ms), 1 (choosing with the rotary, pushing it to choose),
    2 (assigning) and 3 (running: input goes to the mapping). Message thread. */
class CDJ2000NexusInitStateMachine final : public juce::Timer, public juce::AsyncUpdater
{
public:
    explicit CDJ2000NexusInitStateMachine (CDJ2000Nexus_Device& d) : device (d) {}
    ~CDJ2000NexusInitStateMachine() override;

    /** The first input report arrived. */
    void start();
    void timerCallback() override;
    void handleInput (const cdj2000nexus::InputReport& current, const cdj2000nexus::InputReport& previous);
    void handleAsyncUpdate() override;

    int getState() const noexcept { return state; }
    int getChoice() const noexcept { return choice; }

    /** The menu rows of the deck choice as they stand now (shared by all players). */
    static std::vector<cdj2000nexus::ListRow> choiceMenu();
    /** The title row, company and program name centred in 32 characters. */
    static juce::String titleRow();
    /** On players that show two players at a time: the window of players first and first + 1
        (0 for A and B, 1 for B and C, 2 for C and D) under the title and "Choose control
        channel:". */
    static std::vector<cdj2000nexus::ListRow> choiceWindow (int first);
    /** The window of the choice and its selected row (2 or 3): forward keeps the previous
        window while it still shows the choice. */
    static std::pair<int, int> windowOf (int choice, bool forward) noexcept;
    /** On players with three text lines: the title (company and program name, each centred in
        16) and the window of players first and first + 1 under "Control channel:". */
    static std::vector<cdj2000nexus::ListRow> titleLines();
    static std::vector<cdj2000nexus::ListRow> choiceLines (int first);
    /** Forgets the choice the windowed players remember (tests). */
    static void forgetRememberedChoice() noexcept;

private:
    void showIdleScreen();
    void showChoice();
    void showPicture (int index);

    CDJ2000Nexus_Device& device;
    int state = -1;
    int choice = 0;
    int shownPicture = -1;
};

} // namespace velqa

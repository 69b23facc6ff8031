#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace maquillage
{
class LayoutManager;
}

namespace brelvox
{

/** The program's menus: "Collection", "View" and "Help " (with its trailing space), whose
    entries are the main editor's application commands plus the entries that show what lines C
    and D hold. Every menu is built again each time it opens, so ticks, disabled entries and
    the recent collections are current; a change of the commands or their keys renames the
    entries at once. Choosing an entry runs its command through the control
    centre's command manager; the model has no action of its own.

    Message thread only. */
class BrelvoxMenuBar : public juce::MenuBarModel
{
public:
    BrelvoxMenuBar();
    ~BrelvoxMenuBar() override;

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int, int) override {}

    /** Everything in one drop-down menu, as the toolbar's menu button shows it. */
    juce::PopupMenu getCombinedMenu();

    /** The framework's quit command. */
    static constexpr juce::CommandID quitCommand = 0x1001;

private:
    juce::PopupMenu collectionMenu();
    juce::PopupMenu viewMenu();
    juce::PopupMenu helpMenu();

    juce::ApplicationCommandManager* commandManager = nullptr;
};

} // namespace brelvox

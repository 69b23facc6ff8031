#include "vmod/DeckMode.h"
#include "program/ui/BrelvoxMenuBar.h"

#include "control/ControlCenter.h"
#include "control/MenuItemRecord.h"
#include "maquillage/LayoutManager.h"
#include "program/Accessors.h"
#include "program/ui/ProgramEditor.h"
#include "settings/RecentlyOpenedSessionsSettings.h"
#include "settings/SettingsFile.h"

#include <vector>

namespace brelvox
{

namespace
{
using Record = control::MenuItemRecord;
using E = ProgramEditor;

bool askSkin (const juce::String& condition)
{
    auto* layout = maquillage::LayoutManager::getInstance();
    return layout != nullptr && layout->evaluateCondition (condition);
}

void build (std::vector<Record>& records)
{
    if (auto* centre = program::getControlCenter())
        control::buildMenuFromRecords (*centre, records);
}

void addCommands (juce::PopupMenu& menu, std::vector<Record>& records, std::initializer_list<juce::CommandID> ids)
{
    for (auto id : ids)
        records.emplace_back (&menu, id, juce::String());
}
} // namespace

BrelvoxMenuBar::BrelvoxMenuBar()
{
    if (auto* centre = program::getControlCenter())
    {
        commandManager = &centre->getCommandManager();
        setApplicationCommandManagerToWatch (commandManager);
    }
}

BrelvoxMenuBar::~BrelvoxMenuBar() = default;

juce::StringArray BrelvoxMenuBar::getMenuBarNames()
{
    return { juce::translate ("Collection"), juce::translate ("View"), juce::translate ("Help ") };
}

juce::PopupMenu BrelvoxMenuBar::getMenuForIndex (int topLevelMenuIndex, const juce::String&)
{
    switch (topLevelMenuIndex)
    {
        case 0: return collectionMenu();
        case 1: return viewMenu();
        case 2: return helpMenu();
        default: return {};
    }
}

juce::PopupMenu BrelvoxMenuBar::collectionMenu()
{
    juce::PopupMenu menu, recent;
    std::vector<Record> records;
    // The libraries in and out: the rekordbox export sits with the imports, beside the third
    // party database import it mirrors.
    addCommands (menu, records, { E::importFile, E::importDirectory, E::importPlaylist, E::importXmlCollection, E::exportXmlCollection });
    records.emplace_back (&menu);
    addCommands (menu, records, { E::newCollection, E::openCollection, E::saveCollectionAs, E::resolveAllMissingTracks,
                                  E::backupCollection, E::restoreCollection, E::checkCollection });
    records.emplace_back (&menu);

    std::vector<Record> recentRecords;

    if (auto* store = program::getSettingsManager())
        if (auto* sessions = store->getRecentSessions())
            for (int i = 0; i < juce::jmin (8, sessions->getNumFiles()); ++i)
                recentRecords.emplace_back (&recent, E::openRecentCollection + i, sessions->getFile (i).getFullPathName());

    build (recentRecords);
    build (records);
    menu.addSubMenu (juce::translate ("Recent collections"), recent);
    return menu;
}

juce::PopupMenu BrelvoxMenuBar::viewMenu()
{
    juce::PopupMenu menu, abDetails, cdDetails;
    std::vector<Record> records, abRecords, cdRecords;

    addCommands (menu, records, { E::showVeridorozor, E::showFxs });
    records.emplace_back (&menu);
    build (records);
    records.clear();

    addCommands (abDetails, abRecords, { E::showABLocators, E::showABCovers });
    build (abRecords);
    menu.addSubMenu (juce::translate ("A&B Details"), abDetails);

    const bool quad = velqa::readSettingFlag();

    if (quad)
    {
        const auto line = [&cdRecords, &cdDetails] (const char* samplerLine, juce::CommandID command, const char* letter)
        {
            const auto player = juce::translate ("Player") + " " + letter;
            const auto sampler = juce::translate ("Sampler") + " " + letter;

            if (askSkin ("isComponentVisible('" + juce::String (samplerLine) + "',1);"))
            {
                cdRecords.emplace_back (&cdDetails, command, player);
                cdRecords.emplace_back (&cdDetails, sampler, false, true, juce::Image(), (int) command);
            }
            else
            {
                cdRecords.emplace_back (&cdDetails, player, false, true, juce::Image(), (int) command);
                cdRecords.emplace_back (&cdDetails, command, sampler);
            }
        };

        line ("samplerLineA", E::switchSamplerPlayerC, "C");
        cdRecords.emplace_back (&cdDetails);
        line ("samplerLineB", E::switchSamplerPlayerD, "D");

        if (askSkin ("isAnyAuxiliaryPlayerVisible()"))
        {
            cdRecords.emplace_back (&cdDetails);
            addCommands (cdDetails, cdRecords, { E::showCDLocators, E::showCDCovers });
        }

        build (cdRecords);
        menu.addSubMenu (juce::translate ("C&D Details"), cdDetails);
    }

    records.emplace_back (&menu);
    addCommands (menu, records, { E::expandCollapseCollection, E::fullScreen });
    build (records);
    return menu;
}

juce::PopupMenu BrelvoxMenuBar::helpMenu()
{
    juce::PopupMenu menu;
    std::vector<Record> records;
    addCommands (menu, records, { E::userManual, E::midiManuals });
    records.emplace_back (&menu);
    addCommands (menu, records, { E::rekordboxSyncTutorial, E::hidTutorial });
    build (records);
    return menu;
}

juce::PopupMenu BrelvoxMenuBar::getCombinedMenu()
{
    juce::PopupMenu menu;
    const auto names = getMenuBarNames();
    menu.addSubMenu (names[0], collectionMenu());
    menu.addSubMenu (names[1], viewMenu());

    std::vector<Record> records;
    records.emplace_back (&menu);
    addCommands (menu, records, { E::downloadRemoteIphone, E::downloadRemoteIpad });
    records.emplace_back (&menu);
    addCommands (menu, records, { E::preferences, E::about });
    build (records);

    menu.addSubMenu (names[2], helpMenu());
    menu.addSeparator();

    if (commandManager != nullptr)
        menu.addCommandItem (commandManager, quitCommand);

    return menu;
}

} // namespace brelvox

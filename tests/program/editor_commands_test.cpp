#include "program/ui/ProgramEditor.h"

#include <gtest/gtest.h>

namespace
{

using brelvox::ProgramEditor;

struct Row
{
    juce::CommandID id;
    const char* shortName;
    const char* description;
    const char* category;
    int flags;
};

// The declared commands in their order, with what the command table reports for each.
const Row golden[] = {
    { 0x20020, "NewCollection", "Create collection...", "General", 0x40 },
    { 0x20021, "OpenCollection", "Open collection...", "General", 0x40 },
    { 0x20022, "SaveCollectionAs", "Save collection as...", "General", 0x40 },
    { 0x20024, "OptimizeCollection", "Optimize collection", "General", 0x49 },
    { 0x20025, "ResolveAllMissingTracks", "Resolve all missing tracks...", "General", 0x40 },
    { 0x20026, "BackupCollection", "Backup collection...", "General", 0x40 },
    { 0x20027, "RestoreCollection", "Restore collection...", "General", 0x40 },
    { 0x20028, "CheckCollection", "Check Collection", "General", 0x40 },
    { 0x20030, "OpenRecentCollection", "Open recent 0", "General", 0x48 },
    { 0x20031, "OpenRecentCollection", "Open recent 1", "General", 0x48 },
    { 0x20032, "OpenRecentCollection", "Open recent 2", "General", 0x48 },
    { 0x20033, "OpenRecentCollection", "Open recent 3", "General", 0x48 },
    { 0x20034, "OpenRecentCollection", "Open recent 4", "General", 0x48 },
    { 0x20035, "OpenRecentCollection", "Open recent 5", "General", 0x48 },
    { 0x20036, "OpenRecentCollection", "Open recent 6", "General", 0x48 },
    { 0x20037, "OpenRecentCollection", "Open recent 7", "General", 0x48 },
    { 0x20010, "ImportFile", "Import File...", "General", 0x40 },
    { 0x20011, "ImportDirectory", "Import Directory...", "General", 0x40 },
    { 0x20012, "ImportPlaylist", "Import Playlist...", "General", 0x40 },
    { 0x20013, "ImportXMLCollection", "Import Third Party Database...", "General", 0x40 },
    { 0x20014, "ExportXMLCollection", "Export collection for rekordbox sync...", "General", 0x40 },
    { 0x20040, "Preferences", "Preferences...", "General", 0x40 },
    { 0x20041, "Plugin Preferences", "Plugin Preferences...", "General", 0x40 },
    { 0x20042, "Close Preferences", "Close Preferences...", "General", 0x48 },
    { 0x20081, "DownloadRemoteIphone", "Download Zindo DJ Remote for iPhone", "", 0x48 },
    { 0x20082, "DownloadRemoteIpad", "Download Zindo DJ Remote for iPad", "", 0x48 },
    { 0x20050, "ShowVeridorozor", "Veridorozor", "View", 0x40 },
    { 0x20051, "ShowFXs", "FXs", "View", 0x40 },
    { 0x20057, "ShowA&BLocators", "Locators A&B", "View", 0x40 },
    { 0x20058, "ShowC&DLocators", "Locators C&D", "View", 0x40 },
    { 0x20059, "ShowA&BCovers", "Covers A&B", "View", 0x40 },
    { 0x2005A, "ShowC&DCovers", "Covers C&D", "View", 0x40 },
    { 0x20052, "ExpandCollapseCollection", "Collection View Expanded", "View", 0x40 },
    { 0x20056, "FullScreen", "Full Screen", "View", 0x40 },
    { 0x20060, "SwitchSamplerPlayerC", "Switch Sampler/Player C", "", 0x40 },
    { 0x20061, "SwitchSamplerPlayerD", "Switch Sampler/Player D", "", 0x40 },
    { 0x20083, "About", "About...", "", 0x40 },
    { 0x20084, "userManual", "User Manual", "", 0x48 },
    { 0x20085, "midiManuals", "MIDI Controllers Guides", "", 0x48 },
    { 0x20086, "rkbSync", "rekordbox sync tutorial", "", 0x48 },
    { 0x20087, "hidTuto", "How to connect Pioneer CDJs?", "", 0x48 },
    { 0x20099, "TogglePlugin", "Load/Unload plugin", "", 0x48 },
    { 0x20053, "ToggleNumberOfDecks", "Toggle number of Decks", "View", 0x40 },
    { 0x20054, "EnterDualDecksMode", "Dual Decks mode", "View", 0x48 },
    { 0x20055, "EnterQuadDecksMode", "Quad Decks mode", "View", 0x48 },
};

juce::ApplicationCommandInfo describe (juce::CommandID id)
{
    juce::ApplicationCommandInfo info (id);
    ProgramEditor::describeCommand (id, info);
    return info;
}

TEST (EditorCommands, TheTableReportsEveryCommandWithItsNamesCategoryAndFlags)
{
    ASSERT_EQ (std::size (golden), 45u);
    const auto declared = ProgramEditor::getDeclaredCommands();
    ASSERT_EQ (declared.size(), 45);

    for (int i = 0; i < declared.size(); ++i)
        EXPECT_EQ (declared[i], golden[i].id) << "position " << i;

    for (const auto& row : golden)
    {
        SCOPED_TRACE (juce::String::toHexString (row.id).toStdString());
        const auto info = describe (row.id);
        EXPECT_EQ (info.shortName, juce::String (row.shortName));
        EXPECT_EQ (info.description, juce::String (row.description));
        EXPECT_EQ (info.categoryName, juce::String (row.category));
        EXPECT_EQ (info.flags, row.flags);
    }
}

TEST (EditorCommands, TheReloadIsAnsweredButNotDeclaredAndUnknownIdsAreOnlyHidden)
{
    const auto reload = describe (0x20090);
    EXPECT_EQ (reload.shortName, "ReloadLayoutAndStyle");
    EXPECT_EQ (reload.description, "Reload Layout And Style");
    EXPECT_EQ (reload.flags, 0x48);

    for (juce::CommandID other : { 0x20001, 0x20015, 0x20038, 0x2005B, 0x20098, 0x1001 })
    {
        const auto info = describe (other);
        EXPECT_TRUE (info.shortName.isEmpty()) << other;
        EXPECT_EQ (info.flags, juce::ApplicationCommandInfo::hiddenFromKeyEditor) << other;
    }
}

} // namespace

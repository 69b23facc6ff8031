// A settings file that an older version or a former product left, as the program takes it over
// on its start. The first byte chooses the way in:
//   even: the user's own file from an older version: its entries (salvaged when it is damaged)
//         are brought up to date by the settings upgrader, then stamped with the running
//         version; what the upgrade wrote must survive the store's next write and read;
//   odd:  a former product's file found on the first start: the preferences migrator reads it,
//         points its analyses folder at the program's, and copies the newest over the
//         program's settings file, which must then read back with that folder.
#include "FuzzTarget.h"
#include "WorkFolder.h"

#include "core/DisplaySession.h"
#include "program/PreferencesMigrator.h"
#include "program/SettingsUpgrader.h"
#include "program/Version.h"
#include "settings/SettingsStore.h"

#include <cstdlib>

namespace
{
const program::Version running (3, 2, 0, "Release");

/** The entries in a settings store written to a file and read back must be the same entries:
    a value the upgrader wrote that the reader refuses would lose the user's whole file. */
void survivesWriting (juce::PropertySet& entries)
{
    const auto file = zindo::fuzz::workFolder ("former-settings").getChildFile ("upgraded.settings");
    file.deleteFile();

    {
        settings::SettingsStore store (file);
        store.addAllPropertiesFrom (entries);

        if (! store.save())
            std::abort();
    }

    settings::SettingsStore again (file);
    const auto& before = entries.getAllProperties();
    const auto& after = again.getAllProperties();

    if (again.wasUnreadable() || after.size() != before.size())
        std::abort();

    for (int i = 0; i < before.size(); ++i)
        if (after.getValue (before.getAllKeys()[i], "\x01") != before.getAllValues()[i])
            std::abort();
}

void upgrade (const std::uint8_t* data, std::size_t size)
{
    const auto parsed = settings::SettingsStore::parse (data, size);
    const auto source = parsed ? *parsed : settings::SettingsStore::salvage (data, size);
    juce::PropertySet entries;

    for (int i = 0; i < source.size() && i < 256; ++i)
        entries.setValue (source.getAllKeys()[i], source.getAllValues()[i]);

    const auto collections = zindo::fuzz::workFolder ("former-settings").getChildFile ("Collections");
    brelvox::SettingsUpgrader upgrader (running, [collections] { return collections; });
    upgrader.upgrade (entries);

    // Stamped once, the version is the running one.
    upgrader.updateVersion (entries);

    if (upgrader.updateVersion (entries))
        std::abort();

    survivesWriting (entries);
}

void migrate (const std::uint8_t* data, std::size_t size)
{
    const auto& root = zindo::fuzz::workFolder ("former-product");
    static brelvox::PreferencesMigrator::Places places = [&root] {
        brelvox::PreferencesMigrator::Places made;
        made.applicationDataFolder = root.getChildFile ("Application Data");
        made.analysesFolder = root.getChildFile ("Zindo/Analyses");
        made.keyboardMappingsFolder = root.getChildFile ("Zindo/Controllers/Keyboard");
        made.midiMappingsFolder = root.getChildFile ("Zindo/Controllers/Midi");
        return made;
    }();
    const auto target = root.getChildFile ("Zindo/Zindo.settings");
    // The migrator's window is made, never shown; where a display exists (the replay tests) it
    // is prepared first, as the program does.
    static auto* migrator = [&target] {
        core::openDisplaySession();
        return new brelvox::PreferencesMigrator (target, running, places);
    }();

    const auto former = migrator->getFormerFolders()[1].getChildFile ("Zindo DJ.settings");
    former.getParentDirectory().createDirectory();
    target.deleteFile();

    // An empty input is an empty file (JUCE deletes the file it is asked to fill with nothing).
    if (! former.replaceWithData (data, size) || (size == 0 && ! former.create()))
        return;

    const bool readable = settings::SettingsStore::parse (data, size).has_value();

    if (! migrator->migrateSettings())
        std::abort();

    settings::SettingsStore migrated (target);

    if (readable && migrated.getValue ("Peak Files Directory") != places.analysesFolder.getFullPathName())
        std::abort();
}
} // namespace

ZINDO_FUZZ_TARGET
{
    static const bool ready = [] {
        juce::MessageManager::getInstance();
        return true;
    }();
    zindo::fuzz::keep (ready);

    if (size == 0 || size > settings::SettingsStore::maximumFileBytes)
        return 0;

    if (data[0] % 2 == 0)
        upgrade (data + 1, size - 1);
    else
        migrate (data + 1, size - 1);

    return 0;
}

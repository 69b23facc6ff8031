#include "settings/SettingsFile.h"

#include <pugixml.hpp>

#include <limits>
#include <string_view>
#include <vector>

namespace settings
{

namespace
{
juce::PropertiesFile::Options fileOptions()
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = -1;    // written only when asked
    options.ignoreCaseOfKeyNames = false;
    options.commonToAllUsers = false;
    options.processLock = nullptr;
    return options;
}
} // namespace

SettingsFile::SettingsFile (const CmdLineOptions& options, const juce::File& file)
    : propertiesFile (std::make_unique<juce::PropertiesFile> (file, fileOptions()))
{
    if (file.existsAsFile() && (! propertiesFile->isValidFile() || file.getSize() > maximumFileBytes))
        setDamagedFileAside();

    if (options.isEmpty())
        return;

    const auto names = propertiesFile->getAllProperties().getAllKeys();

    for (const auto& name : names)
        if (options.hasValue (name))
            propertiesFile->setValue (name, options.getValue (name));
}

void SettingsFile::setDamagedFileAside()
{
    const auto& file = propertiesFile->getFile();
    const auto stamp = juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S");
    auto copy = file.getSiblingFile (file.getFileName() + ".corrupt-" + stamp);

    for (int n = 2; copy.exists(); ++n)
        copy = file.getSiblingFile (file.getFileName() + ".corrupt-" + stamp + "-" + juce::String (n));

    if (file.copyFileTo (copy))
        corruptCopy = copy;

    juce::MemoryBlock data;

    if (file.getSize() > maximumFileBytes || ! file.loadFileAsData (data))
        return;

    // pugixml keeps what it parsed before the damage. The last entry it saw may be cut short:
    // it counts only when its closing "/>" lies before the place where the damage begins.
    pugi::xml_document document;
    const auto result = document.load_buffer (data.getData(), data.getSize(), pugi::parse_default, pugi::encoding_utf8);
    std::vector<pugi::xml_node> entries;

    for (auto entry : document.child ("PROPERTIES").children ("VALUE"))
        entries.push_back (entry);

    if (! result && ! entries.empty())
    {
        const auto start = entries.back().offset_debug();
        const std::string_view text (static_cast<const char*> (data.getData()), data.getSize());
        const auto end = static_cast<size_t> (juce::jlimit<std::ptrdiff_t> (0, (std::ptrdiff_t) text.size(), result.offset));

        if (start < 0 || static_cast<size_t> (start) >= end || text.substr (static_cast<size_t> (start), end - static_cast<size_t> (start)).find ("/>") == std::string_view::npos)
            entries.pop_back();
    }

    for (const auto& entry : entries)
    {
        const auto name = entry.attribute ("name");
        const auto value = entry.attribute ("val");

        if (! name || ! value || *name.value() == 0)
            continue;

        if (! juce::CharPointer_UTF8::isValidString (name.value(), std::numeric_limits<int>::max())
            || ! juce::CharPointer_UTF8::isValidString (value.value(), std::numeric_limits<int>::max()))
            continue;

        propertiesFile->setValue (juce::String::fromUTF8 (name.value()), juce::String::fromUTF8 (value.value()));
        ++recoveredEntries;
    }
}

SettingsFile::~SettingsFile()
{
    stopTimer();
    propertiesFile.reset();
}

void SettingsFile::loadPhase (bool audioGroup, bool keyboardAndMidiGroups)
{
    loading = true;

    if (audioGroup)
    {
        loadAudioSettings (*propertiesFile);
        audioLoaded = true;
    }

    if (keyboardAndMidiGroups)
    {
        loadKeyboardSettings (*propertiesFile);
        keyboardLoaded = true;
        loadMidiSettings (*propertiesFile);
        midiLoaded = true;
    }

    if (! audioGroup && ! keyboardAndMidiGroups)
    {
        loadFrom (*propertiesFile);
        declarationsLoaded = true;
    }

    loading = ! (audioLoaded && keyboardLoaded && midiLoaded && declarationsLoaded);
}

bool SettingsFile::saveNow()
{
    if (loading)
        return false;

    storeTo (*propertiesFile);
    const bool written = propertiesFile->save();
    stopTimer();
    return written;
}

bool SettingsFile::settingsFileExists() const
{
    return propertiesFile->getFile().existsAsFile();
}

void SettingsFile::settingsModified()
{
    if (loading)
        return;

    lastChangeMs = juce::Time::getMillisecondCounter();
    startTimer (writeBackDelayMs);
}

void SettingsFile::timerCallback()
{
    if (loading)
    {
        startTimer (writeBackDelayMs);
        return;
    }

    const auto sinceLastChange = static_cast<int> (juce::Time::getMillisecondCounter() - lastChangeMs);

    if (sinceLastChange < writeBackDelayMs)
    {
        startTimer (writeBackDelayMs - sinceLastChange);
        return;
    }

    storeTo (*propertiesFile);
    stopTimer();
}

} // namespace settings

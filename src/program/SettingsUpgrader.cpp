#include "program/SettingsUpgrader.h"

#include "core/OutsideText.h"

#include "core/OutsideXml.h"

#include "babylon/Localisation.h"
#include "program/ProgramSettingsProvider.h"

#include <utility>

namespace brelvox
{

namespace
{
const char* const versionKey = "programVersion";

// The table layouts whose column titles changed.
const char* const layoutKeys[] = {
    "TableHeader-ITunesCollection", "TableHeader-ITunesPlaylist", "TableHeader-Files",
    "TableHeader-Playlist",         "TableHeader-Music",          "TableHeader-History",
    "TableHeader-Prepare",          "TableHeader-Autoplay",       "TableHeader-Missing"
};

// The table layouts that show the key column.
const char* const keyColumnLayoutKeys[] = {
    "TableHeader-Files",   "TableHeader-Playlist", "TableHeader-Music",
    "TableHeader-Prepare", "TableHeader-Autoplay", "TableHeader-SampleBanks"
};

/** The entry as an integer; the fallback when it is missing or is no integer text. */
int readInteger (const juce::PropertySet& entries, const char* key, int fallback)
{
    if (! entries.containsKey (key))
        return fallback;

    const auto text = entries.getValue (key).trim();
    const bool negative = text.startsWithChar ('-');
    const auto digits = negative || text.startsWithChar ('+') ? text.substring (1) : text;

    if (digits.isEmpty() || ! digits.containsOnly ("0123456789"))
        return fallback;

    return core::intFromText (text);
}

bool readBool (const juce::PropertySet& entries, const char* key, bool fallback)
{
    return readInteger (entries, key, fallback ? 1 : 0) != 0;
}

/** Stores a layout document the way the table editors write it: with an XML header, UTF-8,
    lines wrapped at 60 characters. */
void storeLayout (juce::PropertySet& entries, const char* key, const juce::XmlElement& layout)
{
    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;
    entries.setValue (key, layout.toString (format));
}

void removeAll (juce::PropertySet& entries, std::initializer_list<const char*> keys)
{
    for (auto* key : keys)
        entries.removeValue (key);
}

/** The highest language number the localisation has a table for (English, 0, is built in). */
int getLastLanguage()
{
    if (auto* localisation = babylon::Localisation::getInstance())
    {
        int last = 0;

        for (int position = 0; position < localisation->getLanguageCount(); ++position)
            last = juce::jmax (last, static_cast<int> (localisation->getLanguageAt (position)));

        return last;
    }

    return 0;
}
} // namespace

SettingsUpgrader::SettingsUpgrader (const program::Version& runningVersion, std::function<juce::File()> collectionFolder)
    : version (runningVersion), getCollectionFolder (std::move (collectionFolder))
{
}

juce::File SettingsUpgrader::getDefaultCollectionFile() const
{
    return getCollectionFolder().getChildFile ("main.zindodb");
}

bool SettingsUpgrader::updateVersion (juce::PropertySet& entries)
{
    if (program::Version::fromString (entries.getValue (versionKey)) == version)
        return false;

    const auto text = juce::String (version.getMajor()) + "." + juce::String (version.getMinor()) + "."
                      + juce::String (version.getBuild());

    entries.setValue (versionKey, text);

    // The final write copies every declared setting into the entries first, and the declared
    // "programVersion" still holds the text the file was read with.
    if (settingsManager != nullptr)
        settingsManager->setProperty (program::ProgramSettingsProvider::programVersion, settings::PropertyValue (text));

    return true;
}

bool SettingsUpgrader::upgrade (juce::PropertySet& entries)
{
    bool changed = false;

    for (auto* key : layoutKeys)
    {
        if (! entries.containsKey (key))
            continue;

        const auto text = entries.getValue (key);
        const auto renamed = text.replace ("\"Release Date\"", "\"Released\"");

        if (renamed != text)
        {
            entries.setValue (key, renamed);
            changed = true;
        }

        if (auto layout = core::readXml (renamed).root)
        {
            auto* artwork = layout->getChildByAttribute ("id", "artwork");

            if (artwork != nullptr && artwork->hasAttribute ("headerSortable")
                && artwork->getStringAttribute ("headerSortable") != "0")
            {
                artwork->setAttribute ("headerSortable", 0);
                storeLayout (entries, key, *layout);
                changed = true;
            }
        }
    }

    if (! entries.containsKey ("Write in files tags") && entries.containsKey ("Do not write in files tags"))
    {
        entries.setValue ("Write in files tags", ! readBool (entries, "Do not write in files tags", false));
        entries.removeValue ("Do not write in files tags");
        changed = true;
    }

    if (! entries.containsKey ("recInput"))
    {
        const bool playerA = readBool (entries, "recPlayerA", false);
        const bool playerB = readBool (entries, "recPlayerB", false);
        const bool masterMix = readBool (entries, "recMasterMix", false);

        if (playerA || playerB || masterMix)
        {
            entries.setValue ("recInput", (playerA ? 1 : 0) + (playerB ? 2 : 0) + (masterMix ? 4 : 0));
            changed = true;
        }
    }

    if (entries.containsKey ("Fine Bend Value"))
    {
        entries.setValue ("Bend Value", readInteger (entries, "Fine Bend Value", 1));
        removeAll (entries, { "Normal Bend Value", "Fine Bend Value", "Coarse Bend Value" });
        changed = true;
    }

    if (entries.containsKey ("mainSyncMeterToggleMode"))
    {
        removeAll (entries, { "mainSyncMeterToggleMode", "samplerASyncMeterToggleMode", "samplerBSyncMeterToggleMode" });
        changed = true;
    }

    if (! entries.containsKey ("Key Notation"))
    {
        changed = true;

        for (auto* key : keyColumnLayoutKeys)
        {
            if (auto layout = core::readXml (entries.getValue (key)).root)
            {
                if (auto* keyColumn = layout->getChildByAttribute ("id", "key"))
                {
                    keyColumn->setAttribute ("headerSize", 68);
                    keyColumn->setAttribute ("headerVisible", 1);
                    storeLayout (entries, key, *layout);
                }
            }
        }

        if (entries.containsKey ("maquillageLayout"))
            entries.setValue ("Deck Mode", (readInteger (entries, "maquillageLayout", 0) & 0x10) == 0 ? 1 : 0);
    }

    if (entries.getValue ("recNamingPattern") == "%Y-%M-%D %H%i%s")
    {
        entries.setValue ("recNamingPattern", "%Y %m %D - ");
        changed = true;
    }

    if (entries.containsKey ("recentSessions"))
    {
        const int language = readInteger (entries, "Language", 0);

        if (language < 0 || language > getLastLanguage())
        {
            entries.setValue ("Language", language == 5 ? 4 : 0);
            changed = true;
        }

        if (! entries.containsKey ("snapActive"))
        {
            const int snapA = readInteger (entries, "snapActiveA", 0);
            const int snapB = readInteger (entries, "snapActiveB", snapA);
            entries.setValue ("snapActive", snapA != 0 || snapB != 0);

            if (entries.containsKey ("recentCollections") || ! entries.containsKey ("displayMode"))
                return true;

            const auto sessions = entries.getValue ("recentSessions");
            entries.setValue ("recentCollections", sessions.isNotEmpty() ? sessions
                                                                         : getDefaultCollectionFile().getFullPathName());
            return true;
        }
    }

    if (! entries.containsKey ("recentSessions") && ! entries.containsKey ("recentCollections"))
    {
        entries.setValue ("recentCollections", getDefaultCollectionFile().getFullPathName());
        changed = true;
    }

    return changed;
}

} // namespace brelvox

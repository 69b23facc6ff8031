// A settings file (the user's, or a former version's) as the settings store reads it, the
// entries it salvages when the file is damaged, and those entries as the declared settings of
// each kind read them: the plain kinds, the typed values (colours, string lists, controller
// mappings), each of which must read back from the text it writes, and the recent sessions.
#include "FuzzTarget.h"

#include "settings/ColourPropertyValue.h"
#include "settings/ControllerMappingPropertyValue.h"
#include "settings/IntPairPropertyValue.h"
#include "settings/PropertyValue.h"
#include "settings/RecentlyOpenedSessionsSettings.h"
#include "settings/SettingsManager.h"
#include "settings/SettingsStore.h"
#include "settings/StringArrayPropertyValue.h"

namespace
{
/** A typed value read from the text writes a text that reads back to the same value; after
    `settle` more readings, for a form that reads some written texts otherwise (a string list
    splits an element holding a tab but no blank). */
template <typename Value>
void readsBack (const juce::String& text, int settle = 0)
{
    Value value;
    value.fromString (text);

    for (int i = 0; i < settle; ++i)
        value.fromString (value.toString());

    const auto written = value.toString();
    Value again;
    again.fromString (written);

    if (again.toString() != written)
        __builtin_trap();
}

void readAsSettings (const juce::StringPairArray& entries)
{
    for (int i = 0; i < entries.size() && i < 64; ++i)
    {
        const auto& text = entries.getAllValues()[i];

        for (auto value : { settings::PropertyValue (true), settings::PropertyValue (7), settings::PropertyValue (0.5),
                            settings::PropertyValue (juce::String ("text")) })
        {
            value.setFromString (text);
            zindo::fuzz::keep (value.toString().length());
        }

        settings::IntPairPropertyValue pair (1, 2);
        pair.fromString (text);
        zindo::fuzz::keep (pair.toString().length());

        readsBack<settings::ColourPropertyValue> (text);
        readsBack<settings::StringArrayPropertyValue> (text, 1);
        readsBack<settings::ControllerMappingPropertyValue> (text);
    }

    // The recent sessions of the file, as the settings manager hands them to their list.
    static auto* manager = [] {
        juce::MessageManager::getInstance();
        return new settings::SettingsManager();
    }();
    settings::RecentlyOpenedSessionsSettings recent (*manager);
    juce::PropertySet set;

    for (int i = 0; i < entries.size() && i < 64; ++i)
        set.setValue (entries.getAllKeys()[i], entries.getAllValues()[i]);

    recent.loadFrom (set);

    for (int i = 0; i < recent.getNumFiles(); ++i)
        zindo::fuzz::keep (recent.getFile (i).getFullPathName().length());
}
} // namespace

ZINDO_FUZZ_TARGET
{
    if (const auto entries = settings::SettingsStore::parse (data, size))
        readAsSettings (*entries);
    else
        readAsSettings (settings::SettingsStore::salvage (data, size));

    return 0;
}

// A settings file (the user's, or a former version's) as the settings store reads it, the
// entries it salvages when the file is damaged, and those entries as the declared settings of
// each kind read them.
#include "FuzzTarget.h"

#include "settings/IntPairPropertyValue.h"
#include "settings/PropertyValue.h"
#include "settings/SettingsStore.h"

namespace
{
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
    }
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

// A data source's saved state, as kept in the settings file.
#include "FuzzTarget.h"

#include "core/OutsideText.h"
#include "maquillage/DataSource.h"

#include <cstdlib>

ZINDO_FUZZ_TARGET
{
    // One source for the whole run: its posted notifications are never delivered here, and a
    // source posts at most one of each kind while one is pending.
    static juce::ScopedJuceInitialiser_GUI juce;
    static maquillage::DataSource source ("data://fuzz/state", 0, 0);

    source.clear (false);

    for (const auto* text : { "a", "b", "c" })
    {
        juce::PropertySet item;
        item.setValue (maquillage::DataSource::defaultProperty, text);
        source.addItem (item, false);
    }

    source.restoreState (core::utf8OrLatin1Text (data, size));

    for (auto index : source.getSelection())
        if (index < 0 || index >= source.getNumItems())
            std::abort();

    zindo::fuzz::keep (source.saveState().length());
    return 0;
}

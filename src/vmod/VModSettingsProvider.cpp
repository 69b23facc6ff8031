#include "vmod/VModSettingsProvider.h"

#include "core/StandInLog.h"
#include "settings/PropertyValue.h"
#include "settings/SettingDescriptor.h"

namespace vmod
{

namespace
{
const juce::String& defaultInfoSections()
{
    static const juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sections><OPEN id=\"summary\"/></sections>";
    return text;
}
} // namespace

VModSettingsProvider::VModSettingsProvider()
{
    core::logStandInCall ("vmod::VModSettingsProvider");
}

void VModSettingsProvider::getPropertyIds (juce::Array<int>& ids)
{
    for (int key = leftDeckView; key <= deckMode; ++key)
        ids.add (key);
}

int VModSettingsProvider::getProperty (int key, settings::SettingDescriptor& descriptor)
{
    descriptor.setVisible (true);

    switch (key)
    {
        case leftDeckView: descriptor.declareSimple ("Left Deck View", settings::PropertyValue (juce::String ("fullArtwork"))); return 1;
        case rightDeckView: descriptor.declareSimple ("Right Deck View", settings::PropertyValue (juce::String ("fullArtwork"))); return 1;
        case infoSections: descriptor.declareSimple ("Info Sections", settings::PropertyValue (defaultInfoSections())); return 1;
        case resizerBarPosition: descriptor.declareSimple ("ResizerBar Position", settings::PropertyValue (250)); return 1;
        case deckMode: descriptor.declareSimple ("Deck Mode", settings::PropertyValue (0)); return 1;
        default: return 0;
    }
}

} // namespace vmod

#include "velqa/ui/external_control/CDJ850HIDSoft.h"

#include "velqa/ui/external_control/CDJ850_Device.h"

namespace velqa
{

const CdjPagedMapping::PagedModel CDJ850HIDSoft::model { 2, false, false, 3 };

CDJ850HIDSoft::CDJ850HIDSoft (CDJ850_Device& d, control::ControlCenter& c) : CdjPagedMapping (d, c, model), player (d) {}

void CDJ850HIDSoft::setAutoLoopLamp (int button, bool on)
{
    player.setAutoLoopLamp (button + 1, on);
}

void CDJ850HIDSoft::showTrackTexts (const juce::String& title, const juce::String& artist, const juce::String& album)
{
    player.showTrackTexts (title, artist, album);
}

} // namespace velqa

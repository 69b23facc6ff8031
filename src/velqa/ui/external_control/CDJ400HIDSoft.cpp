#include "velqa/ui/external_control/CDJ400HIDSoft.h"

#include "velqa/ui/external_control/CDJ400_Device.h"
#include "velqa/ui/player/DeckAccessors.h"

namespace velqa
{

using control::ControlValue;

const CdjCompactMapping::CompactModel CDJ400HIDSoft::model { 1, false, true, false };

CDJ400HIDSoft::CDJ400HIDSoft (CDJ400_Device& d, control::ControlCenter& c) : CdjCompactMapping (d, c, model), player (d) {}

void CDJ400HIDSoft::addModelStates (const DeckAlias& deck)
{
    addState (deck ("AutoLoopSelectAndTrigger"), [this] (const ControlValue& v) { player.setAutoLoopActiveLamp (asInt (v) > 0); });

    for (int n = 1; n <= 3; ++n)
        addState (deck (("Locator" + juce::String (n) + "Control").toRawUTF8()),
                  [this, n] (const ControlValue& v) { player.setHotCueLamp (n, asBool (v)); });

    addState (deck ("Reverse"), [this] (const ControlValue& v) { player.setReverseLamp (asBool (v)); });
    addState (deck ("Loaded"), [this] (const ControlValue& v) { player.setLoaded (asBool (v)); });
    addState (deck ("TrackModified"), [this] (const ControlValue&) {
        const auto instance = deckInstance();
        player.setTrackTexts (getDeckTrackText (instance, 2), getDeckTrackText (instance, 4), getDeckTrackText (instance, 3));
        showTrackLength();
    });
}

void CDJ400HIDSoft::showBrowserRows (const std::vector<vmod::TracksRackBrowsableContainer::Row>& rows)
{
    player.setBrowseItem ({ rows.front().text, rows.front().flags, rows.front().indent });
}

} // namespace velqa

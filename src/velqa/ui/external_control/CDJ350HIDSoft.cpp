#include "velqa/ui/external_control/CDJ350HIDSoft.h"

#include "velqa/ui/external_control/CDJ350_Device.h"
#include "velqa/ui/player/DeckAccessors.h"

namespace velqa
{

using control::ControlValue;

const CdjCompactMapping::CompactModel CDJ350HIDSoft::model { 2, true, false, true };

CDJ350HIDSoft::CDJ350HIDSoft (CDJ350_Device& d, control::ControlCenter& c) : CdjCompactMapping (d, c, model), player (d) {}

void CDJ350HIDSoft::addModelStates (const DeckAlias& deck)
{
    addState (deck ("AutoLoopSelectAndTrigger"), [this] (const ControlValue& v) { player.setAutoLoopActiveLamp (asInt (v) > 0); });
    addState (deck ("MatchBPMWithMasterFeedback"), [this] (const ControlValue& v) { player.setMatchBpmLamp (asBool (v)); });
    addState (deck ("Loaded"), [this] (const ControlValue& v) { player.setDisplayPageForLoaded (asBool (v)); });
    addState (deck ("TrackModified"), [this] (const ControlValue&) {
        const auto instance = deckInstance();
        player.setTrackTexts (getDeckTrackText (instance, 2), getDeckTrackText (instance, 3), getDeckTrackText (instance, 4));
        showTrackLength();
    });
}

void CDJ350HIDSoft::showBrowserRows (const std::vector<vmod::TracksRackBrowsableContainer::Row>& rows)
{
    const auto& r0 = rows[0];
    if (rows.size() >= 2)
        player.setBrowserLines ({ r0.text, r0.flags, r0.indent }, { rows[1].text, rows[1].flags, rows[1].indent });
    else
        player.setBrowserLines ({ r0.text, r0.flags, r0.indent }, { {}, 0, 0 });
}

} // namespace velqa

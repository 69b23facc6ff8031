#pragma once

#include "velqa/ui/external_control/CdjCompactMapping.h"

namespace velqa
{
class CDJ350_Device;

/** The control mapping of a CDJ-350: match BPM with its lamp, the auto-loop lamp, the track
    title, artist and album for the display pages, and a browser of two rows on the player's two
    lines. Message thread only. */
class CDJ350HIDSoft final : public CdjCompactMapping
{
public:
    CDJ350HIDSoft (CDJ350_Device& device, control::ControlCenter& centre);
    ~CDJ350HIDSoft() override = default;

    static const CompactModel model;

private:
    void addModelStates (const DeckAlias& deck) override;
    void showBrowserRows (const std::vector<vmod::TracksRackBrowsableContainer::Row>& rows) override;

    CDJ350_Device& player;
};

} // namespace velqa

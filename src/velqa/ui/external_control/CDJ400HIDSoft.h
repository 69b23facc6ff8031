#pragma once

#include "velqa/ui/external_control/CdjCompactMapping.h"

namespace velqa
{
class CDJ400_Device;

/** The control mapping of a CDJ-400: hot cues 1 to 4 with shift to clear them and lamps for the
    first three, slip, reverse, the auto-loop lamp, the track name, album and artist for the
    player's text field, and one browser row. Message thread only. */
class CDJ400HIDSoft final : public CdjCompactMapping
{
public:
    CDJ400HIDSoft (CDJ400_Device& device, control::ControlCenter& centre);
    ~CDJ400HIDSoft() override = default;

    static const CompactModel model;

private:
    void addModelStates (const DeckAlias& deck) override;
    void showBrowserRows (const std::vector<vmod::TracksRackBrowsableContainer::Row>& rows) override;

    CDJ400_Device& player;
};

} // namespace velqa

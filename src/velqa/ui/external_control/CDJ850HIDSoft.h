#pragma once

#include "velqa/ui/external_control/CdjPagedMapping.h"

namespace velqa
{
class CDJ850_Device;

/** The control mapping of a CDJ-850: two auto-loop pages toggled by each press of the loop mode
    button, no slip, the track length but no track texts, and a browser of three rows on the
    player's text lines. Message thread only. */
class CDJ850HIDSoft final : public CdjPagedMapping
{
public:
    CDJ850HIDSoft (CDJ850_Device& device, control::ControlCenter& centre);
    ~CDJ850HIDSoft() override = default;

    static const PagedModel model;

private:
    void setAutoLoopLamp (int button, bool on) override;

    CDJ850_Device& player;
};

} // namespace velqa

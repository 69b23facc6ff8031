#pragma once

#include "velqa/ui/external_control/CdjPagedMapping.h"

namespace velqa
{
class CDJ900_Device;

/** The control mapping of a CDJ-900: three auto-loop pages (a short press of the loop mode
    button toggles pages 0 and 1, a press held 500 ms goes to page 2, shown by L25 and L24),
    slip, the track texts and the 100-column waveform strip, and a browser list of four rows.
    Message thread only. */
class CDJ900HIDSoft final : public CdjPagedMapping
{
public:
    CDJ900HIDSoft (CDJ900_Device& device, control::ControlCenter& centre);
    ~CDJ900HIDSoft() override = default;

    static const PagedModel model;

private:
    void setAutoLoopLamp (int button, bool on) override;
    void showPage (int page) override;

    CDJ900_Device& player;
};

} // namespace velqa

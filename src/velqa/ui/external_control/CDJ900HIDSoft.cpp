#include "velqa/ui/external_control/CDJ900HIDSoft.h"

#include "velqa/ui/external_control/CDJ900_Device.h"

namespace velqa
{

const CdjPagedMapping::PagedModel CDJ900HIDSoft::model { 3, true, true, 4 };

CDJ900HIDSoft::CDJ900HIDSoft (CDJ900_Device& d, control::ControlCenter& c) : CdjPagedMapping (d, c, model), player (d) {}

void CDJ900HIDSoft::setAutoLoopLamp (int button, bool on)
{
    player.setAutoLoopLamp (button + 1, on);
}

void CDJ900HIDSoft::showPage (int page)
{
    player.setLoopModeLamp1 (page == 1);
    player.setLoopModeLamp2 (page == 2);
}

} // namespace velqa

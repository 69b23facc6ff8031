#include "velqa/ui/player/DevicePanel.h"

#include "core/StandInLog.h"

#include <algorithm>

namespace velqa
{

namespace
{
std::vector<DevicePanel*>& registeredPanels()
{
    static std::vector<DevicePanel*> panels;
    return panels;
}
} // namespace

DevicePanel::DevicePanel (const juce::String& name) : panelName (name)
{
    registeredPanels().push_back (this);
}

DevicePanel::~DevicePanel()
{
    std::erase (registeredPanels(), this);
}

void DevicePanel::resetOutputs()
{
    core::logStandInCall ("velqa::DevicePanel::resetOutputs " + panelName);
}

const std::vector<DevicePanel*>& DevicePanel::getRegisteredPanels()
{
    return registeredPanels();
}

} // namespace velqa

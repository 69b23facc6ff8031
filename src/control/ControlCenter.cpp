#include "control/ControlCenter.h"

namespace control
{

ControlCenter::ControlCenter()
{
    // A control table's indexes start with room for 64 entries.
    registry.reserve (64);
}

ControlCenter::~ControlCenter() = default;

void ControlCenter::registerControls (const Controllable& controllable)
{
    const auto count = controllable.getNumControls();

    for (int i = 0; i < count; ++i)
    {
        ControlDescription description;
        if (controllable.getControlDescription (i, description))
            registry.push_back (std::move (description));
    }
}

int ControlCenter::getNumControls() const
{
    return static_cast<int> (registry.size());
}

bool ControlCenter::getControlDescription (int index, ControlDescription& description) const
{
    if (index < 0 || index >= getNumControls())
        return false;

    description = registry[static_cast<size_t> (index)];
    return true;
}

} // namespace control

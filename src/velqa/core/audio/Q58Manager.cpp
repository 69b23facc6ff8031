#include "velqa/core/audio/Q58Manager.h"

#include "core/ProcessSingleton.h"
#include "core/StandInLog.h"

namespace velqa
{

namespace
{
core::ProcessSingleton<Q58Manager> instance;
} // namespace

Q58Manager* Q58Manager::getInstance()
{
    return instance.get ([] { return new Q58Manager(); });
}

void Q58Manager::deleteInstance()
{
    core::logStandInCall ("velqa::Q58Manager::deleteInstance");
    instance.destroy();
}

Q58Manager::Q58Manager()
{
    core::logStandInCall ("velqa::Q58Manager::getInstance");
}

Q58Manager::~Q58Manager() = default;

bool Q58Manager::enable (bool shouldBeEnabled)
{
    core::logStandInCall ("velqa::Q58Manager::enable " + juce::String (shouldBeEnabled ? "true" : "false"));
    enabled = shouldBeEnabled;
    return false;
}

} // namespace velqa

#include "velqa/krelix/Module.h"

#include "core/ProcessSingleton.h"
#include "core/StandInLog.h"

namespace krelix
{

namespace
{
core::ProcessSingleton<Module> instance;
} // namespace

Module* Module::getInstance()
{
    return instance.get ([] { return new Module(); });
}

void Module::deleteInstance()
{
    core::logStandInCall ("krelix::Module::deleteInstance");
    instance.destroy();
}

Module::Module()
{
    core::logStandInCall ("krelix::Module::getInstance");
}

Module::~Module() = default;

} // namespace krelix

#include "legacy/VlkFinder.h"

#include "core/ProcessSingleton.h"
#include "core/StandInLog.h"

namespace obsolete
{

namespace
{
core::ProcessSingleton<VlkFinder> instance;
} // namespace

VlkFinder* VlkFinder::getInstance()
{
    return instance.get ([] { return new VlkFinder(); });
}

void VlkFinder::deleteInstance()
{
    instance.destroy();
}

VlkFinder::VlkFinder() = default;
VlkFinder::~VlkFinder() = default;

void VlkFinder::search()
{
    core::logStandInCall ("obsolete::VlkFinder::search");
    searched = true;
}

} // namespace obsolete

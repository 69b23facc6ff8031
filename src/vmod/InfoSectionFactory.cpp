#include "vmod/InfoSectionFactory.h"

#include "core/ProcessSingleton.h"

namespace vmod
{

namespace
{
constinit core::ProcessSingleton<InfoSectionFactory> factory;
} // namespace

InfoSectionFactory* InfoSectionFactory::getInstance()
{
    return factory.get();
}

void InfoSectionFactory::deleteInstance()
{
    factory.destroy();
}

} // namespace vmod

#include "velqa/core/audio/ExternalControlFactory.h"

#include "core/StandInLog.h"

namespace velqa
{

namespace
{
std::unique_ptr<ExternalControlFactory>& getFactory()
{
    static std::unique_ptr<ExternalControlFactory> factory;
    return factory;
}
} // namespace

ExternalControlFactory& ExternalControlFactory::getInstance()
{
    auto& factory = getFactory();

    if (factory == nullptr)
        factory = std::make_unique<ConcreteExternalControlFactory>();

    return *factory;
}

void ExternalControlFactory::setInstance (std::unique_ptr<ExternalControlFactory> factory)
{
    getFactory() = std::move (factory);
}

bool ConcreteExternalControlFactory::isAvailable() const
{
    core::logStandInCall ("velqa::ExternalControlFactory::isAvailable");
    return true;
}

} // namespace velqa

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

ExternalControlFactory::ManagerMaker& getMaker()
{
    static ExternalControlFactory::ManagerMaker maker;
    return maker;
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

void ExternalControlFactory::setControlMediaManagerMaker (ManagerMaker maker)
{
    getMaker() = std::move (maker);
}

ControlMediaManager* ConcreteExternalControlFactory::createControlMediaManager (settings::SettingsManager& store)
{
    auto& maker = getMaker();
    return maker ? maker (store) : nullptr;
}

bool ConcreteExternalControlFactory::isAvailable() const
{
    core::logStandInCall ("velqa::ExternalControlFactory::isAvailable");
    return true;
}

} // namespace velqa

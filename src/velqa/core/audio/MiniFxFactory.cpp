#include "velqa/core/audio/MiniFxFactory.h"

namespace velqa
{

MiniFxFactory::MiniFxFactory (int factoryArgument) : argument (factoryArgument) {}

MiniFxFactory::~MiniFxFactory() = default;

//==============================================================================
MiniFxFactoryCreator::MiniFxFactoryCreator() = default;

MiniFxFactoryCreator::~MiniFxFactoryCreator() = default;

void MiniFxFactoryCreator::setFactory (std::unique_ptr<MiniFxFactory> factory)
{
    heldFactory = std::move (factory);
}

//==============================================================================
std::unique_ptr<MiniFxFactory> FullMiniFxFactoryCreator::createFactory (int argument)
{
    return std::make_unique<MiniFxFactory> (argument);
}

} // namespace velqa

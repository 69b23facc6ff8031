#include "core/RoutingMatrix.h"

namespace core
{

RoutingMatrix::RoutingMatrix (std::int32_t numInputs, std::int32_t numOutputs, bool identity)
    : inputCount (numInputs), outputCount (numOutputs)
{
    if (identity)
        resetToIdentity();
}

RoutingMatrix::RoutingMatrix (const RoutingMatrix& other, std::int32_t numInputs, std::int32_t numOutputs)
    : routes (other.routes), inputCount (numInputs), outputCount (numOutputs)
{
}

void RoutingMatrix::setRoute (std::int32_t input, std::int32_t output, bool connected)
{
    if (connected)
    {
        routes[input] = output;
        return;
    }

    if (auto it = routes.find (input); it != routes.end() && it->second == output)
        routes.erase (it);
}

void RoutingMatrix::resetToIdentity()
{
    for (std::int32_t i = 0; i < inputCount; ++i)
        for (std::int32_t j = 0; j < outputCount; ++j)
            setRoute (i, j, i == j);
}

std::int32_t RoutingMatrix::getOutputFor (std::int32_t input) const noexcept
{
    const auto it = routes.find (input);
    return it != routes.end() ? it->second : -1;
}

} // namespace core

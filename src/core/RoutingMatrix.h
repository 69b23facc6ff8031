#pragma once

#include <cstdint>
#include <map>

namespace core
{

/** Routes inputs to outputs; each input feeds at most one output. A plain value without
    locking: the processor that owns a matrix guards it, and the audio thread reads a copy
    prepared off the audio thread. */
class RoutingMatrix
{
public:
    using Routes = std::map<std::int32_t, std::int32_t>;

    RoutingMatrix (std::int32_t inputCount, std::int32_t outputCount, bool identity);

    /** Copies other's routes and takes the given dimensions. */
    RoutingMatrix (const RoutingMatrix& other, std::int32_t inputCount, std::int32_t outputCount);

    RoutingMatrix (const RoutingMatrix&) = default;
    RoutingMatrix& operator= (const RoutingMatrix&) = default;

    void clear() noexcept { routes.clear(); }

    /** Connected: routes input to output, replacing the input's earlier output.
        Not connected: removes the route only when input is routed to exactly that output. */
    void setRoute (std::int32_t input, std::int32_t output, bool connected);

    /** Routes input i to output i for every i below both counts, and removes every other route
        between inputs and outputs inside the counts. */
    void resetToIdentity();

    /** The output the input feeds, or -1. */
    std::int32_t getOutputFor (std::int32_t input) const noexcept;
    bool isRouted (std::int32_t input, std::int32_t output) const noexcept { return getOutputFor (input) == output; }

    const Routes& getRoutes() const noexcept { return routes; }
    std::int32_t getNumInputs() const noexcept { return inputCount; }
    std::int32_t getNumOutputs() const noexcept { return outputCount; }

    bool operator== (const RoutingMatrix&) const = default;

private:
    Routes routes;
    std::int32_t inputCount = 0;
    std::int32_t outputCount = 0;
};

} // namespace core

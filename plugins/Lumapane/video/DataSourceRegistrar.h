#pragma once

#include <juce_core/juce_core.h>

namespace video
{

class Core;

/** The renderer's data sources for the skin ("data://video/…"). Holds nothing yet: the core
    creates and owns one. Message thread. */
class DataSourceRegistrar
{
public:
    explicit DataSourceRegistrar (Core& owner) : core (owner) {}
    ~DataSourceRegistrar() = default;

    Core& getCore() const noexcept { return core; }

    /** The selected entry of a list, -1 when none; the lists do not exist yet. */
    int getSelectedIndex (const juce::String&) const { return -1; }

private:
    Core& core;

    JUCE_DECLARE_NON_COPYABLE (DataSourceRegistrar)
};

} // namespace video

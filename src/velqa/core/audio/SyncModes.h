#pragma once

#include "core/Ref.h"
#include "core/RefCounted.h"
#include "core/Registry.h"

#include <juce_core/juce_core.h>

namespace velqa
{

/** A named way of aligning two clocks. Only the grid-based modes 0 to 2 are offered to the
    user; the correlation modes are known by name and id. */
class SyncMode : public core::RefCounted
{
public:
    ~SyncMode() override = default;

    virtual juce::String getName() const = 0;
    virtual int getId() const = 0;
    virtual bool isGridBased() const = 0;
};

/** The registry of the seven sync modes, each under the number id + 1. Created on first use
    (under its own lock) and deleted at shutdown. Message thread. Not copyable. */
class SyncModes
{
public:
    static SyncModes* getInstance();
    static void deleteInstance();

    /** The mode of an id, or none. */
    core::Ref<SyncMode> getMode (int id) const;

    /** The names of modes 0 to 2, the list of the "Sync Mode" setting. */
    static juce::StringArray getSettingNames();

    SyncModes();
    ~SyncModes();

private:
    core::RegistryStorage<SyncMode, juce::String, int> modes;

    JUCE_DECLARE_NON_COPYABLE (SyncModes)
};

} // namespace velqa

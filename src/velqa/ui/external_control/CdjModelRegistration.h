#pragma once

#include "velqa/ui/external_control/CDJ2000NexusHIDHard.h"

#include "control/ControlCenter.h"
#include "hid_control/HIDListenerRegistry.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <type_traits>
#include <utility>

namespace velqa
{

/** What every player model on the CDJ-2000nexus report layouts shares around its listener: the
    mapping factory set before registration, the one listener per process, the program's own
    mapping (the model's control mapping when there is a control centre, a slot-only mapping
    otherwise) and the device maker. Hard is the model's listener, Device its device, Soft its
    control mapping (made from the Device and the control centre). */
template <typename Hard, typename Device, typename Soft>
struct CdjModelRegistration
{
    using MappingFactory = CDJ2000Nexus_Device::MappingFactory;

    /** The factory setMappingFactory stores for the next listener made. */
    static MappingFactory& factory()
    {
        static MappingFactory made;
        return made;
    }

    static std::unique_ptr<Hard>& listener()
    {
        static std::unique_ptr<Hard> instance;
        return instance;
    }

    /** The given factory, or the program's: the model's control mapping, or a slot-only one. */
    static MappingFactory programMapping (MappingFactory given)
    {
        if (given)
            return given;

        return [] (CDJ2000Nexus_Device& d) -> std::unique_ptr<CDJ2000NexusMapping> {
            if (auto* centre = control::ControlCenter::getInstance())
                return std::make_unique<Soft> (static_cast<Device&> (d), *centre);
            return makeSlotOnlyMapping();
        };
    }

    /** The device of an accepted player. A model without an extended mode ignores the flag. */
    static std::unique_ptr<CDJ2000Nexus_Device> makeDevice (const juce::String& path, bool extended,
                                                            const MappingFactory& makeMapping)
    {
        if constexpr (std::is_constructible_v<Device, const juce::String&, bool, const MappingFactory&>)
            return std::make_unique<Device> (path, extended, makeMapping);
        else
        {
            juce::ignoreUnused (extended);
            return std::make_unique<Device> (path, makeMapping);
        }
    }

    /** Creates the listener if there is none and registers it for the model's product id. */
    static void registerListener (int productId)
    {
        if (listener() == nullptr)
            listener() = std::make_unique<Hard> (factory());

        hid_control::HIDListenerRegistry::getInstance().addListener (listener().get(), cdj2000nexus::vendorId, productId);
    }

    static void unregisterListener() { listener().reset(); }

    static Hard* getListener() { return listener().get(); }
};

} // namespace velqa

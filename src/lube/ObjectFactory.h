#pragma once

#include "core/Factory.h"
#include "lube/Interfaces.h"

#include <string>

namespace lube
{

/** Makes reflective objects by class name, by cloning registered prototypes. Message thread
    only; the program-wide instance lives from the object model's start-up to its shutdown. */
class ObjectFactory : public core::PrototypeFactory<ClonableObject, std::string>
{
public:
    ObjectFactory() = default;

    /** The program-wide factory, created on first use; null once the program's teardown
        deleted it (it is never created again). */
    static ObjectFactory* getInstance();
    static void deleteInstance();
};

/** Starts the object model's program-wide instances: the id registry, the object factory with
    its prototypes ("Colour", "StringArray", "ExampleStringList", "ColourPalette") and the
    registry of value types. Called first in the program's start-up, on the message thread. */
void initialiseObjectModel();

/** Deletes the object model's program-wide instances in the program's teardown: the registry
    of value types, the object factory, then the id registry. The first two are never created
    again afterwards. */
void shutdownObjectModel();

} // namespace lube

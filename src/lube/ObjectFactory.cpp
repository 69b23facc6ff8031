#include "lube/ObjectFactory.h"

#include "lube/IdRegistry.h"
#include "lube/ProgramWideInstance.h"
#include "lube/Types.h"
#include "lube/objects/ColourObject.h"
#include "lube/objects/ColourPaletteObject.h"
#include "lube/objects/StringListObject.h"

namespace lube
{

namespace
{
ProgramWideInstance<ObjectFactory, false>& programWideFactory()
{
    static ProgramWideInstance<ObjectFactory, false> holder;
    return holder;
}
} // namespace

ObjectFactory* ObjectFactory::getInstance()
{
    return programWideFactory().get();
}

void ObjectFactory::deleteInstance()
{
    programWideFactory().destroy();
}

void initialiseObjectModel()
{
    IdRegistry::getInstance();

    if (auto* factory = ObjectFactory::getInstance())
    {
        factory->addPrototype ("Colour", new ColourObject (juce::Colours::white));
        factory->addPrototype ("StringArray", new StringListObject());

        const StringListObject example (juce::StringArray { "foo", "bar", "baz" });
        factory->addPrototype ("ExampleStringList", example.clone());

        factory->addPrototype ("ColourPalette", new ColourPaletteObject());
    }

    Types::getInstance();
}

void shutdownObjectModel()
{
    Types::deleteInstance();
    ObjectFactory::deleteInstance();
    IdRegistry::deleteInstance();
}

} // namespace lube

#include "control/ControllerFactory.h"

#include "control/ControllerList.h"
#include "core/ProcessSingleton.h"
#include "core/StandInLog.h"

namespace control
{

namespace
{
core::ProcessSingleton<ControllerFactory> instance;
} // namespace

ControllerFactory* ControllerFactory::getInstance()
{
    return instance.get ([] { return new ControllerFactory(); });
}

void ControllerFactory::deleteInstance()
{
    instance.destroy();
}

// One generator for the factory's life: two controllers made in the same millisecond still
// get different ids.
ControllerFactory::ControllerFactory() : random (juce::Time::currentTimeMillis()) {}
ControllerFactory::~ControllerFactory() = default;

void ControllerFactory::initialise (const juce::File& dataFolder)
{
    const juce::String controllers ("Controllers"), keyboard ("Keyboard"), midi ("Midi");
    const auto keyboardFolder = dataFolder.getChildFile (controllers).getChildFile (keyboard);
    const auto midiFolder = dataFolder.getChildFile (controllers).getChildFile (midi);
    folders.clear();

    if (! keyboardFolder.createDirectory() || ! midiFolder.createDirectory())
        return;

    folders[keyboardKind] = keyboardFolder;
    folders[midiKind] = midiFolder;
}

juce::File ControllerFactory::getFolder (int kind) const
{
    auto it = folders.find (kind);
    return it == folders.end() ? juce::File() : it->second;
}

juce::File ControllerFactory::getFileFor (int kind, const juce::String& name) const
{
    const auto folder = getFolder (kind);
    return folder == juce::File() ? juce::File() : folder.getChildFile (name + "." + "mappings");
}

std::int32_t ControllerFactory::makeRandomId()
{
    return random.nextInt();
}

std::uint32_t ControllerFactory::drawFreeId (int kind, const ControllerList* list)
{
    // A controller created but not saved yet has no file, so the file alone does not show
    // every id in use.
    for (;;)
    {
        const auto id = (std::uint32_t) makeRandomId();
        if (id != 0 && ! getFileFor (kind, juce::String ((std::int32_t) id)).exists()
            && (list == nullptr || list->findById (id) == nullptr))
            return id;
    }
}

core::Ref<Controller> ControllerFactory::createBuiltinController (const void* text, std::size_t size)
{
    return core::Ref<Controller> (new BuiltinController (text, size));
}

core::Ref<CustomController> ControllerFactory::openCustomController (const juce::File& file, int kind, bool headerOnly)
{
    return core::Ref<CustomController> (new CustomController (file, kind, headerOnly));
}

core::Ref<CustomController> ControllerFactory::createCustomController (int kind, const ControllerList* list)
{
    const auto id = drawFreeId (kind, list);
    auto controller = openCustomController (getFileFor (kind, juce::String ((std::int32_t) id)), kind, false);
    controller->getDocument().setId (id);
    return controller;
}

core::Ref<CustomController> ControllerFactory::createCustomController (int kind, const ControllerInfo& info,
                                                                        const juce::XmlElement* mappings, const ControllerList* list)
{
    auto controller = createCustomController (kind, list);
    auto& document = controller->getDocument();
    document.setInfo (info);
    if (mappings != nullptr)
        document.setMappings (*mappings);
    document.save (false, false);
    return controller;
}

void ControllerFactory::loadControllers (int kind, ControllerList& list)
{
    const auto folder = getFolder (kind);
    if (folder == juce::File())
        return;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*.mappings;*.mappings.xml", juce::File::findFiles))
    {
        auto controller = openCustomController (entry.getFile(), -1, true);
        auto& document = controller->getDocument();

        if (document.isLoaded() && document.getKind() == kind && document.reload())
            list.add (controller.get(), false, true, false);
    }
}

void ControllerFactory::loadUserMappings (bool flag, ControllerList& list)
{
    core::logStandInCall ("control::ControllerFactory::loadUserMappings");

    if (flag)
        loadControllers (midiKind, list);
}

bool ControllerFactory::deleteControllerFile (Controller& controller)
{
    if (controller.isBuiltin())
        return false;

    auto& document = controller.getDocument();
    const auto file = document.getFile();

    if (file.exists() && ! file.deleteFile())
        return false;

    document.setFile (juce::File());
    document.setChangedFlag (false);
    return true;
}

} // namespace control

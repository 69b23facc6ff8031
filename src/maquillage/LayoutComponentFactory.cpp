#include "maquillage/LayoutComponentFactory.h"

#include "maquillage/LayoutComponent.h"
#include "maquillage/StylableSpinningWaitComponent.h"
#include "maquillage/StylableComponents.h"
#include "maquillage/StylableEditComponent.h"

namespace maquillage
{

LayoutComponentFactory::LayoutComponentFactory()
{
    const juce::ScopedLock scope (lock);

    const auto unavailable = [this] (const char* name)
    { plugins.push_back (std::make_unique<UnavailableComponentPlugin> (name)); };

    plugins.push_back (std::make_unique<ComponentPluginImplementation<StylableEmptyComponent>>());
    plugins.push_back (std::make_unique<ComponentPluginImplementation<StylableDebugComponent>>());
    plugins.push_back (std::make_unique<ComponentPluginImplementation<StylableGenericComponent>>());
    plugins.push_back (std::make_unique<ComponentPluginImplementation<StylableDebugEditComponent>>());
    plugins.push_back (std::make_unique<ComponentPluginImplementation<StylableEditComponent>>());
    plugins.push_back (std::make_unique<ComponentPluginImplementation<StylableDebugButtonComponent>>());
    // The widgets below come with their own classes; until then they keep their place in the
    // lookup order and make nothing.
    unavailable ("button");
    unavailable ("slider-rotary");
    unavailable ("slider-vertical");
    unavailable ("slider-horizontal");
    unavailable ("debug-slider-vertical");
    unavailable ("debug-slider-horizontal");
    unavailable ("debug-slider-rotary");
    unavailable ("native");
    unavailable ("nativeDraggable");
    plugins.push_back (std::make_unique<ComponentPluginImplementation<StylableSpinningWaitComponent>>());
    unavailable ("splitter");
    unavailable ("colorpicker");
    unavailable ("webbrowser");
    unavailable ("canvas");
    unavailable ("table");
}

LayoutComponentFactory::~LayoutComponentFactory()
{
    const juce::ScopedLock scope (lock);
    plugins.clear();
}

void LayoutComponentFactory::registerNativeComponent (juce::Component* component, const juce::String& id)
{
    if (isNativeComponentRegistered (id))
        return;

    auto& entry = nativeComponents[id];
    entry.component = component;
    entry.registeredNull = component == nullptr;
    entry.used = false;
}

bool LayoutComponentFactory::isNativeComponentRegistered (const juce::String& id) const
{
    const auto found = nativeComponents.find (id);
    return found != nativeComponents.end()
        && (found->second.registeredNull || found->second.component != nullptr);
}

void LayoutComponentFactory::resetNativeComponentUse()
{
    for (auto& [id, entry] : nativeComponents)
        entry.used = false;
}

juce::StringArray LayoutComponentFactory::getPluginNames() const
{
    const juce::ScopedLock scope (lock);
    juce::StringArray names;

    for (const auto& plugin : plugins)
        names.add (plugin->getName());

    return names;
}

juce::Component* LayoutComponentFactory::createElementComponent (const juce::String& name)
{
    const juce::ScopedLock scope (lock);

    for (const auto& plugin : plugins)
        if (plugin->getName() == name)
            if (auto* component = plugin->create())
                return component;

    return nullptr;
}

LayoutComponent* LayoutComponentFactory::createLayoutComponent (const juce::String& elementName, const juce::String& id,
                                                                const juce::String& text, const StyleProperties& style,
                                                                SkinSource* source, GuiActionManager* host,
                                                                const juce::XmlElement* element)
{
    auto name = elementName;

    if (style.debug.value.read())
        name = "debug-" + name;

    juce::Component* content = nullptr;
    bool owns = true;
    bool alreadyHosted = false;
    bool bodyRule = false;
    bool needsFallback = false;

    const auto found = nativeComponents.find (id);
    const bool registered = found != nativeComponents.end()
                         && (found->second.registeredNull || found->second.component != nullptr);

    if (registered)
    {
        auto& entry = found->second;

        if (entry.used)
        {
            alreadyHosted = true;
            needsFallback = true;
        }
        else
        {
            entry.used = true;

            if (entry.component != nullptr)
            {
                content = entry.component.getComponent();
                owns = false;
            }
            else
            {
                needsFallback = true;
            }
        }
    }
    else
    {
        if (name.isNotEmpty())
            content = createElementComponent (name);

        needsFallback = content == nullptr;
    }

    if (needsFallback)
    {
        if (name == "body" || name == "debug-body")
        {
            owns = true;
            bodyRule = true;
            content = createElementComponent ("block");
        }

        if (content == nullptr && ! alreadyHosted)
            return nullptr;
    }

    bool clicks = true;

    if (content != nullptr)
    {
        content->setName (id);

        if (auto* behaviour = dynamic_cast<ComponentAdditionalBehaviour*> (content))
        {
            behaviour->configure (style, text, source, host, element);
            clicks = behaviour->interceptsMouseClicks();
        }
    }

    if (style.forceHandleMouseEvents.isSet)
        clicks = style.forceHandleMouseEvents.value.read();

    LayoutComponent* layout = bodyRule ? new LayoutComponentThatIsDragAndDropContainer (content, style, source, true)
                                       : new LayoutComponent (content, style, source, owns);
    layout->setText (text);
    layout->setMouseEventsEnabled (clicks);
    return layout;
}

} // namespace maquillage

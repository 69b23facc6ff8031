#include "maquillage/LayoutComponentFactory.h"

#include "maquillage/LayoutComponent.h"
#include "maquillage/StylableCanvasComponent.h"
#include "maquillage/StylableColorPickerComponent.h"
#include "maquillage/StylableHeavyWeightWindowComponent.h"
#include "maquillage/StylableSpinningWaitComponent.h"
#include "maquillage/StylableSplitterComponent.h"
#include "maquillage/StylableTableComponent.h"
#include "maquillage/StylableWebBrowserComponent.h"
#include "maquillage/StylableComponents.h"
#include "maquillage/StylableEditComponent.h"
#include "maquillage/StylableImageButtonComponent.h"
#include "maquillage/StylableImageSliderComponent.h"

namespace maquillage
{

LayoutComponentFactory::LayoutComponentFactory()
{
    const juce::ScopedLock scope (lock);

    plugins.push_back (std::make_unique<ComponentPluginImplementation<StylableEmptyComponent>>());
    plugins.push_back (std::make_unique<ComponentPluginImplementation<StylableDebugComponent>>());
    plugins.push_back (std::make_unique<ComponentPluginImplementation<StylableGenericComponent>>());
    plugins.push_back (std::make_unique<ComponentPluginImplementation<StylableDebugEditComponent>>());
    plugins.push_back (std::make_unique<ComponentPluginImplementation<StylableEditComponent>>());
    plugins.push_back (std::make_unique<ComponentPluginImplementation<StylableDebugButtonComponent>>());
    plugins.push_back (std::make_unique<ComponentPluginImplementation<StylableImageButtonComponent>>());
    plugins.push_back (std::make_unique<ComponentPluginImplementation<StylableImageRotarySliderComponent>>());
    plugins.push_back (std::make_unique<ComponentPluginImplementation<StylableImageLinearSliderComponentVertical>>());
    plugins.push_back (std::make_unique<ComponentPluginImplementation<StylableImageLinearSliderComponentHorizontal>>());
    plugins.push_back (std::make_unique<ComponentPluginImplementation<StylableDebugSliderComponentVertical>>());
    plugins.push_back (std::make_unique<ComponentPluginImplementation<StylableDebugSliderComponentHorizontal>>());
    plugins.push_back (std::make_unique<ComponentPluginImplementation<StylableDebugSliderComponentRotary>>());
    plugins.push_back (std::make_unique<ComponentPluginImplementation<StylableHeavyWeightWindowComponent>>());
    plugins.push_back (std::make_unique<ComponentPluginImplementation<StylableHeavyWeightWindowComponentWithDraggablePeer>>());
    plugins.push_back (std::make_unique<ComponentPluginImplementation<StylableSpinningWaitComponent>>());
    plugins.push_back (std::make_unique<ComponentPluginImplementation<StylableSplitterComponent>>());
    plugins.push_back (std::make_unique<ComponentPluginImplementation<StylableColorPickerComponent>>());
    plugins.push_back (std::make_unique<ComponentPluginImplementation<StylableWebBrowserComponent>>());
    plugins.push_back (std::make_unique<ComponentPluginImplementation<StylableCanvasComponent>>());
    plugins.push_back (std::make_unique<ComponentPluginImplementation<StylableTableComponent>>());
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

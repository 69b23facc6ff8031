#include "maquillage/LayoutManager.h"

#include "core/ProcessSingleton.h"
#include "core/StandInLog.h"
#include "control/ControlCenter.h"
#include "maquillage/ApplicationMainWindow.h"
#include "maquillage/DataSourceRegistry.h"
#include "maquillage/ElementAttributes.h"
#include "maquillage/GuiActionManager.h"
#include "maquillage/DebugBodyProxyComponent.h"
#include "maquillage/LayoutDebugWindow.h"
#include "maquillage/ScriptHost.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutComponentFactory.h"
#include "maquillage/SkinSource.h"
#include "settings/PropertyValue.h"
#include "settings/SettingsManager.h"

namespace maquillage
{

namespace
{
core::ProcessSingleton<LayoutManager> instance;
} // namespace

LayoutManager* LayoutManager::getInstance()
{
    return instance.get ([] { return new LayoutManager(); });
}

void LayoutManager::deleteInstance()
{
    instance.destroy();
}

LayoutManager::LayoutManager()
{
    attributePass = [] (LayoutComponent& component, const juce::XmlElement& element)
    { applyElementAttributes (component, element); };
    attributeClearPass = [] (LayoutComponent& component, const juce::XmlElement& element)
    { clearElementAttributes (component, element); };

    controlValueReader = [] (const control::ControlAddress& address, control::ControlValue& value)
    {
        auto* centre = control::ControlCenter::getInstance();
        return centre != nullptr && centre->getValue (address, value);
    };
}

GuiActionManager& LayoutManager::createScriptHost()
{
    auto* scriptHost = GuiActionManager::instance;

    if (scriptHost == nullptr)
    {
        ownedScriptHost = std::make_unique<GuiActionManager>();
        scriptHost = ownedScriptHost.get();
    }

    scriptHost->setLayoutManager (this, nullptr);
    scriptHost->setAliasTranslator (aliasTranslator);
    return *scriptHost;
}

LayoutManager::~LayoutManager()
{
    if (auto* host = getScriptHost(); host != nullptr && host->getLayoutManager() == this)
        host->setLayoutManager (nullptr, nullptr);

    // The debug window's own manager and window go first: they show nothing of this skin. The
    // proxy goes before the window its overlay reports to, and leaves the body to us.
    debugBodyProxy.reset();
    debugWindow.reset();

    // Listeners may outlive the manager: they must not reach back into it.
    for (auto* listener : listeners)
        listener->manager = nullptr;

    listeners.clear();

    if (body != nullptr)
        body->removeComponentListener (this);

    if (host != nullptr)
        host->removeComponentListener (this);

    clearDesktopComponents();
    ownedBody.reset();
    body = nullptr;

    if (ownedHost != nullptr)
    {
        if (commandManager != nullptr)
            ownedHost->removeKeyListener (commandManager->getKeyMappings());

        ownedHost->removeComponentListener (this);
        ownedHost.reset();
    }

    commandManager.reset();
    factory.reset();

    if (auto* scriptHost = getGuiActionManager(); scriptHost != nullptr && scriptHost->getLayoutManager() == this)
        scriptHost->setLayoutManager (nullptr, nullptr);

    // The skin's components are gone: nothing of the host points into them any more.
    ownedScriptHost.reset();
}

void LayoutManager::initialise (juce::Component* hostComponent, settings::SettingsManager* settings,
                                int componentStateKey, int dataSourceKey, bool debug, bool withScriptHost)
{
    getComponentFactory();

    if (settings != nullptr)
        attachSettings (settings, dataSourceKey, componentStateKey);

    // The program's script host when it made one, else one of this manager's own.
    if (withScriptHost)
    {
        if (ScriptHost::getCurrent() == nullptr)
            createScriptHost();

        scriptHost = ScriptHost::getCurrent();
    }

    if (hostComponent != nullptr)
    {
        setHostComponent (hostComponent);

        if (auto* host = getScriptHost())
            host->setLayoutManager (this, nullptr);
    }
    else if (ownedHost == nullptr)
    {
        ownedHost = std::make_unique<ApplicationMainWindow> (juce::String(), juce::Colour (0xff000000),
                                                              juce::DocumentWindow::allButtons, true);
        ownedHost->setUsingNativeTitleBar (true);
        ownedHost->setVisible (true);
        ownedHost->setResizable (true, false);

        commandManager = std::make_unique<juce::ApplicationCommandManager>();
        ownedHost->addKeyListener (commandManager->getKeyMappings());
        commandManager->setFirstCommandTarget (this);
        setHostComponent (ownedHost.get());

        if (auto* host = getScriptHost())
            host->setLayoutManager (this, commandManager.get());
    }

    // The old proxy's overlay reports to the old window: the proxy goes first, once the body
    // has moved to where it is shown now.
    auto oldProxy = std::move (debugBodyProxy);
    auto oldWindow = std::move (debugWindow);

    if (debug)
    {
        debugWindow = std::make_unique<LayoutDebugWindow> (*this, commandManager.get());
        debugBodyProxy = std::make_unique<DebugBodyProxyComponent> (*debugWindow);
    }

    if (body != nullptr && (oldProxy != nullptr || debugBodyProxy != nullptr))
        placeBody();

    oldProxy.reset();
    oldWindow.reset();

    // Registered once the debug window is settled: its existence decides the default keys.
    registerCommands();
}

ScriptHost* LayoutManager::getScriptHost() const noexcept
{
    // A host that is no longer the program's may be gone.
    auto* current = ScriptHost::getCurrent();
    return current != nullptr && current == scriptHost ? current : nullptr;
}

void LayoutManager::registerCommands()
{
    if (commandManager == nullptr)
        return;

    juce::Array<juce::CommandID> ids;
    getAllCommands (ids);

    for (auto id : ids)
        commandManager->removeCommand (id);

    commandManager->registerAllCommandsForTarget (this);
}

void LayoutManager::placeBody()
{
    if (body == nullptr)
        return;

    auto* window = dynamic_cast<juce::ResizableWindow*> (host.getComponent());

    // The manager holds the body while it moves: a window drops what it owns when its content
    // changes.
    if (ownedBody.get() != body)
    {
        if (window != nullptr && window->getContentComponent() == body)
            window->setContentNonOwned (body, false);

        ownedBody.reset (body);
    }

    juce::Component* shown = body;

    if (debugBodyProxy != nullptr)
    {
        debugBodyProxy->setSize (body->getWidth(), body->getHeight());
        debugBodyProxy->setBody (body);
        shown = debugBodyProxy.get();
    }

    if (window != nullptr)
    {
        if (shown == body)
            window->setContentOwned (ownedBody.release(), true);
        else
            window->setContentNonOwned (shown, true);
    }
    else if (host != nullptr)
    {
        shown->setTopLeftPosition (0, 0);
        host->addAndMakeVisible (shown);
    }
}

void LayoutManager::updateDebugTitle()
{
    if (debugWindow == nullptr || body == nullptr)
        return;

    if (auto* window = body->getTopLevelComponent())
        window->setName (juce::String (body->getWidth()) + "x" + juce::String (body->getHeight()));
}

LayoutComponentFactory& LayoutManager::getComponentFactory()
{
    if (factory == nullptr)
        factory = std::make_unique<LayoutComponentFactory>();

    return *factory;
}

void LayoutManager::registerNativeComponent (juce::Component* component, const juce::String& id)
{
    getComponentFactory().registerNativeComponent (component, id);
}

void LayoutManager::resetNativeComponentUse()
{
    if (factory != nullptr)
        factory->resetNativeComponentUse();
}


StyleProperties LayoutManager::resolveClassStyle (const juce::String& classText)
{
    StyleProperties style;
    resolveClassStyles (style, classText, rules);
    return style;
}

void LayoutManager::layoutComponent (LayoutComponent* component, bool animate)
{
    if (component == nullptr)
        return;

    layoutComponent (component, animate, dynamic_cast<LayoutComponent*> (component->getParentComponent()), true);
}

void LayoutManager::removeComponent (LayoutComponent* component, bool fade)
{
    // Pop-overs live outside the tree: their parent is not a layout component.
    if (component != nullptr)
        if (auto* parent = component->getParentComponent(); parent != nullptr && dynamic_cast<LayoutComponent*> (parent) == nullptr)
            parent->removeChildComponent (component);

    removeComponentFading (component, fade ? animationMs : 0);
}

void LayoutManager::addListener (LayoutManagerListener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void LayoutManager::removeListener (LayoutManagerListener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

void LayoutManager::notifyLayoutAboutToLoad()
{
    const auto snapshot = listeners;

    for (auto* listener : snapshot)
        if (listeners.contains (listener))
            listener->layoutAboutToLoad();
}

void LayoutManager::notifyLayoutLoaded()
{
    const auto snapshot = listeners;

    for (auto* listener : snapshot)
        if (listeners.contains (listener))
            listener->layoutLoaded();
}

LayoutManagerListener::LayoutManagerListener() : manager (LayoutManager::getInstance())
{
    if (manager != nullptr)
        manager->addListener (this);
}

LayoutManagerListener::~LayoutManagerListener()
{
    if (manager != nullptr)
        manager->removeListener (this);
}

juce::String LayoutManager::executeScript (const juce::String& script, int delayMs)
{
    executedScripts.add (script);
    juce::String result;

    if (auto* scriptHost = ScriptHost::getCurrent(); scriptHost == nullptr || scriptHost->executeSnippet (script, result, delayMs) < 0)
        return {};

    return result;
}

bool LayoutManager::evaluateCondition (const juce::String& script)
{
    return executeScript (script, 0) == "true";
}

void LayoutManager::attachSettings (settings::SettingsManager* store, int dataSourcesKey, int internalKey)
{
    settingsStore = store;

    if (auto* registry = DataSourceRegistry::getInstance())
        registry->attachSettings (store, store != nullptr ? dataSourcesKey : -1);

    if (settingsStore == nullptr)
        internalSettings.detach();
    else
        internalSettings.attach (settingsStore, internalKey);
}

void LayoutManager::detachSettings()
{
    settingsStore = nullptr;
    internalSettings.detach();

    if (auto* registry = DataSourceRegistry::getInstance())
        registry->attachSettings (nullptr, -1);
}

void LayoutManager::saveSettings()
{
    core::logStandInCall ("maquillage::LayoutManager::saveSettings");

    if (settingsStore == nullptr)
        return;

    if (auto* registry = DataSourceRegistry::getInstance())
    {
        registry->storePersistentStates();
        registry->saveSettings();
    }

    internalSettings.save (persistentComponents);
}

juce::String LayoutManager::getSavedState (const juce::String& uri) const
{
    auto* registry = DataSourceRegistry::getInstance();
    return registry != nullptr ? registry->getSavedStates().getValue (uri) : juce::String();
}

void LayoutManager::setSavedState (const juce::String& uri, const juce::String& state)
{
    if (auto* registry = DataSourceRegistry::getInstance())
        registry->getSavedStates().setValue (uri, state);
}

juce::String LayoutManager::getInternalValue (const juce::String& name) const
{
    return internalSettings.getValue (name);
}

void LayoutManager::setInternalValue (const juce::String& name, const juce::String& value)
{
    internalSettings.setValue (name, value);
}

void LayoutManager::hideLayout (bool, bool, bool)
{
    core::logStandInCall ("maquillage::LayoutManager::hideLayout");
    layoutHidden = true;
}

void LayoutManager::setAliasRegistry (control::AliasTranslator* translator)
{
    aliasTranslator = translator;

    if (auto* host = getGuiActionManager())
        host->setAliasTranslator (translator);

    resolveControlAliases();
}

} // namespace maquillage

#pragma once

#include "maquillage/ComponentTreeOperations.h"
#include "maquillage/InternalSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace control
{
class AliasTranslator;
}

namespace settings
{
class SettingsManager;
}

namespace maquillage
{

class GuiActionManager;
class LayoutComponentFactory;
class LayoutManager;

/** A program view that keeps pointers to skin components: it drops them when a layout is about
    to load and looks them up again once it loaded. Constructing one registers it with the
    program's layout manager, destroying it leaves that manager. */
class LayoutManagerListener
{
public:
    LayoutManagerListener();
    virtual ~LayoutManagerListener();

    virtual void layoutLoaded() {}
    virtual void layoutAboutToLoad() {}

    /** The manager this listener is registered with; null when there was none or it is gone. */
    LayoutManager* getLayoutManager() const noexcept { return manager; }

private:
    friend class LayoutManager;
    LayoutManager* manager = nullptr;

    JUCE_DECLARE_NON_COPYABLE (LayoutManagerListener)
};

/** The program's skin document manager: loads the skin, owns its component tree and runs its
    scripts. So far it loads nothing: scripts are recorded instead of run, and there is no
    script host. What the skin keeps between runs it keeps already: the data sources' saved
    states (by data URI) and the internal values its scripts store, each persisted as one XML
    document in a text setting ("maquillageDatasourceSettings", "maquillageInternalSettings").

    The program uses one instance (getInstance); others may be made directly. Message thread
    only. Not copyable. */
class LayoutManager : public ComponentTreeOperations
{
public:
    /** The program's manager, created on first use under a lock of its own. Null while the
        calling thread is creating it, and for good once deleteInstance ran: a manager asked
        for during shutdown is not brought back. */
    static LayoutManager* getInstance();

    /** Deletes the program's manager, if any, clearing the pointer first. */
    static void deleteInstance();

    LayoutManager();
    ~LayoutManager() override;

    /** Registers a program view for the skin elements with that id (not owned); the first
        registration of an id holds. */
    void registerNativeComponent (juce::Component* component, const juce::String& id);

    /** The factory of the skin's components, made on first use. */
    LayoutComponentFactory& getComponentFactory();

    /** Lets the next build host every registered view again; the clearing of a document before
        a load or reload calls it. */
    void resetNativeComponentUse();

    // ComponentTreeOperations: the document build is not here yet, so nothing is built apart
    // from the tree, class lists resolve against no rules and layout does nothing.
    juce::Array<LayoutComponent*> buildChildren (const juce::XmlElement& element) override;
    StyleProperties resolveClassStyle (const juce::String& classText) override;
    void layoutComponent (LayoutComponent* component, bool animate) override;
    void removeComponent (LayoutComponent* component, bool fade) override;

    /** Runs the script through the script host, after the delay when there is one, and answers
        its result text. Without a host the script is only recorded, and the answer is empty. */
    juce::String executeScript (const juce::String& script, int delayMs = 0);

    /** The scripts handed to executeScript, oldest first. */
    const juce::StringArray& getExecutedScripts() const noexcept { return executedScripts; }

    /** Binds the two text settings that keep the data sources' states (through the program's
        data-source registry) and the internal values (the store is not owned and must outlive
        the binding), then reads them back. */
    void attachSettings (settings::SettingsManager* store, int dataSourcesKey, int internalKey);

    /** Unbinds the settings; nothing is saved. */
    void detachSettings();

    /** Saves the data sources' states and the internal settings into the bound settings;
        nothing without a binding. */
    void saveSettings();

    /** The saved state of the data source with that URI (empty when none), as the program's
        data-source registry keeps it; the skin's sources set theirs as they change. */
    juce::String getSavedState (const juce::String& uri) const;
    void setSavedState (const juce::String& uri, const juce::String& state);

    /** A value that the skin's scripts keep between runs. */
    juce::String getInternalValue (const juce::String& name) const;
    void setInternalValue (const juce::String& name, const juce::String& value);

    /** The store of component window states and script values. */
    InternalSettings& getInternalSettings() noexcept { return internalSettings; }

    /** Hides the layout before the window closes; the skin engine gives the three flags their
        meaning. */
    void hideLayout (bool, bool, bool);

    bool isLayoutHidden() const noexcept { return layoutHidden; }

    /** The translator through which skins name controls (not owned). */
    void setAliasRegistry (control::AliasTranslator* translator);

    /** The script host, which is also a key listener of the main window; null without one. */
    GuiActionManager* getGuiActionManager() const noexcept { return nullptr; }

    void addListener (LayoutManagerListener* listener);
    void removeListener (LayoutManagerListener* listener);

    /** Tells every listener, in registration order; a listener removed meanwhile is skipped. */
    void notifyLayoutAboutToLoad();
    void notifyLayoutLoaded();

private:
    juce::StringArray executedScripts;
    juce::Array<LayoutManagerListener*> listeners;
    InternalSettings internalSettings;
    std::unique_ptr<LayoutComponentFactory> factory;
    settings::SettingsManager* settingsStore = nullptr;
    bool layoutHidden = false;

    JUCE_DECLARE_NON_COPYABLE (LayoutManager)
};

} // namespace maquillage

#pragma once

#include "control/ControlAddress.h"
#include "maquillage/ComponentTreeOperations.h"
#include "maquillage/InternalSettings.h"
#include "maquillage/SkinData.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace control
{
class AliasTranslator;
class ControlAddress;
class ControlValue;
}

namespace settings
{
class SettingsManager;
}

namespace maquillage
{

class ApplicationMainWindow;
class GuiActionManager;
class LayoutComponentFactory;
class DebugBodyProxyComponent;
class LayoutDebugWindow;
class LayoutManager;
class Request;
class ScriptHost;
class SkinSource;

/** What loading a skin came to. */
enum SkinLoadResult
{
    skinBuilt = 0,
    skinPathMissing = 1,
    skinKindUnsupported = 2,
    skinNoRootElement = 3
};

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
class LayoutManager : public juce::ComponentListener,
                      public juce::ApplicationCommandTarget,
                      public ComponentTreeOperations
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

    /** Binds the manager to its host and settings. With a host component, the body goes into
        it; without one the manager opens a window of its own (ApplicationMainWindow) with a
        command manager that carries the skin's commands and their keys. With a settings
        manager, the component states and the data sources' states live in its two settings.
        The debug flag opens the layout debug window (and gives the reloads F5 and Ctrl+F5)
        and shows the body under the debug overlay (DebugBodyProxyComponent); without it any
        debug window and overlay go, and the body goes back into the host. The script host itself is the program's
        (ScriptHost::getCurrent); the flag is kept for it. May be called again. */
    void initialise (juce::Component* hostComponent, settings::SettingsManager* settings, int componentStateKey,
                     int dataSourceKey, bool debug, bool withScriptHost);

    /** The command manager of the manager's own window; null when it was given a host. */
    juce::ApplicationCommandManager* getCommandManager() const noexcept { return commandManager.get(); }

    /** The debug window; null unless initialised in debug mode. */
    LayoutDebugWindow* getDebugWindow() const noexcept { return debugWindow.get(); }

    /** What the host shows in debug mode: the body under the debug overlay; null otherwise. */
    DebugBodyProxyComponent* getDebugBodyProxy() const noexcept { return debugBodyProxy.get(); }

    /** While a debug window and a body exist, names the body's window after the body's size
        ("1280x720"). */
    void updateDebugTitle();

    /** The look-and-feel given to components the layout puts on the desktop (not owned; null
        leaves them the default one). */
    void setLookAndFeel (juce::LookAndFeel* newLookAndFeel) noexcept { lookAndFeel = newLookAndFeel; }
    juce::LookAndFeel* getLookAndFeel() const noexcept { return lookAndFeel; }

    /** Registers a program view for the skin elements with that id (not owned); the first
        registration of an id holds. */
    void registerNativeComponent (juce::Component* component, const juce::String& id);

    /** The factory of the skin's components, made on first use. */
    LayoutComponentFactory& getComponentFactory();

    /** Lets the next build host every registered view again; the clearing of a document before
        a load or reload calls it. */
    void resetNativeComponentUse();

    /** Loads the skin at the path: a folder, an ".xml" document or a ".zip" archive (the
        extension compared exactly). Answers a SkinLoadResult. Callers unload first. Refused
        (path missing) while a build runs. */
    int load (const juce::String& path, bool withStyles, bool withScripts, bool withBody);

    /** Builds the skin of the source, which the manager takes; skinBuilt or skinNoRootElement
        (then the previous body stays). */
    int build (std::unique_ptr<SkinSource> source, bool withStyles, bool withScripts, bool withBody);

    /** Builds the skin again from where it came from (the path last loaded, or a fresh copy of
        a source that can make one, such as the built-in skin), after telling the listeners
        that a layout is about to load; every control alias is translated anew. Answers the
        SkinLoadResult. */
    int reload();

    /** Forgets the skin: the switch table and the native components' use always, the rules,
        the script state and the component maps as asked. The body stays until the next build
        replaces it. Does nothing while a build runs. */
    void unload (bool clearStyles, bool resetScripts, bool clearComponents);

    /** Whether a build is running (loads, unloads and reloads wait for its end). */
    bool isBuilding() const noexcept { return building; }

    /** The component that receives the body (not owned); null lets the manager keep the body
        on its own. A juce::ResizableWindow takes the body as its content. */
    void setHostComponent (juce::Component* hostComponent);
    juce::Component* getHostComponent() const noexcept { return host.getComponent(); }
    LayoutComponent* getBodyComponent() const noexcept { return body; }

    bool isLoaded() const noexcept { return body != nullptr; }
    bool hasLoaded() const noexcept { return loaded; }
    bool hasSkinSource() const noexcept { return host != nullptr && skinSource != nullptr; }
    SkinSource* getSkinSource() const noexcept { return skinSource.get(); }
    const juce::String& getSkinPath() const noexcept { return skinPath; }

    /** The root document's text for an empty path, else the skin's text of that path; empty
        with no skin. */
    juce::String readSkinText (const juce::String& path);

    /** An empty text for each root document built and the address of each included one. */
    const juce::StringArray& getIncludedDocuments() const noexcept { return includedDocuments; }

    /** The first component registered under that element id (components that host nothing
        are not registered by id); with hostingOnly, the first that hosts something. Null when
        none. */
    LayoutComponent* getComponentById (const juce::String& id, bool hostingOnly = false) const;
    juce::Array<LayoutComponent*> getComponentsById (const juce::String& id) const;

    /** Every component built for an element of that id, placeholders included. */
    juce::Array<LayoutComponent*> getComponentsByComponentId (const juce::String& componentId) const;

    /** The components whose state persists ("persistantState"), in registration order. */
    const juce::Array<LayoutComponent*>& getPersistentComponents() const noexcept { return persistentComponents; }

    /** Whether the first component of the id has a styled content whose class list holds the
        name exactly (the text is not split). */
    bool hasClass (const juce::String& id, const juce::String& className) const;

    /** Adds to (removes from) the class list of the first component of the id the names of
        the text, split at white space, and restyles it from the whole list; relayout lays out
        its nearest layout ancestor. */
    void addClass (const juce::String& id, const juce::String& classNames, bool relayout, bool animate);
    void removeClass (const juce::String& id, const juce::String& classNames, bool relayout, bool animate);
    void modifyClasses (const juce::String& id, const juce::String& toRemove, const juce::String& toAdd, bool relayout,
                        bool animate);

    /** The attributes and classes of the XML text's root element, applied to (or taken from)
        every component built for an element of the id. Nothing for a text that does not
        parse. */
    void mergeAttributes (const juce::String& componentId, const juce::String& xmlText);
    void removeAttributes (const juce::String& componentId, const juce::String& xmlText);

    /** Takes back what mergeAttributes (componentId, xmlText) added: the classes that the
        components did not have before the merge (a class they had already stays), and the
        element's attributes. Nothing for a merge that was not made or a text that does not
        parse. */
    void undoMergeAttributes (const juce::String& componentId, const juce::String& xmlText);

    /** Adds the rules of a style element (the XML text's root; its children are the rules) to
        the skin's styles under the name, replacing what an earlier sheet of that name brought;
        false for a text that does not parse. Components built afterwards, and components
        restyled from their classes, see the rules. */
    bool addStyleElement (const juce::String& name, const juce::String& xmlText);

    /** Drops the rules added under the name; false when there were none. */
    bool removeStyleElement (const juce::String& name);

    /** The names of the style elements added, in the order they were added. */
    juce::StringArray getStyleElementNames() const;

    /** The current case of a switch; empty when the switch is unknown. */
    juce::String getCurrentCase (const juce::String& switchId) const;

    /** Shows the case of the switch and hides the one shown so far. The program's views move
        from the placeholders of the old case into those of the new one (a view the new case
        names is taken from wherever it is shown). Nothing when either case is not found. */
    void switchCase (const juce::String& switchId, const juce::String& caseId);

    /** The script host the manager was initialised with, while it is still the program's. */
    ScriptHost* getScriptHost() const noexcept;

    /** The style rules, in load order. */
    std::vector<StyleProperties>& getRules() noexcept { return rules; }

    bool areLayoutUpdatesSuspended() const noexcept { return layoutUpdatesSuspended; }
    void setLayoutUpdatesSuspended (bool suspended) noexcept { layoutUpdatesSuspended = suspended; }

    /** While one of these lives, the layout updates a burst of style changes asks for (each of
        a script's property writes lays out its surroundings) are gathered and run once when the
        last one ends: each component asked for once, none under another one asked for. A script
        reading a component's place or size, and an animated update, run the gathered ones first,
        so what is read and shown is what the updates one by one would have given. */
    struct DeferredLayout
    {
        explicit DeferredLayout (LayoutManager& m) : manager (m) { ++manager.layoutDeferrals; }
        ~DeferredLayout()
        {
            if (--manager.layoutDeferrals == 0)
                manager.runDeferredLayout();
        }

        DeferredLayout (const DeferredLayout&) = delete;
        DeferredLayout& operator= (const DeferredLayout&) = delete;

        LayoutManager& manager;
    };

    /** Runs the layout updates gathered so far (see DeferredLayout). */
    void runDeferredLayout();

    /** Builds the elements of the XML text as the last children of the component with that
        id, before it or after it (every top-level element at the same index, so they end in
        reverse order). Nothing for an unknown id or text that does not parse. */
    void appendChild (const juce::String& id, const juce::String& xmlText);
    void insertBefore (const juce::String& id, const juce::String& xmlText);
    void insertAfter (const juce::String& id, const juce::String& xmlText);

    /** The skin's commands: reloads of layout and style, of the layout, of the style, opening
        another skin, and the debug overlay's tracking. */
    enum CommandIds
    {
        reloadLayoutAndStyleCommand = 0x2001,
        reloadLayoutCommand = 0x2002,
        reloadStyleCommand = 0x2003,
        openLayoutCommand = 0x2004,
        enableDebugTrackingCommand = 0x2005,
        disableDebugTrackingCommand = 0x2006
    };

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

    /** Asks the user for a skin file to open; empty when they cancelled. Tests replace it. */
    std::function<juce::String (const juce::String& startPath)> chooseSkinFile;

    /** Gives every layout component below the component the style of its class list again. */
    void restyleChildren (LayoutComponent& component, bool recursive);

    /** Enters the request under its name (not owned); a request of a name already entered
        leaves the first in place. */
    void registerRequest (Request& request);
    void unregisterRequest (const juce::String& name);

    /** The named request's answer to the argument; false when no request has that name. */
    bool answerRequest (const juce::String& name, const juce::String& argument);

    /** Reads a control's current value (the program's control centre); false when it has
        none. Components bound to a control show its value as they are built. */
    std::function<bool (const control::ControlAddress&, control::ControlValue&)> controlValueReader;

    /** Runs a skin script under an origin name (a file path, "application" or "env") through
        the script runner; without one, through the program's script host. */
    void runScript (const juce::String& code, const juce::String& origin);

    /** Replaces how skin scripts run (tests record them); an empty function restores the
        script host. */
    std::function<void (const juce::String& code, const juce::String& origin)> scriptRunner;

    /** Applies an element's attributes to the component built for it; run for every element
        component the build makes, before it joins the tree, and by mergeAttributes. */
    std::function<void (LayoutComponent&, const juce::XmlElement&)> attributePass;

    /** Takes the element's attributes off the component again; run by removeAttributes. */
    std::function<void (LayoutComponent&, const juce::XmlElement&)> attributeClearPass;

    /** Reads the style elements of a head into the rule list. */
    void loadStyleSheets (const juce::XmlElement& head);

    /** loadStyleSheets with the skin path standing for the sheets' own place meanwhile. */
    void loadStyleSheetsFrom (const juce::XmlElement& head, const juce::String& path);

    /** The skin path, then every sheet met, switched-off ones included. */
    const juce::StringArray& getStyleSources() const noexcept { return styleSources; }

    /** Sheets switched on or off by path; kept across unloads. */
    std::map<juce::String, bool> styleSourceEnabled;

    /** Deepest nesting of included documents, and of elements, a build follows. */
    static constexpr int maxIncludeDepth = 16;
    static constexpr int maxElementDepth = 256;

    /** Most documents one build (or one appendChild, insertBefore or insertAfter) includes. */
    static constexpr int maxIncludedDocuments = 256;

    /** Most text, in bytes, of all the documents one build includes together, and most
        parameters one include passes. */
    static constexpr std::int64_t maxIncludedBytes = skindata::maxTextBytes;
    static constexpr int maxIncludeParameters = 64;

    /** Tells the user, once per kind of trouble and build, what the skin engine refused of the
        skin and why; traced every time. */
    void reportSkinTrouble (const juce::String& kind, const juce::String& message);

    /** Lays out the component (null: the body) and everything below it; nothing while layout
        updates are suspended or while the host is hidden, unless the component lives in a
        window of its own. */
    void updateComponentLayout (LayoutComponent* component, bool animate);
    void updateLayout (bool animate) { updateComponentLayout (nullptr, animate); }
    void layoutChildren (LayoutComponent& component, bool recursive, bool animate);
    void layoutComponent (LayoutComponent* component, bool animate, LayoutComponent* parent, bool recursive);
    void cancelAnimations (juce::Component& component, bool recursive);

    void setAnimationsEnabled (bool enabled) noexcept { animationsEnabled = enabled; }
    void setComponentMotionPrevented (bool prevented) noexcept { componentMotionPrevented = prevented; }

    /** How long animated moves, resizes and fades take. */
    static constexpr int animationMs = 300;

    // ComponentTreeOperations
    juce::Array<LayoutComponent*> buildChildren (const juce::XmlElement& element) override;
    StyleProperties resolveClassStyle (const juce::String& classText) override;
    void layoutComponent (LayoutComponent* component, bool animate) override;
    void removeComponent (LayoutComponent* component, bool fade) override;

    void componentBeingDeleted (juce::Component& component) override;
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    void componentVisibilityChanged (juce::Component& component) override;

    /** Runs the script through the script host, after the delay when there is one, and answers
        its result text (empty when it failed or was scheduled). Without a host the script is
        only recorded, and the answer is empty. */
    juce::String executeScript (const juce::String& script, int delayMs = 0);

    /** Whether the script's result is the text "true". */
    bool evaluateCondition (const juce::String& script);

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

    /** The translator through which skins name controls (not owned); pending aliases are
        translated, and the script host gets it too. */
    void setAliasRegistry (control::AliasTranslator* translator);
    control::AliasTranslator* getAliasRegistry() const noexcept { return aliasTranslator; }

    /** The components that show the control of the canonical address text ("@ctl[...]"), in
        registration order; a copy. */
    juce::Array<LayoutComponent*> getComponentsByControlAddress (const juce::String& canonicalText) const;
    /** The same components found by the address itself, without writing its text: the lookup
        every published state makes (the decks publish their times on every frame). The list
        stays valid until the next registration change; copy it before calling into the
        components. */
    const juce::Array<LayoutComponent*>& getComponentsByAddress (const control::ControlAddress& address) const;

    /** Translates every control alias that components registered since the last call into the
        canonical text of its address (an unknown alias gives the nil address's text, which no
        control has), rewrites the components' texts to it and enters the shown addresses.
        Nothing without a translator. */
    void resolveControlAliases();

    /** Whether the component's style shows it and every layout ancestor is shown too. */
    static bool isShownInLayout (const LayoutComponent& component);

    /** Takes the component out of the tree and deletes it at once, together with a desktop
        window laid out in it; with a time above 0 a fading image of it stays meanwhile. */
    void removeComponentFading (LayoutComponent* component, int fadeOutMs);
    void removeChild (const juce::String& id, int fadeOutMs);

    /** Moves the first component of the id into the target after the first component of the
        after id (first when that is not the target's child, last for an empty after id). */
    void moveComponent (const juce::String& id, const juce::String& targetId, const juce::String& afterId);

    /** Hands the call to the content of the first component of the id. */
    void invokeMethod (const juce::String& id, const juce::String& method, const juce::String& argument);

    /** Whether the mouse is over the content of the first component of the id. */
    bool isMouseOver (const juce::String& id) const;

    /** The program's script host: the one that exists, else one made now and owned by this
        manager (deleted after the skin when the manager goes). Binds it to this manager. */
    GuiActionManager& createScriptHost();

    /** The script host, which is also a key listener of the main window; null without one. */
    GuiActionManager* getGuiActionManager() const noexcept;

    void addListener (LayoutManagerListener* listener);
    void removeListener (LayoutManagerListener* listener);
    int getNumListeners() const noexcept { return listeners.size(); }

    /** Tells every listener, in registration order; a listener removed meanwhile is skipped. */
    void notifyLayoutAboutToLoad();
    void notifyLayoutLoaded();

private:
    using CaseTable = std::map<juce::String, juce::String>;

    int loadSkin (const juce::String& path, bool withStyles, bool withScripts, bool withBody);
    int loadAgain (bool withStyles, bool withScripts, bool withBody);

    void processHead (const juce::XmlElement& head, const juce::String& origin, bool withStyles, bool withScripts);
    void runHeadScripts (const juce::XmlElement& head, const juce::String& origin);
    void buildBody (const juce::XmlElement& element);
    LayoutComponent* buildChildren (const juce::XmlElement& element, LayoutComponent* parent, CaseTable& defaults,
                                    int insertIndex, int depth, juce::Array<LayoutComponent*>* topLevel);
    bool buildInclude (const juce::XmlElement& child, LayoutComponent* parent, CaseTable& defaults, int depth,
                       juce::Array<LayoutComponent*>* topLevel);
    void registerComponent (LayoutComponent* component);
    void showCurrentControlValue (LayoutComponent& component);
    void layoutChildren (LayoutComponent& component, bool recursive, bool animate, int depth);
    void layoutComponent (LayoutComponent* component, bool animate, LayoutComponent* parent, bool recursive,
                          int depth);
    void setBoundsAnimated (LayoutComponent& component, juce::Rectangle<int> bounds, bool animate);
    void setVisibleAnimated (LayoutComponent& component, bool visible, bool animate);
    void placeOnDesktop (LayoutComponent& component, LayoutComponent* parent, bool animate);
    void clearDesktopComponents();
    void restyleBody (const juce::XmlElement& element);
    void restyleChildren (LayoutComponent& component, bool recursive, int depth);
    void unregisterTree (juce::Component* component);
    void insertNextTo (const juce::String& id, const juce::String& xmlText, int offset);
    void forgetBody();
    void placeBody();
    void restyleFromClasses (LayoutComponent& component, bool relayout, bool animate);
    /** Takes the classes off the component, restyles it (its cursor back to the normal one when
        the classes gave it its own), lays its parent out again and clears the patch's attributes. */
    void takeClassesOff (LayoutComponent& component, const juce::StringArray& names, const juce::XmlElement& patch);
    LayoutComponent* findCase (const juce::String& switchId, const juce::String& caseId) const;
    void applyDefaultCases (const CaseTable& defaults);
    void registerCommands();

    std::unique_ptr<GuiActionManager> ownedScriptHost;
    void registerControlAddresses (LayoutComponent& component);
    void unregisterControlAddresses (LayoutComponent& component);

    juce::StringArray executedScripts;
    using ComponentMap = std::map<juce::String, juce::Array<LayoutComponent*>>;
    // Components by their content's name (those that host something) and by element id.
    ComponentMap componentsById, componentsByComponentId;
    juce::Array<LayoutComponent*> persistentComponents;
    ComponentMap componentsByControlAddress;
    // The same lists by the address each canonical text reads as, made again on the first
    // lookup after a change of the texts' map.
    mutable std::map<control::ControlAddress, juce::Array<LayoutComponent*>> componentsByAddress;
    mutable bool addressIndexStale = true;
    // Alias texts waiting for translation, one map per address kind.
    std::array<ComponentMap, 13> pendingAliases;
    std::vector<StyleProperties> rules;
    // The rules each named style element brought: where they start in the rule list and how
    // many there are, in the order the elements were added.
    struct NamedStyle
    {
        juce::String name;
        std::size_t first = 0, count = 0;
    };
    std::vector<NamedStyle> namedStyles;
    // For each merge (component id and text), the classes it added per component.
    std::map<std::pair<juce::String, juce::String>, std::vector<std::pair<juce::Component::SafePointer<LayoutComponent>, juce::StringArray>>>
        mergedClasses;
    control::AliasTranslator* aliasTranslator = nullptr;
    std::map<juce::String, Request*> requests;
    std::unique_ptr<SkinSource> skinSource;
    // Sources of a reload that kept the component tree: its components still point at them.
    std::vector<std::unique_ptr<SkinSource>> keptSources;
    std::unique_ptr<LayoutComponent> rootComponent;
    std::unique_ptr<LayoutComponent> ownedBody;
    LayoutComponent* body = nullptr;
    juce::Component::SafePointer<juce::Component> host;
    CaseTable switchTable;
    juce::StringArray includedDocuments;
    juce::StringArray styleSources;
    juce::StringArray includeChain;
    int includesThisBuild = 0;
    std::int64_t includedBytesThisBuild = 0;
    juce::StringArray troublesThisBuild;
    juce::String skinPath, onLoadScript;
    // Components the layout pass put on the desktop as windows of their own (owned), and for
    // each the component it was laid out in.
    juce::OwnedArray<LayoutComponent> desktopComponents;
    juce::Array<LayoutComponent*> desktopParents;
    bool layoutUpdatesSuspended = false;
    int layoutDeferrals = 0;
    bool runningDeferredLayout = false;
    juce::Array<juce::Component::SafePointer<LayoutComponent>> deferredLayouts;
    bool componentMotionPrevented = false;
    bool animationsEnabled = true;
    juce::ComponentAnimator animator;
    bool building = false;
    bool loaded = false;
    juce::Array<LayoutManagerListener*> listeners;
    InternalSettings internalSettings;
    std::unique_ptr<LayoutComponentFactory> factory;
    settings::SettingsManager* settingsStore = nullptr;
    bool layoutHidden = false;
    juce::LookAndFeel* lookAndFeel = nullptr;
    ScriptHost* scriptHost = nullptr;
    std::unique_ptr<ApplicationMainWindow> ownedHost;
    std::unique_ptr<juce::ApplicationCommandManager> commandManager;
    std::unique_ptr<LayoutDebugWindow> debugWindow;
    // Declared after the window its overlay reports to, so that it goes first.
    std::unique_ptr<DebugBodyProxyComponent> debugBodyProxy;

    JUCE_DECLARE_NON_COPYABLE (LayoutManager)
};

} // namespace maquillage

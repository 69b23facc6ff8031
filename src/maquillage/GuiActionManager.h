#pragma once

#include "control/ControlCenter.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/ScriptHost.h"
#include "maquillage/StylableImageButtonComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace control
{
class AliasTranslator;
}

namespace maquillage
{

class LayoutManager;

/** The skin's script host: runs the skin's JavaScript in one embedded V8 isolate, owns the
    script context of the loaded skin with the global object of native functions, runs script
    elements and snippets, and turns script requests into control actions for the control
    centre. The element components make it a listener of their buttons and text fields, and the
    layout components of their mouse events.

    One host per program, found through `instance`. Skin scripts are outside input: a top-level
    run that exceeds its time budget (the processor time of its thread, so that a loaded machine
    stops no script that merely waited) is terminated by a watchdog thread, the isolate's heap is
    bounded and a script that reaches the bound is terminated instead of the process (a skin
    whose globals then still hold the memory gets a fresh context), array buffers have a bound
    of their own, WebAssembly is not offered, timeouts that are stopped again and again stop,
    and a run opens at most a few message boxes. What is stopped is told to the user once per
    kind until the scripts are reset; errors are traced with the script's name and line. The isolate is used on the message
    thread only (the watchdog thread only asks V8 to terminate the running script); calling a
    run from another thread asserts and fails (postSnippet runs a text from any thread).

    Not copyable. */
class GuiActionManager : public juce::KeyListener,
                         public control::StateChangeListener,
                         public control::ControlCenter::TakeOverListener,
                         public juce::ComponentListener,
                         public juce::Button::Listener,
                         public juce::Slider::Listener,
                         public juce::TextEditor::Listener,
                         public StylableImageButtonComponent::Listener,
                         public LayoutComponent::Listener,
                         public juce::MultiTimer,
                         public ScriptHost
{
public:
    /** Bounds of a script run. Set them before the first script runs: the memory bounds are
        the isolate's, made with it. */
    struct Limits
    {
        int scriptElementBudgetMs = 2000;
        int snippetBudgetMs = 250;
        /** The skin's heap: a run is stopped at the first collection that finds more in use
            (the engine's own hard bound lies above it, by the largest single allocation). */
        std::size_t heapLimitBytes = std::size_t (256) << 20;
        /** Array buffers live outside the heap: their own bound. */
        std::size_t arrayBufferLimitBytes = std::size_t (64) << 20;
        /** Message boxes one run (with what it runs meanwhile) may open; later ones are not shown. */
        int alertsPerRun = 3;
        /** Timeouts stopped in a row for their time or memory after which the skin's timeouts
            stop until the next load. */
        int stoppedTimeoutsBeforeTimersStop = 3;
    };

    /** Becomes the program's host (instance, ScriptHost::getCurrent) and joins the control
        centre's state and take-over listeners when a centre exists. */
    GuiActionManager();

    /** Leaves the control centre, drops the context and clears instance when it is this one. */
    ~GuiActionManager() override;

    /** The program's host; null when there is none. */
    static inline GuiActionManager* instance = nullptr;

    void setLimits (const Limits& newLimits) noexcept { limits = newLimits; }
    const Limits& getLimits() const noexcept { return limits; }

    /** Stores the translator and binds the control handlers registered meanwhile. */
    void setAliasTranslator (control::AliasTranslator* translator);
    control::AliasTranslator* getAliasTranslator() const noexcept { return aliasTranslator; }

    //==============================================================================================
    // Running scripts (message thread)

    /** Makes the global object and the context when there is none, then runs the source under
        the name; the result and any failure are dropped (failures are traced). */
    void runScript (const juce::String& source, const juce::String& name);

    /** Runs the source in the context; false when there is none or it did not compile or threw
        or was stopped. A result other than undefined replaces the result text. */
    bool runCompiled (const juce::String& source, const juce::String& name, juce::String& result);

    /** Runs the text now (delay 0: answers 0, or -1 when it failed) or schedules it (answers
        the timeout's id). -1 without running or scheduling anything while there is no context
        or no loaded skin. */
    int executeSnippet (const juce::String& text, juce::String& result, int delayMs) override;

    /** executeSnippet with delay 0 run later on the message thread, from any thread. */
    void postSnippet (const juce::String& text);

    /** Runs a modal dialog (a native's message box or file dialog) from inside a script run.
        Waiting for the user is not script time: the running script's budget stands still
        until the dialog returns, and scripts that the modal loop runs meanwhile (timeouts,
        handlers, component events) are timed on budgets of their own. False, without showing
        anything, when the running script is being stopped already. */
    bool runModalDialog (const std::function<void()>& showDialog);

    /** Drops the timeouts, the key-press and control handlers, the context and the global
        object; the timeout counter stays. */
    void resetScripts();

    /** Whether the running script may open one more message box: false once the run opened
        as many as its limit allows (the script goes on without it). */
    bool admitAlert();

    /** Whether the last top-level run was stopped for its time or its memory. */
    bool wasLastRunStopped() const noexcept { return lastRunStopped; }

    /** Whether the skin's timeouts were stopped, for running out of their time again and again;
        the next load of a skin starts them again. */
    bool areTimeoutsStopped() const noexcept { return timeoutsStopped; }

    /** Tells the user, once per kind of trouble until the scripts are reset, what was stopped
        or refused of the skin and why; traced every time. */
    void reportSkinTrouble (const juce::String& kind, const juce::String& message);

    bool hasContext() const noexcept;

    /** Makes this host the listener of a built component's events (and of its resizes and
        visibility when its element has scripts for them). A host deleted before the skin's
        components leaves every component it listens to, and their widgets. */
    void watchComponent (LayoutComponent& component);

    /** The last failure traced: script name, line and message; empty when none. */
    const juce::String& getLastError() const noexcept { return lastError; }

    /** The names on the global object, in registration order. */
    static const juce::StringArray& getNativeNames();

    /** The text made safe inside a quoted script literal (see maquillage::escapeQuotes). */
    static juce::String escapeQuotes (const juce::String& text);

    /** "('" + the escaped text + "');": what follows a function name to call it with the text. */
    static juce::String quotedCallSuffix (const juce::String& text);

    //==============================================================================================
    // Controls: alias texts such as "fam(Mixer).VolumeA" (message thread)

    void dispatchStringControl (const juce::String& alias, const juce::String& text);
    void dispatchNormalControl (const juce::String& alias, double value);
    void dispatchIntegerControl (const juce::String& alias, int value);
    void dispatchLogicControl (const juce::String& alias, bool value);
    void dispatchTriggerControl (const juce::String& alias);

    /** The control's current value of that kind; empty, 0 or false when the alias is unknown,
        the control has no value or its value is of another kind. */
    juce::String getStringControlState (const juce::String& alias);
    double getNormalControlState (const juce::String& alias);
    int getIntegerControlState (const juce::String& alias);
    bool getLogicControlState (const juce::String& alias);

    /** The layout manager's answer to the named request; false without a manager. */
    bool getAnswerFromRequest (const juce::String& name, const juce::String& argument);

    //==============================================================================================
    // Layout operations, forwarded to the layout manager; nothing (false) without one.

    void updateComponentLayout (LayoutComponent* component, bool animate);
    void updateLayout (const juce::String& id, bool animate);
    void preventLayoutUpdate (bool prevent);
    void preventComponentMotion (bool prevent);
    bool hasClass (const juce::String& id, const juce::String& className);
    void invokeMethod (const juce::String& id, const juce::String& method, const juce::String& argument);
    void addClass (const juce::String& id, const juce::String& classNames, bool update, bool animate);
    void removeClass (const juce::String& id, const juce::String& classNames, bool update, bool animate);
    void modifyClasses (const juce::String& id, const juce::String& toRemove, const juce::String& toAdd, bool update,
                        bool animate);
    void appendChild (const juce::String& id, const juce::String& markup);
    void removeChild (const juce::String& id, int fadeOutMs);
    void moveComponent (const juce::String& id, const juce::String& targetId, const juce::String& afterId);
    bool isMouseOver (const juce::String& id);
    void switchCase (const juce::String& switchId, const juce::String& caseId) override;

    //==============================================================================================
    // Timeouts and handlers (message thread)

    /** Stops the timeout and forgets its text; an id that is not pending is harmless. */
    void clearTimeout (std::int64_t id);
    bool isTimeoutPending (std::int64_t id) const { return pendingTimeouts.count (id) != 0; }

    /** Registers the function for the key that the description names ("ctrl + S"); an invalid
        description is ignored. The same pair registered twice runs twice. */
    void registerKeyPressHandler (const juce::String& description, const juce::String& functionName);
    /** Removes every registration of the pair; an invalid description removes nothing. */
    void unregisterKeyPressHandler (const juce::String& description, const juce::String& functionName);
    void registerKeyPressHandler (const juce::KeyPress& key, const juce::String& functionName);
    void unregisterKeyPressHandler (const juce::KeyPress& key, const juce::String& functionName);
    std::size_t getNumKeyPressHandlers() const noexcept { return keyPressHandlers.size(); }

    /** Handlers of a control's published states, by alias. Before the translator is set they
        wait as pending pairs and are bound when it arrives. */
    void registerCommandHandler (const juce::String& alias, const juce::String& functionName);
    /** Removes every bound registration of the pair; pending pairs are not searched. */
    void unregisterCommandHandler (const juce::String& alias, const juce::String& functionName);
    void bindPendingControlHandlers();
    std::size_t getNumCommandHandlers() const noexcept { return controlHandlers.size() + pendingControlHandlers.size(); }
    std::size_t getNumPendingCommandHandlers() const noexcept { return pendingControlHandlers.size(); }

    /** The call a control handler gets for a state: "f('alias', value);", empty for a value
        kind that is not passed to scripts (Trigger, Polar, Scratch, Modifier, none). */
    static juce::String makeControlHandlerCall (const juce::String& functionName, const juce::String& alias,
                                                const control::ControlValue& value);

    /** A number as scripts get it: the C format "%.9g". */
    static juce::String formatNumber (double value);

    //==============================================================================================
    // Key presses, control states and timers (message thread)

    /** Runs every handler of the key's code, whatever its modifiers, with the description of
        the key pressed; answers false so the key goes on to other listeners. */
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    /** A key going down counts as handled, a key going up does not. */
    bool keyStateChanged (bool isKeyDown, juce::Component* originatingComponent) override;

    /** Shows the state on the layout components bound to its address, then calls the handlers
        of the address. Nothing while no alias translator is set. */
    void controlStateChanged (const control::ControlState& state) override;
    /** Hands the requested value to the image sliders bound to the address. */
    void takeOverStateChanged (const control::ControlAddress& address, const control::ControlValue& requested,
                               const control::ControlValue& current) override;
    void timerCallback (int timerId) override;

    //==============================================================================================
    // Component events: the element texts they run and the control actions they send.

    /** A slider's value changed: sends the value to its control when asked and runs its
        "onValueChanged" when asked. A state shown from the control runs without sending. */
    virtual void sliderChanged (juce::Slider* slider, bool runScript, bool sendToControl);

    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    void componentVisibilityChanged (juce::Component& component) override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& editor) override;
    void imageButtonSelectionChanged (StylableImageButtonComponent* button) override;

    void leftMouseUp (LayoutComponent*) override;
    void leftMouseDown (LayoutComponent*) override;
    void rightMouseUp (LayoutComponent*) override;
    void rightMouseDown (LayoutComponent*) override;
    void mouseEntered (LayoutComponent*) override;
    void mouseExited (LayoutComponent*) override;
    void doubleClicked (LayoutComponent*) override;
    /** Runs "onMouseDrag" with the position as fractions of the component (y upwards) and
        sends x, then y, to the addresses of its list. A component without area sends nothing. */
    void mouseDragged (LayoutComponent*) override;
    /** mouseDragged at a position relative to the component. */
    void mouseDraggedAt (LayoutComponent& component, juce::Point<float> position);
    void itemDragEntered (LayoutComponent*) override;
    void itemDragExited (LayoutComponent*) override;

private:
    struct Engine;

    control::ControlAddress translate (const juce::String& alias) const;
    void dispatch (const juce::String& alias, const control::ControlAction& action);
    control::ControlValue readValue (const juce::String& alias) const;
    bool runOnce (const juce::String& source, const juce::String& name, juce::String& result, int budgetMs);
    void runEventText (const juce::String& text);
    void send (const control::ControlAddress& address, const control::ControlAction& action);
    control::ControlAddress readAddress (const juce::String& text, bool aliasFallback) const;
    void mouseEvent (LayoutComponent* component, int script, int address, bool value);

    control::AliasTranslator* aliasTranslator = nullptr;
    Limits limits;
    bool lastRunStopped = false;
    bool timeoutsStopped = false;
    int stoppedTimeoutsInARow = 0;
    juce::StringArray troublesReported;
    std::unique_ptr<Engine> engine;
    std::int64_t timeoutCounter = 0;
    std::map<std::int64_t, juce::String> pendingTimeouts;
    std::multimap<juce::KeyPress, juce::String, bool (*) (const juce::KeyPress&, const juce::KeyPress&)> keyPressHandlers;
    std::multimap<control::ControlAddress, juce::String> controlHandlers;
    std::multimap<juce::String, juce::String> pendingControlHandlers;
    control::ControlCenter* controlCenter = nullptr;
    juce::String lastError;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
    std::vector<juce::Component::SafePointer<LayoutComponent>> watchedComponents;

    JUCE_DECLARE_NON_COPYABLE (GuiActionManager)
};

} // namespace maquillage

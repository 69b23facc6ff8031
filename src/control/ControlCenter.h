#pragma once

#include "control/AliasTranslator.h"
#include "control/Control.h"
#include "control/ControlState.h"
#include "control/ControlTable.h"
#include "control/Controllable.h"
#include "control/ControllerMapping.h"
#include "control/Modifiers.h"
#include "control/Registers.h"
#include "core/Notifier.h"
#include "core/Ref.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace control
{

/** Told of every control state the control centre publishes. */
class StateChangeListener
{
public:
    virtual ~StateChangeListener() = default;

    virtual void controlStateChanged (const ControlState& state) = 0;
};

/** The program-wide control bus. Every control road (controller mappings, the computer keyboard,
    skin scripts, the tablet remote, menus, the command line) ends in perform, which routes a
    command by the space of its address: application commands to the framework's command
    targets, "mod" and "reg" to the modifiers and registers the centre owns, control addresses
    along the chain of controlled objects. Control owners publish their changes back through
    publishState, which reaches the controller mappings (feedback) and the state listeners.
    The centre also runs soft take-over for Normal value controls, keeps the registry of known
    controls that the mapping editors browse, and bridges application commands to menus and
    key mappings.

    Created once by the program during start-up and deleted last. Everything runs on the
    message thread; the only lock guards the queue of pending take-over states and is never
    held while listeners are called. Not copyable. */
class ControlCenter : public Controllable,
                      public core::Notifier<ControlCenter, StateChangeListener>,
                      public Modifiable,
                      public RegistersListener,
                      private juce::AsyncUpdater,
                      private juce::MultiTimer
{
public:
    /** Told when a controller's position and the value of a take-over control disagree, and
        when the disagreement ends (requested equal to current). */
    class TakeOverListener
    {
    public:
        virtual ~TakeOverListener() = default;

        virtual void takeOverStateChanged (const ControlAddress& address, const ControlValue& requested,
                                           const ControlValue& current) = 0;
    };

    ControlCenter();
    ~ControlCenter() override;

    /** The centre the program created: the oldest one alive; null when there is none.
        Controlled objects reach take-over through it. */
    static ControlCenter* getInstance() noexcept;

    /** Whether a normalised control value is applied to its control directly (set when the
        centre is built) or first compared with the control's stored value (clear). A deck or a
        sampler slot clears it at the start of each load; what it changes in the application of
        values belongs to the centre. Message thread. */
    void setNormalisedValuesApplyDirectly (bool direct) noexcept { normalisedValuesApplyDirectly = direct; }
    bool doNormalisedValuesApplyDirectly() const noexcept { return normalisedValuesApplyDirectly; }

    //==============================================================================================
    // Registration and structure

    /** Makes the controllable the head of the chain of controlled objects and the command
        manager's first command target (null: no head). */
    void setHead (Controllable* head);
    Controllable* getHead() const noexcept { return chainHead; }

    /** Copies every description the controllable lists into the registry (a routed control with
        a concrete instance as output only), and registers each application command it lists
        with the command manager. */
    void registerControls (const Controllable& controllable);
    /** Registers every command of the target, with its info, with the command manager. */
    void registerCommands (juce::ApplicationCommandTarget& target);
    /** Removes every registry entry of the category. */
    void unregisterCategory (const juce::String& category);

    /** Define modifier or register `index` (1 to 15); false for another index. */
    bool defineModifier (int index, const juce::String& name, const juce::String& displayName, std::int32_t valueType);
    bool defineRegister (int index, const juce::String& name, const juce::String& displayName, std::int32_t valueType);
    /** Puts a modifier back to its type's default (a Reset action). */
    void resetModifier (int index);
    void addModifiersListener (Modifiable* listener);
    void removeModifiersListener (Modifiable* listener);

    void addControllerMapping (const core::Ref<ControllerMapping>& mapping);
    /** The index-th mapping of a kind (0 keyboard, 1 MIDI); null when there is none. */
    core::Ref<ControllerMapping> getControllerMapping (int kind, int index) const;
    int countControllerMappings (int kind) const;
    void removeAllControllerMappings();

    //==============================================================================================
    // Dispatch and description

    using Controllable::perform;
    /** True when the command was performed. nil and cmd addresses are never performed. */
    bool perform (const ControlCommand& command, const Modifiers& modifierState) override;
    /** Forwards to the modifiers. */
    bool performAction (const ControlCommand& command, const Modifiers& modifierState) override;
    Controllable* getNextControllable() const override { return chainHead; }

    /** The modifiers, then the registers, then the registry, in one run of indexes. */
    int getNumControls() const override;
    bool getControlDescription (int index, ControlDescription& description) const override;

    /** Modifiers and registers, else the registry entry (an instance 0, "current" or "all" is
        looked up as instance 1), with the address as asked. */
    bool describe (const ControlAddress& address, ControlDescription& description) const override;
    /** Modifiers and registers, else the first object of the chain that reads the address;
        answers that object's enabled flag. */
    bool getValue (const ControlAddress& address, ControlValue& value) const override;
    /** Whether the first object that reads the address is enabled (always for modifiers and
        registers). */
    bool isOwnerEnabled (const ControlAddress& address) const;

    /** The described control's value type; -1 when unknown. */
    std::int32_t getValueType (const ControlAddress& address) const;
    /** The described control's description text, else its name; empty when unknown. */
    juce::String getDisplayName (const ControlAddress& address) const;
    bool getAuxiliaryFlag (const ControlCommand& command) const;
    /** The group of the registry entry; empty when unknown. */
    juce::String getGroup (const ControlAddress& address) const;

    juce::ApplicationCommandManager& getCommandManager() noexcept { return *commandManager; }

    //==============================================================================================
    // Published states and take-over

    /** Hands the state to the controller mappings (keyboard first, each kind in order) and then
        to the state listeners, unless its control is unknown or disabled or its owner is. */
    void publishState (const ControlState& state);
    /** Republishes every output control of the registry in registration order, then the
        modifiers, then the registers. */
    void refreshOutputs();

    void addStateChangeListener (StateChangeListener* listener) { addListener (listener); }
    void removeStateChangeListener (StateChangeListener* listener) { removeListener (listener); }
    void addTakeOverListener (TakeOverListener* listener) { takeOverListeners.addListener (listener); }
    void removeTakeOverListener (TakeOverListener* listener) { takeOverListeners.removeListener (listener); }
    std::size_t getNumTakeOverListeners() const noexcept { return takeOverListeners.getNumListeners(); }

    /** Take-over is suspended from construction until the first track is loaded, and applies
        from this call on. */
    void resumeTakeOver() noexcept { takeOverSuspended = false; }
    bool isTakeOverSuspended() const noexcept { return takeOverSuspended; }
    /** Creates the address's take-over records (last source 0, no previous value). */
    void trackTakeOver (const ControlAddress& address);
    /** The next take-over action for the address counts as coming from another source. */
    void resetTakeOverSource (const ControlAddress& address);

    /** Drops the registered state entries: every take-over record, the take-over states not yet
        delivered and their pending time-outs. Part of the program's shutdown, so that no
        controller hears a take-over state once its mappings are going. */
    void clearRegisteredStates();
    /** Drops the address: its registered entries and what is remembered of its state (take-over
        records, undelivered take-over states, their time-out). An unknown address changes
        nothing. Message thread. */
    void forgetAddress (const ControlAddress& address);

    /** Applies a command to a Normal value control under the take-over rule: the entry value is
        refreshed from the control, and the control receives the new value when it moves. A
        refused move of a source that already moved this control is reported to the take-over
        listeners. */
    void applyNormalWithTakeOver (NormalValueControl& control, const ControlCommand& command, ControlValue& entryValue);

    /** The three ways a control device applies an action to one of its controls through a getter
        and a setter of its own. Each reads the control's current value through the getter, applies
        the command's action to it as a value of the control's kind and hands the result to the
        setter. The device is the control's owner; the take-over memory is kept by address.

        Logic: the action on a Logic value made of the getter's answer; the setter gets the bool. */
    void performLogicAction (const Controllable& device, const ControlCommand& command,
                             const std::function<bool()>& getter, const std::function<void (bool)>& setter);
    /** The same with an Integer value. */
    void performIntegerAction (const Controllable& device, const ControlCommand& command,
                               const std::function<int()>& getter, const std::function<void (int)>& setter);
    /** Normal, Polar and Real controls. SetNormal, AddNormal, SubNormal and SetNormalTakeOver work
        on the current value as a Normal value, under the take-over rule for SetNormalTakeOver
        while take-over applies (a refused move of a known source queues a take-over notice);
        SetPolar and AddPolar on it as a Polar value, SetReal and AddReal as a Real value. Every
        other kind of action is ignored. */
    void applyNormalAction (const Controllable& device, const ControlCommand& command,
                            const std::function<double()>& getter, const std::function<void (double)>& setter);

    //==============================================================================================
    // Registry queries for the mapping editors

    /** The distinct categories, sorted. */
    std::vector<juce::String> listCategories() const;
    /** The sorted instances of the family's control-space entries (from the first category that
        has any), with "current" and "all" added when there are several. */
    std::vector<std::uint8_t> listInstances (std::uint8_t family) const;
    /** The same for the control-space entries of a category. */
    std::vector<std::uint8_t> listInstancesOfCategory (const juce::String& category) const;
    std::vector<ControlAddress> listModifierAddresses() const;
    /** Instance 0: every entry of the category. Otherwise its control-space entries of that
        instance (any instance for "current" and "all"), the first of each control byte. */
    std::vector<ControlAddress> listControlAddressesOfCategory (const juce::String& category,
                                                                std::uint8_t instance) const;
    /** The group's control-space entries of that instance (any for "current" and "all"), the
        first of each control byte, each with the given instance; its entries outside the control
        space (commands, modifiers) as they are, once each. */
    std::vector<ControlAddress> listControlAddressesOfGroup (const juce::String& group, std::uint8_t instance) const;
    /** The application addresses of the command manager's commands in the category. */
    std::vector<ControlAddress> listCommandAddressesOfCategory (const juce::String& category) const;
    /** The first category holding entries of the family; empty when none does. */
    juce::String familyName (std::uint8_t family) const;
    /** "Default Player", "Current Player", "All Players" or "Player 2". */
    juce::String instanceName (std::uint8_t family, std::uint8_t instance) const;
    /** For a control-space command, adds one item per instance of its family (named as
        instanceName does; item id = instance + 1, since a combo box keeps 0 for "nothing") and
        selects the command's instance, else the first item. */
    void fillInstanceChooser (const ControlCommand& command, juce::ComboBox& chooser) const;

    /** Adds a menu item for an application command. Quit gets Alt+F4; other commands get the
        key presses the keyboard mappings bind to them. A command whose description ends in
        "..." shows that description translated, with the dots kept outside the translation. */
    void addCommandMenuItem (juce::PopupMenu& menu, juce::CommandID commandId, const juce::String& text);

    //==============================================================================================
    /** The program's translator of alias texts (not owned; null when none is set). */
    void setAliasTranslator (AliasTranslator* translator) noexcept { aliasTranslator = translator; }
    AliasTranslator* getAliasTranslator() const noexcept { return aliasTranslator; }

    // Modifiable, RegistersListener: every change is republished as a state.
    void modifierChanged (Modifiers* modifiers, Channel<Mod> channel, const ControlValue& value) override;
    void registerChanged (Registers* registers, Channel<Reg> channel, const ControlValue& value) override;

private:
    bool normalisedValuesApplyDirectly = true;
    struct PendingTakeOver
    {
        ControlAddress address;
        ControlValue requested;
        ControlValue current;
    };

    struct TakeOverTimer
    {
        ControlAddress address;
        int timerId;
    };

    void handleAsyncUpdate() override;
    void timerCallback (int timerId) override;

    void postTakeOverState (const ControlAddress& address, const ControlValue& requested);
    /** Applies the command to a Normal value under the take-over rule, keeping the address's
        take-over memory; true when the control is to take the new value. */
    bool applyNormalTakeOverRule (const ControlCommand& command, ControlValue& value);
    /** The first object of the chain that reads the address, with the value read; null when
        none does within the hop limit. */
    const Controllable* findReader (const ControlAddress& address, ControlValue& value) const;
    void publishIfReadable (const ControlAddress& address);
    std::vector<TakeOverTimer>::iterator findTimer (const ControlAddress& address);

    // Declared in the reverse of the order they are destroyed in.
    std::deque<PendingTakeOver> pendingTakeOvers;
    std::vector<TakeOverTimer> takeOverTimers;
    std::map<ControlAddress, ControlValue> previousTakeOverValues;
    std::map<ControlAddress, std::int32_t> lastTakeOverSources;
    juce::CriticalSection pendingLock;
    core::Notifier<ControlCenter, TakeOverListener> takeOverListeners;
    bool takeOverSuspended = true;
    Modifiers modifiers;
    Registers registers;
    std::unique_ptr<juce::ApplicationCommandManager> commandManager;
    std::map<int, std::vector<core::Ref<ControllerMapping>>> controllerMappings;
    ControlTable registry;
    Controllable* chainHead = nullptr;
    AliasTranslator* aliasTranslator = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ControlCenter)
};

} // namespace control

#pragma once

#include "control/EventMapping.h"
#include "mapping/ChipTimer.h"
#include "mapping/MappingPreset.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace mapping
{
class ChipPin;
class PresetListModel;
} // namespace mapping

namespace control
{

class ControlCenter;
class EventMappingSet;

/** The learn window's side of the single-event engine: its preset list, and the preset
    choice and options it shows. */
class SingleEventLiveMappingEngineAdapter
{
public:
    virtual ~SingleEventLiveMappingEngineAdapter() = default;
    virtual mapping::PresetListModel* getPresetListModel() = 0;
    /** Rebuilds the preset list for the learned event. */
    virtual void refreshPresets (const Event* event) = 0;
    /** Selects the preset of the parameters and shows their values. */
    virtual void selectPreset (const Event* event, const mapping::PresetParameters& parameters) = 0;
    /** The preset chosen and its option values; false when no preset is selected. */
    virtual bool getSelectedPresetParameters (mapping::PresetParameters& parameters) = 0;
};

/** Learns one controller event for a command: each accepted event is applied to the mapping
    set at once (so that the user can try it), the mappings it displaced are remembered and
    restored when another event is learned or the learn is cancelled, and commit asks
    before a displaced mapping is given up.

    Events closer than debounceMs to the last handled one are held back and the last of them is
    handled when the time is up: a key press and its release end as one change.

    Message thread only; clock and timer come from the chips' timer source. Not copyable. */
class SingleEventLiveMappingEngine : public juce::ChangeBroadcaster,
                                     private mapping::ChipTimerClient
{
public:
    static constexpr int debounceMs = 500;

    /** The target's first command is the command being mapped; index -1 learns a new mapping,
        otherwise the mapping at that index of the command is replaced. */
    SingleEventLiveMappingEngine (SingleEventLiveMappingEngineAdapter& adapter, EventMappingSet& set,
                                  const EventMapping& target, int index);
    ~SingleEventLiveMappingEngine() override;

    /** Shows the mapping being edited (its preset and options) and counts it as applied. */
    void showInitial();

    void onEvent (std::unique_ptr<Event> event);

    std::unique_ptr<Event> learnedEvent() const;
    const Event* getAppliedEvent() const noexcept { return applied.get(); }
    const EventMapping& getTarget() const noexcept { return target; }
    SingleEventLiveMappingEngineAdapter& getAdapter() const noexcept { return adapter; }

    /** The list model of the presets offered for the caught event. */
    mapping::PresetListModel* getPresetListModel() const { return adapter.getPresetListModel(); }
    /** The pending mapping's name (the edited mapping's when the learn began). */
    const juce::String& getName() const noexcept { return name; }
    /** Stores the name and renames the pending mapping. */
    void setName (const juce::String& text);
    /** Applies the preset (the list model's current one) with its option values to the
        pending mapping. */
    void setPreset (mapping::MappingPreset* preset);
    /** Moves the pending mapping to another instance of the control. */
    void setChannel (std::uint8_t channel);

    /** Asks before displaced mappings are given up; true to keep the learn. */
    bool commit();
    /** Undoes every change of the learn; true. */
    bool cancel();

    /** Names as conflict messages list them: each in double quotes, "A", "B" & "C". */
    static juce::String listNames (const juce::StringArray& names);

    /** The conflict question: title, message and the button texts with their answers. The
        default shows a modal warning alert; tests put their own in place. */
    struct Question
    {
        juce::String title, message;
        std::vector<std::pair<juce::String, int>> buttons;
    };
    using Asker = std::function<int (const Question&)>;
    static void setAsker (Asker asker);

private:
    struct Displaced
    {
        EventMapping mapping;
        int index = -1;
        mapping::PresetParameters parameters;
        juce::String name;
    };

    void chipTimerFired() override;
    void handle (std::unique_ptr<Event> event);
    void removeAppliedAndRestore();
    void learnAndApply();
    void reapply();
    EventMapping targetWith (const Event& event) const;
    int ask (const Question& question);

    SingleEventLiveMappingEngineAdapter& adapter;
    EventMappingSet& set;
    EventMapping target;
    int index;
    EventMapping initial;
    mapping::PresetParameters initialParameters;
    juce::String initialName, name;
    std::unique_ptr<Event> learned, applied, deferred;
    std::vector<Displaced> displaced;
    bool accepting = true;
    double lastHandled = -1.0e12;
    std::unique_ptr<mapping::ChipTimer> timer;

    JUCE_DECLARE_NON_COPYABLE (SingleEventLiveMappingEngine)
};

/** The learn window's side of the event-sequence engine: the dedicated presets of the control,
    the table the events are recorded into, and the events assigned to the preset's inputs. */
class EventSequenceLiveMappingEngineAdapter
{
public:
    virtual ~EventSequenceLiveMappingEngineAdapter() = default;
    /** The table takes events only while recording is on. */
    virtual void setRecording (bool recording) = 0;
    /** Puts the events into the table and assigns them to the selected preset's inputs. */
    virtual void loadSequence (const std::vector<std::unique_ptr<Event>>& events) = 0;
    /** The events of the selected preset's inputs, in input order; false, leaving the list
        empty, while no preset is selected or an input has no event. */
    virtual bool buildEvents (std::vector<std::unique_ptr<Event>>& events) = 0;
    virtual void setInputs (const mapping::MappingPreset* preset) = 0;
    /** Selects the parameters' preset with their values. */
    virtual void selectPresetOf (const mapping::PresetParameters& parameters) = 0;
    /** The selected preset and its option values; false when no preset is selected. */
    virtual bool writeMapping (mapping::PresetParameters& parameters) = 0;
    virtual mapping::PresetListModel* getPresetListModel() = 0;
};

/** Learns a sequence of controller events for a control whose mapping needs several (a jog
    wheel and its touch sensor): the events are recorded while the window is open, and
    confirming writes one mapping of the assigned events with the chosen preset, in place of the
    edited one. Message thread only. Not copyable. */
class EventSequenceLiveMappingEngine
{
public:
    /** Index -1 learns a new mapping, otherwise the mapping at that index is replaced. */
    EventSequenceLiveMappingEngine (EventSequenceLiveMappingEngineAdapter& adapter, EventMappingSet& set,
                                    const EventMapping& target, int index);

    /** Shows the edited mapping (its preset, options and events) and starts recording. */
    void load();
    /** Another preset was chosen: the table asks for its inputs. */
    void presetChosen (const mapping::MappingPreset* preset);
    /** Writes the learned mapping; false, changing nothing, while the sequence is incomplete or
        no preset is chosen. */
    bool apply();
    void stopRecording() { adapter.setRecording (false); }

    /** The name the learned mapping gets: the edited mapping's once loaded, empty for a new one. */
    const juce::String& getName() const noexcept { return name; }
    void setName (const juce::String& text) { name = text; }

    const EventMapping& getTarget() const noexcept { return target; }
    EventSequenceLiveMappingEngineAdapter& getAdapter() const noexcept { return adapter; }

private:
    EventSequenceLiveMappingEngineAdapter& adapter;
    EventMappingSet& set;
    EventMapping target;
    int index;
    juce::String name;

    JUCE_DECLARE_NON_COPYABLE (EventSequenceLiveMappingEngine)
};

/** The channels (device instances) a learn window offers for a control: the current one and
    each channel's number with its display name, in order. A plain value. */
struct ChannelList
{
    int current = 0;
    std::vector<std::pair<int, juce::String>> channels;
};

/** The target device chooser of a learn window: one item per channel of its list (item id =
    position + 1). */
class ChannelChooser : public juce::ComboBox
{
public:
    ChannelChooser() : juce::ComboBox ("ChannelChooser") {}

    /** Copies the list, lists its channels and selects the current one without telling anyone. */
    void setChannelList (const ChannelList& list);
    const ChannelList& getChannelList() const noexcept { return channelList; }

    /** The selected item's channel; the list's current channel while nothing is selected. */
    int getSelectedChannel() const;

private:
    ChannelList channelList;
};

/** The base of the learn windows: an alert window whose buttons carry result codes. A button
    asks buttonPressed first and the window leaves its modal state with the button's result
    only when that answers true. Runs modally; message thread only. */
class LiveMapperWindow : public juce::AlertWindow
{
public:
    LiveMapperWindow (const juce::String& title, const juce::String& message);
    ~LiveMapperWindow() override;

    /** Adds a button of the text with the result code to the window's row of buttons. */
    juce::TextButton& addResultButton (const juce::String& text, int result);
    /** The button of a result code, null when there is none. */
    juce::TextButton* getResultButton (int result) const;

    /** What a button's press does before the window closes; true lets it close. */
    virtual bool buttonPressed (int result) = 0;
    /** Presses the button of the result code as a click would (disabled buttons included). */
    bool pressButton (int result);

private:
    int getResultButtonIndex (const juce::Button* button) const;

    // Owned by the alert window.
    std::vector<std::pair<juce::TextButton*, int>> resultButtons;
};

/** Where a learn window takes its look and feel from (the controller pages). */
class LookAndFeelSource
{
public:
    virtual ~LookAndFeelSource() = default;
    virtual std::unique_ptr<juce::LookAndFeel> createLookAndFeel() = 0;
};

/** The base of every learn controller: the chip that receives the device's events during the
    learn, and the window it shows. Message thread only. */
class LiveMapper
{
public:
    explicit LiveMapper (ControlCenter* centre) : controlCenter (centre) {}
    virtual ~LiveMapper() = default;

    virtual mapping::ChipPin* getInputPin() = 0;
    virtual mapping::ChipPin* getOutputPin() = 0;
    virtual juce::Component* createWindow (LookAndFeelSource* source) = 0;
    virtual void closeWindow() = 0;

    /** Gives the window the learn windows' look and feel (asked of the source once and kept)
        and their colours. */
    void styleWindow (juce::Component& window, LookAndFeelSource* source);

    ControlCenter* getControlCenter() const noexcept { return controlCenter; }

    /** The display text of the target's control, for the window's title (empty without a centre). */
    juce::String getControlText (const EventMapping& target) const;
    /** The control's instances as the centre names them (none when it has none). */
    ChannelList getChannelList (const EventMapping& target) const;

private:
    ControlCenter* controlCenter;
    std::unique_ptr<juce::LookAndFeel> lookAndFeel;
};

} // namespace control

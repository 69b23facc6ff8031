#pragma once

#include "midi/MidiMappingPreset.h"

namespace mapping
{
class Value2OptionEditor;
}

namespace midi
{

/** What a jog preset's options are, by role; -1 for a role the preset has no editor for. */
struct JogOptionLayout
{
    int backward = -1, forward = -1, ticksPerTurn = -1, sensitivity = -1, stopTimer = -1, noTouchBend = -1,
        freeSpin = -1, msPerTick = -1;
};

/** The jog presets: a jog wheel (with or without its touch sensor) drives the deck's scratch
    through a jog handler chip ("jog") and a scratch action. They are offered for the controls
    "ScratchJog", "CdJog" and "ComboJog" only, and take their events in sequence by name; the
    first event of a touch preset is the touch sensor.

    All write the jog chip's parameters under "jog" (with the fixed ones: no null value, the
    built-in period, and for the tick presets 1800 ms per turn) and STOP TIMER under
    "stop timer". The tick presets carry the tick ranges, derived from the value ranges, in two
    editors of their own that are never shown. With FREE SPIN? (the wheel keeps moving once
    released, until the stop timer) off, STOP TIMER cannot be changed, and is still saved. */
class JogPreset : public MidiMappingPreset,
                  private mapping::MappingOptionEditorListener
{
public:
    ~JogPreset() override;

    bool isSequencePreset() const override { return true; }
    bool suitsControl (const juce::String& controlName) const override;
    int getNumEvents() const override { return eventNames.size(); }
    /** Empty beyond the events. */
    juce::String getEventName (int index) const override { return eventNames[index]; }

    void saveOptions (mapping::PresetParameters& parameters) override;
    void loadOptions (const mapping::PresetParameters& parameters) override;

    bool isTickPreset() const noexcept { return layout.backward >= 0; }
    /** The unshown tick-range editors of a tick preset (null otherwise), made with the first
        editor. */
    mapping::Value2OptionEditor* getBackwardTicksEditor() const noexcept { return backwardTicks.get(); }
    mapping::Value2OptionEditor* getForwardTicksEditor() const noexcept { return forwardTicks.get(); }

protected:
    JogPreset (const juce::String& name, lube::Id id, const juce::String& templateName, const juce::StringArray& eventNames,
               std::vector<Option> options, JogOptionLayout layout);

private:
    void editorCreated (int option, mapping::MappingOptionEditor& editor) override;
    void optionChanged (mapping::MappingOptionEditor* editor) override;
    void applyFreeSpinRule();
    void deriveTickRanges();

    juce::StringArray eventNames;
    JogOptionLayout layout;
    std::unique_ptr<mapping::Value2OptionEditor> backwardTicks;
    std::unique_ptr<mapping::Value2OptionEditor> forwardTicks;
};

/** "Basic": one event, "Move", two-way ticks; the first movement after a stop touches the wheel
    and the stop timer releases it. */
class TickJogPreset final : public JogPreset
{
public:
    explicit TickJogPreset (lube::Id id);
};

/** "Bidirectional": "Move Forward" and "Move Backward", one event per direction. */
class Tick2EventsJogPreset final : public JogPreset
{
public:
    explicit Tick2EventsJogPreset (lube::Id id);
};

/** "Position": one event, "Position", the wheel's absolute position. */
class PositionJogPreset final : public JogPreset
{
public:
    explicit PositionJogPreset (lube::Id id);
};

/** "Touch": "Touch" (the sensor, as notes) and "Move". */
class TouchTickJogPreset : public JogPreset
{
public:
    explicit TouchTickJogPreset (lube::Id id);

protected:
    TouchTickJogPreset (const juce::String& name, lube::Id id, const juce::String& templateName,
                        const juce::StringArray& eventNames);
};

/** "Bidirectional Touch": "Touch", "Move Forward", "Move Backward". */
class TouchTick2EventsJogPreset final : public JogPreset
{
public:
    explicit TouchTick2EventsJogPreset (lube::Id id);
};

/** "Touch Alt.": "Touch", "Move" and "Move alt.", both movements into the same jog input. */
class TouchTickWithAlternateEventJogPreset final : public TouchTickJogPreset
{
public:
    explicit TouchTickWithAlternateEventJogPreset (lube::Id id);
};

/** "Touch Position": "Touch" and "Position". */
class TouchPositionJogPreset final : public JogPreset
{
public:
    explicit TouchPositionJogPreset (lube::Id id);
};

} // namespace midi

#pragma once

#include "midi/MidiMappingPreset.h"

namespace mapping
{
class HexaValue2OptionEditor;
class LogicOptionEditor;
class Value2OptionEditor;
} // namespace mapping

namespace midi
{

/** The trigger presets fire once per message; the fader and knob presets read control
    changes or the pitch wheel as positions or movements; the wheel presets turn a wheel into a
    polar value. Each takes one event. */

/** Triggers the control on every program change. */
class TriggerPreset final : public MidiMappingPreset
{
public:
    explicit TriggerPreset (lube::Id id);
};

/** Triggers the control on every note message, on and off alike. */
class TriggerNotePreset final : public MidiMappingPreset
{
public:
    explicit TriggerNotePreset (lube::Id id);
};

/** Sets the control's integer to VALUE on every note message. */
class DirectIntegerTriggerPreset final : public MidiMappingPreset
{
public:
    explicit DirectIntegerTriggerPreset (lube::Id id);
};

/** Adds VALUE to the control's integer on every note message. */
class IncDecIntegerTriggerPreset final : public MidiMappingPreset
{
public:
    explicit IncDecIntegerTriggerPreset (lube::Id id);
};

/** Adds (or, decrementing, subtracts) VALUE to the control's normal value on every note
    message. */
class IncDecNormalTriggerPreset : public MidiMappingPreset
{
public:
    bool isDecrement() const noexcept { return decrement; }

protected:
    IncDecNormalTriggerPreset (const juce::String& name, lube::Id id, bool decrement);

private:
    bool decrement;
};

class IncNormalTriggerPreset final : public IncDecNormalTriggerPreset
{
public:
    explicit IncNormalTriggerPreset (lube::Id id) : IncDecNormalTriggerPreset ("Normal Inc. Trigger", id, false) {}
};

class DecNormalTriggerPreset final : public IncDecNormalTriggerPreset
{
public:
    explicit DecNormalTriggerPreset (lube::Id id) : IncDecNormalTriggerPreset ("Normal Dec. Trigger", id, true) {}
};

/** Adds VALUE to the control's polar value on every note message. */
class PolarIncDecTriggerPreset final : public MidiMappingPreset
{
public:
    explicit PolarIncDecTriggerPreset (lube::Id id);
};

/** Every message sets the control's normal value (inverted with INVERT, exactly 0.5 inside
    the CENTER-VALUES with CENTER on), with take-over unless TAKE-OVER is off. CENTER-VALUES
    can be changed only while CENTER is on. */
class DirectFaderKnobPreset final : public MidiMappingPreset,
                                    private mapping::MappingOptionEditorListener
{
public:
    explicit DirectFaderKnobPreset (lube::Id id);

    /** As the table says, then: "action-0" is read as take-over on when the set has none, and
        CENTER-VALUES follows CENTER. */
    void loadOptions (const mapping::PresetParameters& parameters) override;

private:
    void editorCreated (int option, mapping::MappingOptionEditor& editor) override;
    void optionChanged (mapping::MappingOptionEditor* editor) override;
    void applyCentreRule();
};

/** Triggers the control on the messages inside RANGE (INVERT: outside), or with ON-THE-EDGE
    on the one that enters it. */
class TriggerFaderKnobPreset final : public MidiMappingPreset
{
public:
    explicit TriggerFaderKnobPreset (lube::Id id);
};

/** INVERT and ON-RANGE, shared by the logic, toggler and holder faders. */
class RangeFaderKnobPreset : public MidiMappingPreset
{
protected:
    RangeFaderKnobPreset (const juce::String& name, lube::Id id, const juce::String& templateName);
};

/** Every message sets the control's logic to whether it lies in ON-RANGE (INVERT: outside). */
class LogicFaderKnobPreset final : public RangeFaderKnobPreset
{
public:
    explicit LogicFaderKnobPreset (lube::Id id) : RangeFaderKnobPreset ("Logic Fader/Knob", id, "logic-fader-knob") {}
};

/** Entering ON-RANGE toggles the control (INVERT: leaving it). */
class TogglerFaderKnobPreset final : public RangeFaderKnobPreset
{
public:
    explicit TogglerFaderKnobPreset (lube::Id id) : RangeFaderKnobPreset ("Toggler Fader/Knob", id, "toggler-fader-knob") {}
};

/** As the logic fader, through a switch of the range test and its negation. */
class HolderFaderKnobPreset final : public RangeFaderKnobPreset
{
public:
    explicit HolderFaderKnobPreset (lube::Id id) : RangeFaderKnobPreset ("Holder Fader/Knob", id, "holder-fader-knob") {}
};

/** The two inc-dec faders: BACKWARD and FORWARD hold 7-bit input ranges; the circuit maps a
    message in FORWARD onto 1 ... its width, in BACKWARD onto -1 ... -its width, else 0. The
    output ranges travel in two editors of the preset's own that are never shown. */
class IncDecFaderKnobPresetBase : public MidiMappingPreset
{
public:
    ~IncDecFaderKnobPresetBase() override;

    void saveOptions (mapping::PresetParameters& parameters) override;
    void loadOptions (const mapping::PresetParameters& parameters) override;

    /** The unshown output editors, made with the first editor. */
    mapping::Value2OptionEditor* getBackwardOutputEditor() const noexcept { return backwardOutput.get(); }
    mapping::Value2OptionEditor* getForwardOutputEditor() const noexcept { return forwardOutput.get(); }

protected:
    IncDecFaderKnobPresetBase (const juce::String& name, lube::Id id, const juce::String& templateName, int outputKind,
                               std::vector<Option> further);

private:
    void editorCreated (int option, mapping::MappingOptionEditor& editor) override;
    void makeOutputEditors();

    std::unique_ptr<mapping::Value2OptionEditor> backwardOutput;
    std::unique_ptr<mapping::Value2OptionEditor> forwardOutput;
};

/** Adds the mapped integer times STEP to the control's integer. */
class IncDecIntegerFaderKnobPreset final : public IncDecFaderKnobPresetBase
{
public:
    explicit IncDecIntegerFaderKnobPreset (lube::Id id);

    /** As the base, with STEP 1 when the set has no "step". */
    void loadOptions (const mapping::PresetParameters& parameters) override;
};

/** Adds (forward) or subtracts (backward; INVERT swaps them) the mapped integer's size times
    STEP to the control's normal value. */
class IncDecFaderKnobPreset final : public IncDecFaderKnobPresetBase
{
public:
    explicit IncDecFaderKnobPreset (lube::Id id);
};

/** The fader's position maps linearly onto Output and sets the control's integer. */
class IntegerMapFaderKnobPreset final : public MidiMappingPreset
{
public:
    explicit IntegerMapFaderKnobPreset (lube::Id id);
};

/** A knob that sends absolute values drives the control's integer by STEP once the summed
    movement reaches a threshold that SENSITIVITY sets ("gateValue" = (1 - SENSITIVITY) x 100). */
class RelativeIntegerFaderKnobPreset final : public MidiMappingPreset
{
public:
    explicit RelativeIntegerFaderKnobPreset (lube::Id id);

    void saveOptions (mapping::PresetParameters& parameters) override;
    void loadOptions (const mapping::PresetParameters& parameters) override;
};

/** Every message adds the wheel's polar reading to the control's polar value. */
class PolarWheelPreset final : public MidiMappingPreset
{
public:
    explicit PolarWheelPreset (lube::Id id);
};

/** Every message sets the control's polar value to the wheel's reading times SENSITIVITY; when
    the wheel stops sending, the control returns to 0 after TIMEOUT (ms). */
class PitchWheelPreset final : public MidiMappingPreset
{
public:
    explicit PitchWheelPreset (lube::Id id);
};

} // namespace midi

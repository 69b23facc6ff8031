#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

namespace mapping
{

/** Pin names to value texts, ordered by text. */
using KeyValueMap = std::map<juce::String, juce::String>;

/** The component that edits one option of a mapping preset. It writes its values into a
    key-value map and is set from one; a map that lacks one of its keys leaves that part as it
    is. Values read from maps come from mapping files: numbers are read by the checked number
    readers and clamped by the editor's ranges. Message thread only. */
class MappingOptionEditor : public juce::Component
{
public:
    virtual void writeValues (KeyValueMap& values) const = 0;
    virtual void readValues (const KeyValueMap& values) = 0;

protected:
    /** A titled box for the option's controls. */
    explicit MappingOptionEditor (const juce::String& title);

    juce::Slider& addSlider (const juce::String& name, double minimum, double maximum, double interval, double fresh);
    juce::ToggleButton& addToggle (const juce::String& name, bool fresh);

    void resized() override;

private:
    juce::Label title;
    juce::OwnedArray<juce::Component> controls;
    juce::OwnedArray<juce::Label> labels;
};

/** One toggle "Enable" that writes its key as "on" or "off"; off when fresh. */
class LogicOptionEditor : public MappingOptionEditor
{
public:
    LogicOptionEditor (const juce::String& label, const juce::String& key);

    void writeValues (KeyValueMap& values) const override;
    void readValues (const KeyValueMap& values) override;

    juce::ToggleButton& getToggle() noexcept { return toggle; }

private:
    juce::String key;
    juce::ToggleButton& toggle;
};

class InvertOptionEditor : public LogicOptionEditor
{
public:
    InvertOptionEditor() : LogicOptionEditor ("INVERT", "on") {}
};

class OnTheEdgeOptionEditor : public LogicOptionEditor
{
public:
    OnTheEdgeOptionEditor() : LogicOptionEditor ("ON-THE-EDGE", "on") {}
};

/** Repeat while held: "Repeat Time" (0 when switched off), "Start Time" and
    "Repeat Acceleration". */
class AutoRepeatOptionEditor : public MappingOptionEditor
{
public:
    AutoRepeatOptionEditor();

    void writeValues (KeyValueMap& values) const override;
    void readValues (const KeyValueMap& values) override;

    juce::ToggleButton& getToggle() noexcept { return toggle; }

private:
    juce::ToggleButton& toggle;
    juce::Slider& repeatTime;
    juce::Slider& firstRepeat;
    juce::Slider& acceleration;
};

/** "action" = "SetNormalTakeOver" (enabled, when fresh) or "SetNormal". */
class TakeOverOptionEditor : public MappingOptionEditor
{
public:
    TakeOverOptionEditor();

    void writeValues (KeyValueMap& values) const override;
    void readValues (const KeyValueMap& values) override;

    juce::ToggleButton& getToggle() noexcept { return toggle; }

private:
    juce::ToggleButton& toggle;
};

/** "range begin" and "range end" as fractions, edited as whole percentages. */
class RangeOptionEditor : public MappingOptionEditor
{
public:
    explicit RangeOptionEditor (const juce::String& title);

    void writeValues (KeyValueMap& values) const override;
    void readValues (const KeyValueMap& values) override;

private:
    juce::Slider& begin;
    juce::Slider& end;
};

/** "TimeOut" in milliseconds, 0 to 5000. */
class AutoResetOptionEditor : public MappingOptionEditor
{
public:
    AutoResetOptionEditor();

    void writeValues (KeyValueMap& values) const override;
    void readValues (const KeyValueMap& values) override;

private:
    juce::Slider& timeOut;
};

/** "normal" as a fraction, edited as whole percentages; 1 percent when fresh. */
class NormalValueOptionEditor : public MappingOptionEditor
{
public:
    NormalValueOptionEditor();

    void writeValues (KeyValueMap& values) const override;
    void readValues (const KeyValueMap& values) override;

private:
    juce::Slider& value;
};

/** A whole number within the preset's limits; 1 when fresh. */
class IntegerValueOptionEditor : public MappingOptionEditor
{
public:
    IntegerValueOptionEditor (const juce::String& label, const juce::String& key, int minimum, int maximum);

    void writeValues (KeyValueMap& values) const override;
    void readValues (const KeyValueMap& values) override;

private:
    juce::String key;
    juce::Slider& value;
};

} // namespace mapping

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <utility>

namespace mapping
{

/** Pin names to value texts, ordered by text. */
using KeyValueMap = std::map<juce::String, juce::String>;

class MappingOptionEditor;

/** Told when the user changes an option editor (not when it is set from a map). */
class MappingOptionEditorListener
{
public:
    virtual ~MappingOptionEditorListener() = default;
    virtual void optionEditorChanged (MappingOptionEditor* editor) = 0;
};

/** The component that edits one option of a mapping preset. It writes its values into a
    key-value map and is set from one; a map that lacks one of its keys leaves that part as it
    is. Values read from maps come from mapping files: numbers are read by the checked number
    readers and clamped by the editor's ranges. A disabled editor (setEnabled) is shown but
    cannot be changed; it still writes its values. Message thread only. */
class MappingOptionEditor : public juce::Component
{
public:
    virtual void writeValues (KeyValueMap& values) const = 0;
    virtual void readValues (const KeyValueMap& values) = 0;

    /** One listener (not owned), null for none. */
    void setListener (MappingOptionEditorListener* newListener) noexcept { listener = newListener; }

    /** The values it writes, in a map of their own. */
    KeyValueMap getValues() const;

protected:
    /** A titled box for the option's controls. */
    explicit MappingOptionEditor (const juce::String& title);

    juce::Slider& addSlider (const juce::String& name, double minimum, double maximum, double interval, double fresh);
    juce::ToggleButton& addToggle (const juce::String& name, bool fresh);

    void resized() override;

    /** Tells the listener; the controls call it when the user changes them. */
    void changed();

private:
    MappingOptionEditorListener* listener = nullptr;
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

/** One number: the slider shows the value, the map holds it times the factor (a slider of
    percentages with factor 0.01 stores fractions). Shows 1 when fresh unless told otherwise. */
class ValueOptionEditor : public MappingOptionEditor
{
public:
    ValueOptionEditor (const juce::String& label, const juce::String& key, double minimum, double maximum, double step,
                       double factor, double freshShown = 1.0);

    void writeValues (KeyValueMap& values) const override;
    void readValues (const KeyValueMap& values) override;

    /** The value as shown, without telling the listener. */
    void setShownValue (double shown);
    double getShownValue() const { return value.getValue(); }
    juce::Slider& getSlider() noexcept { return value; }

private:
    juce::String key;
    double factor;
    juce::Slider& value;
};

/** Which way two range ends may lie. */
enum class RangeOrder
{
    none = 0,
    beginNotAboveEnd = 1,
    beginNotBelowEnd = 2
};

/** Two numbers, begin and end, written as one text with one blank between ("0 0.5"). A text
    with fewer than two numbers reads the missing ones as 0. When the ends must keep an order,
    moving one end past the other takes the other along. */
class Value2OptionEditor : public MappingOptionEditor
{
public:
    /** Fresh, it spans its whole range. */
    Value2OptionEditor (const juce::String& label, const juce::String& key, double minimum, double maximum, double step,
                        RangeOrder order);

    void writeValues (KeyValueMap& values) const override;
    void readValues (const KeyValueMap& values) override;

    /** Sets both ends (clamped, then ordered) without telling the listener. */
    void setRange (double begin, double end);
    double getBegin() const { return begin.getValue(); }
    double getEnd() const { return end.getValue(); }
    juce::Slider& getBeginSlider() noexcept { return begin; }
    juce::Slider& getEndSlider() noexcept { return end; }

    /** The first two blank-separated numbers of a range text, 0 for each that is missing. */
    static std::pair<double, double> readRange (const juce::String& text);

protected:
    /** The text of one end. */
    virtual juce::String endText (double value) const;

private:
    void keepOrder (bool beginMoved);

    juce::String key;
    RangeOrder order;

protected:
    juce::Slider& begin;
    juce::Slider& end;
};

/** Two whole numbers within integer limits, like Value2OptionEditor; when offered, a switch
    "HEX" shows them in hexadecimal (the map holds decimal numbers either way). */
class HexaValue2OptionEditor : public Value2OptionEditor
{
public:
    HexaValue2OptionEditor (const juce::String& label, const juce::String& key, int minimum, int maximum,
                            RangeOrder order, bool offerHexadecimal);

    bool isShowingHexadecimal() const noexcept { return hexadecimal != nullptr && hexadecimal->getToggleState(); }
    /** Null when the switch is not offered. */
    juce::ToggleButton* getHexadecimalSwitch() noexcept { return hexadecimal; }

protected:
    juce::String endText (double value) const override;

private:
    void showHexadecimal (bool shouldShow);

    juce::ToggleButton* hexadecimal = nullptr;
};

} // namespace mapping

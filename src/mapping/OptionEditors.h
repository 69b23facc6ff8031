#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <utility>

namespace mapping
{

/** Pin names to value texts, ordered by text. */
using KeyValueMap = std::map<juce::String, juce::String>;

class ParameterEditor;

/** Told whenever a parameter widget changes (by the user, or by a slider value set with
    notification, which arrives asynchronously). */
class ParameterEditorListener
{
public:
    virtual ~ParameterEditorListener() = default;
    virtual void parameterChanged (ParameterEditor* editor) = 0;
};

/** One parameter widget of an option editor: a value that reads and writes itself as text.
    Message thread only. */
class ParameterEditor : public juce::Component
{
public:
    virtual juce::String getValueText() const = 0;
    /** Sets the value from text: a slider then reports the change, a toggle does not. */
    virtual void setValueText (const juce::String& text) = 0;
    /** For sliders: the range and step; other widgets ignore it. */
    virtual void setRange (double minimum, double maximum, double step);

    void addListener (ParameterEditorListener* listener) { listeners.add (listener); }
    void removeListener (ParameterEditorListener* listener) { listeners.remove (listener); }

protected:
    void notifyParameterChanged();

private:
    juce::ListenerList<ParameterEditorListener> listeners;
};

/** A slider that can show its values as "0x" and upper-case hexadecimal digits; typed text is
    then read as a 32-bit hexadecimal number, with or without the "0x". */
class CustomSlider : public juce::Slider
{
public:
    explicit CustomSlider (const juce::String& name) : juce::Slider (name) {}

    void setHexadecimal (bool shouldBeHexadecimal);
    bool isHexadecimal() const noexcept { return hexadecimal; }

    juce::String getTextFromValue (double value) override;
    double getValueFromText (const juce::String& text) override;

private:
    bool hexadecimal = false;
};

/** A compact knob (rotary, vertical drag) with an editable value box on its left. Every
    movement of the knob tells the listeners. */
class ParameterSliderBase : public ParameterEditor, private juce::Slider::Listener
{
public:
    ParameterSliderBase (const juce::String& name, bool hexadecimal);
    ~ParameterSliderBase() override;

    /** Sets the value without telling anyone and makes it the value a double click returns to. */
    void setDefaultValue (double value);
    double getValue() const { return slider.getValue(); }
    /** Sets the value; the change is reported asynchronously. */
    void setValue (double value);

    /** The value in the "%.9g" form. */
    juce::String getValueText() const override;
    /** The leading number of the text (0 when there is none), clamped by the range. */
    void setValueText (const juce::String& text) override;
    void setRange (double minimum, double maximum, double step) override;

    void setHexadecimal (bool shouldBeHexadecimal);
    bool isHexadecimal() const noexcept { return slider.isHexadecimal(); }

    CustomSlider& getSlider() noexcept { return slider; }
    const CustomSlider& getSlider() const noexcept { return slider; }

    void resized() override;

private:
    void sliderValueChanged (juce::Slider*) override;

    CustomSlider slider;
};

class ParameterSlider : public ParameterSliderBase
{
public:
    explicit ParameterSlider (const juce::String& name) : ParameterSliderBase (name, false) {}
};

/** Whole numbers shown in hexadecimal: the step is always 1. */
class HexaParameterSlider : public ParameterSliderBase
{
public:
    explicit HexaParameterSlider (const juce::String& name) : ParameterSliderBase (name, true) {}
    void setRange (double minimum, double maximum, double step) override;
};

/** A toggle with the parameter's name; its text is "on" or "off". A click tells the listeners;
    setting it from text or by setState does not. */
class ParameterToggleButton : public ParameterEditor, private juce::Button::Listener
{
public:
    explicit ParameterToggleButton (const juce::String& name);
    ~ParameterToggleButton() override;

    void setState (bool on);
    bool getState() const { return button.getToggleState(); }

    juce::String getValueText() const override;
    /** On exactly for "on". */
    void setValueText (const juce::String& text) override;

    juce::ToggleButton& getButton() noexcept { return button; }
    void resized() override;

private:
    void buttonClicked (juce::Button*) override;

    juce::ToggleButton button;
};

/** One row of an option editor: an optional caption over the widget it owns. */
class ParameterComponent : public juce::Component
{
public:
    ParameterComponent (std::unique_ptr<ParameterEditor> widget, const juce::String& name);

    ParameterEditor& getWidget() const noexcept { return *widget; }
    /** Null when the name is blank. */
    juce::Label* getLabel() const noexcept { return label.get(); }

    void resized() override;

private:
    std::unique_ptr<ParameterEditor> widget;
    std::unique_ptr<juce::Label> label;
};

class MappingOptionEditor;

/** Told when an option editor's widgets change. */
class MappingOptionEditorListener
{
public:
    virtual ~MappingOptionEditorListener() = default;
    virtual void optionChanged (MappingOptionEditor* editor) = 0;
};

/** The titled panel that edits one option of a mapping preset: a column of parameter rows,
    120 pixels wide, in the middle. It writes its values into a key-value map and is set from
    one; a map that lacks one of its keys leaves that part as it is. Values read from maps come
    from mapping files: numbers are read by the checked number readers and clamped by the
    widgets' ranges. Numbers are written in the "%.9g" form whatever the locale.

    Presets create their editors, keep them and load and save them; views only show them.
    Message thread only. */
class MappingOptionEditor : public juce::Component, protected ParameterEditorListener
{
public:
    ~MappingOptionEditor() override;

    virtual void saveOptions (KeyValueMap& values) const = 0;
    virtual void loadOptions (const KeyValueMap& values) = 0;

    void addListener (MappingOptionEditorListener* listener) { listeners.add (listener); }
    void removeListener (MappingOptionEditorListener* listener) { listeners.remove (listener); }

    const juce::String& getTitle() const noexcept { return title; }
    /** The values it writes, in a map of their own. */
    KeyValueMap getValues() const;

    int getNumParameters() const noexcept { return rows.size(); }
    ParameterComponent* getParameterRow (int index) const noexcept { return rows[index]; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr int columnWidth = 120;

protected:
    explicit MappingOptionEditor (const juce::String& title);

    /** Adds the widget in a row of its own under the ones before (the editor listens to it). */
    template <typename Widget>
    Widget& addParameter (std::unique_ptr<Widget> widget, const juce::String& name)
    {
        auto& added = *widget;
        addParameterRow (std::move (widget), name);
        return added;
    }

    /** What the editor does on a change of one of its widgets, before its listeners hear of it. */
    virtual void widgetChanged (ParameterEditor*) {}

    void parameterChanged (ParameterEditor* widget) override;

private:
    void addParameterRow (std::unique_ptr<ParameterEditor> widget, const juce::String& name);

    juce::String title;
    juce::OwnedArray<ParameterComponent> rows;
    juce::ListenerList<MappingOptionEditorListener> listeners;
};

/** One toggle "Enable" that writes its key as "on" or "off"; off when fresh. */
class LogicOptionEditor : public MappingOptionEditor
{
public:
    LogicOptionEditor (const juce::String& title, const juce::String& key);

    void saveOptions (KeyValueMap& values) const override;
    void loadOptions (const KeyValueMap& values) override;

    ParameterToggleButton& getToggle() noexcept { return toggle; }

private:
    juce::String key;
    ParameterToggleButton& toggle;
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
    "Repeat Acceleration". The sliders are enabled while the toggle is on. */
class AutoRepeatOptionEditor : public MappingOptionEditor
{
public:
    AutoRepeatOptionEditor();

    void saveOptions (KeyValueMap& values) const override;
    void loadOptions (const KeyValueMap& values) override;

    ParameterToggleButton& getToggle() noexcept { return toggle; }
    ParameterSlider& getRepeatTime() noexcept { return repeatTime; }
    ParameterSlider& getFirstRepeat() noexcept { return firstRepeat; }
    ParameterSlider& getAcceleration() noexcept { return acceleration; }

protected:
    void widgetChanged (ParameterEditor* widget) override;

private:
    void enableSliders();

    ParameterToggleButton& toggle;
    ParameterSlider& repeatTime;
    ParameterSlider& firstRepeat;
    ParameterSlider& acceleration;
};

/** "action" = "SetNormalTakeOver" (enabled, when fresh) or "SetNormal". */
class TakeOverOptionEditor : public MappingOptionEditor
{
public:
    TakeOverOptionEditor();

    void saveOptions (KeyValueMap& values) const override;
    void loadOptions (const KeyValueMap& values) override;

    ParameterToggleButton& getToggle() noexcept { return toggle; }

private:
    ParameterToggleButton& toggle;
};

/** "range begin" and "range end" as fractions, edited as whole percentages. */
class RangeOptionEditor : public MappingOptionEditor
{
public:
    explicit RangeOptionEditor (const juce::String& title);

    void saveOptions (KeyValueMap& values) const override;
    void loadOptions (const KeyValueMap& values) override;

    ParameterSlider& getBeginSlider() noexcept { return begin; }
    ParameterSlider& getEndSlider() noexcept { return end; }

private:
    ParameterSlider& begin;
    ParameterSlider& end;
};

/** "TimeOut" in milliseconds, 0 to 5000. */
class AutoResetOptionEditor : public MappingOptionEditor
{
public:
    AutoResetOptionEditor();

    void saveOptions (KeyValueMap& values) const override;
    void loadOptions (const KeyValueMap& values) override;

private:
    ParameterSlider& timeOut;
};

/** One number: the slider shows the value, the map holds it times the factor (a slider of
    percentages with factor 0.01 stores fractions). Shows 1 when fresh unless told otherwise. */
class ValueOptionEditor : public MappingOptionEditor
{
public:
    ValueOptionEditor (const juce::String& title, const juce::String& key, double minimum, double maximum, double step,
                       double factor, double freshShown = 1.0);

    void saveOptions (KeyValueMap& values) const override;
    void loadOptions (const KeyValueMap& values) override;

    /** The value as shown, without telling the listener. */
    void setShownValue (double shown);
    double getShownValue() const { return value.getValue(); }
    ParameterSlider& getSlider() noexcept { return value; }

private:
    juce::String key;
    double factor;
    ParameterSlider& value;
};

/** "normal" as a fraction, edited as whole percentages; 1 percent when fresh. */
class NormalValueOptionEditor : public ValueOptionEditor
{
public:
    NormalValueOptionEditor() : ValueOptionEditor ("VALUE", "normal", 0, 100, 1, 0.01) {}
};

/** A whole number within the preset's limits; 1 when fresh. */
class IntegerValueOptionEditor : public ValueOptionEditor
{
public:
    IntegerValueOptionEditor (const juce::String& title, const juce::String& key, int minimum, int maximum)
        : ValueOptionEditor (title, key, minimum, maximum, 1, 1)
    {
    }
};

/** How two range ends are coupled (the editors' coupling modes 0, 1 and 2). */
enum class RangeOrder
{
    none = 0,
    beginNotAboveEnd = 1,
    beginNotBelowEnd = 2
};

/** Two numbers, begin and end, written as one text with one blank between ("0 0.5"). A text
    with fewer than two numbers reads the missing ones as 0. When the ends must keep an order,
    moving one end past the other takes the other along, and each slider's range stops at the
    other end. */
class Value2OptionEditorBase : public MappingOptionEditor
{
public:
    void saveOptions (KeyValueMap& values) const override;
    void loadOptions (const KeyValueMap& values) override;

    /** Sets both ends (clamped, then coupled) without telling the listeners. */
    void setRange (double begin, double end);
    double getBegin() const { return begin.getValue(); }
    double getEnd() const { return end.getValue(); }
    ParameterSliderBase& getBeginSlider() noexcept { return begin; }
    ParameterSliderBase& getEndSlider() noexcept { return end; }

    /** The first two blank-separated numbers of a range text, 0 for each that is missing. */
    static std::pair<double, double> readRange (const juce::String& text);

protected:
    Value2OptionEditorBase (const juce::String& title, const juce::String& key, RangeOrder order, double minimum,
                            double maximum, double step, std::unique_ptr<ParameterSliderBase> beginSlider,
                            std::unique_ptr<ParameterSliderBase> endSlider);

    void widgetChanged (ParameterEditor* widget) override;

private:
    /** One round of the coupling; true when it changed a value or a range. */
    bool couple (juce::NotificationType notification);

    juce::String key;
    RangeOrder order;
    double minimum, maximum, step;

protected:
    ParameterSliderBase& begin;
    ParameterSliderBase& end;
};

class Value2OptionEditor : public Value2OptionEditorBase
{
public:
    /** Fresh, it spans its whole range. */
    Value2OptionEditor (const juce::String& title, const juce::String& key, double minimum, double maximum, double step,
                        RangeOrder order);
};

/** Two whole numbers within integer limits shown in hexadecimal; when switching is allowed, a
    right click offers "Hexadecimal" to flip the display (the map holds decimal numbers either
    way). */
class HexaValue2OptionEditor : public Value2OptionEditorBase
{
public:
    HexaValue2OptionEditor (const juce::String& title, const juce::String& key, int minimum, int maximum,
                            RangeOrder order, bool allowSwitching);

    bool isShowingHexadecimal() const noexcept { return begin.isHexadecimal(); }
    void setShowingHexadecimal (bool shouldShow);
    bool canSwitchDisplay() const noexcept { return allowSwitching; }

    /** The right-button menu (empty when switching is not allowed or the editor is disabled). */
    juce::PopupMenu createDisplayMenu();

    void mouseDown (const juce::MouseEvent& event) override;

private:
    bool allowSwitching;
};

} // namespace mapping

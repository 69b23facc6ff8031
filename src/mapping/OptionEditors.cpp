#include "mapping/OptionEditors.h"

#include "mapping/ChipPin.h"

namespace mapping
{

namespace
{
const juce::String* find (const KeyValueMap& values, const char* key)
{
    const auto it = values.find (key);
    return it != values.end() ? &it->second : nullptr;
}

const juce::String* find (const KeyValueMap& values, const juce::String& key)
{
    const auto it = values.find (key);
    return it != values.end() ? &it->second : nullptr;
}

juce::String wholeNumber (const juce::Slider& slider)
{
    return juce::String (juce::roundToInt (slider.getValue()));
}

// A value from a file: finite, or nothing.
bool readNumber (const juce::String* text, double& value)
{
    if (text == nullptr)
        return false;

    value = pintext::readNumber (*text);
    return std::isfinite (value);
}
} // namespace

MappingOptionEditor::MappingOptionEditor (const juce::String& titleText)
{
    title.setText (titleText, juce::dontSendNotification);
    addAndMakeVisible (title);
    setSize (240, 30);
}

juce::Slider& MappingOptionEditor::addSlider (const juce::String& name, double minimum, double maximum, double interval,
                                             double fresh)
{
    auto* slider = new juce::Slider (name);
    slider->setSliderStyle (juce::Slider::LinearHorizontal);
    slider->setRange (minimum, maximum, interval);
    slider->setValue (fresh, juce::dontSendNotification);
    slider->onValueChange = [this] { changed(); };
    controls.add (slider);
    addAndMakeVisible (slider);

    auto* label = labels.add (new juce::Label (name, name));
    label->attachToComponent (slider, true);
    addAndMakeVisible (label);
    setSize (getWidth(), 30 + 26 * controls.size());
    return *slider;
}

juce::ToggleButton& MappingOptionEditor::addToggle (const juce::String& name, bool fresh)
{
    auto* toggle = new juce::ToggleButton (name);
    toggle->setToggleState (fresh, juce::dontSendNotification);
    toggle->onClick = [this] { changed(); };
    controls.add (toggle);
    addAndMakeVisible (toggle);
    setSize (getWidth(), 30 + 26 * controls.size());
    return *toggle;
}

void MappingOptionEditor::changed()
{
    if (listener != nullptr)
        listener->optionEditorChanged (this);
}

KeyValueMap MappingOptionEditor::getValues() const
{
    KeyValueMap values;
    writeValues (values);
    return values;
}

void MappingOptionEditor::resized()
{
    auto area = getLocalBounds().reduced (4);
    title.setBounds (area.removeFromTop (22));

    for (auto* control : controls)
    {
        auto row = area.removeFromTop (26);
        control->setBounds (dynamic_cast<juce::Slider*> (control) != nullptr ? row.withTrimmedLeft (90) : row);
    }
}

//==============================================================================
LogicOptionEditor::LogicOptionEditor (const juce::String& label, const juce::String& optionKey)
    : MappingOptionEditor (label), key (optionKey), toggle (addToggle ("Enable", false))
{
}

void LogicOptionEditor::writeValues (KeyValueMap& values) const
{
    values[key] = toggle.getToggleState() ? "on" : "off";
}

void LogicOptionEditor::readValues (const KeyValueMap& values)
{
    if (const auto* text = find (values, key))
        toggle.setToggleState (*text == "on", juce::dontSendNotification);
}

//==============================================================================
AutoRepeatOptionEditor::AutoRepeatOptionEditor()
    : MappingOptionEditor ("AUTO-REPEAT"),
      toggle (addToggle ("ON/OFF", false)),
      repeatTime (addSlider ("Repeat time", 1, 5000, 1, 100)),
      firstRepeat (addSlider ("First repeat", 1, 5000, 1, 500)),
      acceleration (addSlider ("Repeat Acceleration", 0, 2, 0.1, 0.1))
{
}

void AutoRepeatOptionEditor::writeValues (KeyValueMap& values) const
{
    values["Repeat Time"] = toggle.getToggleState() ? wholeNumber (repeatTime) : juce::String ("0");
    values["Start Time"] = wholeNumber (firstRepeat);
    values["Repeat Acceleration"] = pintext::writeNumber (acceleration.getValue());
}

void AutoRepeatOptionEditor::readValues (const KeyValueMap& values)
{
    double number = 0.0;

    if (readNumber (find (values, "Repeat Time"), number))
    {
        toggle.setToggleState (number != 0.0, juce::dontSendNotification);

        if (number != 0.0)
            repeatTime.setValue (number, juce::dontSendNotification);
    }

    if (readNumber (find (values, "Start Time"), number))
        firstRepeat.setValue (number, juce::dontSendNotification);

    if (readNumber (find (values, "Repeat Acceleration"), number))
        acceleration.setValue (number, juce::dontSendNotification);
}

//==============================================================================
TakeOverOptionEditor::TakeOverOptionEditor() : MappingOptionEditor ("TAKE-OVER"), toggle (addToggle ("Enable", true))
{
}

void TakeOverOptionEditor::writeValues (KeyValueMap& values) const
{
    values["action"] = toggle.getToggleState() ? "SetNormalTakeOver" : "SetNormal";
}

void TakeOverOptionEditor::readValues (const KeyValueMap& values)
{
    if (const auto* text = find (values, "action"))
    {
        if (*text == "SetNormalTakeOver")
            toggle.setToggleState (true, juce::dontSendNotification);
        else if (*text == "SetNormal")
            toggle.setToggleState (false, juce::dontSendNotification);
    }
}

//==============================================================================
RangeOptionEditor::RangeOptionEditor (const juce::String& titleText)
    : MappingOptionEditor (titleText),
      begin (addSlider ("Range Begin", 0, 100, 1, 0)),
      end (addSlider ("Range End", 0, 100, 1, 100))
{
}

void RangeOptionEditor::writeValues (KeyValueMap& values) const
{
    values["range begin"] = pintext::writeNumber (begin.getValue() * 0.01);
    values["range end"] = pintext::writeNumber (end.getValue() * 0.01);
}

void RangeOptionEditor::readValues (const KeyValueMap& values)
{
    double number = 0.0;

    if (readNumber (find (values, "range begin"), number))
        begin.setValue (number * 100.0, juce::dontSendNotification);

    if (readNumber (find (values, "range end"), number))
        end.setValue (number * 100.0, juce::dontSendNotification);
}

//==============================================================================
AutoResetOptionEditor::AutoResetOptionEditor()
    : MappingOptionEditor ("AUTO-RESET"), timeOut (addSlider ("Time Out", 0, 5000, 1, 0))
{
}

void AutoResetOptionEditor::writeValues (KeyValueMap& values) const
{
    values["TimeOut"] = wholeNumber (timeOut);
}

void AutoResetOptionEditor::readValues (const KeyValueMap& values)
{
    double number = 0.0;

    if (readNumber (find (values, "TimeOut"), number))
        timeOut.setValue (number, juce::dontSendNotification);
}

//==============================================================================
NormalValueOptionEditor::NormalValueOptionEditor()
    : MappingOptionEditor ("VALUE"), value (addSlider ("VALUE", 0, 100, 1, 1))
{
}

void NormalValueOptionEditor::writeValues (KeyValueMap& values) const
{
    values["normal"] = pintext::writeNumber (value.getValue() * 0.01);
}

void NormalValueOptionEditor::readValues (const KeyValueMap& values)
{
    double number = 0.0;

    if (readNumber (find (values, "normal"), number))
        value.setValue (number * 100.0, juce::dontSendNotification);
}

//==============================================================================
IntegerValueOptionEditor::IntegerValueOptionEditor (const juce::String& label, const juce::String& optionKey, int minimum,
                                                    int maximum)
    : MappingOptionEditor (label), key (optionKey), value (addSlider (label, minimum, maximum, 1, 1))
{
}

void IntegerValueOptionEditor::writeValues (KeyValueMap& values) const
{
    values[key] = wholeNumber (value);
}

void IntegerValueOptionEditor::readValues (const KeyValueMap& values)
{
    if (const auto* text = find (values, key))
        value.setValue (pintext::readInteger (*text), juce::dontSendNotification);
}

//==============================================================================
ValueOptionEditor::ValueOptionEditor (const juce::String& label, const juce::String& optionKey, double minimum,
                                      double maximum, double step, double valueFactor, double freshShown)
    : MappingOptionEditor (label), key (optionKey), factor (valueFactor),
      value (addSlider (label, minimum, maximum, step, freshShown))
{
}

void ValueOptionEditor::writeValues (KeyValueMap& values) const
{
    values[key] = pintext::writeNumber (value.getValue() * factor);
}

void ValueOptionEditor::readValues (const KeyValueMap& values)
{
    double number = 0.0;

    if (readNumber (find (values, key), number) && factor != 0.0 && std::isfinite (number / factor))
        value.setValue (number / factor, juce::dontSendNotification);
}

void ValueOptionEditor::setShownValue (double shown)
{
    value.setValue (shown, juce::dontSendNotification);
}

//==============================================================================
Value2OptionEditor::Value2OptionEditor (const juce::String& label, const juce::String& optionKey, double minimum,
                                        double maximum, double step, RangeOrder rangeOrder)
    : MappingOptionEditor (label), key (optionKey), order (rangeOrder),
      begin (addSlider ("Begin", minimum, maximum, step, minimum)),
      end (addSlider ("End", minimum, maximum, step, maximum))
{
    begin.onValueChange = [this] { keepOrder (true); changed(); };
    end.onValueChange = [this] { keepOrder (false); changed(); };
}

std::pair<double, double> Value2OptionEditor::readRange (const juce::String& text)
{
    auto tokens = juce::StringArray::fromTokens (text, " \t", "");
    tokens.removeEmptyStrings();
    double ends[2] = { 0.0, 0.0 };

    for (int i = 0; i < 2 && i < tokens.size(); ++i)
    {
        const auto number = pintext::readNumber (tokens[i]);
        ends[i] = std::isfinite (number) ? number : 0.0;
    }

    return { ends[0], ends[1] };
}

juce::String Value2OptionEditor::endText (double value) const
{
    return pintext::writeNumber (value);
}

void Value2OptionEditor::writeValues (KeyValueMap& values) const
{
    values[key] = endText (begin.getValue()) + " " + endText (end.getValue());
}

void Value2OptionEditor::readValues (const KeyValueMap& values)
{
    if (const auto* text = find (values, key))
    {
        const auto [first, second] = readRange (*text);
        setRange (first, second);
    }
}

void Value2OptionEditor::setRange (double newBegin, double newEnd)
{
    begin.setValue (newBegin, juce::dontSendNotification);
    end.setValue (newEnd, juce::dontSendNotification);
    keepOrder (true);
}

void Value2OptionEditor::keepOrder (bool beginMoved)
{
    const auto b = begin.getValue(), e = end.getValue();
    const bool wrong = (order == RangeOrder::beginNotAboveEnd && b > e) || (order == RangeOrder::beginNotBelowEnd && b < e);

    if (! wrong)
        return;

    if (beginMoved)
        end.setValue (b, juce::dontSendNotification);
    else
        begin.setValue (e, juce::dontSendNotification);
}

//==============================================================================
HexaValue2OptionEditor::HexaValue2OptionEditor (const juce::String& label, const juce::String& optionKey, int minimum,
                                                int maximum, RangeOrder rangeOrder, bool offerHexadecimal)
    : Value2OptionEditor (label, optionKey, minimum, maximum, 1.0, rangeOrder)
{
    if (offerHexadecimal)
    {
        hexadecimal = &addToggle ("HEX", false);
        hexadecimal->onClick = [this] { showHexadecimal (hexadecimal->getToggleState()); };
    }
}

juce::String HexaValue2OptionEditor::endText (double value) const
{
    return juce::String (juce::roundToInt (value));
}

void HexaValue2OptionEditor::showHexadecimal (bool shouldShow)
{
    for (auto* slider : { &begin, &end })
    {
        if (shouldShow)
        {
            slider->textFromValueFunction = [] (double v) { return "0x" + juce::String::toHexString (juce::roundToInt (v)).toUpperCase(); };
            slider->valueFromTextFunction = [] (const juce::String& text) { return (double) text.fromFirstOccurrenceOf ("0x", false, true).getHexValue32(); };
        }
        else
        {
            slider->textFromValueFunction = nullptr;
            slider->valueFromTextFunction = nullptr;
        }

        slider->updateText();
    }
}

} // namespace mapping

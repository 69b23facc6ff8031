#include "mapping/OptionEditors.h"

#include "mapping/ChipPin.h"

#include <cmath>

namespace mapping
{

namespace
{
const juce::String* find (const KeyValueMap& values, const juce::String& key)
{
    const auto it = values.find (key);
    return it != values.end() ? &it->second : nullptr;
}

// A number from a mapping file, made safe for a slider: NaN reads as 0 and the infinities as the
// range's ends (the slider clamps everything else).
double finiteOrEdge (double value, const juce::Slider& slider)
{
    if (std::isnan (value))
        return 0.0;
    if (std::isinf (value))
        return value > 0 ? slider.getMaximum() : slider.getMinimum();
    return value;
}
} // namespace

//==============================================================================
void ParameterEditor::setRange (double, double, double) {}

void ParameterEditor::notifyParameterChanged()
{
    listeners.call ([this] (ParameterEditorListener& l) { l.parameterChanged (this); });
}

//==============================================================================
void CustomSlider::setHexadecimal (bool shouldBeHexadecimal)
{
    hexadecimal = shouldBeHexadecimal;
    updateText();
}

juce::String CustomSlider::getTextFromValue (double value)
{
    if (! hexadecimal)
        return juce::Slider::getTextFromValue (value);

    return "0x" + juce::String::toHexString (juce::roundToInt (value)).toUpperCase() + getTextValueSuffix();
}

double CustomSlider::getValueFromText (const juce::String& text)
{
    if (! hexadecimal)
        return juce::Slider::getValueFromText (text);

    auto digits = text.trim();

    if (digits.startsWithIgnoreCase ("0x"))
        digits = digits.substring (2);

    if (const auto suffix = getTextValueSuffix(); suffix.isNotEmpty() && digits.contains (suffix))
        digits = digits.upToFirstOccurrenceOf (suffix, false, false);

    return static_cast<double> (static_cast<std::uint32_t> (digits.trim().getHexValue32()));
}

//==============================================================================
ParameterSliderBase::ParameterSliderBase (const juce::String& name, bool hexadecimal) : slider (name)
{
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 100, 15);
    slider.setHexadecimal (hexadecimal);
    slider.addListener (this);
    addAndMakeVisible (slider);
}

ParameterSliderBase::~ParameterSliderBase()
{
    slider.removeListener (this);
}

void ParameterSliderBase::setDefaultValue (double value)
{
    slider.setValue (value, juce::dontSendNotification);
    slider.setDoubleClickReturnValue (true, value);
}

void ParameterSliderBase::setValue (double value)
{
    slider.setValue (finiteOrEdge (value, slider), juce::sendNotificationAsync);
}

juce::String ParameterSliderBase::getValueText() const
{
    return pintext::writeNumber (slider.getValue());
}

void ParameterSliderBase::setValueText (const juce::String& text)
{
    setValue (pintext::readNumber (text));
}

void ParameterSliderBase::setRange (double minimum, double maximum, double step)
{
    slider.setRange (minimum, maximum, step);
    slider.setHexadecimal (slider.isHexadecimal());
}

void ParameterSliderBase::setHexadecimal (bool shouldBeHexadecimal)
{
    slider.setHexadecimal (shouldBeHexadecimal);
}

void ParameterSliderBase::resized()
{
    const int width = juce::jmin (90, getWidth());
    slider.setBounds ((getWidth() - width) / 2, 0, width, getHeight());
}

void ParameterSliderBase::sliderValueChanged (juce::Slider*)
{
    notifyParameterChanged();
}

void HexaParameterSlider::setRange (double minimum, double maximum, double)
{
    ParameterSliderBase::setRange (minimum, maximum, 1.0);
}

//==============================================================================
ParameterToggleButton::ParameterToggleButton (const juce::String& name) : button (name)
{
    button.setName (name);
    button.addListener (this);
    addAndMakeVisible (button);
}

ParameterToggleButton::~ParameterToggleButton()
{
    button.removeListener (this);
}

void ParameterToggleButton::setState (bool on)
{
    button.setToggleState (on, juce::dontSendNotification);
}

juce::String ParameterToggleButton::getValueText() const
{
    return getState() ? "on" : "off";
}

void ParameterToggleButton::setValueText (const juce::String& text)
{
    setState (text == "on");
}

void ParameterToggleButton::resized()
{
    const int width = juce::jmin (70, getWidth());
    button.setBounds ((getWidth() - width) / 2, 0, width, getHeight());
}

void ParameterToggleButton::buttonClicked (juce::Button*)
{
    notifyParameterChanged();
}

//==============================================================================
ParameterComponent::ParameterComponent (std::unique_ptr<ParameterEditor> parameterWidget, const juce::String& name)
    : widget (std::move (parameterWidget))
{
    if (name.containsNonWhitespaceChars())
    {
        label = std::make_unique<juce::Label> (name, name + juce::translate (":"));
        label->setJustificationType (juce::Justification::centred);
        label->setFont (juce::Font (10.0f, juce::Font::italic));
        label->setBorderSize ({});
        addAndMakeVisible (*label);
    }

    addAndMakeVisible (*widget);
}

void ParameterComponent::resized()
{
    const int width = getWidth() - 1;

    if (label == nullptr)
    {
        widget->setBounds (2, 2, width, 20);
        return;
    }

    const bool hasText = label->getText().containsNonWhitespaceChars();
    label->setBounds (2, 2, width, hasText ? 10 : 0);
    widget->setBounds (2, hasText ? 14 : 4, width, 20);
}

//==============================================================================
MappingOptionEditor::MappingOptionEditor (const juce::String& titleText) : title (titleText)
{
    setSize (150, 30);
}

MappingOptionEditor::~MappingOptionEditor()
{
    for (auto* row : rows)
        row->getWidget().removeListener (this);
}

void MappingOptionEditor::addParameterRow (std::unique_ptr<ParameterEditor> widget, const juce::String& name)
{
    widget->addListener (this);
    auto* row = rows.add (new ParameterComponent (std::move (widget), name));
    addAndMakeVisible (row);

    int bottom = 25;
    for (auto* each : rows)
        bottom += 5 + (each->getLabel() != nullptr ? 35 : 25);
    setSize (getWidth(), bottom + 5);
    resized();
}

void MappingOptionEditor::parameterChanged (ParameterEditor* widget)
{
    widgetChanged (widget);
    listeners.call ([this] (MappingOptionEditorListener& l) { l.optionChanged (this); });
}

KeyValueMap MappingOptionEditor::getValues() const
{
    KeyValueMap values;
    saveOptions (values);
    return values;
}

void MappingOptionEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFFD3D3D3));
    g.setColour (juce::Colours::black);
    g.drawRect (getLocalBounds(), 1);
    g.drawHorizontalLine (20, 0.0f, static_cast<float> (getWidth()));
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.drawText (title, 0, 0, getWidth(), 20, juce::Justification::centred, false);
}

void MappingOptionEditor::resized()
{
    // A column of rows, 5 pixels apart, under the title band, in the middle of the editor.
    const int x = (getWidth() - columnWidth) / 2;
    int y = 25;

    for (auto* row : rows)
    {
        y += 5;
        const int height = row->getLabel() != nullptr ? 35 : 25;
        row->setBounds (x, y, columnWidth, height);
        y += height;
    }
}

//==============================================================================
LogicOptionEditor::LogicOptionEditor (const juce::String& titleText, const juce::String& optionKey)
    : MappingOptionEditor (titleText), key (optionKey),
      toggle (addParameter (std::make_unique<ParameterToggleButton> ("Enable"), {}))
{
}

void LogicOptionEditor::saveOptions (KeyValueMap& values) const
{
    values[key] = toggle.getValueText();
}

void LogicOptionEditor::loadOptions (const KeyValueMap& values)
{
    if (const auto* text = find (values, key))
        toggle.setValueText (*text);
}

//==============================================================================
namespace
{
ParameterSlider& addSlider (ParameterSlider& slider, double minimum, double maximum, double step, double fresh)
{
    slider.setRange (minimum, maximum, step);
    slider.setDefaultValue (fresh);
    return slider;
}
} // namespace

AutoRepeatOptionEditor::AutoRepeatOptionEditor()
    : MappingOptionEditor ("AUTO-REPEAT"),
      toggle (addParameter (std::make_unique<ParameterToggleButton> ("ON/OFF"), {})),
      repeatTime (addSlider (addParameter (std::make_unique<ParameterSlider> ("Repeat Time"), "Repeat time"), 1, 5000, 1, 100)),
      firstRepeat (addSlider (addParameter (std::make_unique<ParameterSlider> ("First Repeat Time"), "First repeat"), 1, 5000, 1, 500)),
      acceleration (addSlider (addParameter (std::make_unique<ParameterSlider> ("Repeat Acceleration"), "Repeat Acceleration"), 0, 2, 0.1, 0.1))
{
    enableSliders();
}

void AutoRepeatOptionEditor::enableSliders()
{
    for (auto* slider : { &repeatTime, &firstRepeat, &acceleration })
        slider->setEnabled (toggle.getState());
}

void AutoRepeatOptionEditor::widgetChanged (ParameterEditor* widget)
{
    if (widget == &toggle)
        enableSliders();
}

void AutoRepeatOptionEditor::saveOptions (KeyValueMap& values) const
{
    values["Repeat Time"] = toggle.getState() ? repeatTime.getValueText() : juce::String ("0");
    values["Start Time"] = firstRepeat.getValueText();
    values["Repeat Acceleration"] = acceleration.getValueText();
}

void AutoRepeatOptionEditor::loadOptions (const KeyValueMap& values)
{
    if (const auto* text = find (values, "Repeat Time"))
    {
        const bool on = pintext::readInteger (*text) != 0;
        if (on)
            repeatTime.setValueText (*text);
        toggle.setState (on);
        // As if the user had clicked it.
        parameterChanged (&toggle);
    }

    if (const auto* text = find (values, "Start Time"))
        firstRepeat.setValueText (*text);

    if (const auto* text = find (values, "Repeat Acceleration"))
        acceleration.setValueText (*text);
}

//==============================================================================
TakeOverOptionEditor::TakeOverOptionEditor()
    : MappingOptionEditor ("TAKE-OVER"), toggle (addParameter (std::make_unique<ParameterToggleButton> ("Enable"), {}))
{
    toggle.setState (true);
}

void TakeOverOptionEditor::saveOptions (KeyValueMap& values) const
{
    values["action"] = toggle.getState() ? "SetNormalTakeOver" : "SetNormal";
}

void TakeOverOptionEditor::loadOptions (const KeyValueMap& values)
{
    if (const auto* text = find (values, "action"))
    {
        if (*text == "SetNormalTakeOver")
            toggle.setState (true);
        else if (*text == "SetNormal")
            toggle.setState (false);
    }
}

//==============================================================================
RangeOptionEditor::RangeOptionEditor (const juce::String& titleText)
    : MappingOptionEditor (titleText),
      begin (addSlider (addParameter (std::make_unique<ParameterSlider> ("Range Begin"), "Range Begin"), 0, 100, 1, 0)),
      end (addSlider (addParameter (std::make_unique<ParameterSlider> ("Range End"), "Range End"), 0, 100, 1, 100))
{
}

void RangeOptionEditor::saveOptions (KeyValueMap& values) const
{
    values["range begin"] = pintext::writeNumber (begin.getValue() * 0.01);
    values["range end"] = pintext::writeNumber (end.getValue() * 0.01);
}

void RangeOptionEditor::loadOptions (const KeyValueMap& values)
{
    if (const auto* text = find (values, "range begin"))
        begin.setValue (pintext::readNumber (*text) * 100.0);

    if (const auto* text = find (values, "range end"))
        end.setValue (pintext::readNumber (*text) * 100.0);
}

//==============================================================================
AutoResetOptionEditor::AutoResetOptionEditor()
    : MappingOptionEditor ("AUTO-RESET"),
      timeOut (addSlider (addParameter (std::make_unique<ParameterSlider> ("Time Out"), "Time Out"), 0, 5000, 1, 0))
{
}

void AutoResetOptionEditor::saveOptions (KeyValueMap& values) const
{
    values["TimeOut"] = timeOut.getValueText();
}

void AutoResetOptionEditor::loadOptions (const KeyValueMap& values)
{
    if (const auto* text = find (values, "TimeOut"))
        timeOut.setValueText (*text);
}

//==============================================================================
ValueOptionEditor::ValueOptionEditor (const juce::String& titleText, const juce::String& optionKey, double minimum,
                                      double maximum, double step, double valueFactor, double freshShown)
    : MappingOptionEditor (titleText), key (optionKey), factor (valueFactor),
      value (addSlider (addParameter (std::make_unique<ParameterSlider> ("Value"), "Value"), minimum, maximum, step, freshShown))
{
}

void ValueOptionEditor::saveOptions (KeyValueMap& values) const
{
    values[key] = pintext::writeNumber (value.getValue() * factor);
}

void ValueOptionEditor::loadOptions (const KeyValueMap& values)
{
    if (const auto* text = find (values, key); text != nullptr && factor != 0.0)
        value.setValue (pintext::readNumber (*text) / factor);
}

void ValueOptionEditor::setShownValue (double shown)
{
    value.setDefaultValue (shown);
}

//==============================================================================
Value2OptionEditorBase::Value2OptionEditorBase (const juce::String& titleText, const juce::String& optionKey,
                                                RangeOrder rangeOrder, double rangeMinimum, double rangeMaximum,
                                                double rangeStep, std::unique_ptr<ParameterSliderBase> beginSlider,
                                                std::unique_ptr<ParameterSliderBase> endSlider)
    : MappingOptionEditor (titleText), key (optionKey), order (rangeOrder), minimum (rangeMinimum),
      maximum (rangeMaximum), step (rangeStep),
      begin (addParameter (std::move (beginSlider), "Range Begin")),
      end (addParameter (std::move (endSlider), "Range End"))
{
    for (auto* slider : { &begin, &end })
        slider->setRange (minimum, maximum, step);

    begin.setDefaultValue (minimum);
    end.setDefaultValue (maximum);
    couple (juce::dontSendNotification);
}

std::pair<double, double> Value2OptionEditorBase::readRange (const juce::String& text)
{
    auto tokens = juce::StringArray::fromTokens (text, " \t", "");
    tokens.removeEmptyStrings();
    double ends[2] = { 0.0, 0.0 };

    for (int i = 0; i < 2 && i < tokens.size(); ++i)
    {
        const auto number = pintext::readNumber (tokens[i]);
        ends[i] = std::isnan (number) ? 0.0 : number;
    }

    return { ends[0], ends[1] };
}

void Value2OptionEditorBase::saveOptions (KeyValueMap& values) const
{
    values[key] = pintext::writeNumber (begin.getValue()) + " " + pintext::writeNumber (end.getValue());
}

void Value2OptionEditorBase::loadOptions (const KeyValueMap& values)
{
    if (const auto* text = find (values, key))
    {
        const auto [first, second] = readRange (*text);
        // Each slider needs the whole range to take its value before the coupling narrows it.
        for (auto* slider : { &begin, &end })
            slider->setRange (minimum, maximum, step);
        begin.setValue (first);
        end.setValue (second);
        // Coupled at once, so that the values can be saved before the slider messages arrive.
        for (int round = 0; round < 4 && couple (juce::dontSendNotification); ++round) {}
    }
}

void Value2OptionEditorBase::setRange (double newBegin, double newEnd)
{
    for (auto* slider : { &begin, &end })
        slider->setRange (minimum, maximum, step);
    begin.setDefaultValue (newBegin);
    end.setDefaultValue (newEnd);
    for (int round = 0; round < 4 && couple (juce::dontSendNotification); ++round) {}
}

void Value2OptionEditorBase::widgetChanged (ParameterEditor*)
{
    // The listeners hear of the change after this; the coupling's own changes come back as
    // slider messages later and run it again until nothing moves.
    couple (juce::sendNotificationAsync);
}

bool Value2OptionEditorBase::couple (juce::NotificationType notification)
{
    auto& beginSlider = begin.getSlider();
    auto& endSlider = end.getSlider();
    auto b = beginSlider.getValue(), e = endSlider.getValue();

    double beginLow = minimum, beginHigh = maximum, endLow = minimum, endHigh = maximum;

    if (order == RangeOrder::beginNotAboveEnd)
    {
        if (e < b)
        {
            if (e - step > minimum)
                b = e;
            else if (b + step < maximum)
                e = b;
        }

        if (b != e)
        {
            beginHigh = juce::jmax (minimum + step, juce::jmin (maximum, e));
            endLow = juce::jmin (maximum - step, juce::jmax (minimum, b));
        }
    }
    else if (order == RangeOrder::beginNotBelowEnd)
    {
        if (e > b)
        {
            if (e - step > minimum)
                e = b;
            else if (e + step < maximum)
                b = e;
        }

        if (b != e)
        {
            beginLow = juce::jmin (maximum - step, juce::jmax (minimum, e));
            endHigh = juce::jmax (minimum + step, juce::jmin (maximum, b));
        }
    }

    // Compared as the sliders would snap them, so that steps that are not exact in binary
    // cannot make the coupling go back and forth.
    const bool rangesDiffer = beginSlider.getMinimum() != beginLow || beginSlider.getMaximum() != beginHigh
                              || endSlider.getMinimum() != endLow || endSlider.getMaximum() != endHigh;
    const bool valuesDiffer = beginSlider.snapValue (b, juce::Slider::notDragging) != beginSlider.getValue()
                              || endSlider.snapValue (e, juce::Slider::notDragging) != endSlider.getValue();

    if (! rangesDiffer && ! valuesDiffer)
        return false;

    if (rangesDiffer)
    {
        begin.setRange (beginLow, beginHigh, step);
        end.setRange (endLow, endHigh, step);
    }

    beginSlider.setValue (b, notification);
    endSlider.setValue (e, notification);
    return true;
}

Value2OptionEditor::Value2OptionEditor (const juce::String& titleText, const juce::String& optionKey, double minimum,
                                        double maximum, double step, RangeOrder rangeOrder)
    : Value2OptionEditorBase (titleText, optionKey, rangeOrder, minimum, maximum, step,
                              std::make_unique<ParameterSlider> ("Range Begin"), std::make_unique<ParameterSlider> ("Range End"))
{
}

//==============================================================================
HexaValue2OptionEditor::HexaValue2OptionEditor (const juce::String& titleText, const juce::String& optionKey, int minimum,
                                                int maximum, RangeOrder rangeOrder, bool canSwitch)
    : Value2OptionEditorBase (titleText, optionKey, rangeOrder, minimum, maximum, 1.0,
                              std::make_unique<HexaParameterSlider> ("Range Begin"),
                              std::make_unique<HexaParameterSlider> ("Range End")),
      allowSwitching (canSwitch)
{
}

void HexaValue2OptionEditor::setShowingHexadecimal (bool shouldShow)
{
    begin.setHexadecimal (shouldShow);
    end.setHexadecimal (shouldShow);
}

juce::PopupMenu HexaValue2OptionEditor::createDisplayMenu()
{
    juce::PopupMenu menu;
    if (allowSwitching && isEnabled())
        menu.addItem (juce::translate ("Hexadecimal"), true, isShowingHexadecimal(),
                      [safe = juce::Component::SafePointer<HexaValue2OptionEditor> (this)] {
                          if (safe != nullptr)
                              safe->setShowingHexadecimal (! safe->isShowingHexadecimal());
                      });
    return menu;
}

void HexaValue2OptionEditor::mouseDown (const juce::MouseEvent& event)
{
    if (! event.mods.isRightButtonDown())
        return;

    auto menu = createDisplayMenu();
    if (menu.getNumItems() > 0)
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this));
}

} // namespace mapping

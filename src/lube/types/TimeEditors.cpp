#include "lube/types/TimeEditors.h"

#include "lube/types/TimeTypes.h"
#include "vice/ByteSize.h"

#include <cmath>
#include <limits>

namespace lube
{

namespace
{
/** The leading whole number of a text after any blanks, with an optional minus sign; 0 when
    the text does not start with one. Digits beyond the signed 64-bit range hold it at its
    limit instead of wrapping. */
std::int64_t leadingInteger (const juce::String& text) noexcept
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';

    if (negative)
        ++p;

    constexpr auto limit = std::numeric_limits<std::int64_t>::max();
    std::int64_t magnitude = 0;

    for (; juce::CharacterFunctions::isDigit (*p); ++p)
    {
        const auto digit = static_cast<std::int64_t> (*p - '0');
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }

    return negative ? -magnitude : magnitude;
}

const RelativeTimeType* durationTypeOf (const Value& value)
{
    return dynamic_cast<const RelativeTimeType*> (&value.getType());
}
} // namespace

//==============================================================================
RelativeTimeEditor::RelativeTimeEditor()
{
    const char* letters[] = { "H", "M", "S" };

    for (size_t i = 0; i < fields.size(); ++i)
    {
        auto& label = labels[i];
        label.setText (letters[i], juce::dontSendNotification);
        label.setFont (juce::Font (12.0f));
        label.setJustificationType (juce::Justification::centred);
        addAndMakeVisible (label);

        auto& field = fields[i];
        field.setMultiLine (false);
        field.setIndents (2, 0);
        field.setSelectAllWhenFocused (true);
        field.addListener (this);
        addAndMakeVisible (field);
        shownTexts[i] = "0";
        field.setText (shownTexts[i], false);
    }

    // Label, field, label, field, label, field: the labels fixed, the fields sharing the rest.
    for (int item = 0; item < 6; ++item)
    {
        if (item % 2 == 0)
            layout.setItemLayout (item, 16.0, 16.0, 16.0);
        else
            layout.setItemLayout (item, 1.0, -1.0, -1.0);
    }
}

RelativeTimeEditor::~RelativeTimeEditor()
{
    for (auto& field : fields)
        field.removeListener (this);
}

void RelativeTimeEditor::valueChanged (Value* value)
{
    if (value != nullptr && value == getSubject())
        refresh();
}

void RelativeTimeEditor::beginEdit()
{
    fields[0].grabKeyboardFocus();
}

void RelativeTimeEditor::resized()
{
    juce::Component* items[] = { &labels[0], &fields[0], &labels[1], &fields[1], &labels[2], &fields[2] };
    layout.layOutComponents (items, 6, 0, 0, juce::jmin (getWidth(), 248), getHeight(), false, true);
}

void RelativeTimeEditor::refresh()
{
    std::int64_t parts[3] = { 0, 0, 0 };

    if (subject != nullptr && durationTypeOf (*subject) != nullptr)
    {
        const double seconds = subject->getData().hasTag (DoubleType::tag) ? subject->getData().get<double>() : 0.0;

        // Held within the 64-bit range so that the conversion is defined (about 292 billion
        // years); not a number shows as nothing.
        const double whole = std::isfinite (seconds) ? std::trunc (juce::jlimit (-9.0e18, 9.0e18, seconds)) : 0.0;
        const auto total = static_cast<std::int64_t> (whole);
        parts[0] = total / 3600;
        parts[1] = (total / 60) % 60;
        parts[2] = total % 60;
    }

    for (size_t i = 0; i < fields.size(); ++i)
    {
        shownTexts[i] = juce::String (parts[i]);
        fields[i].setText (shownTexts[i], false);
    }
}

void RelativeTimeEditor::commit()
{
    if (subject == nullptr)
        return;

    bool edited = false;

    for (size_t i = 0; i < fields.size(); ++i)
        edited = edited || fields[i].getText() != shownTexts[i];

    if (! edited)
        return;

    // In doubles: hours typed with many digits must not overflow an integer.
    const double seconds = static_cast<double> (leadingInteger (fields[0].getText())) * 3600.0
                           + static_cast<double> (leadingInteger (fields[1].getText())) * 60.0
                           + static_cast<double> (leadingInteger (fields[2].getText()));

    // Storing notifies the value's listeners, this editor among them, which shows the stored
    // duration (90 minutes become 1 hour 30).
    const core::Ref<Value> value (subject);

    if (value->isType<RelativeTimeMsecType>())
        value->set<RelativeTimeMsecType> (seconds);
    else
        value->set<RelativeTimeType> (seconds);
}

//==============================================================================
BytesEditor::BytesEditor()
{
    numberField.setMultiLine (false);
    numberField.setIndents (2, 0);
    numberField.setSelectAllWhenFocused (true);
    numberField.addListener (this);
    addAndMakeVisible (numberField);

    unitBox.addItem (juce::translate ("Bytes"), bytesId);
    unitBox.addItem (juce::translate ("KB"), kilobytesId);
    unitBox.addItem (juce::translate ("MB"), megabytesId);
    unitBox.addItem (juce::translate ("GB"), gigabytesId);
    unitBox.setSelectedId (megabytesId, juce::dontSendNotification);
    unitBox.addListener (this);
    addAndMakeVisible (unitBox);
}

BytesEditor::~BytesEditor()
{
    unitBox.removeListener (this);
    numberField.removeListener (this);
}

void BytesEditor::valueChanged (Value* value)
{
    if (value != nullptr && value == getSubject())
        refresh();
}

void BytesEditor::beginEdit()
{
    numberField.grabKeyboardFocus();
}

void BytesEditor::resized()
{
    numberField.setBounds (0, 0, juce::jmax (0, getWidth() - 65), getHeight());
    unitBox.setBounds (getWidth() - 60, 0, 60, getHeight());
}

std::int64_t BytesEditor::toBytes (std::int64_t number, int unitId) noexcept
{
    const double bytes = static_cast<double> (number) * std::pow (1024.0, juce::jlimit (0, 3, unitId - 1));

    // 2^63 itself is out of range; the lowest value, -2^63, is not.
    constexpr double top = 9223372036854775808.0;

    if (bytes >= top)
        return std::numeric_limits<std::int64_t>::max();

    if (bytes < -top)
        return std::numeric_limits<std::int64_t>::min();

    return static_cast<std::int64_t> (bytes);
}

void BytesEditor::refresh()
{
    int number = 0;
    int unit = vice::bytesUnit;

    if (subject != nullptr && subject->isType<BytesType>())
        vice::splitByteSize (subject->get<BytesType>(), number, unit);

    shownText = juce::String (number);
    shownUnitId = unit + 1;
    numberField.setText (shownText, false);
    unitBox.setSelectedId (shownUnitId, juce::dontSendNotification);
}

void BytesEditor::commit()
{
    if (subject == nullptr)
        return;

    const auto text = numberField.getText();
    const int unitId = unitBox.getSelectedId();

    if (text == shownText && unitId == shownUnitId)
        return;

    const core::Ref<Value> value (subject);
    value->set<BytesType> (toBytes (leadingInteger (text), unitId));
}

} // namespace lube

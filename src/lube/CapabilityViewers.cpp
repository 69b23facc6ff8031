#include "lube/CapabilityViewers.h"

#include "lube/LubeLookAndFeel.h"
#include "lube/NumericInfo.h"
#include "lube/Scanner.h"
#include "lube/TextSource.h"
#include "lube/TokenStream.h"
#include "lube/Type.h"

namespace lube
{

//==============================================================================
PresentableValueViewer::PresentableValueViewer()
{
    setName ("PresentableValueViewer");
    setInterceptsMouseClicks (false, false);
}

bool PresentableValueViewer::acceptsSubject (Value& value)
{
    return value.getType().isPresentable (value.getData());
}

void PresentableValueViewer::subjectAttached()
{
    presenter = getSubject()->getType().createViewer (getSubject()->getData());

    if (presenter != nullptr)
    {
        addAndMakeVisible (presenter);
        presenter->setBounds (getLocalBounds());
    }
    else
    {
        repaint();
    }
}

void PresentableValueViewer::subjectDetached()
{
    removeAllChildren();
    presenter = nullptr;
}

void PresentableValueViewer::valueChanged (Value*)
{
    if (presenter == nullptr)
        repaint();
}

void PresentableValueViewer::resized()
{
    if (presenter != nullptr)
        presenter->setBounds (getLocalBounds());
}

void PresentableValueViewer::paint (juce::Graphics& g, const Style& style)
{
    if (presenter != nullptr)
        return;

    if (auto* value = getSubject(); value != nullptr && value->getType().isPresentable (value->getData()))
    {
        auto copy = style;
        copy.setLookAndFeel (&getLookAndFeel());
        value->getType().paint (value->getData(), g, { 0, 0, getWidth(), getHeight() }, copy);
        return;
    }

    paintName (g, style);
}

//==============================================================================
PrettyPrintableValueViewer::PrettyPrintableValueViewer()
{
    setName ("PrettyPrintableValueViewer");
    setInterceptsMouseClicks (false, false);
}

bool PrettyPrintableValueViewer::acceptsSubject (Value& value)
{
    return value.getType().isPrettyPrintable (value.getData());
}

void PrettyPrintableValueViewer::subjectAttached()
{
    valueChanged (getSubject());
}

void PrettyPrintableValueViewer::subjectDetached()
{
    text.clear();
    repaint();
}

void PrettyPrintableValueViewer::valueChanged (Value*)
{
    if (auto* value = getSubject())
        text = value->toString();

    repaint();
}

void PrettyPrintableValueViewer::paint (juce::Graphics& g, const Style& style)
{
    // The value-text drawing insets by 3 and 1 pixels itself.
    LubeLookAndFeel::drawValueTextWith (style.getLookAndFeel(), g, getLocalBounds(), text, style);
}

//==============================================================================
SerializableValueViewer::SerializableValueViewer()
{
    setName ("SerializableValueViewer");
    setInterceptsMouseClicks (false, false);
}

bool SerializableValueViewer::acceptsSubject (Value& value)
{
    return value.getType().isSerializable (value.getData());
}

void SerializableValueViewer::subjectAttached()
{
    valueChanged (getSubject());
}

void SerializableValueViewer::subjectDetached()
{
    text.clear();
    repaint();
}

void SerializableValueViewer::valueChanged (Value*)
{
    if (auto* value = getSubject())
        text = value->getType().serialize (value->getData());

    repaint();
}

void SerializableValueViewer::paint (juce::Graphics& g, const Style& style)
{
    style.drawText (g, text, getLocalBounds());
}

//==============================================================================
EditableValueEditor::EditableValueEditor()
{
    setName ("EditableValueEditor");
}

EditableValueEditor::~EditableValueEditor()
{
    dropShown();
}

bool EditableValueEditor::setSubject (Value* value)
{
    if (value != nullptr && value->getType().isEditable (value->getData()))
    {
        if (value->isEditorFor (shown.get()) && shown != nullptr)
            return shown->setSubject (value), true;

        dropShown();

        if (spare != nullptr && value->isEditorFor (spare.get()))
            shown = std::move (spare);
        else
            shown.reset (value->createEditor());

        if (shown == nullptr)
            return false;

        if (auto* component = dynamic_cast<juce::Component*> (shown.get()))
        {
            addAndMakeVisible (component);
            component->setBounds (getLocalBounds());
        }

        shown->setSubject (value);
        shown->addValueEditorListener (this);
        return true;
    }

    dropShown();
    return false;
}

void EditableValueEditor::dropShown()
{
    if (shown == nullptr)
        return;

    shown->removeValueEditorListener (this);
    shown->clearSubject();

    if (auto* component = dynamic_cast<juce::Component*> (shown.get()))
        removeChildComponent (component);

    spare = std::move (shown);
}

void EditableValueEditor::beginEdit()
{
    if (shown != nullptr)
        shown->beginEdit();
}

void EditableValueEditor::valueEdited (ValueEditor*)
{
    notifyEdited();
}

void EditableValueEditor::resized()
{
    if (auto* component = dynamic_cast<juce::Component*> (shown.get()))
        component->setBounds (getLocalBounds());
}

//==============================================================================
namespace
{
/** The limits a numeric type starts from before it overwrites them: the range [0, 1]. */
NumericInfo numericLimitsOf (const Value& value)
{
    NumericInfo info (Range<double> (0.0, false, 1.0, false), 0.0, 0.01);
    value.getNumericInfo (info);
    return info;
}

const NumberFormatter& defaultFormatter()
{
    static const DecimalNumberFormatter formatter (3, {}, false);
    return formatter;
}
} // namespace

NumericValueEditor::NumericValueEditor() = default;

NumericValueEditor::~NumericValueEditor() = default;

const NumberFormatter& NumericValueEditor::getFormatter() const
{
    return formatter != nullptr ? *formatter : defaultFormatter();
}

bool NumericValueEditor::accepts (const Value& value) const
{
    return value.getType().isNumeric (value.getData());
}

void NumericValueEditor::subjectAttached()
{
    formatter.reset (getSubject()->createFormatter());
    InlineTextValueEditor::subjectAttached();
}

void NumericValueEditor::subjectDetached()
{
    formatter.reset();
    InlineTextValueEditor::subjectDetached();
}

juce::String NumericValueEditor::toText (const Value& value) const
{
    const auto number = value.toDouble();
    return numericLimitsOf (value).range.contains (number) ? getFormatter().format (number) : juce::String();
}

bool NumericValueEditor::isTextValid (const juce::String& text) const
{
    double number = 0.0;
    return getFormatter().parse (text, number);
}

bool NumericValueEditor::fromText (const juce::String& text, Value& value)
{
    // An unreadable or out-of-range text leaves the value alone: inside a table cell, writing
    // a fallback number would commit it to the collection.
    double number = 0.0;

    if (! getFormatter().parse (text, number) || ! numericLimitsOf (value).range.contains (number))
        return false;

    if (number != value.toDouble())
        value.fromDouble (number);

    return true;
}

//==============================================================================
bool SerializableValueEditor::accepts (const Value& value) const
{
    return value.getType().isSerializable (value.getData());
}

juce::String SerializableValueEditor::toText (const Value& value) const
{
    return value.getType().serialize (value.getData());
}

bool SerializableValueEditor::parseInto (const juce::String& text, Value& value)
{
    StringTextSource source (text);
    TokenStream tokens (source, ValueScanner::getInstance());
    return value.deserialize (tokens);
}

bool SerializableValueEditor::isTextValid (const juce::String& text) const
{
    auto* value = getSubject();

    if (value == nullptr)
        return false;

    Value scratch (*value);
    return parseInto (text, scratch);
}

bool SerializableValueEditor::fromText (const juce::String& text, Value& value)
{
    return parseInto (text, value);
}

} // namespace lube

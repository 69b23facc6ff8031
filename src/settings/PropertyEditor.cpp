#include "settings/PropertyEditor.h"

#include "settings/PropertyComponents.h"
#include "settings/PropertyValue.h"

#include <cstdint>

#include <cmath>

namespace settings
{

namespace
{
class ValueTextField : public juce::TextEditor,
                       private PropertyValueListener
{
public:
    explicit ValueTextField (PropertyValue& valueToEdit) : value (valueToEdit)
    {
        setText (value.toString(), false);
        onReturnKey = [this] { commit(); };
        onFocusLost = [this] { commit(); };
        value.addListener (this);
    }

    ~ValueTextField() override { value.removeListener (this); }

    PropertyValue& getValue() noexcept { return value; }

private:
    void commit() { value.setFromString (getText()); }

    void propertyValueChanged (PropertyValue*) override
    {
        setText (value.toString(), false);
    }

    PropertyValue& value;
};

bool acceptsAnyValue (const PropertyValue& value) { return value.hasValue(); }
bool acceptsNumber (const PropertyValue& value) { return value.isInt() || value.isDouble(); }

void assertMessageThread()
{
    JUCE_ASSERT_MESSAGE_THREAD
}
} // namespace

juce::Slider::SliderStyle toJuceSliderStyle (int style) noexcept
{
    switch (style)
    {
        case 4: return juce::Slider::RotaryHorizontalDrag;
        case 5: return juce::Slider::RotaryVerticalDrag;
        default: return juce::Slider::LinearBar;
    }
}

bool DefaultPropertyEditor::accepts (const PropertyValue& value) const { return acceptsAnyValue (value); }
bool ListPropertyEditor::accepts (const PropertyValue& value) const { return value.isInt() || value.isString(); }
bool BoolPropertyEditor::accepts (const PropertyValue& value) const { return acceptsAnyValue (value); }
bool StringPropertyEditor::accepts (const PropertyValue& value) const { return value.isString(); }
bool FilePropertyEditor::accepts (const PropertyValue& value) const { return value.isString(); }
bool IntPropertyEditor::accepts (const PropertyValue& value) const { return acceptsNumber (value); }
bool DoublePropertyEditor::accepts (const PropertyValue& value) const { return acceptsNumber (value); }

std::unique_ptr<juce::Component> DefaultPropertyEditor::createComponent (PropertyValue& value)
{
    return std::make_unique<StringPropertyEditorComponent> (value, true);
}

std::unique_ptr<juce::Component> StringPropertyEditor::createComponent (PropertyValue& value)
{
    return std::make_unique<StringPropertyEditorComponent> (value, false);
}

std::unique_ptr<juce::Component> ListPropertyEditor::createComponent (PropertyValue& value)
{
    return std::make_unique<ListPropertyEditorComponent> (value, items);
}

std::unique_ptr<juce::Component> IntPropertyEditor::createComponent (PropertyValue& value)
{
    return std::make_unique<IntPropertyEditorComponent> (value, *this);
}

std::unique_ptr<juce::Component> DoublePropertyEditor::createComponent (PropertyValue& value)
{
    return std::make_unique<DoublePropertyEditorComponent> (value, *this);
}

std::unique_ptr<juce::Component> BoolPropertyEditor::createComponent (PropertyValue& value)
{
    std::unique_ptr<juce::Button> button;
    if (textButton)
        button = std::make_unique<juce::TextButton> (text, juce::String());
    else
        button = std::make_unique<juce::ToggleButton> (text);
    return std::make_unique<BoolPropertyEditorComponent> (value, std::move (button), invert);
}

std::unique_ptr<juce::Component> FilePropertyEditor::createComponent (PropertyValue& value)
{
    return std::make_unique<FilePathField> (value, *this);
}

//==============================================================================
void FocusTextEditor::focusGained (FocusChangeType cause)
{
    juce::TextEditor::focusGained (cause);
    focusListeners.call ([this] (FocusListener& l) { l.textEditorFocusGained (*this); });
}

//==============================================================================
BoolPropertyEditorComponent::BoolPropertyEditorComponent (PropertyValue& boundValue, std::unique_ptr<juce::Button> ownedButton,
                                                          bool invertedFlag)
    : PropertyComponent (boundValue), button (std::move (ownedButton)), inverted (invertedFlag)
{
    button->addListener (this);
    button->setClickingTogglesState (true);
    addAndMakeVisible (*button);
    show();
    if (button->getName().isEmpty())
    {
        preferredWidth = preferredHeight = 30;
        setSize (30, 30);
    }
    button->setButtonText (TRANS (button->getName()));
}

BoolPropertyEditorComponent::~BoolPropertyEditorComponent()
{
    button->removeListener (this);
}

void BoolPropertyEditorComponent::show()
{
    button->setToggleState (getValue().getBool() != inverted, juce::dontSendNotification);
}

void BoolPropertyEditorComponent::valueChanged (PropertyValue&)
{
    assertMessageThread();
    show();
}

void BoolPropertyEditorComponent::enablementChanged (PropertyValue& changed)
{
    setEnabled (changed.isEnabled());
}

void BoolPropertyEditorComponent::buttonClicked (juce::Button*)
{
    getValue().setBool (button->getToggleState() != inverted);
}

void BoolPropertyEditorComponent::languageChanged (babylon::Localisation*)
{
    button->setButtonText (TRANS (button->getName()));
}

void BoolPropertyEditorComponent::resized()
{
    button->setBounds (getLocalBounds());
}

void BoolPropertyEditorComponent::setTooltip (const juce::String& text)
{
    juce::SettableTooltipClient::setTooltip (text);
    button->setTooltip (text);
}

//==============================================================================
IntPropertyEditorComponent::IntPropertyEditorComponent (PropertyValue& boundValue, const IntPropertyEditor& editor)
    : PropertyComponent (boundValue), scale (editor.getDisplayScale())
{
    setSliderStyle (toJuceSliderStyle (editor.getSliderStyle()));
    if (editor.getSliderStyle() == 5)
        setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setRange (editor.getMinimum(), editor.getMaximum(), 1.0);
    if (editor.getDoubleClickValue() >= editor.getMinimum() && editor.getDoubleClickValue() <= editor.getMaximum())
        setDoubleClickReturnValue (true, editor.getDoubleClickValue());
    show();
    // Every report writes, during a drag too; the setters notify even for an equal value.
    onValueChange = [this] {
        if (PropertyComponent::getValue().isInt())
            PropertyComponent::getValue().setInt (static_cast<int> (std::nearbyint (juce::Slider::getValue() / scale)));
        else
            PropertyComponent::getValue().setDouble (juce::Slider::getValue() / scale);
    };
}

void IntPropertyEditorComponent::show()
{
    const auto& value = PropertyComponent::getValue();
    setValue ((value.isInt() ? value.getInt() : value.getDouble()) * scale, juce::dontSendNotification);
}

void IntPropertyEditorComponent::valueChanged (PropertyValue&)
{
    assertMessageThread();
    show();
}

void IntPropertyEditorComponent::enablementChanged (PropertyValue& changed)
{
    setEnabled (changed.isEnabled());
}

//==============================================================================
DoublePropertyEditorComponent::DoublePropertyEditorComponent (PropertyValue& boundValue, const DoublePropertyEditor& editor)
    : PropertyComponent (boundValue)
{
    setSliderStyle (juce::Slider::RotaryHorizontalDrag);
    setRange (editor.getMinimum(), editor.getMaximum(), editor.getInterval());
    setDoubleClickReturnValue (true, editor.getMinimum() + (editor.getMaximum() - editor.getMinimum()) * 0.5);
    show();
    onValueChange = [this] {
        if (PropertyComponent::getValue().isInt())
            PropertyComponent::getValue().setInt (static_cast<int> (std::nearbyint (juce::Slider::getValue())));
        else
            PropertyComponent::getValue().setDouble (juce::Slider::getValue());
    };
}

void DoublePropertyEditorComponent::show()
{
    const auto& value = PropertyComponent::getValue();
    setValue (value.isInt() ? static_cast<double> (value.getInt()) : value.getDouble(), juce::dontSendNotification);
}

void DoublePropertyEditorComponent::valueChanged (PropertyValue&)
{
    assertMessageThread();
    show();
}

void DoublePropertyEditorComponent::enablementChanged (PropertyValue& changed)
{
    setEnabled (changed.isEnabled());
}

//==============================================================================
StringPropertyEditorComponent::StringPropertyEditorComponent (PropertyValue& boundValue, bool textModeFlag)
    : PropertyComponent (boundValue), textMode (textModeFlag)
{
    editor.setMultiLine (false);
    addAndMakeVisible (editor);
    show();
    editor.addListener (this);
    editor.addFocusListener (this);
    enablementChanged (boundValue);
}

StringPropertyEditorComponent::~StringPropertyEditorComponent()
{
    editor.removeFocusListener (this);
    editor.removeListener (this);
    if (isCurrentlyModal (false))
        exitModalState (0);
}

void StringPropertyEditorComponent::show()
{
    editor.setText (textMode ? getValue().toString() : getValue().getString(), false);
}

void StringPropertyEditorComponent::commit()
{
    if (textMode)
        getValue().setFromString (editor.getText());
    else
        getValue().setString (editor.getText());
}

void StringPropertyEditorComponent::moveFocusAway()
{
    juce::Component::unfocusAllComponents();
    if (auto* top = getTopLevelComponent(); top != nullptr && top->isShowing())
        top->grabKeyboardFocus();
}

void StringPropertyEditorComponent::textEditorFocusGained (juce::TextEditor&)
{
    if (! isCurrentlyModal (false))
        enterModalState (false, nullptr, false);
}

void StringPropertyEditorComponent::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // Leaving the field commits (textEditorFocusLost); a field without the focus commits here.
    const bool hadFocus = editor.hasKeyboardFocus (true);
    moveFocusAway();
    if (! hadFocus || editor.hasKeyboardFocus (true))
        commit();
}

void StringPropertyEditorComponent::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    // The stored text first, so that the commit on leaving the field writes nothing new.
    show();
    moveFocusAway();
}

void StringPropertyEditorComponent::textEditorFocusLost (juce::TextEditor&)
{
    commit();
    if (isCurrentlyModal (false))
        exitModalState (0);
}

void StringPropertyEditorComponent::inputAttemptWhenModal()
{
    textEditorReturnKeyPressed (editor);
}

void StringPropertyEditorComponent::valueChanged (PropertyValue&)
{
    assertMessageThread();
    show();
}

void StringPropertyEditorComponent::enablementChanged (PropertyValue& changed)
{
    setEnabled (changed.isEnabled());
}

void StringPropertyEditorComponent::resized()
{
    editor.setBounds (getLocalBounds());
}

void StringPropertyEditorComponent::setTooltip (const juce::String& text)
{
    juce::SettableTooltipClient::setTooltip (text);
    editor.setTooltip (text);
}

//==============================================================================
ListPropertyEditorComponent::ListPropertyEditorComponent (PropertyValue& boundValue, const juce::StringArray& items)
    : PropertyComponent (boundValue), byText (boundValue.isString())
{
    addAndMakeVisible (comboBox);
    for (int i = 0; i < items.size(); ++i)
        comboBox.addItem (TRANS (items[i]), i + 1);
    comboBox.addListener (this);
    show();
    enablementChanged (boundValue);
}

ListPropertyEditorComponent::~ListPropertyEditorComponent()
{
    comboBox.removeListener (this);
}

void ListPropertyEditorComponent::show()
{
    const auto& value = getValue();
    if (value.isString())
    {
        for (int i = 0; i < comboBox.getNumItems(); ++i)
            if (comboBox.getItemText (i) == value.getString())
            {
                comboBox.setSelectedItemIndex (i, juce::dontSendNotification);
                return;
            }
        return;
    }

    // In 64 bits: a stored 2147483647 has no item (and its id would not fit an int).
    const auto id = static_cast<std::int64_t> (value.getInt()) + 1;
    comboBox.setSelectedId (id > 0 && id <= comboBox.getNumItems() ? static_cast<int> (id) : 0, juce::dontSendNotification);
}

void ListPropertyEditorComponent::comboBoxChanged (juce::ComboBox*)
{
    if (byText)
        getValue().setString (comboBox.getText());
    else
        getValue().setInt (comboBox.getSelectedId() - 1);
    show();
}

void ListPropertyEditorComponent::valueChanged (PropertyValue&)
{
    assertMessageThread();
    show();
}

void ListPropertyEditorComponent::enablementChanged (PropertyValue& changed)
{
    setEnabled (changed.isEnabled());
}

void ListPropertyEditorComponent::resized()
{
    comboBox.setBounds (getLocalBounds());
}

void ListPropertyEditorComponent::setTooltip (const juce::String& text)
{
    juce::SettableTooltipClient::setTooltip (text);
    comboBox.setTooltip (text);
}

//==============================================================================
SettingsLabel::SettingsLabel (const juce::String& componentName, const juce::String& text)
    : juce::Label (componentName, text)
{
    setFont (juce::Font (14.0f, juce::Font::bold));
    setJustificationType (juce::Justification::centredLeft);
}

//==============================================================================
FilePathField::FilePathField (PropertyValue& valueToEdit, const FilePropertyEditor& editor)
    : PropertyComponent (valueToEdit),
      field (std::make_unique<ValueTextField> (valueToEdit)),
      browse (editor.getBrowseButtonText().isNotEmpty() ? editor.getBrowseButtonText() : juce::String ("...")),
      title (editor.getTitle()),
      wildcard (editor.getWildcard()),
      folders (editor.choosesFolders())
{
    addAndMakeVisible (*field);
    addAndMakeVisible (browse);
    browse.onClick = [this] { choose(); };
    enablementChanged (valueToEdit);
}

FilePathField::~FilePathField() = default;

void FilePathField::enablementChanged (PropertyValue& changed)
{
    setEnabled (changed.isEnabled());
}

void FilePathField::resized()
{
    auto area = getLocalBounds();
    // "..." takes 30 pixels; a word its width and a margin; never more than a third.
    const auto text = browse.getButtonText();
    const int wanted = text == "..." ? 30 : juce::Font (juce::jmin (15.0f, (float) getHeight() * 0.6f)).getStringWidth (text) + 12;
    browse.setBounds (area.removeFromRight (juce::jmin (wanted, area.getWidth() / 3)));
    field->setBounds (area);
}

void FilePathField::choose()
{
    // JUCE's own chooser: the native one on Linux starts a zenity or kdialog process.
    chooser = std::make_unique<juce::FileChooser> (title, juce::File (getValue().toString()), folders ? juce::String() : wildcard,
                                                   false);
    const int mode = juce::FileBrowserComponent::openMode
                     | (folders ? juce::FileBrowserComponent::canSelectDirectories : juce::FileBrowserComponent::canSelectFiles);
    juce::Component::SafePointer<FilePathField> self (this);
    chooser->launchAsync (mode, [self] (const juce::FileChooser& done) {
        if (self == nullptr || done.getResult() == juce::File())
            return;
        self->getValue().setString (done.getResult().getFullPathName());
    });
}

} // namespace settings

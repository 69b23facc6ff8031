#pragma once

#include "babylon/Localisation.h"
#include "babylon/LocalisedComboBox.h"
#include "settings/PropertyComponent.h"
#include "settings/PropertyEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace settings
{

/** The components that the standard property editors make. Each is bound to one value for
    its whole life (see PropertyComponent), writes every user change straight into it and
    shows it again whenever it changes. Each is enabled exactly while the value's enabled flag
    is set: the text, file and list components from their construction on, the box and the
    sliders (which start enabled) from the flag's first change. Made only through their editors.
    Message thread only: valueChanged asserts it. */

/** A text editor that also tells its focus listeners when it gains the keyboard focus (JUCE's
    own listener hears only of the focus being lost). */
class FocusTextEditor : public juce::TextEditor
{
public:
    struct FocusListener
    {
        virtual ~FocusListener() = default;
        virtual void textEditorFocusGained (juce::TextEditor& editor) = 0;
    };

    using juce::TextEditor::TextEditor;

    void addFocusListener (FocusListener* listener) { focusListeners.add (listener); }
    void removeFocusListener (FocusListener* listener) { focusListeners.remove (listener); }

    void focusGained (FocusChangeType cause) override;

private:
    juce::ListenerList<FocusListener> focusListeners;
};

/** A component with a text field inside, which a page may watch (a pattern tooltip). */
class TextEditorContainer
{
public:
    virtual ~TextEditorContainer() = default;
    virtual FocusTextEditor& getTextEditor() = 0;
};

/** A tick box or toggling text button. Its preferred size is 30 x 30 for a box without text
    (0 x 0 otherwise: it fills its cell). */
class BoolPropertyEditorComponent : public juce::Component,
                                    public PropertyComponent,
                                    private juce::Button::Listener,
                                    private babylon::LocalisationListener,
                                    public juce::SettableTooltipClient
{
public:
    BoolPropertyEditorComponent (PropertyValue& value, std::unique_ptr<juce::Button> button, bool inverted);
    ~BoolPropertyEditorComponent() override;

    juce::Button& getButton() noexcept { return *button; }
    int getPreferredWidth() const noexcept { return preferredWidth; }
    int getPreferredHeight() const noexcept { return preferredHeight; }

    using juce::Component::enablementChanged;

    void valueChanged (PropertyValue& changed) override;
    void enablementChanged (PropertyValue& changed) override;
    void resized() override;
    void setTooltip (const juce::String& text) override;

private:
    void buttonClicked (juce::Button*) override;
    void languageChanged (babylon::Localisation*) override;
    void show();

    std::unique_ptr<juce::Button> button;
    bool inverted;
    int preferredWidth = 0, preferredHeight = 0;
};

/** The slider of an IntPropertyEditor: shows the value times the display scale and writes the
    slider value divided by it, during a drag too. */
class IntPropertyEditorComponent : public juce::Slider,
                                   public PropertyComponent
{
public:
    IntPropertyEditorComponent (PropertyValue& value, const IntPropertyEditor& editor);

    using juce::Slider::enablementChanged;
    using juce::Slider::valueChanged;

    void valueChanged (PropertyValue& changed) override;
    void enablementChanged (PropertyValue& changed) override;

private:
    void show();
    double scale;
};

/** The slider of a DoublePropertyEditor. */
class DoublePropertyEditorComponent : public juce::Slider,
                                      public PropertyComponent
{
public:
    DoublePropertyEditorComponent (PropertyValue& value, const DoublePropertyEditor& editor);

    using juce::Slider::enablementChanged;
    using juce::Slider::valueChanged;

    void valueChanged (PropertyValue& changed) override;
    void enablementChanged (PropertyValue& changed) override;

private:
    void show();
};

/** A one-line text field. In text mode it edits the value's text form (written back through
    setFromString, which changes and notifies only when the parsed value differs); in plain mode
    the value's text (written with setString, which always notifies). Typing writes nothing:
    Return, leaving the field and a click anywhere else while editing commit the text, Escape
    shows the stored value again. While the field has the focus the component is modal, so the
    click that ends an edit is taken by the commit and reaches no other control. */
class StringPropertyEditorComponent : public juce::Component,
                                      public PropertyComponent,
                                      private juce::TextEditor::Listener,
                                      private FocusTextEditor::FocusListener,
                                      public juce::SettableTooltipClient,
                                      public TextEditorContainer
{
public:
    StringPropertyEditorComponent (PropertyValue& value, bool textMode);
    ~StringPropertyEditorComponent() override;

    FocusTextEditor& getTextEditor() override { return editor; }

    using juce::Component::enablementChanged;

    void valueChanged (PropertyValue& changed) override;
    void enablementChanged (PropertyValue& changed) override;
    void resized() override;
    void inputAttemptWhenModal() override;
    void setTooltip (const juce::String& text) override;

private:
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;
    void textEditorFocusGained (juce::TextEditor&) override;
    void moveFocusAway();
    void commit();
    void show();

    bool textMode;
    FocusTextEditor editor;
};

/** A list of translated items: an integer value selects item v (id v + 1), a text value the
    item whose shown text equals it. */
class ListPropertyEditorComponent : public juce::Component,
                                    public PropertyComponent,
                                    public juce::ComboBox::Listener,
                                    public juce::SettableTooltipClient
{
public:
    ListPropertyEditorComponent (PropertyValue& value, const juce::StringArray& items);
    ~ListPropertyEditorComponent() override;

    juce::ComboBox& getComboBox() noexcept { return comboBox; }

    using juce::Component::enablementChanged;

    void valueChanged (PropertyValue& changed) override;
    void enablementChanged (PropertyValue& changed) override;
    void resized() override;
    void setTooltip (const juce::String& text) override;

private:
    void comboBoxChanged (juce::ComboBox*) override;
    void show();

    babylon::LocalisedComboBox comboBox { "ListPropertyEditorComponent:comboBox" };
    bool byText;
};

/** The caption in front of a setting's component on every settings page: 14-point bold,
    centred left. */
class SettingsLabel : public juce::Label
{
public:
    SettingsLabel (const juce::String& componentName, const juce::String& text);
};

} // namespace settings

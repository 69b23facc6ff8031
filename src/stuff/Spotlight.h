#pragma once

#include "stuff/RowsFilters.h"

#include "babylon/Localisation.h"
#include "core/Ref.h"
#include "lube/custom_components/CustomSurface.h"
#include "pipes/Input.h"
#include "pipes/PortHolder.h"
#include "pipes/Ports.h"
#include "vice/DropDownMenuButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace stuff
{

/** The spotlight's property chooser: a drop-down around the skin's spotlight button whose menu
    offers "All" and then one entry per searchable property. names holds the property names in
    menu order (entry 0 is "All" when there are any), labels their untranslated menu texts; the
    menu shows the translations and follows a change of language, keeping the selected entry.
    Message thread only. */
class PropertySelector : public vice::DropDownMenuButton, public babylon::LocalisationListener
{
public:
    explicit PropertySelector (std::unique_ptr<juce::Button> button);

    /** Rebuilds the menu from the names and their labels (parallel lists; a missing label is
        empty, and an entry with an empty label is not shown). With keep the selected entry
        stays selected, otherwise "All" is. The rows are not read. */
    void setProperties (Rows* rows, const juce::StringArray& propertyNames, const juce::StringArray& propertyLabels,
                        bool keepSelection);

    void languageChanged (babylon::Localisation*) override;

    const juce::StringArray& getNames() const noexcept { return names; }
    const juce::StringArray& getLabels() const noexcept { return labels; }

private:
    juce::StringArray names;
    juce::StringArray labels;

    JUCE_DECLARE_NON_COPYABLE (PropertySelector)
};

/** The look and feel of a text editor that draws no outline. */
class TransparentTextEditorLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) override {}
    /** A caret that blinks only in the focused field. */
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;
};

/** A text editor with a transparent background and no outline, drawn over its parent's. */
class TransparentTextEditor : public juce::TextEditor
{
public:
    TransparentTextEditor();
    ~TransparentTextEditor() override;

private:
    TransparentTextEditorLookAndFeel look;
};

/** The spotlight's text field: selects its whole text when it gains the focus. */
class FilterEditor : public lube::CustomSurface<TransparentTextEditor>
{
public:
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;
    void paint (juce::Graphics& g, const lube::Style&) override { TransparentTextEditor::paint (g); }
};

/** The spotlight's circular clear button: a dark disc with a light cross. */
class ClearButton : public lube::CustomSurface<juce::TextButton>
{
public:
    ClearButton() : lube::CustomSurface<juce::TextButton> (juce::String()) {}

    void paintButton (juce::Graphics& g, bool, bool) override;
};

/** The quick search of a rows editor's filters bar: a light rounded box with the property
    chooser, a borderless text field and a clear button. What the user types is published on
    textPort, and the names of the properties to search in on propertiesPort, 1000 ms after the
    first change of a burst of typing (a change of white space at the ends alone starts no
    wait); choosing a property publishes at once while there is text. A change of the rows on
    rowsPort rebuilds the chooser and empties the field; the spotlight never reads the rows
    otherwise.

    The chooser offers the columns of the rows whose values take part in text searches and
    whose ids the id registry names, labelled by the label source (by default the registered
    name). Message thread only. Not copyable. */
class Spotlight : public lube::CustomSurface<juce::Component>,
                  public juce::TextEditor::Listener,
                  public vice::DropDownMenuListener,
                  public juce::Button::Listener,
                  public pipes::PortHolder,
                  public juce::Timer
{
public:
    static constexpr int delayMilliseconds = 1000;
    static constexpr juce::uint32 backgroundColour = 0xFFF0F0F0;
    static constexpr juce::uint32 clearDiscColour = 0xFF202020;

    /** The untranslated menu text of a property (id and registered name). */
    using LabelSource = std::function<juce::String (lube::Id id, const juce::String& name)>;

    Spotlight();
    ~Spotlight() override;

    juce::String getName() const override { return "Spotlight"; }

    pipes::Input<RowsPort> rowsPort;
    pipes::Input<pipes::StringPort> textPort;
    pipes::Input<pipes::StringArrayPort> propertiesPort;

    void setLabelSource (LabelSource source) { labelSource = std::move (source); }

    /** The searchable property names of the rows and their labels, in column order. */
    void findSearchableProperties (Rows* rows, juce::StringArray& names, juce::StringArray& labels) const;

    /** Writes the text, then the property list. */
    void publishSearch();

    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override {}
    void textEditorEscapeKeyPressed (juce::TextEditor&) override {}
    void textEditorFocusLost (juce::TextEditor&) override {}
    void timerCallback() override;
    void dropDownMenuChanged (vice::DropDownMenuButton*) override;
    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button*) override {}

    void resized() override;
    void paint (juce::Graphics& g, const lube::Style&) override;

    PropertySelector& getPropertySelector() noexcept { return *propertySelector; }
    FilterEditor& getFilterEditor() noexcept { return *filterEditor; }
    ClearButton& getClearButton() noexcept { return *clearButton; }
    bool isWaiting() const { return isTimerRunning(); }

    /** Port holder and async updater share one callback. */
    void handleAsyncUpdate() override { pipes::PortHolder::handleAsyncUpdate(); }

protected:
    void portsChanged() override;

private:
    juce::Path outline;
    std::unique_ptr<PropertySelector> propertySelector;
    std::unique_ptr<FilterEditor> filterEditor;
    std::unique_ptr<ClearButton> clearButton;
    juce::String lastText;
    LabelSource labelSource;

    JUCE_DECLARE_NON_COPYABLE (Spotlight)
};

} // namespace stuff

#pragma once

#include "settings/PropertyComponents.h"
#include "vice/AnchoredRectangle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

namespace settings
{

/** A column of setting rows: on each a caption (a SettingsLabel: the caption and ":", the
    tooltip when there is one) and, right of it, the setting's component. The page owns both.

    Rows are laid out in an area 10 pixels inside the page, or, with a placement, in the column
    that the placement's anchored rectangle ("50%c 0 540 590") gives for the page's own bounds
    in its parent (of which the left, top and width are used). The caption takes half the area's
    width (none when its text holds "---"); a row is the component's height + 20 high, with 3
    pixels between rows, and the component sits 6 pixels below the row's top: a list (a combo
    box listener) fills its cell, any other component that has a size is scaled into the cell
    keeping its proportions, at the right edge (centred without a caption), and a component
    without a size yet stays where it is. Message thread only. */
class PropertyPage : public juce::Component
{
public:
    PropertyPage();
    ~PropertyPage() override;

    /** Adds a row (the page owns the component; null gives a caption only) and lays the rows
        out. The caption comes translated; adding a row switches the placement off, so a
        caller sets it after the last row. */
    virtual void addProperty (const juce::String& caption, const juce::String& tooltip,
                              std::unique_ptr<juce::Component> component, int componentHeight);

    /** The height the rows need: rows x 43 + 10. */
    virtual int getPageHeight() const;

    /** An anchored-rectangle text; empty switches the placement off. Lays nothing out. */
    virtual void setPlacement (const juce::String& placementText);

    virtual int getNumProperties() const { return rows.size(); }
    /** Deletes every row with its caption and component. */
    void removeAllProperties();

    virtual void layOutRows();

    const juce::String& getPlacement() const noexcept { return placementText; }
    bool hasPlacement() const noexcept { return placement.has_value(); }

    SettingsLabel* getLabel (int index) const;
    juce::Component* getEditor (int index) const;
    int getEditorHeight (int index) const;

    void resized() override;

protected:
    /** Appends a row without laying out (the placement is left as it is). */
    void appendRow (const juce::String& caption, const juce::String& tooltip, std::unique_ptr<juce::Component> component,
                    int componentHeight, bool tooltipEvenWhenEmpty);

private:
    struct Row
    {
        std::unique_ptr<juce::Component> component;
        std::unique_ptr<SettingsLabel> caption;
        int height = 0;
    };

    juce::OwnedArray<Row> rows;
    juce::String placementText;
    std::optional<vice::AnchoredRectangle> placement;

    JUCE_DECLARE_NON_COPYABLE (PropertyPage)
};

/** A page with a search field on top: only the rows that match every word typed show, one
    under the other from y = 40; an empty field shows none. A word is a run without blanks, or
    a phrase in double quotes; a row matches when all the words occur (ignoring case) in one of
    its component's name, its caption's text or its caption's tooltip. Each keystroke only
    moves the rows. */
class SearchablePropertyPage : public PropertyPage,
                               private juce::TextEditor::Listener
{
public:
    SearchablePropertyPage();
    ~SearchablePropertyPage() override;

    /** As on a plain page, but the placement stays and the tooltip is always given. */
    void addProperty (const juce::String& caption, const juce::String& tooltip,
                      std::unique_ptr<juce::Component> component, int componentHeight) override;
    void layOutRows() override;

    juce::TextEditor& getSearchField() noexcept { return searchField; }
    const juce::StringArray& getSearchWords() const noexcept { return words; }

    /** Types the text into the field, as the user does. */
    void setSearchText (const juce::String& text);

    /** Whether row index shows for the current search. */
    bool isPropertyShown (int index) const;

    void resized() override;

protected:
    virtual bool rowMatches (const juce::Label& caption, const juce::Component* component) const;

private:
    void textEditorTextChanged (juce::TextEditor&) override;

    juce::String searchText;
    juce::StringArray words;
    juce::TextEditor searchField;
};

} // namespace settings

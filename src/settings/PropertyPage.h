#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace settings
{

/** A preferences page: one row per setting, a label with the setting's name followed by ":"
    (its tooltip when there is one) and the setting's editor component at its own height.

    The layout text ("50%c 0 540 590") tells the page how to place its rows; it is kept for
    the preferences window, and the rows are simply stacked for now. Message thread only. */
class PropertyPage : public juce::Component
{
public:
    PropertyPage();
    ~PropertyPage() override;

    /** Adds a row. The page owns the component; a null component gives a row with the label
        only. */
    void addProperty (const juce::String& name, const juce::String& tooltip,
                      std::unique_ptr<juce::Component> editor, int editorHeight);

    void setLayout (const juce::String& layoutText);
    const juce::String& getLayout() const noexcept { return layout; }

    int getNumProperties() const noexcept { return rows.size(); }
    juce::Label* getLabel (int index) const;
    juce::Component* getEditor (int index) const;
    int getEditorHeight (int index) const;

    void resized() override;

protected:
    /** Where the rows start, so that a subclass can put something above them. */
    virtual int getRowsTop() const { return 0; }

    /** Whether a row takes part in the layout. */
    virtual bool isRowShown (int) const { return true; }

private:
    struct Row
    {
        std::unique_ptr<juce::Label> label;
        std::unique_ptr<juce::Component> editor;
        int editorHeight = 0;
    };

    juce::OwnedArray<Row> rows;
    juce::String layout;

    JUCE_DECLARE_NON_COPYABLE (PropertyPage)
};

/** A page with a search field above its rows: only the rows whose label contains the search
    text (ignoring case) are shown. */
class SearchablePropertyPage : public PropertyPage
{
public:
    SearchablePropertyPage();

    juce::TextEditor& getSearchField() noexcept { return searchField; }

    /** Shows the rows matching the text, as typing it into the field does. */
    void setSearchText (const juce::String& text);

    bool isPropertyShown (int index) const;

    void resized() override;

protected:
    int getRowsTop() const override { return searchFieldHeight; }
    bool isRowShown (int index) const override;

private:
    static constexpr int searchFieldHeight = 24;
    juce::TextEditor searchField;
};

} // namespace settings

#include "settings/PropertyPage.h"

namespace settings
{

PropertyPage::PropertyPage() = default;
PropertyPage::~PropertyPage() = default;

void PropertyPage::addProperty (const juce::String& name, const juce::String& tooltip,
                                std::unique_ptr<juce::Component> editor, int editorHeight)
{
    auto* row = rows.add (new Row());
    row->label = std::make_unique<juce::Label> (name, name + ":");

    if (tooltip.isNotEmpty())
        row->label->setTooltip (tooltip);

    addAndMakeVisible (*row->label);

    row->editor = std::move (editor);
    row->editorHeight = editorHeight;

    if (row->editor != nullptr)
        addAndMakeVisible (*row->editor);

    resized();
}

void PropertyPage::setLayout (const juce::String& layoutText)
{
    layout = layoutText;
}

juce::Label* PropertyPage::getLabel (int index) const
{
    auto* row = rows[index];
    return row != nullptr ? row->label.get() : nullptr;
}

juce::Component* PropertyPage::getEditor (int index) const
{
    auto* row = rows[index];
    return row != nullptr ? row->editor.get() : nullptr;
}

int PropertyPage::getEditorHeight (int index) const
{
    auto* row = rows[index];
    return row != nullptr ? row->editorHeight : 0;
}

void PropertyPage::resized()
{
    const int labelWidth = getWidth() / 2;
    int y = getRowsTop();

    for (int i = 0; i < rows.size(); ++i)
    {
        auto* row = rows.getUnchecked (i);
        const bool shown = isRowShown (i);

        row->label->setVisible (shown);
        if (row->editor != nullptr)
            row->editor->setVisible (shown);

        if (! shown)
            continue;

        const int height = juce::jmax (row->editorHeight, 20);
        row->label->setBounds (0, y, labelWidth, height);

        if (row->editor != nullptr)
            row->editor->setBounds (labelWidth, y, getWidth() - labelWidth, row->editorHeight);

        y += height + 4;
    }
}

SearchablePropertyPage::SearchablePropertyPage()
{
    searchField.setTextToShowWhenEmpty (TRANS ("Search"), juce::Colours::grey);
    searchField.onTextChange = [this] { resized(); };
    addAndMakeVisible (searchField);
}

void SearchablePropertyPage::setSearchText (const juce::String& text)
{
    searchField.setText (text, true);
    resized();
}

void SearchablePropertyPage::resized()
{
    searchField.setBounds (0, 0, getWidth(), searchFieldHeight);
    PropertyPage::resized();
}

bool SearchablePropertyPage::isPropertyShown (int index) const
{
    return isRowShown (index);
}

bool SearchablePropertyPage::isRowShown (int index) const
{
    const auto text = searchField.getText().trim();
    auto* label = getLabel (index);
    return text.isEmpty() || (label != nullptr && label->getText().containsIgnoreCase (text));
}

} // namespace settings

#include "maquillage/LayoutComponentPropertyPanel.h"

#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutComponentDisplayedStyle.h"
#include "maquillage/StyleProperties.h"

namespace maquillage
{

//==================================================================================================
ComponentTextProperty::ComponentTextProperty (const juce::String& name, int maxCharacters)
    : juce::TextPropertyComponent (name, maxCharacters, false)
{
}

void ComponentTextProperty::setText (const juce::String& newText)
{
    if (newText == text)
        return;

    text = newText;
    refresh();
    sendChangeMessage();
}

void ComponentTextProperty::showText (const juce::String& newText)
{
    text = newText;
    refresh();
}

//==================================================================================================
ComponentFontSizeProperty::ComponentFontSizeProperty (const juce::String& name)
    : juce::SliderPropertyComponent (name, -1.0, 250.0, 1.0, 0.3)
{
}

void ComponentFontSizeProperty::setValue (double newValue)
{
    value = newValue;

    // Moving the slider calls back here; only the outer call announces.
    if (showing)
        return;

    const juce::ScopedValueSetter<bool> moving (showing, true);
    slider.setValue (newValue, juce::dontSendNotification);
    sendChangeMessage();
}

void ComponentFontSizeProperty::showValue (double newValue)
{
    const juce::ScopedValueSetter<bool> moving (showing, true);
    value = newValue;
    slider.setValue (newValue, juce::dontSendNotification);
}

//==================================================================================================
ColourEditorComponent::ColourEditorComponent (bool mayReset) : canReset (mayReset)
{
}

void ColourEditorComponent::refresh()
{
    const auto colour = getColour();

    if (colour != shownColour)
    {
        shownColour = colour;
        repaint();
    }
}

void ColourEditorComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff808080));
    g.fillCheckerBoard (getLocalBounds().reduced (2).toFloat(), 10.0f, 10.0f,
                        juce::Colour (0xffdddddd).overlaidWith (shownColour),
                        juce::Colours::white.overlaidWith (shownColour));

    g.setColour (juce::Colours::white.overlaidWith (shownColour).contrasting());
    g.setFont (juce::Font ((float) getHeight() * 0.6f, juce::Font::bold));
    g.drawFittedText (shownColour.toDisplayString (true), 2, 1, getWidth() - 4, getHeight() - 1,
                      juce::Justification::centred, 1, 0.7f);
}

void ColourEditorComponent::mouseDown (const juce::MouseEvent&)
{
    // The selector lives while the menu is open and goes when it is dismissed.
    auto content = std::make_shared<ColourSelectorComp> (*this);
    content->setSize (300, 400);
    juce::PopupMenu menu;
    menu.addCustomItem (1234, *content, 300, 400, false);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this), [content] (int) {});
}

void ColourEditorComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (auto* selector = dynamic_cast<juce::ColourSelector*> (source))
        if (selector->getCurrentColour() != getColour())
            setColour (selector->getCurrentColour());
}

ColourEditorComponent::ColourSelectorComp::ColourSelectorWithSwatches::ColourSelectorWithSwatches()
    : juce::ColourSelector (showAlphaChannel | showColourAtTop | showSliders | showColourspace, 4, 7)
{
}

ColourEditorComponent::ColourSelectorComp::ColourSelectorComp (ColourEditorComponent& editor) : owner (editor)
{
    selector.setName ("Colour");
    selector.setCurrentColour (owner.getColour(), juce::dontSendNotification);
    selector.addChangeListener (&owner);
    addAndMakeVisible (selector);

    if (owner.canResetToDefault())
    {
        resetButton.addListener (this);
        addAndMakeVisible (resetButton);
    }
}

void ColourEditorComponent::ColourSelectorComp::resized()
{
    if (resetButton.isVisible())
    {
        selector.setBounds (0, 0, getWidth(), getHeight() - 30);
        resetButton.changeWidthToFitText (22);
        resetButton.setTopLeftPosition (10, getHeight() - 26);
    }
    else
    {
        selector.setBounds (getLocalBounds());
    }
}

void ColourEditorComponent::ColourSelectorComp::buttonClicked (juce::Button*)
{
    owner.resetToDefault();
    owner.refresh();
    selector.setCurrentColour (owner.getColour());
}

//==================================================================================================
ColourPropertyComponent::ColourPropertyComponent (const juce::String& name, bool canResetToDefault)
    : juce::PropertyComponent (name, 25), editor (*this, canResetToDefault)
{
    addAndMakeVisible (editor);
}

void ColourPropertyComponent::setColour (juce::Colour newColour)
{
    colour = newColour;
    refresh();
    sendChangeMessage();
}

void ColourPropertyComponent::showColour (juce::Colour newColour)
{
    colour = newColour;
    refresh();
}

void ColourPropertyComponent::refresh()
{
    editor.refresh();
}

ColourPropertyComponent::ColourPropEditorComponent::ColourPropEditorComponent (ColourPropertyComponent& owner,
                                                                                bool canReset)
    : ColourEditorComponent (canReset), row (owner)
{
}

//==================================================================================================
/** One row: its section and label, its editor (owned by the panel) and how it reads its value
    from the inspected component and writes an edit back. */
struct LayoutComponentPropertyPanel::Row
{
    juce::String section, label;
    juce::PropertyComponent* editor = nullptr;
    std::function<juce::String (LayoutComponent&)> readText;
    std::function<void (LayoutComponent&, const juce::String&)> writeText;
    StyleValue<juce::uint32> StyleProperties::*colour = nullptr;
    bool fontHeight = false;
};

namespace
{

using RowPointer = std::unique_ptr<LayoutComponentPropertyPanel::Row>;

RowPointer textRow (const char* section, const char* label, int maxCharacters,
                    std::function<juce::String (LayoutComponent&)> read,
                    std::function<void (LayoutComponent&, const juce::String&)> write)
{
    auto row = std::make_unique<LayoutComponentPropertyPanel::Row>();
    row->section = section;
    row->label = label;
    row->editor = new ComponentTextProperty (label, maxCharacters);
    row->readText = std::move (read);
    row->writeText = std::move (write);
    return row;
}

RowPointer scriptRow (const char* label, LayoutComponent::Script script)
{
    return textRow ("action", label, 1000, [script] (LayoutComponent& c) { return c.getScript (script); },
                    [script] (LayoutComponent& c, const juce::String& text) { c.setScript (script, text); });
}

/** A described-style row whose text form is made by show and read back by parse. */
template <typename Type>
RowPointer styleRow (const char* label, StyleValue<Type> StyleProperties::*member,
                     std::function<juce::String (const Type&)> show,
                     std::function<Type (const juce::String&, const Type&)> parse)
{
    return textRow (
        "described style", label, 100, [member, show] (LayoutComponent& c) { return show ((c.getStyle().*member).value); },
        [member, parse] (LayoutComponent& c, const juce::String& text)
        {
            auto& value = c.getStyle().*member;
            value.set (parse (text, value.value));
        });
}

juce::String sizeText (const StyleSize& size)
{
    return juce::String (size.number);
}

StyleSize parseSizeText (const juce::String& text, const StyleSize& current)
{
    auto size = current;
    stylevalues::parseSize (text, size);
    return size;
}

RowPointer sizeRow (const char* label, StyleValue<StyleSize> StyleProperties::*member)
{
    return styleRow<StyleSize> (label, member, sizeText, parseSizeText);
}

int leadingInteger (const juce::String& text)
{
    return text.trimStart().getIntValue();
}

RowPointer numberRow (const char* label, StyleValue<int> StyleProperties::*member)
{
    return styleRow<int> (label, member, [] (const int& value) { return juce::String (value); },
                          [] (const juce::String& text, const int&) { return leadingInteger (text); });
}

RowPointer stringRow (const char* label, StyleValue<juce::String> StyleProperties::*member)
{
    return styleRow<juce::String> (label, member, [] (const juce::String& value) { return value; },
                                   [] (const juce::String& text, const juce::String&) { return text; });
}

RowPointer alignmentRow (const char* label, StyleValue<StyleAlignment> StyleProperties::*member)
{
    return styleRow<StyleAlignment> (label, member, alignmentName,
                                     [] (const juce::String& text, const StyleAlignment& current)
                                     {
                                         auto alignment = current;
                                         stylevalues::parseAlignment (text, alignment);
                                         return alignment;
                                     });
}

RowPointer positioningRow (const char* label, StyleValue<int> StyleProperties::*member)
{
    return styleRow<int> (label, member, positioningName,
                          [] (const juce::String& text, const int&) { return stylevalues::parsePositioning (text); });
}

RowPointer listRow (const char* label, StyleValue<StyleImageMap> StyleProperties::*member)
{
    return styleRow<StyleImageMap> (
        label, member,
        [] (const StyleImageMap& numbers)
        {
            juce::StringArray texts;
            for (const auto number : numbers)
                texts.add (juce::String (number));
            return texts.joinIntoString (", ");
        },
        [] (const juce::String& text, const StyleImageMap&)
        {
            StyleImageMap numbers;
            for (const auto& piece : juce::StringArray::fromTokens (text, true))
                if (piece.isNotEmpty())
                    numbers.push_back (leadingInteger (piece));
            return numbers;
        });
}

RowPointer colourRow (const char* label, StyleValue<juce::uint32> StyleProperties::*member, bool canReset)
{
    auto row = std::make_unique<LayoutComponentPropertyPanel::Row>();
    row->section = "described style";
    row->label = label;
    row->editor = new ColourPropertyComponent (label, canReset);
    row->colour = member;
    return row;
}

RowPointer displayedRow (const char* label, StyleValue<StyleSize> LayoutComponentDisplayedStyle::*member)
{
    return textRow (
        "displayed style", label, 100, [member] (LayoutComponent& c) { return sizeText ((c.getDisplayed().*member).value); },
        [member] (LayoutComponent& c, const juce::String& text)
        {
            auto& value = c.getDisplayed().*member;
            value.set (parseSizeText (text, value.value));
        });
}

} // namespace

LayoutComponentPropertyPanel::LayoutComponentPropertyPanel()
{
    using S = StyleProperties;
    using L = LayoutComponent;

    // Renaming here does not re-register the component: lookups by the new id (scripts, the
    // component registry) find it only after the skin is loaded again. A debugging aid only.
    rows.push_back (textRow ("general", "ID", 100, [] (L& c) { return c.getContentName(); },
                             [] (L& c, const juce::String& text) { c.setName (text); }));
    rows.push_back (textRow ("general", "text", 100, [] (L& c) { return c.getText(); },
                             [] (L& c, const juce::String& text) { c.setText (text); }));
    rows.push_back (textRow ("action", "dataSource", 1000, [] (L& c) { return c.getDataSourceText(); },
                             [] (L& c, const juce::String& text) { c.setDataSourceText (text); }));

    const std::pair<const char*, L::Script> scripts[] = {
        { "onClick", L::onClick },         { "onDblClick", L::onDblClick },           { "onMouseEnter", L::onMouseEnter },
        { "onMouseExit", L::onMouseExit }, { "onMouseDrag", L::onMouseDrag },         { "onItemDragEnter", L::onItemDragEnter },
        { "onItemDragExit", L::onItemDragExit }, { "onValueChanges", L::onValueChanged }, { "onSubmit", L::onSubmit },
        { "onDropped", L::onDropped },     { "onFileDropped", L::onFileDropped },
    };

    for (const auto& [label, script] : scripts)
        rows.push_back (scriptRow (label, script));

    rows.push_back (sizeRow ("X", &S::x));
    rows.push_back (sizeRow ("Y", &S::y));
    rows.push_back (sizeRow ("Width", &S::width));
    rows.push_back (sizeRow ("Height", &S::height));
    rows.push_back (positioningRow ("X positioning", &S::xPositionning));
    rows.push_back (positioningRow ("Y positioning", &S::yPositionning));
    rows.push_back (stringRow ("font family", &S::fontFamily));

    auto fontRow = std::make_unique<Row>();
    fontRow->section = "described style";
    fontRow->label = "font height";
    fontRow->editor = new ComponentFontSizeProperty ("font height");
    fontRow->fontHeight = true;
    rows.push_back (std::move (fontRow));

    rows.push_back (numberRow ("font style", &S::fontStyle));
    rows.push_back (colourRow ("text color", &S::color, false));
    rows.push_back (colourRow ("text color (active)", &S::colorActive, false));
    rows.push_back (colourRow ("text color (disabled)", &S::colorDisabled, false));
    rows.push_back (alignmentRow ("text align", &S::textAlign));
    rows.push_back (numberRow ("text elipsis", &S::textElipsis));
    rows.push_back (colourRow ("background color", &S::backgroundColor, true));
    rows.push_back (colourRow ("background color active", &S::backgroundColorActive, true));
    rows.push_back (colourRow ("background color gradient", &S::backgroundColorGradient, true));
    rows.push_back (colourRow ("background color gradient active", &S::backgroundColorGradientActive, true));
    rows.push_back (stringRow ("background image", &S::backgroundImage));
    rows.push_back (stringRow ("background image active", &S::backgroundImageActive));
    rows.push_back (listRow ("background image map", &S::backgroundImageMap));
    rows.push_back (stringRow ("background drawable", &S::backgroundDrawable));
    rows.push_back (stringRow ("background drawable active", &S::backgroundDrawableActive));
    rows.push_back (alignmentRow ("background image align", &S::backgroundAlign));
    rows.push_back (styleRow<int> ("background image repeat", &S::backgroundRepeat, repeatName,
                                   [] (const juce::String& text, const int&) { return stylevalues::parseRepeat (text); }));
    rows.push_back (colourRow ("border color", &S::borderColor, false));
    rows.push_back (numberRow ("border top", &S::borderTop));
    rows.push_back (numberRow ("border bottom", &S::borderBottom));
    rows.push_back (numberRow ("border left", &S::borderLeft));
    rows.push_back (numberRow ("border right", &S::borderRight));
    rows.push_back (numberRow ("margin top", &S::marginTop));
    rows.push_back (numberRow ("margin bottom", &S::marginBottom));
    rows.push_back (numberRow ("margin left", &S::marginLeft));
    rows.push_back (numberRow ("margin right", &S::marginRight));
    rows.push_back (numberRow ("padding top", &S::paddingTop));
    rows.push_back (numberRow ("padding bottom", &S::paddingBottom));
    rows.push_back (numberRow ("padding left", &S::paddingLeft));
    rows.push_back (numberRow ("padding right", &S::paddingRight));
    rows.push_back (styleRow<StyleFlag> ("stretch button image", &S::buttonStretchImage,
                                         [] (const StyleFlag& flag) { return juce::String (flag.read() ? "1" : "0"); },
                                         [] (const juce::String& text, const StyleFlag&) { return stylevalues::parseFlag (text); }));
    rows.push_back (listRow ("button image map", &S::buttonMap));
    rows.push_back (numberRow ("button slice count", &S::buttonSliceCount));
    rows.push_back (stringRow ("button normal image", &S::buttonNormal));
    rows.push_back (stringRow ("button mask image", &S::buttonMask));
    rows.push_back (stringRow ("stretch over image", &S::buttonOver));
    rows.push_back (stringRow ("stretch down image", &S::buttonDown));
    rows.push_back (stringRow ("stretch down/over image", &S::buttonDownOver));

    rows.push_back (displayedRow ("X", &LayoutComponentDisplayedStyle::xPosition));
    rows.push_back (displayedRow ("Y", &LayoutComponentDisplayedStyle::yPosition));
    rows.push_back (displayedRow ("Width", &LayoutComponentDisplayedStyle::width));
    rows.push_back (displayedRow ("Height", &LayoutComponentDisplayedStyle::height));

    for (const auto* section : { "general", "action", "described style", "displayed style" })
    {
        juce::Array<juce::PropertyComponent*> editors;

        for (const auto& row : rows)
        {
            if (row->section != section)
                continue;

            editors.add (row->editor);

            if (auto* broadcaster = dynamic_cast<juce::ChangeBroadcaster*> (row->editor))
                broadcaster->addChangeListener (this);
        }

        addSection (section, editors, true);
    }
}

LayoutComponentPropertyPanel::~LayoutComponentPropertyPanel()
{
    for (const auto& row : rows)
        if (auto* broadcaster = dynamic_cast<juce::ChangeBroadcaster*> (row->editor))
            broadcaster->removeChangeListener (this);

    clear();
}

juce::PropertyComponent* LayoutComponentPropertyPanel::findRow (const juce::String& section,
                                                                const juce::String& label) const
{
    for (const auto& row : rows)
        if (row->section == section && row->label == label)
            return row->editor;

    return nullptr;
}

void LayoutComponentPropertyPanel::setComponent (LayoutComponent* component)
{
    inspected = component;

    if (component != nullptr)
        for (const auto& row : rows)
            fill (*row);
}

void LayoutComponentPropertyPanel::clearComponent()
{
    inspected = nullptr;
}

void LayoutComponentPropertyPanel::fill (Row& row)
{
    auto& component = *inspected;

    if (row.fontHeight)
        static_cast<ComponentFontSizeProperty*> (row.editor)->showValue (component.getStyle().fontHeight.value);
    else if (row.colour != nullptr)
        static_cast<ColourPropertyComponent*> (row.editor)->showColour (juce::Colour ((component.getStyle().*row.colour).value));
    else
        static_cast<ComponentTextProperty*> (row.editor)->showText (row.readText (component));
}

void LayoutComponentPropertyPanel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* component = inspected.getComponent();

    if (component == nullptr)
        return;

    for (const auto& row : rows)
    {
        if (dynamic_cast<juce::ChangeBroadcaster*> (row->editor) != source)
            continue;

        if (row->fontHeight)
            component->getStyle().fontHeight.set ((float) static_cast<ComponentFontSizeProperty*> (row->editor)->getValue());
        else if (row->colour != nullptr)
            (component->getStyle().*row->colour).set (static_cast<ColourPropertyComponent*> (row->editor)->getColour().getARGB());
        else
            row->writeText (*component, static_cast<ComponentTextProperty*> (row->editor)->getText());

        // Images and drawables named by the style are not loaded again: no skin source.
        component->applyStyleToContent (nullptr);
        return;
    }
}

} // namespace maquillage

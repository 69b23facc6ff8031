#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>
#include <memory>
#include <vector>

namespace maquillage
{

class LayoutComponent;

/** A single-line text row that keeps its own text and broadcasts a change when the text changes. */
class ComponentTextProperty : public juce::TextPropertyComponent, public juce::ChangeBroadcaster
{
public:
    ComponentTextProperty (const juce::String& name, int maxCharacters);

    /** A new text is kept, shown and announced; an equal text does nothing. */
    void setText (const juce::String& newText) override;
    juce::String getText() const override { return text; }

    /** Shows the text without announcing it (filling the row is no edit). */
    void showText (const juce::String& newText);

private:
    juce::String text;
};

/** The font-height slider row: -1 to 250 in steps of 1. Every value set is announced. */
class ComponentFontSizeProperty : public juce::SliderPropertyComponent, public juce::ChangeBroadcaster
{
public:
    explicit ComponentFontSizeProperty (const juce::String& name);

    void setValue (double newValue) override;
    double getValue() const override { return value; }

    /** Moves the slider without announcing it. */
    void showValue (double newValue);

    juce::Slider& getSlider() noexcept { return slider; }

private:
    double value = 0.0;
    bool showing = false;
};

/** A colour swatch that opens a colour selector in a pop-up when pressed. */
class ColourEditorComponent : public juce::Component, public juce::ChangeListener
{
public:
    explicit ColourEditorComponent (bool canReset);

    virtual void setColour (juce::Colour newColour) = 0;
    virtual void resetToDefault() = 0;
    virtual juce::Colour getColour() const = 0;

    /** Re-reads the colour and repaints when it differs from the one shown. */
    void refresh();
    juce::Colour getShownColour() const noexcept { return shownColour; }
    bool canResetToDefault() const noexcept { return canReset; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent&) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The pop-up's content: the selector and, when the swatch may reset, "Reset to Default". */
    class ColourSelectorComp : public juce::Component, private juce::Button::Listener
    {
    public:
        explicit ColourSelectorComp (ColourEditorComponent& owner);

        void resized() override;

        /** The framework's selector without swatches. */
        class ColourSelectorWithSwatches : public juce::ColourSelector
        {
        public:
            ColourSelectorWithSwatches();
            int getNumSwatches() const override { return 0; }
        };

        ColourSelectorWithSwatches& getSelector() noexcept { return selector; }
        juce::TextButton& getResetButton() noexcept { return resetButton; }

    private:
        void buttonClicked (juce::Button*) override;

        ColourEditorComponent& owner;
        ColourSelectorWithSwatches selector;
        juce::TextButton resetButton { "Reset to Default" };
    };

private:
    juce::Colour shownColour { juce::Colours::transparentBlack };
    bool canReset;
};

/** A colour row: a swatch filling the row's content area. Every colour set is announced. */
class ColourPropertyComponent : public juce::PropertyComponent, public juce::ChangeBroadcaster
{
public:
    ColourPropertyComponent (const juce::String& name, bool canResetToDefault);

    void setColour (juce::Colour newColour);
    juce::Colour getColour() const noexcept { return colour; }

    /** Shows the colour without announcing it. */
    void showColour (juce::Colour newColour);

    /** The default a colour would go back to is not settled: nothing changes. */
    void resetToDefault() {}

    void refresh() override;

    class ColourPropEditorComponent : public ColourEditorComponent
    {
    public:
        ColourPropEditorComponent (ColourPropertyComponent& row, bool canReset);

        void setColour (juce::Colour newColour) override { row.setColour (newColour); }
        void resetToDefault() override { row.resetToDefault(); }
        juce::Colour getColour() const override { return row.getColour(); }

    private:
        ColourPropertyComponent& row;
    };

    ColourPropEditorComponent& getEditor() noexcept { return editor; }

private:
    juce::Colour colour;
    ColourPropEditorComponent editor;
};

/** The inspector of the layout debug window's "watch" tab: one layout component's id, text,
    data source, event scripts, described style and displayed geometry, each editable. An edit is
    applied to that component at once, in memory only: the next load of the skin rebuilds it from
    the skin's files. Message thread only. */
class LayoutComponentPropertyPanel : public juce::PropertyPanel, public juce::ChangeListener
{
public:
    LayoutComponentPropertyPanel();
    ~LayoutComponentPropertyPanel() override;

    /** Shows the component; filling the rows changes nothing in it. */
    void setComponent (LayoutComponent* component);

    /** Forgets the component (after a load); the rows keep their last values. */
    void clearComponent();

    LayoutComponent* getComponent() const noexcept { return inspected.getComponent(); }

    /** The row of a section by its label; null when there is none. */
    juce::PropertyComponent* findRow (const juce::String& section, const juce::String& label) const;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    struct Row;

private:
    void fill (Row& row);

    juce::Component::SafePointer<LayoutComponent> inspected;
    std::vector<std::unique_ptr<Row>> rows;
};

} // namespace maquillage

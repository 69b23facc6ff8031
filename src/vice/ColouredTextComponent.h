#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <set>

namespace vice
{

class ColouredTextComponent;

/** Hears the mouse over a ColouredTextComponent. Not owned by the component. */
class ColouredTextComponentListener
{
public:
    virtual ~ColouredTextComponentListener() = default;

    virtual void textMouseEnter (ColouredTextComponent*, const juce::MouseEvent&) {}
    virtual void textMouseExit (ColouredTextComponent*, const juce::MouseEvent&) {}
    virtual void textMouseDown (ColouredTextComponent*, const juce::MouseEvent&) {}
    virtual void textMouseWheelMove (ColouredTextComponent*, const juce::MouseEvent&, float deltaX, float deltaY)
    {
        juce::ignoreUnused (deltaX, deltaY);
    }
    virtual void textMouseDoubleClick (ColouredTextComponent*, const juce::MouseEvent&) {}
};

/** One line of bold text on a background, with a highlight drawn over the background while
    the highlight flag is set (a hovered or chosen calendar day, say). It can carry a date and
    a description for whoever lays such cells out. The font follows the component's height.

    It only reports the mouse to its listeners; what a click means is theirs. Message thread
    only. */
class ColouredTextComponent : public juce::Component
{
public:
    explicit ColouredTextComponent (const juce::String& componentName = {});

    const juce::String& getText() const noexcept { return text; }
    /** Repaints when the text changes. */
    void setText (const juce::String& newText);

    juce::Colour getTextColour() const noexcept { return textColour; }
    juce::Colour getBackgroundColour() const noexcept { return backgroundColour; }
    juce::Colour getHighlightColour() const noexcept { return highlightColour; }
    /** Each repaints when the colour changes; the highlight only while it shows. */
    void setTextColour (juce::Colour colour);
    void setBackgroundColour (juce::Colour colour);
    void setHighlightColour (juce::Colour colour);

    bool isHighlighted() const noexcept { return highlighted; }
    void setHighlighted (bool shouldBeHighlighted);

    juce::Time getDate() const noexcept { return date; }
    void setDate (juce::Time newDate) noexcept { date = newDate; }

    const juce::String& getDescription() const noexcept { return description; }
    void setDescription (const juce::String& newDescription) { description = newDescription; }

    void addListener (ColouredTextComponentListener* listener) { listeners.insert (listener); }
    void removeListener (ColouredTextComponentListener* listener) { listeners.erase (listener); }

    void paint (juce::Graphics& g) override;
    void resized() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;

private:
    /** Calls the listener operation on each listener, in the set's order, over a copy of the
        set: a listener may go away while hearing. */
    template <class Call>
    void tellListeners (Call&& call);

    juce::String text;
    juce::Colour textColour { juce::Colours::black };
    juce::Colour backgroundColour { juce::Colours::transparentWhite };
    juce::Colour highlightColour;
    bool highlighted = false;
    juce::Font font;
    juce::Time date;
    juce::String description;
    std::set<ColouredTextComponentListener*> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColouredTextComponent)
};

} // namespace vice

#pragma once

#include "vice/AnchoredRectangle.h"
#include "velqa/ui/widgets/ExtendedComponent.h"
#include "velqa/ui/widgets/TextUtilities.h"

namespace velqa
{

/** A multi-line text, each line drawn centred in black in the first font; with auto height on
    (the default) the component keeps its height at line height × number of lines, the line
    height being the first font's height rounded up. Lines end at "\n" and at "\r", each on its
    own. Message thread only. */
class RenderedText : public ExtendedComponent<juce::Component>
{
public:
    RenderedText();

    /** The same text again changes nothing. */
    void setText (const juce::String& text);
    const juce::String& getText() const noexcept { return lines.getText(); }
    int getNumLines() const noexcept { return lines.getNumLines(); }
    /** The line of that number; empty outside the lines. */
    juce::String getLine (int index) const;

    void setAutoHeight (bool shouldSizeItself);
    bool isAutoHeight() const noexcept { return autoHeight; }

    int getLineHeight() const;
    void updateHeight();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void fontChanged() override;

private:
    LineBreakIndex lines { {}, "\n\r" };
    bool autoHeight = true;
    bool sizing = false;
};

/** A translucent panel that shows a text over its parent for some seconds, placed in the parent
    by an anchored rectangle; it hides and detaches itself when its time is up or it is clicked,
    and lives on, hidden, until shutdown deletes it. Message thread only. */
class TransientInfoWindow : public juce::Component,
                            public juce::Timer,
                            public juce::DeletedAtShutdown
{
public:
    TransientInfoWindow (const juce::String& text, double seconds, const vice::AnchoredRectangle& placement);
    ~TransientInfoWindow() override;

    RenderedText& getTextComponent() noexcept { return text; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void parentSizeChanged() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void timerCallback() override;

private:
    void dismiss();

    vice::AnchoredRectangle placement;
    RenderedText text;
};

} // namespace velqa

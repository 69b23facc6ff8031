#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velqa
{

/** The about window: a borderless window titled "About" (translated), as large as its
    background picture or 420 x 420 without one, centred on the screen. It shows one content
    component over its whole area.

    A mouse press on the window that no button or text field takes, Escape or Return hide it
    (ending its modal state when it runs modally). JUCE deletes it at shutdown if nobody did
    before. Message thread only. Not copyable. */
class AboutWindow : public juce::TopLevelWindow,
                    public juce::DeletedAtShutdown
{
public:
    explicit AboutWindow (const juce::Image& background);
    ~AboutWindow() override;

    const juce::Image& getBackground() const noexcept { return background; }

    /** The background picture at (0, 0); without one, a vertical gradient from dark grey to
        black with a light grey border. */
    void paint (juce::Graphics& g) override;

    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;

protected:
    /** Shows the component over the whole window (not owned; it must outlive its use here). */
    void setContentComponent (juce::Component* component);
    juce::Component* getContentComponent() const noexcept { return content; }

    /** Hides the window and ends its modal state; the window leaves the desktop soon after
        (whoever shows it again puts it back). */
    void dismiss();

private:
    juce::Image background;
    juce::Component* content = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutWindow)
};

} // namespace velqa

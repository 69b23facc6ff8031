#include "velqa/core/audio/NoticeWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace velqa
{

namespace
{
class NoticeWindow final : public juce::Component, private juce::DeletedAtShutdown, private juce::Timer
{
public:
    NoticeWindow (const juce::String& title, const juce::String& message)
    {
        setName (title);
        heading.setText (title, juce::dontSendNotification);
        heading.setFont (juce::Font (16.0f, juce::Font::bold));
        setMessage (message);
        text.setJustificationType (juce::Justification::topLeft);
        text.setMinimumHorizontalScale (1.0f);
        ok.setButtonText (TRANS ("OK"));
        ok.addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
        ok.addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));
        ok.onClick = [this] { close(); };

        for (auto* part : std::initializer_list<juce::Component*> { &heading, &text, &ok })
            addAndMakeVisible (part);

        setAlwaysOnTop (true);
        addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowHasCloseButton
                      | juce::ComponentPeer::windowAppearsOnTaskbar);
        centreWithSize (getWidth(), getHeight());
        setVisible (true);
        takeTheKeyboard();
    }

    /** The text, the window sized for it (a few lines at most). */
    void setMessage (const juce::String& message)
    {
        text.setText (message, juce::dontSendNotification);
        const juce::Font font (15.0f);
        const int width = 460;
        const int lines = juce::jlimit (2, 12, 1 + static_cast<int> (font.getStringWidthFloat (message) / (width - 40))
                                                   + message.retainCharacters ("\n").length());
        setSize (width, 100 + lines * static_cast<int> (font.getHeight() + 2));
    }

    /** Return and Escape close it: it takes the keyboard once it shows (no window manager may
        give it the focus), trying every 50 ms for two seconds. */
    void takeTheKeyboard()
    {
        attempts = 40;
        startTimer (50);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
    }

    void resized() override
    {
        auto area = getLocalBounds().reduced (16);
        heading.setBounds (area.removeFromTop (24));
        ok.setBounds (area.removeFromBottom (28).removeFromRight (90));
        area.removeFromBottom (8);
        text.setBounds (area);
    }

    void userTriedToCloseWindow() override { close(); }

private:
    void timerCallback() override
    {
        auto* peer = getPeer();

        if (--attempts <= 0 || peer == nullptr)
        {
            stopTimer();
            return;
        }

        if (! peer->isFocused())
            peer->grabFocus();
        else if (! ok.hasKeyboardFocus (false))
            ok.grabKeyboardFocus();
        else
            stopTimer();
    }

    // Not from inside the button's own click.
    void close()
    {
        juce::MessageManager::callAsync ([window = juce::Component::SafePointer<NoticeWindow> (this)]
        {
            delete window.getComponent();
        });
    }

    juce::Label heading, text;
    juce::TextButton ok;
    int attempts = 0;
};
} // namespace

void showNotice (const juce::String& title, const juce::String& message)
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        return;

    // One window per cause: a notice of the same title still open takes the newer text.
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* open = dynamic_cast<NoticeWindow*> (desktop.getComponent (i)); open != nullptr && open->getName() == title)
        {
            open->setMessage (message);
            open->toFront (true);
            open->takeTheKeyboard();
            return;
        }

    new NoticeWindow (title, message);
}

} // namespace velqa

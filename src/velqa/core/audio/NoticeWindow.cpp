#include "velqa/core/audio/NoticeWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace velqa
{

namespace
{
class NoticeWindow final : public juce::Component, private juce::DeletedAtShutdown
{
public:
    NoticeWindow (const juce::String& title, const juce::String& message)
    {
        setName (title);
        heading.setText (title, juce::dontSendNotification);
        heading.setFont (juce::Font (16.0f, juce::Font::bold));
        text.setText (message, juce::dontSendNotification);
        text.setJustificationType (juce::Justification::topLeft);
        text.setMinimumHorizontalScale (1.0f);
        ok.setButtonText (TRANS ("OK"));
        ok.addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
        ok.addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));
        ok.onClick = [this] { close(); };

        for (auto* part : std::initializer_list<juce::Component*> { &heading, &text, &ok })
            addAndMakeVisible (part);

        // Room for the text at the label's font, a few lines at most.
        const juce::Font font (15.0f);
        const int width = 460;
        const int lines = juce::jlimit (2, 12, 1 + static_cast<int> (font.getStringWidthFloat (message) / (width - 40))
                                                   + message.retainCharacters ("\n").length());
        setSize (width, 100 + lines * static_cast<int> (font.getHeight() + 2));

        setAlwaysOnTop (true);
        addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowHasCloseButton
                      | juce::ComponentPeer::windowAppearsOnTaskbar);
        centreWithSize (getWidth(), getHeight());
        setVisible (true);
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
};
} // namespace

void showNotice (const juce::String& title, const juce::String& message)
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        return;

    new NoticeWindow (title, message);
}

} // namespace velqa

#pragma once

#include "velqa/ui/widgets/HyperlinkComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace brelvox
{

/** The message a program object may show once the user has agreed to quit: a centred block of
    text and, when an address is given, a link below it (as text, or as a clickable picture when
    a picture is given). It sizes itself to its text. Clicking the link or pressing Escape ends
    its modal state with result 0.

    Message thread only. Not copyable. */
class ShutdownMessageAlertWindow : public juce::TopLevelWindow,
                                   public juce::Button::Listener,
                                   public velqa::HyperlinkComponentListener
{
public:
    static constexpr float fontHeight = 15.0f;

    ShutdownMessageAlertWindow (const juce::String& message, const juce::String& linkText, const juce::String& linkAddress,
                                const juce::Image& picture);
    ~ShutdownMessageAlertWindow() override;

    /** The text link, when there is one without a picture. */
    juce::HyperlinkButton* getLinkButton() const noexcept { return linkButton.get(); }

    /** The picture link, when there is one with a picture. */
    velqa::ImageHyperlinkComponent* getPictureLink() const noexcept { return pictureLink.get(); }

    /** The height of the laid-out message: 0 for an empty message. */
    int getTextHeight() const noexcept { return textHeight; }
    juce::Rectangle<int> getTextArea() const noexcept { return textArea; }
    const juce::TextLayout& getTextLayout() const noexcept { return textLayout; }

    void buttonClicked (juce::Button*) override;
    void hyperlinkClicked (velqa::HyperlinkComponent*) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void lookAndFeelChanged() override;

private:
    void layOut();
    void finish();

    juce::String message, linkText, linkAddress;
    juce::Image picture;
    std::unique_ptr<juce::HyperlinkButton> linkButton;
    std::unique_ptr<velqa::ImageHyperlinkComponent> pictureLink;
    juce::TextLayout textLayout;
    juce::Rectangle<int> textArea;
    int textHeight = 0;
    bool layingOut = false;

    JUCE_DECLARE_NON_COPYABLE (ShutdownMessageAlertWindow)
};

} // namespace brelvox

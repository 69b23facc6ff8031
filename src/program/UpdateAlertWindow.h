#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace program
{

/** The text of the update offer: the heading in bold, a blank line, then the service's
    description, in light grey, laid out once for the width it is given. */
class UpdateMessageComponent : public juce::Component
{
public:
    /** The component is as wide as given and as high as the text plus one line. */
    UpdateMessageComponent (const juce::String& heading, const juce::String& description, int width);

    void paint (juce::Graphics& g) override;

    const juce::String& getHeading() const noexcept { return heading; }
    const juce::String& getDescription() const noexcept { return description; }

private:
    juce::String heading;
    juce::String description;
    juce::TextLayout layout;

    JUCE_DECLARE_NON_COPYABLE (UpdateMessageComponent)
};

/** The offer of a newer version: "Download" (Return), "Forget", "Later" (Escape) under a
    heading "<version> update available" and the description. Run it modally; the result says
    which button was chosen. Message thread. */
class UpdateAlertWindow : public juce::AlertWindow
{
public:
    enum Result
    {
        downloadResult = 0,
        forgetResult = 1,
        laterResult = -1
    };

    UpdateAlertWindow();
    ~UpdateAlertWindow() override;

    /** Shows "<version text> update available" (translated) and the description, laid out for
        the window's current width. */
    void setTexts (const juce::String& versionText, const juce::String& description);

    /** The result of the button the user chose (by click or shortcut), and Later when the
        window was closed otherwise. */
    int getChosenResult() const noexcept { return chosenResult; }

    /** Null until setTexts. */
    UpdateMessageComponent* getMessageComponent() const noexcept { return messageComponent.get(); }

private:
    // The window keeps plain pointers to its custom components; ours is owned here.
    void detachMessageComponent();

    std::unique_ptr<UpdateMessageComponent> messageComponent;
    int chosenResult = laterResult;

    JUCE_DECLARE_NON_COPYABLE (UpdateAlertWindow)
};

} // namespace program

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace settings
{
class SettingsManager;
}

namespace brelvox
{

/** The window that explains how to connect Pioneer CDJ players: a picture of the steps, a
    button that opens the maker's support page, and the toggle of "Show HID Tuto", which decides
    whether the tutorial shows by itself when a player is accepted. At most one is open at a
    time. Message thread only. Not copyable. */
class HIDTutorialWindow : public juce::DocumentWindow
{
public:
    /** The tutorial's content: the picture, the download button and the toggle. */
    class Content : public juce::Component, public juce::Button::Listener
    {
    public:
        static constexpr int width = 832, height = 640;

        explicit Content (settings::SettingsManager* store);
        ~Content() override;

        juce::ToggleButton& getToggle() noexcept { return toggle; }
        juce::TextButton& getDownloadButton() noexcept { return download; }
        const juce::URL& getSupportPage() const noexcept { return supportPage; }
        const juce::Image& getPicture() const noexcept { return picture; }

        /** The place of the toggle's caption in the picture: a press there clicks the toggle. */
        static juce::Rectangle<int> getCaptionArea() { return { 66, 602, 239, 25 }; }

        void resized() override;
        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& event) override;
        void buttonClicked (juce::Button* button) override;

    private:
        void storeToggle();

        settings::SettingsManager* store;
        juce::URL supportPage;
        juce::Image picture;
        juce::ToggleButton toggle { "AlwaysShow" };
        juce::TextButton download { "Download CDJ ASIO driver" };

        JUCE_DECLARE_NON_COPYABLE (Content)
    };

    /** The key of the boolean setting "Show HID Tuto" (default on). */
    static constexpr int showTutorialKey = static_cast<int> (0xff020093);

    /** The maker's support page, opened by the download button. */
    static constexpr const char* supportPageAddress = "https://www.pioneerdj.com/en/support/";

    /** The store is the program's own when null. Centred and visible; marks a tutorial open. */
    explicit HIDTutorialWindow (settings::SettingsManager* store = nullptr);
    ~HIDTutorialWindow() override;

    /** The "hidTuto" command: nothing while a tutorial is open; otherwise opens one, runs it
        modally until it is closed and deletes it. */
    static void show (settings::SettingsManager* store = nullptr);

    static bool isOpen() noexcept;

    Content& getContent() noexcept { return *content; }

    void closeButtonPressed() override;

    /** The picture of the steps, drawn here: 832 by 640 with the toggle's caption in place. */
    static juce::Image createPicture();

private:
    Content* content = nullptr;

    JUCE_DECLARE_NON_COPYABLE (HIDTutorialWindow)
};

} // namespace brelvox

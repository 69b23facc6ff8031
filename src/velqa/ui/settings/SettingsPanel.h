#pragma once

#include "babylon/Localisation.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>
#include <vector>

namespace settings
{
class SettingsManager;
}

namespace velqa
{

/** The content of the preferences window: a row of page buttons (62 pixels square, the page
    title under its icon) above the current page, with a grey line between them.

    The pages, in button order, each only while what it shows is registered with the store:
    the store's first group ("General"), "Audio", "Vinyl/CD", "Display", "Recording",
    "Keyboard", "MIDI", "Remote", "Video". A page is made on its first visit and kept (hidden
    while another one shows) until the panel goes, so what the user left on it stays. Some pages
    are wrapped in a positioning box that places them in a column of the panel. A page name is
    kept apart from its title, which follows the interface language.

    Message thread only. Not copyable. */
class SettingsPanel : public juce::Component,
                      private juce::Button::Listener,
                      private babylon::LocalisationListener
{
public:
    static constexpr int buttonSize = 62;
    /** The page area starts this far down. */
    static constexpr int pageTop = buttonSize + 5;
    static constexpr int lineY = 64;

    explicit SettingsPanel (settings::SettingsManager& store);
    ~SettingsPanel() override;

    /** Switches to the named page, making it on its first visit; nothing for the current one. */
    void setCurrentPage (const juce::String& pageName);
    void showPage (const juce::String& pageName) { setCurrentPage (pageName); }
    juce::String getCurrentPageName() const { return currentPage; }
    /** The shown page's component (a wrapping box for a wrapped page); null before any. */
    juce::Component* getCurrentPageComponent() const noexcept { return currentComponent; }

    int getNumButtons() const noexcept { return buttons.size(); }
    juce::DrawableButton* getButton (int index) const noexcept { return buttons[index]; }
    juce::DrawableButton* findButton (const juce::String& pageName) const;

    settings::SettingsManager& getSettingsManager() noexcept { return store; }

    /** A new component for the page (owned by the caller); an empty component for a page whose
        group is not registered. */
    std::unique_ptr<juce::Component> createComponentForPage (const juce::String& pageName);

    /** The slot name and placement a page is wrapped in; empty for an unwrapped page. */
    std::pair<juce::String, juce::String> getWrapping (const juce::String& pageName) const;

    void resized() override;
    void paint (juce::Graphics& g) override;
    void lookAndFeelChanged() override;

private:
    void addPage (const juce::String& name, int iconWidth, int iconHeight);
    void buttonClicked (juce::Button*) override;
    void languageChanged (babylon::Localisation*) override;

    settings::SettingsManager& store;
    juce::OwnedArray<juce::DrawableButton> buttons;
    std::vector<std::pair<juce::String, std::unique_ptr<juce::Component>>> pages;
    juce::String currentPage;
    juce::Component* currentComponent = nullptr;

    JUCE_DECLARE_NON_COPYABLE (SettingsPanel)
};

} // namespace velqa

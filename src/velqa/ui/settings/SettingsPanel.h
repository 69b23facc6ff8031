#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace settings
{
class SettingsManager;
}

namespace velqa
{

/** The panel that holds every preferences page. So far it keeps the name of the page it was
    asked to show and answers it as its current page; the pages themselves come with the
    settings pages. Message thread only. Not copyable. */
class SettingsPanel : public juce::Component
{
public:
    explicit SettingsPanel (settings::SettingsManager& store);
    ~SettingsPanel() override;

    /** Makes the named page the current one. */
    void showPage (const juce::String& pageName);
    juce::String getCurrentPageName() const { return currentPage; }

    settings::SettingsManager& getSettingsManager() noexcept { return store; }

    void paint (juce::Graphics& g) override;

private:
    settings::SettingsManager& store;
    juce::String currentPage;

    JUCE_DECLARE_NON_COPYABLE (SettingsPanel)
};

} // namespace velqa

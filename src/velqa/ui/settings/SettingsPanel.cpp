#include "velqa/ui/settings/SettingsPanel.h"

namespace velqa
{

SettingsPanel::SettingsPanel (settings::SettingsManager& settingsStore) : store (settingsStore)
{
    setName ("SettingsPanel");
    setWantsKeyboardFocus (true);
}

SettingsPanel::~SettingsPanel() = default;

void SettingsPanel::showPage (const juce::String& pageName)
{
    currentPage = pageName;
    repaint();
}

void SettingsPanel::paint (juce::Graphics& g)
{
    g.setColour (findColour (juce::Label::textColourId));
    g.setFont (15.0f);
    g.drawText (currentPage, getLocalBounds().reduced (10), juce::Justification::centredTop, true);
}

} // namespace velqa

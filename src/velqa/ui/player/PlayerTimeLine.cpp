#include "velqa/ui/player/PlayerTimeLine.h"

#include "velqa/engine/player/Player.h"

namespace velqa
{

PlayerTimeLine::PlayerTimeLine()
{
    cue = std::make_unique<CueMarkerTimeLine> (0, false);

    for (int i = 0; i < numLocators; ++i)
        locators[(size_t) i] = std::make_unique<CueMarkerTimeLine> (i + 1, false);

    activeLoop = std::make_unique<ActiveLoopMarker>();
    waveform = std::make_unique<ActiveMediaWaveform>();
    emphasizer = std::make_unique<SubGridEmphasizer> (*waveform);
    leads = std::make_unique<LeadInOutMarker>();
    beatGrid = std::make_unique<BeatGridTimeLine>();

    addLayer (leads.get());
    addLayer (emphasizer.get());
    addLayer (beatGrid.get());
    addLayer (activeLoop.get());
    for (auto& locator : locators)
        addLayer (locator.get());
    addLayer (cue.get());

    listed = { leads.get(), waveform.get(), activeLoop.get(), cue.get(), beatGrid.get() };
    for (auto& locator : locators)
        listed.push_back (locator.get());
    listed.push_back (static_cast<CueListener*> (this));

    for (auto* listener : listed)
        add (listener);

    setCaching (true, 2);
    startFollowingSettings();
}

PlayerTimeLine::~PlayerTimeLine()
{
    setPlayer (nullptr);

    removeLayer (leads.get());
    removeLayer (emphasizer.get());
    removeLayer (beatGrid.get());
    removeLayer (activeLoop.get());
    for (auto& locator : locators)
        removeLayer (locator.get());
    removeLayer (cue.get());
}

void PlayerTimeLine::setDeck (Player* deck)
{
    setPlayer (deck);
}

void PlayerTimeLine::updateLoopColourIndex (Player* player)
{
    if (player == nullptr)
        return;

    const int index = player->getSavedLoopIndex();
    activeLoop->setColourIndex (index >= 0 ? index + 1 : index);
}

void PlayerTimeLine::cueLoopChanged (Player* player, int locator, tracks::CueLoop cueLoop, bool exists)
{
    CueListener::cueLoopChanged (player, locator, cueLoop, exists);
    updateLoopColourIndex (player);
}

void PlayerTimeLine::activeLoopChanged (Player* player, Loop)
{
    updateLoopColourIndex (player);
}

void PlayerTimeLine::settingChanged (settings::SettingsManager*, int key)
{
    if (key != waveformSettings::locatorColorsKey)
        return;

    for (auto& locator : locators)
        locator->getMarker().refreshColour();
}

} // namespace velqa

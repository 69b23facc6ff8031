#pragma once

#include "velqa/ui/player/BeatGridLayers.h"
#include "velqa/ui/player/MediaWaveform.h"

#include <array>
#include <memory>

namespace velqa
{

/** The scrolling waveform of a deck as one composed, tile-cached time line: from the bottom up
    the lead-in and lead-out, the track's waveform (greyed outside a beat-grid edit range), the
    beat grid, the active loop, the eight locators and the cue point. Every layer that follows
    the deck joins it through one listener list; the loop's edges take the colour of the deck's
    active cue loop. Message thread only. Not copyable. */
class PlayerTimeLine : public ComposedTimeLine,
                       public PlayerListenerList,
                       public QuietPlayerListener<CueListener>,
                       public WaveformSettingsListener
{
public:
    static constexpr int numLocators = 8;

    PlayerTimeLine();
    ~PlayerTimeLine() override;

    /** Every listed layer leaves the previous deck and follows this one (null: none). */
    void setDeck (Player* deck);

    void setWaveformColour (juce::Colour colour) { waveform->setColour (colour); }

    ActiveMediaWaveform& getWaveform() noexcept { return *waveform; }
    ActiveLoopMarker& getActiveLoop() noexcept { return *activeLoop; }
    CueMarkerTimeLine& getCue() noexcept { return *cue; }
    CueMarkerTimeLine& getLocator (int index) noexcept { return *locators[(size_t) (index - 1)]; }
    LeadInOutMarker& getLeads() noexcept { return *leads; }
    BeatGridTimeLine& getBeatGrid() noexcept { return *beatGrid; }
    SubGridEmphasizer& getEmphasizer() noexcept { return *emphasizer; }

    // The deck's active cue loop colours the loop's edges.
    void cueLoopChanged (Player* player, int locator, tracks::CueLoop cueLoop, bool exists) override;
    void activeLoopChanged (Player* player, Loop loop) override;

    void settingChanged (settings::SettingsManager*, int key) override;

private:
    void updateLoopColourIndex (Player* player);

    std::unique_ptr<CueMarkerTimeLine> cue;
    std::array<std::unique_ptr<CueMarkerTimeLine>, numLocators> locators;
    std::unique_ptr<ActiveLoopMarker> activeLoop;
    std::unique_ptr<ActiveMediaWaveform> waveform;
    std::unique_ptr<SubGridEmphasizer> emphasizer;
    std::unique_ptr<LeadInOutMarker> leads;
    std::unique_ptr<BeatGridTimeLine> beatGrid;
    std::vector<PlayerListener*> listed;

    JUCE_DECLARE_NON_COPYABLE (PlayerTimeLine)
};

} // namespace velqa

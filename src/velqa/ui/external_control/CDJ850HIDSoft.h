#pragma once

#include "velqa/ui/external_control/CdjPagedMapping.h"

namespace velqa
{
class CDJ850_Device;

/** The control mapping of a CDJ-850: two auto-loop pages toggled by each press of the loop mode
    button, no slip, and a browser of three rows on the player's text lines. A track arriving
    on the deck shows its title, artist and album on those lines until the browser moves. Message
    thread only. */
class CDJ850HIDSoft final : public CdjPagedMapping
{
public:
    CDJ850HIDSoft (CDJ850_Device& device, control::ControlCenter& centre);
    ~CDJ850HIDSoft() override = default;

    static const PagedModel model;

private:
    void setAutoLoopLamp (int button, bool on) override;
    void showTrackTexts (const juce::String& title, const juce::String& artist, const juce::String& album) override;

    CDJ850_Device& player;
};

} // namespace velqa

#pragma once

#include "velqa/ui/player/PhaseMeterDisplay.h"
#include "velqa/ui/mixer/VuMeters.h"

#include <cstdint>
#include <memory>

namespace velqa
{

class VelqaLookAndFeel;

/** The signal-quality meter of one timecode control deck, in the colour of the deck that the
    control deck drives: the top of its bar brightened, the bottom darkened. It has a look and
    feel of its own for those colours. Message thread; the store must outlive the meter. */
class ExternalControlVuMeter : public ContinuousVuMeter,
                               public DeckColoured
{
public:
    ExternalControlVuMeter (std::uint8_t deckIndex, settings::SettingsManager& store);
    ~ExternalControlVuMeter() override;

    /** Colour 8 the colour brightened by 0.5, 9 the colour, 10 darkened by 1.0 (alpha kept);
        a meter with an area rebuilds its drawing, one without takes them at its first size. */
    void setDeckColour (juce::Colour colour) override;
    int getDeckSide() const override { return deckIndex; }

    std::uint8_t getDeckIndex() const noexcept { return deckIndex; }
    VelqaLookAndFeel& getOwnLookAndFeel() const noexcept { return *lookAndFeel; }

private:
    const std::uint8_t deckIndex;
    std::unique_ptr<VelqaLookAndFeel> lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE (ExternalControlVuMeter)
};

/** The phase scope of one timecode control deck, in the colour of the deck it drives (white
    until the settings give one). Message thread; the store must outlive the meter. */
class ExternalControlPhaseMeter : public DeckColoured,
                                  public PhaseMeterDisplay
{
public:
    /** How long the scope's points take to fade to half: a whole second, the shortest the
        scope takes that still fades (0 would keep every point). */
    static constexpr int phaseHalfLifeSeconds = 1;

    ExternalControlPhaseMeter (std::uint8_t deckIndex, settings::SettingsManager& store);

    void setDeckColour (juce::Colour colour) override { setColour (colour); }
    int getDeckSide() const override { return deckIndex; }

    std::uint8_t getDeckIndex() const noexcept { return deckIndex; }

private:
    const std::uint8_t deckIndex;

    JUCE_DECLARE_NON_COPYABLE (ExternalControlPhaseMeter)
};

} // namespace velqa

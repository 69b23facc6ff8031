#include "velqa/ui/player/ExternalControlMeters.h"

#include "velqa/ui/widgets/VelqaLookAndFeel.h"

namespace velqa
{

ExternalControlVuMeter::ExternalControlVuMeter (std::uint8_t index, settings::SettingsManager& store)
    : ContinuousVuMeter (0.0, true, false, false),
      DeckColoured (store),
      deckIndex (index),
      lookAndFeel (std::make_unique<VelqaLookAndFeel>())
{
    lookAndFeel->changeColour (11, juce::Colours::white.withAlpha ((juce::uint8) 0));
    setLookAndFeel (lookAndFeel.get());
}

ExternalControlVuMeter::~ExternalControlVuMeter()
{
    setLookAndFeel (nullptr);
}

void ExternalControlVuMeter::setDeckColour (juce::Colour colour)
{
    // brighter (0.5) is 255 - (255 - v) / 1.5 per channel, darker (1.0) is v / 2; both keep alpha.
    lookAndFeel->changeColour (8, colour.brighter (0.5f));
    lookAndFeel->changeColour (9, colour);
    lookAndFeel->changeColour (10, colour.darker (1.0f));

    if (! getBounds().isEmpty())
        updateImages();
}

ExternalControlPhaseMeter::ExternalControlPhaseMeter (std::uint8_t index, settings::SettingsManager& store)
    : DeckColoured (store), PhaseMeterDisplay (juce::Colours::white, phaseHalfLifeSeconds), deckIndex (index)
{
}

} // namespace velqa

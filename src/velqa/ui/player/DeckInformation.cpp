#include "velqa/ui/player/DeckInformation.h"

#include "tracks-db/AnalysisResult.h"
#include "tracks-db/PeakData.h"
#include "tracks/Track.h"
#include "tracks/TrackPropertyIds.h"
#include "velqa/engine/player/Player.h"
#include "velqa/engine/player/PlayerAudioProcessor.h"
#include "velqa/ui/desk/SessionComponent.h"

#include <algorithm>
#include <cmath>

namespace velqa::deckinfo
{

Player* findDeck (std::uint8_t selector)
{
    if (selector == activeDeckSelector)
        return getActivePlayer();

    // getPlayer checks the index: the byte comes from a mapping file.
    return getPlayer (static_cast<int> (selector) - firstPlayerInstance);
}

double getPosition (std::uint8_t selector)
{
    auto* deck = findDeck (selector);
    return deck != nullptr ? deck->getPosition() / 1000.0 : 0.0;
}

double getLength (std::uint8_t selector)
{
    auto* deck = findDeck (selector);
    return deck != nullptr && deck->getAudioProcessor() != nullptr && deck->hasMedia() ? deck->getLength() / 1000.0 : 0.0;
}

double getSlipPosition (std::uint8_t selector)
{
    auto* deck = findDeck (selector);

    if (deck == nullptr || deck->getAudioProcessor() == nullptr || ! deck->isSlipOn() || ! deck->isSlipRunning())
        return 0.0;

    return deck->getAudioProcessor()->getSlipPosition() / 1000.0;
}

double getCuePoint (std::uint8_t selector)
{
    auto* deck = findDeck (selector);

    if (deck == nullptr || deck->getAudioProcessor() == nullptr || ! deck->hasMedia())
        return -1.0;

    return deck->getCuePosition() / 1000.0;
}

namespace
{
core::Ref<tracks::Track> trackOf (std::uint8_t selector)
{
    auto* deck = findDeck (selector);
    return deck != nullptr ? deck->getTrackPort().getValue() : nullptr;
}

juce::String textOf (std::uint8_t selector, lube::Id property)
{
    auto track = trackOf (selector);
    return track != nullptr ? track->getValue (property).toString() : juce::String();
}
} // namespace

juce::String getTitle (std::uint8_t selector)
{
    return textOf (selector, tracks::TrackPropertyIds::name);
}

juce::String getArtist (std::uint8_t selector)
{
    return textOf (selector, tracks::TrackPropertyIds::artist);
}

juce::String getThirdText (std::uint8_t selector)
{
    return textOf (selector, tracks::TrackPropertyIds::album);
}

juce::String getGenre (std::uint8_t selector)
{
    return textOf (selector, tracks::TrackPropertyIds::genre);
}

double getTempo (std::uint8_t selector)
{
    auto track = trackOf (selector);
    return track != nullptr ? track->getValue (tracks::TrackPropertyIds::bpm).toString().getDoubleValue() : 0.0;
}

void resampleOverview (const std::uint8_t* peaks, int count, std::uint8_t* buffer, int length)
{
    if (buffer == nullptr || length <= 0)
        return;

    if (peaks != nullptr && count > 0)
    {
        const float ratio = static_cast<float> (count) / static_cast<float> (length);

        for (int i = 1; i < length; ++i)
        {
            const float p = static_cast<float> (i) * ratio;
            const int whole = std::min (static_cast<int> (p), count - 1);
            const int upper = std::min (whole + 1, count - 1); // past the last byte: the last byte
            const float fraction = p - static_cast<float> (static_cast<int> (p));
            const float value = static_cast<float> (peaks[whole]) + (static_cast<float> (peaks[upper]) - static_cast<float> (peaks[whole])) * fraction;
            buffer[i] = static_cast<std::uint8_t> (std::clamp (static_cast<int> (value), 0, 255));
        }
    }

    const int largest = *std::max_element (buffer, buffer + length);

    if (largest == 0)
        return;

    for (int i = 0; i < length; ++i)
        buffer[i] = static_cast<std::uint8_t> (std::clamp (static_cast<int> (std::lround (buffer[i] * 255.0 / largest)), 0, 255));
}

void getWaveformOverview (std::uint8_t selector, std::uint8_t* buffer, int& length)
{
    auto track = trackOf (selector);
    auto result = track != nullptr ? track->getAnalysisResult (false) : nullptr;
    auto peaks = result != nullptr ? result->getPeaks() : nullptr;
    const auto& bytes = peaks != nullptr ? peaks->channels[0] : std::vector<std::uint8_t>();

    if (bytes.empty() || buffer == nullptr || length <= 0)
    {
        length = 0;
        return;
    }

    resampleOverview (bytes.data(), static_cast<int> (bytes.size()), buffer, length);
}

} // namespace velqa::deckinfo

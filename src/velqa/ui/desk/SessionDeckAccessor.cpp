#include "velqa/ui/desk/SessionDeckAccessor.h"

#include "velqa/engine/player/Player.h"
#include "velqa/engine/player/PlayerAudioProcessor.h"
#include "velqa/ui/desk/SessionComponent.h"

#include "tracks/Track.h"
#include "tracks/TrackPropertyIds.h"

namespace velqa
{

namespace
{
class SessionDecksAccessor final : public DeckAccessor
{
public:
    double getPosition (std::uint8_t instance) override
    {
        auto* p = deck (instance);
        return p != nullptr ? p->getPosition() : 0.0;
    }

    double getTrackLength (std::uint8_t instance) override
    {
        auto* p = deck (instance);
        return p != nullptr ? p->getLength() : 0.0;
    }

    juce::String getTrackText (std::uint8_t instance, int property) override
    {
        auto* p = deck (instance);
        if (p == nullptr || p->getLoadedTrack() == nullptr || property < 2 || property > 5)
            return {};
        return p->getLoadedTrack()->getValue (static_cast<lube::Id> (property)).toString();
    }

    double getTrackTempo (std::uint8_t instance) override
    {
        auto* p = deck (instance);
        if (p == nullptr || p->getLoadedTrack() == nullptr)
            return 0.0;
        return p->getLoadedTrack()->getValue (tracks::TrackPropertyIds::bpm).toDouble();
    }

    double getCuePosition (std::uint8_t instance) override
    {
        auto* p = deck (instance);
        return p != nullptr ? p->getCuePosition() : -1.0;
    }

    double getLocatorPosition (int locator, std::uint8_t instance) override
    {
        auto* p = deck (instance);
        return p != nullptr && locator >= 0 && locator < 8 ? p->getLocator (locator).getIn() : 0.0;
    }

    std::pair<double, double> getLoop (std::uint8_t instance) override
    {
        auto* p = deck (instance);
        if (p == nullptr)
            return { 0.0, 0.0 };
        const auto loop = p->getCurrentLoop();
        return loop.isDefined() ? std::pair<double, double> { loop.getStart(), loop.getLength() } : std::pair<double, double> { 0.0, 0.0 };
    }

    double getSlipPosition (std::uint8_t instance) override
    {
        auto* p = deck (instance);
        return p != nullptr && p->getAudioProcessor() != nullptr ? p->getAudioProcessor()->getSlipPosition() : 0.0;
    }

    void getWaveformOverview (std::uint8_t, std::uint8_t*, int& length) override { length = 0; }

private:
    static Player* deck (std::uint8_t instance)
    {
        return instance == 0xfe ? getActivePlayer() : getPlayer (static_cast<int> (instance) - 1);
    }
};
} // namespace

DeckAccessor& getSessionDeckAccessor()
{
    static SessionDecksAccessor accessor;
    return accessor;
}

} // namespace velqa

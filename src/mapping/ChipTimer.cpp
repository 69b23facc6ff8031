#include "mapping/ChipTimer.h"

#include <juce_events/juce_events.h>

namespace mapping
{

namespace
{
class JuceChipTimer final : public ChipTimer, private juce::Timer
{
public:
    explicit JuceChipTimer (ChipTimerClient& timerClient) : client (timerClient) {}
    ~JuceChipTimer() override { juce::Timer::stopTimer(); }

    void start (int periodMs) override { startTimer (periodMs); }
    void stop() override { stopTimer(); }
    bool isRunning() const override { return isTimerRunning(); }

private:
    void timerCallback() override { client.chipTimerFired(); }

    ChipTimerClient& client;
};

class JuceTimerSource final : public TimerSource
{
public:
    double getMillisecondCounterHiRes() override { return juce::Time::getMillisecondCounterHiRes(); }
    std::unique_ptr<ChipTimer> createTimer (ChipTimerClient& client) override
    {
        return std::make_unique<JuceChipTimer> (client);
    }
};

TimerSource* current = nullptr;
} // namespace

TimerSource& getTimerSource()
{
    static JuceTimerSource juceSource;
    return current != nullptr ? *current : juceSource;
}

void setTimerSource (TimerSource* source)
{
    current = source;
}

} // namespace mapping

// Twenty fades of 4000 ms at once, driven by their own 33 ms clocks, while the message thread
// also runs a 20 ms job every 50 ms. A fade's position is a function of the elapsed time, so a
// busy thread skips steps but does not stretch the fade. Reported: the longest fade against
// its nominal length, the largest gap between two writes of one fade, and whether every fade
// ended exactly on its end.

#include "BenchSmoke.h"

#include "lube/Style.h"
#include "tracks/TrackStatus.h"
#include "vmod/Autofader.h"
#include "vmod/TrackStatusItems.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <juce_events/juce_events.h>

#include <array>
#include <memory>

namespace
{

/** JUCE's GUI side for the whole run: a benchmark function runs several times, and the
    program-wide objects are made once. */
void initialiseGui()
{
    // Kept to the end of the process: JUCE's shutdown is not part of what is measured.
    [[maybe_unused]] static auto* gui = new juce::ScopedJuceInitialiser_GUI();
}

struct Watched : pipes::ConnectionPortBaseListener
{
    explicit Watched (vmod::Autofader& f) : fader (f)
    {
        fader.position.addListener (this);
        fader.finished.addListener (this);
    }
    ~Watched() override
    {
        fader.position.removeListener (this);
        fader.finished.removeListener (this);
    }

    void portChanged (pipes::ConnectionPortBase* port) override
    {
        const double now = juce::Time::getMillisecondCounterHiRes();
        if (port == &fader.finished)
        {
            endMs = now;
            return;
        }
        if (lastWriteMs > 0.0)
            maxGapMs = std::max (maxGapMs, now - lastWriteMs);
        lastWriteMs = now;
    }

    vmod::Autofader& fader;
    double startMs = 0.0, endMs = 0.0, lastWriteMs = 0.0, maxGapMs = 0.0;
};

/** A 20 ms job every 50 ms on the message thread. */
struct BusyJobs : juce::Timer
{
    void timerCallback() override
    {
        const double until = juce::Time::getMillisecondCounterHiRes() + 20.0;
        while (juce::Time::getMillisecondCounterHiRes() < until)
        {
        }
    }
};

void BM_AutofaderFadesOnABusyMessageThread (benchmark::State& state)
{
    initialiseGui();
    constexpr int fades = 20, durationMs = 4000;
    double worstRatio = 0.0, worstGap = 0.0;
    bool exact = true;

    for (auto _ : state)
    {
        std::array<std::unique_ptr<vmod::Autofader>, fades> faders;
        std::array<std::unique_ptr<Watched>, fades> watched;
        BusyJobs jobs;
        jobs.startTimer (50);

        for (int i = 0; i < fades; ++i)
        {
            faders[(size_t) i] = std::make_unique<vmod::Autofader>();
            auto& f = *faders[(size_t) i];
            f.startPosition.setValue (0.0f);
            f.direction.setValue (i % 2 == 0);
            if (i % 2 != 0)
                f.startPosition.setValue (1.0f);
            f.sweepTime.setValue (durationMs);
            watched[(size_t) i] = std::make_unique<Watched> (f);
            watched[(size_t) i]->startMs = juce::Time::getMillisecondCounterHiRes();
            watched[(size_t) i]->lastWriteMs = 0.0;
            f.start.trigger();
        }

        const auto allEnded = [&]
        {
            for (auto& w : watched)
                if (w->endMs == 0.0)
                    return false;
            return true;
        };
        const double deadline = juce::Time::getMillisecondCounterHiRes() + 3.0 * durationMs;
        while (! allEnded() && juce::Time::getMillisecondCounterHiRes() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        jobs.stopTimer();

        for (int i = 0; i < fades; ++i)
        {
            auto& w = *watched[(size_t) i];
            const double length = w.endMs > 0.0 ? w.endMs - w.startMs : 3.0 * durationMs;
            worstRatio = std::max (worstRatio, length / durationMs);
            worstGap = std::max (worstGap, w.maxGapMs);
            exact = exact && faders[(size_t) i]->position.getValue() == (i % 2 == 0 ? 1.0f : 0.0f);
        }

        watched = {};
        faders = {};
    }

    state.counters["ratio_to_nominal"] = worstRatio;
    state.counters["max_gap_ms"] = worstGap;
    state.counters["exact_end"] = exact ? 1.0 : 0.0;
}

BENCHMARK (BM_AutofaderFadesOnABusyMessageThread)->Iterations (bench_support::iterations (3))->Unit (benchmark::kMillisecond)->UseRealTime();

// Forty visible status cells of a track table (deck letters, played marks, the automatic
// playback's triangles) painted into one image: the icons are decoded once, then copied.
void BM_PaintFortyStatusCells (benchmark::State& state)
{
    initialiseGui();
    vmod::registerTrackStatusItems();
    auto* factory = tracks::TrackStatusFactory::getInstance();
    if (factory == nullptr)
    {
        state.SkipWithError ("no status factory");
        return;
    }
    std::vector<core::Ref<tracks::TrackStatusItem>> items;
    const int kinds[] = { 9, 10, 11, 12, 13, 7, 8, 4 };
    for (int i = 0; i < 40; ++i)
    {
        items.push_back (factory->createItem (kinds[i % 8]));
        items.back()->setValue ((float) (1 << (i % 4)));
    }
    juce::Image image (juce::Image::ARGB, 30, 40 * 20, true, juce::SoftwareImageType());
    const lube::Style style;

    for (auto _ : state)
    {
        juce::Graphics g (image);
        for (int i = 0; i < 40; ++i)
        {
            juce::Graphics::ScopedSaveState saved (g);
            g.setOrigin (0, i * 20);
            items[(size_t) i]->paint (g, { 0, 0, 30, 20 }, style);
        }
        benchmark::DoNotOptimize (image.getPixelAt (5, 5));
    }
}

BENCHMARK (BM_PaintFortyStatusCells)->MinTime (bench_support::minTime (0.5))->Unit (benchmark::kMicrosecond);

} // namespace

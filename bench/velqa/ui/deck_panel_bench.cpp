// Four deck panels from the default deck skin on the X display (xvfb-run): how long building
// them takes (the skin's pictures drawn once, on the first), and how often an idle desk of
// stopped decks repaints.

#include "NeedsDisplay.h"
#include "core/DisplaySession.h"
#include "velqa/engine/player/Player.h"
#include "velqa/ui/player/DefaultPlayerSkin.h"
#include "velqa/ui/player/PlayerComponent.h"
#include "velqa/ui/player/InfoDisplay.h"
#include "velqa/ui/player/LoopLengthSelectors.h"
#include "velqa/ui/player/PitchWidgets.h"
#include "velqa/ui/player/TempoEditor.h"
#include "velqa/ui/player/TimeDisplay.h"
#include "velqa/ui/widgets/VelqaLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace
{

struct Decks
{
    Decks()
    {
        for (int d = 0; d < 4; ++d)
            players[(size_t) d] = std::make_unique<velqa::Player> (d);
    }

    std::array<std::unique_ptr<velqa::Player>, 4> players;
};

void BM_BuildFourDeckPanels (benchmark::State& state)
{
    juce::MessageManager::getInstance();
    Decks decks;

    for (auto _ : state)
    {
        std::array<std::unique_ptr<velqa::PlayerComponent>, 4> views;

        for (int d = 0; d < 4; ++d)
        {
            velqa::DefaultPlayerSkin skin;
            views[(size_t) d] = std::make_unique<velqa::PlayerComponent> (*decks.players[(size_t) d], static_cast<std::uint8_t> (d + 1),
                                                                          velqa::DefaultPlayerSkin::deckColour (static_cast<std::uint8_t> (1 << d)),
                                                                          "Deck", skin);
        }

        benchmark::DoNotOptimize (views);
    }
}
BENCHMARK (BM_BuildFourDeckPanels)->Unit (benchmark::kMillisecond);

/** A window that counts the passes painting it: every repaint of any of its children is one. */
struct Desk : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff121212)); }
    void paintOverChildren (juce::Graphics&) override { ++paints; }
    int paints = 0;
};

// Idle: four stopped decks' widgets on screen for five seconds; the count is of paint passes.
void BM_IdleDeskRepaintsInFiveSeconds (benchmark::State& state)
{
    if (! core::openDisplaySession())
    {
        bench_support::skipWantingADisplay (state, "no X display: run under xvfb-run");
        return;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    velqa::VelqaLookAndFeel look;
    juce::LookAndFeel::setDefaultLookAndFeel (&look);
    Decks decks;
    std::array<std::unique_ptr<velqa::PlayerComponent>, 4> views;
    Desk desk;
    desk.setBounds (0, 0, 960, 520);

    for (int d = 0; d < 4; ++d)
    {
        velqa::DefaultPlayerSkin skin;
        views[(size_t) d] = std::make_unique<velqa::PlayerComponent> (*decks.players[(size_t) d], static_cast<std::uint8_t> (d + 1),
                                                                      velqa::DefaultPlayerSkin::deckColour (static_cast<std::uint8_t> (1 << d)),
                                                                      "Deck", skin);
        const auto& w = views[(size_t) d]->getWidgets();
        const int x = (d % 2) * 480, y = (d / 2) * 260;
        int slot = 0;

        const std::vector<juce::Component*> parts { w.playPause.get(), w.cue.get(), w.loop.get(), w.loopIn.get(), w.loopOut.get(),
                                                    w.time.get(), w.tempo.get(), w.pitchDisplay.get(), w.autoLoop.get(), w.info.get() };

        for (auto* part : parts)
        {
            desk.addAndMakeVisible (part);
            part->setBounds (x + (slot % 5) * 90, y + (slot / 5) * 60, 80, 40);
            ++slot;
        }

        views[(size_t) d]->start();
    }

    desk.addToDesktop (0);
    desk.setVisible (true);

    for (auto _ : state)
    {
        // Settle first: the first paints show the desk.
        auto end = juce::Time::getMillisecondCounter() + 1000;
        while (juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        desk.paints = 0;
        end = juce::Time::getMillisecondCounter() + 5000;
        while (juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    state.counters["paint_passes"] = desk.paints;
    desk.removeAllChildren();
    desk.removeFromDesktop();
    views = {};
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
BENCHMARK (BM_IdleDeskRepaintsInFiveSeconds)->Iterations (1)->Unit (benchmark::kSecond);

} // namespace

#include "mapped/DiagnosticChips.h"
#include "mapped/Plugin.h"
#include "midi/MidiChips.h"
#include "support/GuiTest.h"

namespace
{

using zindo::test::GuiTest;

struct ChipWindows : GuiTest
{
    ChipWindows() : engine (static_cast<mapped::Engine*> (mapped::getPlugin().createEngine())) {}
    ~ChipWindows() override { mapped::getPlugin().destroyEngine (engine); }
    mapped::Engine* engine;
};

TEST_F (ChipWindows, TheCommandViewerListsCommandsWhileItsWindowIsOpen)
{
    ASSERT_TRUE (engine->createObject ("CommandViewer", 1));
    auto& wrapper = *dynamic_cast<mapped::CommandViewer*> (engine->getObject (1));
    auto& chip = wrapper.getChip();
    EXPECT_EQ (&chip, engine->getObjectChip (1));
    auto& input = *dynamic_cast<control::ControlCommandPin*> (chip.findInput ("input"));
    const control::ControlCommand command (control::ControlAddress (2, 1, 12), control::ControlAction::getTrigger());

    input.setCommand (command, true);
    EXPECT_EQ (chip.getViewer(), nullptr);

    engine->showObjectWindow (1);
    auto* window = wrapper.getWindow();
    ASSERT_NE (window, nullptr);
    engine->showObjectWindow (1);
    EXPECT_EQ (wrapper.getWindow(), window) << "one window";
    EXPECT_EQ (window->getName(), "Command Viewer");
    EXPECT_EQ (window->getWidth(), 400);
    EXPECT_EQ (window->getHeight(), 400);
    EXPECT_TRUE (window->isAlwaysOnTop());

    input.setCommand (command, true);
    input.setCommand (command, true);
    const auto lines = juce::StringArray::fromLines (chip.getViewer()->getText().trimEnd());
    ASSERT_EQ (lines.size(), 2);
    EXPECT_TRUE (lines[0].matchesWildcard ("*:??:???m : command code: " + command.toString(), false)) << lines[0];
    EXPECT_EQ (mapped::CommandViewerChip::lineFor (command, juce::Time (2026, 11, 19, 15, 4, 5, 0, true)),
               "3:04:05pm : command code: " + command.toString());

    window->closeButtonPressed();
    EXPECT_EQ (wrapper.getWindow(), nullptr);
    EXPECT_EQ (chip.getViewer(), nullptr);
    input.setCommand (command, true); // reaches no viewer

    // A chip that goes takes its open window with it, and its viewer leaves the control chip,
    // which a circuit may still hold.
    engine->showObjectWindow (1);
    ASSERT_NE (wrapper.getWindow(), nullptr);
    const core::Ref<mapping::Chip> held (&chip);
    engine->removeObject (1);
    EXPECT_EQ (chip.getViewer(), nullptr);
    input.setCommand (command, true);
}

TEST_F (ChipWindows, TheOscilloscopeDrawsTheLastSecond)
{
    core::Ref<mapped::NormalHistory> chip (new mapped::NormalHistory());
    double now = 10000.0;
    chip->getChip().setClock ([&] { return now; });
    auto& input = *dynamic_cast<mapping::NormalPin*> (chip->getChip().findInput ("input"));

    chip->showWindow();
    ASSERT_NE (chip->getWindow(), nullptr);
    EXPECT_EQ (chip->getWindow()->getName(), "Oscilloscope");
    auto* scope = chip->getWindow()->getContentComponent();
    EXPECT_EQ (chip->getWindow()->getWidth(), 400);
    EXPECT_EQ (chip->getWindow()->getHeight(), 400);

    const juce::Colour green (0xff008000);
    auto hasCurve = [&] {
        const auto image = scope->createComponentSnapshot (scope->getLocalBounds(), true, 1.0f);
        for (int py = 0; py < image.getHeight(); ++py)
            for (int px = 0; px < image.getWidth(); ++px)
                if (image.getPixelAt (px, py) == green)
                    return true;
        return false;
    };

    input.setValue (0.5);
    EXPECT_FALSE (hasCurve()) << "one value: grid and axes only";

    // An entry older than a second reaches the left edge at its value.
    now = 10000.0 - 1500.0;
    input.setValue (0.25);
    now = 10000.0;
    input.setValue (0.75);
    const auto image = scope->createComponentSnapshot (scope->getLocalBounds(), true, 1.0f);
    const int y = juce::roundToInt (5 + (1.0 - 0.25) * (scope->getHeight() - 10));
    bool leftEdge = false;
    for (int dy = -1; dy <= 1; ++dy)
        leftEdge = leftEdge || image.getPixelAt (6, y + dy).getGreen() > 100;
    EXPECT_TRUE (leftEdge);

    chip->getWindow()->closeButtonPressed();
    EXPECT_EQ (chip->getWindow(), nullptr);
}

TEST_F (ChipWindows, TheHistoryKeepsOnlyTheLastSecond)
{
    core::Ref<mapped::NormalHistoryChip> chip (new mapped::NormalHistoryChip());
    double now = 0.0;
    chip->setClock ([&] { return now; });
    auto& input = *dynamic_cast<mapping::NormalPin*> (chip->findInput ("input"));
    for (int i = 0; i < 1000; ++i)
    {
        now = i * 10.0;
        input.setValue ((i % 10) / 10.0);
    }
    EXPECT_LE (chip->getEntries().size(), 102u);
    EXPECT_LT (chip->getEntries()[1].timeMs, 9990.0 - 1000.0 + 20.0);
    EXPECT_LE (9990.0 - chip->getEntries()[1].timeMs, 1000.0);
}

TEST_F (ChipWindows, TheMidiSelectorWindowFeedsItsChip)
{
    ASSERT_TRUE (engine->createObject ("MidiIOSelector", 3));
    auto& chip = *dynamic_cast<mapped::MidiIOSelector*> (engine->getObject (3));
    engine->showObjectWindow (3);
    auto* window = chip.getWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "MidiIOSelector");
    EXPECT_EQ (window->getWidth(), 400);
    EXPECT_EQ (window->getHeight(), 80);
    EXPECT_TRUE (window->isResizable());
    int borders = 0, corners = 0;
    for (auto* child : window->getChildren())
    {
        borders += dynamic_cast<juce::ResizableBorderComponent*> (child) != nullptr ? 1 : 0;
        corners += dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr ? 1 : 0;
    }
    EXPECT_EQ (borders, 1) << "resized by its border";
    EXPECT_EQ (corners, 0);

    auto* selector = chip.getSelector();
    ASSERT_NE (selector, nullptr);
    selector->getMidiIn().setValue ("Some Device");
    EXPECT_EQ (dynamic_cast<mapping::StringPin*> (chip.getChip().findOutput ("midiIn"))->getValue(), "Some Device");

    window->closeButtonPressed();
    EXPECT_EQ (chip.getSelector(), nullptr);
}

} // namespace

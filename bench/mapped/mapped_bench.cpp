#include "control/KeyboardEventPool.h"
#include "control/KeyState.h"
#include "control/PresetInstance.h"
#include "mapped/Plugin.h"
#include "mapping/ChipTimer.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace
{

// A held button with auto-repeat, the circuit of the keyboard's Trigger Button.
const char* const triggerButton = R"(<graph plugin="mapped" name="Untitled"><objects>
  <object id="1" name="event" classname="KeyboardEventSource"/>
  <object id="2" name="press" classname="LogicOn"/>
  <object id="3" name="release" classname="LogicOff"/>
  <object id="4" name="metronom" classname="Metronom"><port name="Repeat Time" value="100"/></object>
  <object id="5" name="action" classname="ActionTrigger"/>
  <object id="6" name="command" classname="CommandSink"/>
</objects><flow-connections>
  <connection id="1" source-object-id="1" source-name="output" destination-object-id="2" destination-name="input"/>
  <connection id="2" source-object-id="1" source-name="output" destination-object-id="3" destination-name="input"/>
  <connection id="3" source-object-id="2" source-name="output" destination-object-id="5" destination-name="input"/>
  <connection id="4" source-object-id="2" source-name="output" destination-object-id="4" destination-name="Start"/>
  <connection id="5" source-object-id="3" source-name="output" destination-object-id="4" destination-name="Stop"/>
  <connection id="6" source-object-id="4" source-name="Trigger" destination-object-id="5" destination-name="input"/>
  <connection id="7" source-object-id="5" source-name="output" destination-object-id="6" destination-name="input"/>
</flow-connections></graph>)";

struct Preset final : mapping::MappingPreset
{
    Preset() : MappingPreset ("Trigger Button", 1, triggerButton) {}
    int getEventKind() const override { return 1; }
    int getValueKind() const override { return 0; }
    int getNumOptions() const override { return 0; }
    void saveOptions (mapping::PresetParameters&) override {}
    void loadOptions (const mapping::PresetParameters&) override {}
    std::unique_ptr<mapping::MappingOptionEditor> createOptionEditor (int) override { return nullptr; }
};

// Keys held by the benchmark; timers that only remember whether they run.
struct Keys final : control::KeyStateProvider
{
    bool isKeyCurrentlyDown (int keyCode) const override { return down.count (keyCode) != 0; }
    juce::ModifierKeys getCurrentModifiers() const override { return modifiers; }
    std::set<int> down;
    juce::ModifierKeys modifiers { juce::ModifierKeys::ctrlModifier };
};

struct Timers final : mapping::TimerSource
{
    struct Timer final : mapping::ChipTimer
    {
        void start (int) override { running = true; }
        void stop() override { running = false; }
        bool isRunning() const override { return running; }
        bool running = false;
    };

    double getMillisecondCounterHiRes() override { return 0.0; }
    std::unique_ptr<mapping::ChipTimer> createTimer (mapping::ChipTimerClient&) override { return std::make_unique<Timer>(); }
};

// The keyboard pool feeding 70 mappings, each found by its key's identifier as the keyboard
// mapping set finds it.
struct KeyboardDesk final : mapping::ChipPinListener
{
    KeyboardDesk()
    {
        control::setKeyStateProvider (&keys);
        mapping::setTimerSource (&timers);

        for (int i = 0; i < 70; ++i)
        {
            const auto key = juce::KeyPress ('A' + i % 26, i / 26 == 0 ? 0 : (i / 26 == 1 ? juce::ModifierKeys::ctrlModifier : juce::ModifierKeys::altModifier), 0);
            auto instance = std::make_unique<mapping::PresetInstance> (mapping::PresetParameters (preset.get()), &mapped::getPlugin());
            instance->setCommand (control::ControlCommand (control::ControlAddress::makeApplication (static_cast<std::uint32_t> (i + 1)),
                                                           control::ControlAction (control::ControlAction::trigger)));
            instance->connectCallback (&KeyboardDesk::performed, this);
            static_cast<control::KeyboardEventSource*> (instance->getChip ("event"))->setPrototypeEvent (control::KeyboardEvent (key));
            mappings[control::KeyboardEvent (key).getEventId()] = std::move (instance);
        }

        pool->getOutput().addListener (this);
    }

    ~KeyboardDesk() override
    {
        pool->getOutput().removeListener (this);
        mappings.clear();
        control::setKeyStateProvider (nullptr);
        mapping::setTimerSource (nullptr);
    }

    void chipPinChanged (mapping::ChipPin* pin) override
    {
        const auto& event = static_cast<control::KeyboardEventPin*> (pin)->getEvent();

        if (const auto it = mappings.find (event.getEventId()); it != mappings.end())
            static_cast<control::KeyboardEventSource*> (it->second->getChip ("event"))->setInputEvent (event);
    }

    static void performed (const control::ControlCommand&, void* desk) { ++static_cast<KeyboardDesk*> (desk)->commands; }

    Keys keys;
    Timers timers;
    core::Ref<Preset> preset { new Preset() };
    core::Ref<control::KeyboardEventPool> pool { new control::KeyboardEventPool() };
    std::map<std::int32_t, std::unique_ptr<mapping::PresetInstance>> mappings;
    std::int64_t commands = 0;
};

// One key press to the command sink, and its release.
void keyPressThroughTriggerButton (benchmark::State& state)
{
    KeyboardDesk desk;
    const juce::KeyPress key ('Q', juce::ModifierKeys::ctrlModifier, 0);

    for (auto _ : state)
    {
        desk.keys.down.insert ('Q');
        desk.pool->keyPressed (key, nullptr);
        desk.keys.down.erase ('Q');
        desk.pool->keyStateChanged (false, nullptr);
    }

    if (desk.commands != state.iterations())
        state.SkipWithError ("the key press did not reach the command sink once per press");
}

BENCHMARK (keyPressThroughTriggerButton);

} // namespace

BENCHMARK_MAIN();

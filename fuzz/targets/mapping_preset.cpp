// A mapping's stored preset from a mapping file: its parameters applied to a circuit of every
// pin kind, and the keyboard event and modifier state a mapping element carries.
#include "FuzzTarget.h"

#include "control/Event.h"
#include "control/ModifierState.h"
#include "core/OutsideXml.h"
#include "control/PresetInstance.h"
#include "mapped/Plugin.h"

namespace
{
const char* const circuit = R"(<graph plugin="mapped" name="Untitled"><objects>
  <object id="1" name="event" classname="KeyboardEventSource"/>
  <object id="2" name="metronom" classname="Metronom"/>
  <object id="3" name="test" classname="TestChip"/>
  <object id="4" name="map" classname="NormalMapToIncDecSelector"/>
  <object id="5" name="wrap" classname="MidiValueWrappingDifferenciation"/>
  <object id="6" name="action" classname="ScratchActionTrigger"/>
  <object id="7" name="countdown" classname="Countdown"/>
  <object id="8" name="command" classname="CommandSink"/>
</objects></graph>)";

struct Preset final : mapping::MappingPreset
{
    Preset() : MappingPreset ("Fuzz", 1, circuit) {}
    int getEventKind() const override { return 1; }
    int getValueKind() const override { return 0; }
    int getNumOptions() const override { return 0; }
    void saveOptions (mapping::PresetParameters&) override {}
    void loadOptions (const mapping::PresetParameters&) override {}
    std::unique_ptr<mapping::MappingOptionEditor> createOptionEditor (int) override { return nullptr; }
};
} // namespace

ZINDO_FUZZ_TARGET
{
    core::XmlLimits limits;
    limits.maximumBytes = 1 << 20;
    const auto reading = core::readXml (data, size, limits);

    if (! reading)
        return 0;

    static const core::Ref<Preset> preset (new Preset());
    mapping::PresetParameters parameters (preset.get());
    juce::String error;

    if (parameters.readXml (*reading.root, &error))
    {
        mapping::PresetInstance instance (parameters, &mapped::getPlugin());

        for (const auto& [object, keyValues] : parameters.getValues())
            if (auto* chip = instance.getChip (object))
                for (const auto& [key, value] : keyValues)
                    if (auto* pin = chip->findInput (key))
                        zindo::fuzz::keep (pin->getTextOrEmpty().length());

        zindo::fuzz::keep (parameters.createXml()->getNumChildElements());
    }
    else
    {
        zindo::fuzz::keep (error.length());
    }

    control::KeyboardEvent event;

    if (event.loadFromXml (*reading.root))
        zindo::fuzz::keep (event.getDescription (true).length() + event.getEventId());

    control::ModifierState state;
    state.readXml (*reading.root);
    zindo::fuzz::keep (state.toText().length());
    return 0;
}

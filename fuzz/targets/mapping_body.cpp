// The bodies of a controller mapping file: its input mappings read by the keyboard's and the
// MIDI controllers' mapping sets, its output mappings by the MIDI output set, each written again
// and the writing read back; pending mappings resolved as the program does once its controls
// exist. A document that does not load is read as a bare mapping element.
#include "FuzzTarget.h"

#include "control/AliasTranslator.h"
#include "control/ControlCenter.h"
#include "control/ControllerDocument.h"
#include "control/KeyboardPresets.h"
#include "control/keyboard/KeyboardEventMappingSet.h"
#include "core/OutsideXml.h"
#include "midi/MidiMappingSets.h"
#include "midi/MidiOutMappingSet.h"

#include <map>

namespace
{
/** A few texts of the program's own form, so that mappings naming them resolve. */
class FuzzAliases final : public control::AliasTranslator
{
public:
    FuzzAliases()
    {
        registerAlias ("fam(Player)[@].PlayPause", control::ControlAddress (control::ControlAddress::player,
                                                                            control::ControlAddress::currentByte, 1));
        registerAlias ("fam(Player)[*].Cue", control::ControlAddress (control::ControlAddress::player,
                                                                      control::ControlAddress::allByte, 2));
    }

    bool getAddressForAlias (const juce::String& alias, control::ControlAddress& address) const override
    {
        const auto found = byText.find (alias);
        if (found == byText.end())
            return false;
        address = found->second;
        return true;
    }

    juce::String getAliasForAddress (const control::ControlAddress& address) const override
    {
        for (const auto& [text, known] : byText)
            if (known == address)
                return text;
        return {};
    }

    void expandInstanceAliases (const control::Controllable&) override {}
    void registerAlias (const juce::String& alias, const control::ControlAddress& address) override { byText[alias] = address; }
    void registerLegacyAlias (const juce::String&, const juce::String&) override {}
    void fillAliasTable() override {}
    void clear() override { byText.clear(); }

private:
    std::map<juce::String, control::ControlAddress> byText;
};

control::KeyboardPresetRegistry& presets()
{
    static auto* registry = [] {
        auto* made = new control::KeyboardPresetRegistry();
        std::uint64_t id = 1;
        for (auto* preset : std::initializer_list<mapping::MappingPreset*> {
                 new control::TriggerButtonKeyboardPreset (id), new control::HolderButtonKeyboardPreset (id + 1),
                 new control::TogglerButtonKeyboardPreset (id + 2), new control::IncDecKeyboardPreset (id + 3),
                 new control::IncButtonKeyboardPreset (id + 4), new control::DecButtonKeyboardPreset (id + 5),
                 new control::DirectButtonKeyboardPreset (id + 6), new control::DirectIntegerButtonKeyboardPreset (id + 7) })
            made->addWithKey (preset->getName(), preset->getId(), preset);
        return made;
    }();
    return *registry;
}

/** Reads the element, writes it, reads the writing into a second set: each written form must
    read back to itself (a set that writes nothing is only read). */
template <typename Set, typename... Arguments>
void readWriteRead (const juce::XmlElement& element, const FuzzAliases& aliases, Arguments&... arguments)
{
    Set first (arguments...);
    first.readXml (element, &aliases);
    first.resolvePending (1, &aliases);
    const auto written = first.writeXml (&aliases);

    // Output mappings are never written back: reading them is all there is to check.
    if (written == nullptr)
        return;

    Set second (arguments...);
    second.readXml (*written, &aliases);

    if (second.writeXml (&aliases)->toString() != written->toString())
        __builtin_trap();
}
} // namespace

ZINDO_FUZZ_TARGET
{
    static const bool ready = [] {
        juce::MessageManager::getInstance();
        return true;
    }();
    zindo::fuzz::keep (ready);

    static control::ControlCenter centre;
    static const FuzzAliases aliases;
    control::ControlCenter* centrePointer = &centre;

    control::XmlControllerDocument document (data, size, false);
    std::unique_ptr<juce::XmlElement> bare;
    const juce::XmlElement* input = document.isLoaded() ? document.getInputMappings() : nullptr;
    const juce::XmlElement* output = document.isLoaded() ? document.getOutputMappings() : nullptr;

    if (! document.isLoaded())
    {
        core::XmlLimits limits;
        limits.maximumBytes = 1 << 20;
        bare = core::readXml (data, size, limits).root;
        input = output = bare.get();
    }

    if (input != nullptr)
    {
        readWriteRead<control::KeyboardEventMappingSet> (*input, aliases, centrePointer, presets());
        readWriteRead<midi::MidiEventMappingSet> (*input, aliases, centrePointer);
    }

    if (output != nullptr)
        readWriteRead<midi::MidiOutMappingSet> (*output, aliases, centrePointer);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
    return 0;
}

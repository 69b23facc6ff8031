// The "input-mappings" element of a controller mapping file, read into a MIDI input mapping set
// with the program's presets, on a control centre with a deck's controls and a modifier. What a
// set writes must read back into a set that writes the same, and an event of every mapping
// read runs through the set.
#include "FuzzTarget.h"

#include "control/ControlCenter.h"
#include "control/Controlled.h"
#include "control/ModifierState.h"
#include "core/OutsideXml.h"
#include "midi/MidiInputs.h"
#include "midi/MidiMappingSets.h"
#include "support/MidiPresets.h"
#include "support/TestAliases.h"

#include <cstdlib>
#include <map>

namespace
{
using control::ControlAddress;

class Deck final : public control::Controlled
{
public:
    Deck()
    {
        using namespace control;
        setOwnerInfo (ControlAddress::player, 1, "Player");
        addControl (new LogicMethodValueControl<Deck> (*this, &Deck::setSlip, &Deck::isSlipping), 0x59, "SlipMode", "Slip",
                    ControlDescription::inputOutput, false);
        addControl (new NormalMethodValueControl<Deck> (*this, &Deck::setLevel, &Deck::getLevel), 0x25, "PitchValue", "Pitch",
                    ControlDescription::inputOutput, false);
        addControl (new IntegerMethodValueControl<Deck> (*this, &Deck::setLoop, &Deck::getLoop), 0x10, "AutoLoopSelect", "Loop",
                    ControlDescription::inputOutput, false);
    }
    void setSlip (bool on) { slip = on; }
    bool isSlipping() const { return slip; }
    void setLevel (double v) { level = v; }
    double getLevel() const { return level; }
    void setLoop (int v) { loop = v; }
    int getLoop() const { return loop; }

    bool slip = false;
    double level = 0.0;
    int loop = 0;
};

struct Desk
{
    Desk()
    {
        zindo::test::registerProgramMidiPresets();
        control::ModifierState::defineModifierKind (1, control::ModifierState::logicKind);
        centre.defineModifier (1, "shift", "Shift", control::ControlValue::logicType);
        centre.setHead (&deck);
        centre.registerControls (deck);
        aliases.registerAlias ("fam(Player)[0x1].SlipMode", ControlAddress (ControlAddress::player, 1, 0x59));
        aliases.registerAlias ("fam(Player)[0x1].PitchValue", ControlAddress (ControlAddress::player, 1, 0x25));
        aliases.registerAlias ("fam(Player)[0x1].AutoLoopSelect", ControlAddress (ControlAddress::player, 1, 0x10));
        aliases.registerAlias ("mod(ShiftLogic1)", ControlAddress::makeModifier (1));
    }

    Deck deck;
    control::ControlCenter centre;
    zindo::test::TestAliases aliases;
};

// JUCE's one-line writing fails on an element that follows text (it writes a null line end):
// the comparison uses its ordinary layout.
juce::String textOf (const juce::XmlElement& element)
{
    return element.toString (juce::XmlElement::TextFormat().withoutHeader());
}
} // namespace

ZINDO_FUZZ_TARGET
{
    static Desk* desk = new Desk();

    core::XmlLimits limits;
    limits.maximumBytes = 1 << 20;
    const auto reading = core::readXml (data, size, limits);

    if (! reading)
        return 0;

    midi::MidiEventMappingSet set (&desk->centre);
    set.readXml (*reading.root, &desk->aliases);
    const auto written = set.writeXml (&desk->aliases);

    midi::MidiEventMappingSet again (&desk->centre);
    again.readXml (*written, &desk->aliases);

    if (textOf (*again.writeXml (&desk->aliases)) != textOf (*written))
        std::abort();

    // Every event of every mapping read, pressed and released, with and without the modifier.
    for (const auto* mapping : written->getChildWithTagNameIterator ("mapping"))
        if (const auto* events = mapping->getChildByName ("events"))
            for (const auto* element : events->getChildIterator())
            {
                midi::MidiEvent event;

                if (! event.readXml (*element))
                    continue;

                for (const auto modifiers : { 0u, 1u })
                {
                    event.setModifiers (modifiers);
                    set.handleEvent (event);
                    set.getInputModifiersOnly().setEvent (event);
                }
            }

    set.getAllTakeOverPin().fire();
    set.getNoTakeOverPin().fire();

    midi::MidiIn decoder ("Fuzz", nullptr, true);
    set.pushFourteenBitPairs (decoder);
    zindo::fuzz::keep (decoder.getPairs().size());
    zindo::fuzz::keep (set.getEventsWithSeveralMappings().size());
    return 0;
}

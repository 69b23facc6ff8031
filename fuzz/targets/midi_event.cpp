// The "midi" elements of a controller mapping file: each read as an event, and an event that
// reads must write a text that reads back as the same event.
#include "FuzzTarget.h"

#include "control/ModifierState.h"
#include "core/OutsideXml.h"
#include "midi/MidiEvent.h"

#include <cstdlib>

namespace
{
void readEach (const juce::XmlElement& element, int depth)
{
    if (depth > 8)
        return;

    midi::MidiEvent event;

    if (event.readXml (element))
    {
        const auto written = event.writeXml();
        midi::MidiEvent again;

        if (! again.readXml (*written) || again.getKey() != event.getKey())
            std::abort();

        zindo::fuzz::keep (event.getShortDescription().length() + event.getLongDescription().length());
        zindo::fuzz::keep (event.getHiResValue());
    }

    for (auto* child : element.getChildIterator())
        readEach (*child, depth + 1);
}
} // namespace

ZINDO_FUZZ_TARGET
{
    static const bool layout = [] {
        control::ModifierState::defineModifierKind (1, control::ModifierState::logicKind);
        control::ModifierState::defineModifierKind (2, control::ModifierState::selectorKind);
        return true;
    }();
    zindo::fuzz::keep (layout);

    if (const auto reading = core::readXml (data, size))
        readEach (*reading.root, 0);

    return 0;
}

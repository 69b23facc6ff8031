// A skin's style sheet: every child of the document's root is one class, every attribute one
// property; the classes are then resolved against each other by name.
#include "FuzzTarget.h"

#include "core/OutsideXml.h"
#include "maquillage/StyleProperties.h"

#include <cstdlib>

ZINDO_FUZZ_TARGET
{
    // Flags that name a key are read as "not held": no keyboard here.
    static const bool probeSet = [] {
        maquillage::stylevalues::setKeyStateProbe ([] (const juce::KeyPress&) { return false; });
        return true;
    }();
    zindo::fuzz::keep (probeSet);

    const auto reading = core::readXml (data, size);

    if (! reading)
        return 0;

    std::vector<maquillage::StyleProperties> rules;
    juce::String classes;

    for (const auto* element : reading.root->getChildIterator())
    {
        rules.push_back (maquillage::parseStyleProperties (*element));
        classes << element->getTagName() << " " << element->getStringAttribute ("inherit-from") << " ";

        if (rules.size() > 256)
            break;
    }

    maquillage::StyleProperties resolved;
    maquillage::resolveClassStyles (resolved, classes, rules);

    const auto& map = resolved.backgroundImageMap.value;
    zindo::fuzz::keep (map.size());

    if (resolved.textAlign.value < 0 || resolved.textAlign.value > 8)
        std::abort();

    zindo::fuzz::keep (maquillage::cursorName (resolved.cursor.value).length());
    return 0;
}

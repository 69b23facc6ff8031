#pragma once

#include "lube/Value.h"
#include "lube/types/StringTypes.h"

#include <vector>

namespace stuff
{

/** Calls visit (value) for each value in order. Each text value keeps its text apart on the
    heap, two steps away from the value (itself apart from its row), so reading the texts of a whole column is a chain of
    cache misses; the texts are asked for a few values ahead, which overlaps the misses (the
    values come from one column, so the first one's type tells whether they are texts). */
template <class Visit>
void visitValuesReadingAhead (const std::vector<const lube::Value*>& values, Visit&& visit)
{
    const auto count = values.size();
    const auto* textType = count > 0 ? dynamic_cast<const lube::StringType*> (&values.front()->getType()) : nullptr;

    for (std::size_t i = 0; i < count; ++i)
    {
        if (textType != nullptr)
        {
            // The value first, then its text object, then the characters, each once the step
            // before it has arrived.
            if (i + 24 < count)
                __builtin_prefetch (values[i + 24]);

            if (i + 16 < count && values[i + 16]->getData().hasTag (lube::ValueData::pointerTag))
                __builtin_prefetch (values[i + 16]->getData().getPointer());

            // A text value holds a pointer to its own juce::String.
            if (i + 8 < count && &values[i + 8]->getType() == textType && values[i + 8]->getData().hasTag (lube::ValueData::pointerTag))
                __builtin_prefetch (static_cast<const juce::String*> (values[i + 8]->getData().getPointer())->getCharPointer().getAddress());
        }

        visit (*values[i]);
    }
}

} // namespace stuff

#pragma once

#include <cstddef>
#include <cstdint>

namespace babylon
{

/** A translation table compiled into the program: UTF-8 text with a byte-order mark, in JUCE's
    localised-strings format. Static data, valid for the whole process. */
struct TranslationTable
{
    const char* text = nullptr;
    std::size_t size = 0;
};

/** The embedded table of French, German, Spanish or Italian; an empty table (null text) for any
    other language. */
TranslationTable getEmbeddedTranslationTable (std::int32_t language);

} // namespace babylon

#include "babylon/TranslationTables.h"

#include "babylon/Languages.h"

namespace babylon
{

// Defined in the sources generated from tables/*.txt.
namespace tables
{
extern const unsigned char tableFrench[];
extern const std::size_t tableFrenchSize;
extern const unsigned char tableGerman[];
extern const std::size_t tableGermanSize;
extern const unsigned char tableSpanish[];
extern const std::size_t tableSpanishSize;
extern const unsigned char tableItalian[];
extern const std::size_t tableItalianSize;
} // namespace tables

namespace
{
TranslationTable makeTable (const unsigned char* bytes, std::size_t size)
{
    return { reinterpret_cast<const char*> (bytes), size };
}
} // namespace

TranslationTable getEmbeddedTranslationTable (std::int32_t language)
{
    switch (language)
    {
        case french:  return makeTable (tables::tableFrench, tables::tableFrenchSize);
        case german:  return makeTable (tables::tableGerman, tables::tableGermanSize);
        case spanish: return makeTable (tables::tableSpanish, tables::tableSpanishSize);
        case italian: return makeTable (tables::tableItalian, tables::tableItalianSize);
        default:      return {};
    }
}

} // namespace babylon

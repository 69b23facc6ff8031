// Shader addresses from the stored transition and effect documents, which the user can edit.
// The first byte chooses the routes of a mixer plane (or none: an effect's address), the rest is
// the address. Whatever the bytes, the program chosen is one the embedded archive declares, or
// the identity program; a refused address carries no pairs.
#include "FuzzTarget.h"

#include "video/ShaderUri.h"

#include "core/OutsideText.h"

#include <cmath>
#include <cstdlib>

ZINDO_FUZZ_TARGET
{
    if (size == 0)
        return 0;

    const auto choice = data[0];
    const auto text = core::utf8OrLatin1Text (data + 1, size - 1);
    const auto uri = video::ShaderUri::parse (text);

    if (! uri.isValid() && ! uri.getPairs().empty())
        std::abort();
    if (uri.getPairs().size() > (size_t) video::ShaderUri::maxPairs)
        std::abort();

    for (const auto& pair : uri.getPairs())
    {
        if (pair.name.isEmpty() || ! std::isfinite (pair.number()))
            std::abort();
        zindo::fuzz::keep (pair.text().length());
    }

    // Routes -1 to 2 (2 has no variant), from two bits each.
    const video::Routes routes { (choice & 3) - 1, ((choice >> 2) & 3) - 1, ((choice >> 4) & 3) - 1,
                                 ((choice >> 6) & 3) - 1 };
    const bool mixer = (choice & 1) != 0;
    const auto name = video::programNameFor (uri, mixer ? &routes : nullptr, video::isArchiveProgram);

    if (name != video::ShaderUri::identityProgram && ! video::isArchiveProgram (name))
        std::abort();
    if (! video::ShaderUri::isPlainProgramName (name))
        std::abort();

    zindo::fuzz::keep ((size_t) name.length() + (uri.isAnimated() ? 1 : 0));
    return 0;
}

// A second start's hand-over: the framed bytes become text (file names and arguments fall back
// to Latin-1) and are read as the program's own address form.
#include "FuzzTarget.h"

#include "core/AddressText.h"
#include "core/OutsideText.h"

ZINDO_FUZZ_TARGET
{
    // The listener reads a four-byte big-endian length, then at most that many bytes.
    if (size < 4)
        return 0;

    const auto length = (static_cast<std::size_t> (data[0]) << 24) | (static_cast<std::size_t> (data[1]) << 16)
                      | (static_cast<std::size_t> (data[2]) << 8) | static_cast<std::size_t> (data[3]);

    if (length > size - 4)
        return 0;

    const auto text = core::utf8OrLatin1Text (data + 4, length).trim();
    const auto address = core::splitAddress (text.unquoted());

    for (const char* name : { "script", "service", "id", "action", "name", "value", "type" })
        zindo::fuzz::keep (core::doubleFromText (address.getParameter (name)) + core::intFromText (address.getParameter (name)));

    zindo::fuzz::keep (address.domain.hash());
    return 0;
}

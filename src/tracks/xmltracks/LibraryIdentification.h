#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace tracks
{

/** How many bytes of a library file the identification looks at. */
constexpr std::size_t xmlLibraryIdentificationBytes = 65536;

/** The repository scheme of another DJ program's library file, from a few tokens in its first
    64 KiB, compared byte for byte: "rekordbox-tracks" ("xml", "DJ_PLAYLISTS", "PRODUCT",
    "COLLECTION", and a PRODUCT element whose Name is a plain non-empty text),
    "traktor-tracks" ("xml", "NML", "COMPANY", "PROGRAM", "Traktor") or "vdj-tracks" ("xml",
    "VirtualDJ_Database"); the last kind of these three whose tokens all occur wins. Empty
    when none does, or when the file cannot be opened. Any thread. */
juce::String identifyXmlLibrary (const juce::File& file);

/** The same for the first bytes of a file (only the first 64 KiB count). */
juce::String identifyXmlLibraryBytes (const void* data, std::size_t size);

} // namespace tracks

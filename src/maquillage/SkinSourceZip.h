#pragma once

#include "maquillage/SkinSourceFile.h"

namespace maquillage
{

/** A skin packed in a zip archive. Texts and images are the archive's entries, named exactly
    (letter case counts) with "/" separators; a path written with backslashes finds the same
    entry. Drawables come from files beside the archive, not from inside it. Entries are only
    looked up and read into memory, never unpacked to disk; one larger than the limits of the
    file kind is missing. A file that is no zip archive misses every lookup.

    Message thread only: the archive reader is not shared between threads. */
class SkinSourceZip : public SkinSourceFile
{
public:
    explicit SkinSourceZip (const juce::String& archivePath);
    ~SkinSourceZip() override;

    /** The entry "application.xml"; empty when the archive has none. */
    juce::String getRootDocument() override;

    /** The entry's text; empty when there is no such entry. */
    juce::String getText (const juce::String& path) override;

    /** The entry's image, cached process-wide under the 64-bit hash of the entry name, so that
        two archive skins (or an archive and the built-in skin) share one decoded image. */
    juce::Image loadImage (const juce::String& path) override;

private:
    std::optional<juce::MemoryBlock> readEntry (const juce::String& path, std::int64_t limit);

    std::unique_ptr<juce::ZipFile> archive;
    int rootIndex = -1;

    JUCE_DECLARE_NON_COPYABLE (SkinSourceZip)
};

} // namespace maquillage

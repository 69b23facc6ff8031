#include "maquillage/SkinSourceZip.h"

#include "maquillage/SkinData.h"

namespace maquillage
{

namespace
{
juce::String entryName (const juce::String& path)
{
    return path.replaceCharacter ('\\', '/');
}
} // namespace

SkinSourceZip::SkinSourceZip (const juce::String& archivePath)
    : SkinSourceFile (archivePath)
{
    if (getRootFile().existsAsFile())
        archive = std::make_unique<juce::ZipFile> (getRootFile());

    if (archive != nullptr)
        rootIndex = archive->getIndexOfFileName ("application.xml", false);
}

SkinSourceZip::~SkinSourceZip() = default;

std::optional<juce::MemoryBlock> SkinSourceZip::readEntry (const juce::String& path, std::int64_t limit)
{
    if (archive == nullptr || path.isEmpty())
        return std::nullopt;

    const auto index = archive->getIndexOfFileName (entryName (path), false);

    if (index < 0)
        return std::nullopt;

    const auto* entry = archive->getEntry (index);

    if (entry == nullptr || entry->uncompressedSize > limit)
        return std::nullopt;

    const std::unique_ptr<juce::InputStream> stream (archive->createStreamForEntry (index));

    if (stream == nullptr)
        return std::nullopt;

    return skindata::readBounded (*stream, limit);
}

juce::String SkinSourceZip::getRootDocument()
{
    if (rootIndex < 0)
        return {};

    return getText ("application.xml");
}

juce::String SkinSourceZip::getText (const juce::String& path)
{
    const auto bytes = readEntry (path, skindata::maxTextBytes);
    return bytes ? skindata::decodeText (bytes->getData(), bytes->getSize()) : juce::String();
}

juce::Image SkinSourceZip::loadImage (const juce::String& path)
{
    if (archive == nullptr || path.isEmpty() || archive->getIndexOfFileName (entryName (path), false) < 0)
        return {};

    return skindata::cachedImage (entryName (path).hashCode64(),
                                  [&] { return readEntry (path, skindata::maxImageBytes); }, &getImageBudget(), path);
}

} // namespace maquillage

#include "maquillage/SkinSourceFile.h"

#include "maquillage/SkinData.h"

namespace maquillage
{

namespace
{
juce::File rootDocumentFor (const juce::String& path)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return {};

    const juce::File file (path);
    return file.isDirectory() ? file.getChildFile ("application.xml") : file;
}
} // namespace

SkinSourceFile::SkinSourceFile (const juce::String& path)
    : rootFile (rootDocumentFor (path))
{
}

std::optional<juce::File> SkinSourceFile::resolveInside (const juce::File& folder, const juce::String& path)
{
    if (folder == juce::File() || path.isEmpty() || path.startsWithChar ('/') || path.startsWithChar ('\\')
        || juce::File::isAbsolutePath (path))
        return std::nullopt;

    juce::StringArray steps;
    steps.addTokens (path, "/\\", {});

    juce::StringArray kept;

    for (const auto& step : steps)
    {
        if (step.isEmpty() || step == ".")
            continue;

        if (step == "..")
        {
            if (kept.isEmpty())
                return std::nullopt;

            kept.remove (kept.size() - 1);
            continue;
        }

        kept.add (step);
    }

    if (kept.isEmpty())
        return std::nullopt;

    return folder.getChildFile (kept.joinIntoString ("/"));
}

std::optional<juce::File> SkinSourceFile::resolve (const juce::String& path) const
{
    return resolveInside (rootFile.getParentDirectory(), path);
}

juce::String SkinSourceFile::getRootDocument()
{
    const auto bytes = skindata::readFileBounded (rootFile, skindata::maxTextBytes);
    return bytes ? skindata::decodeText (bytes->getData(), bytes->getSize()) : juce::String();
}

juce::String SkinSourceFile::getText (const juce::String& path)
{
    const auto file = resolve (path);

    if (! file)
        return {};

    const auto bytes = skindata::readFileBounded (*file, skindata::maxTextBytes);
    return bytes ? skindata::decodeText (bytes->getData(), bytes->getSize()) : juce::String();
}

bool SkinSourceFile::isBuiltIn() const
{
    return false;
}

juce::Image SkinSourceFile::loadImage (const juce::String& path)
{
    const auto file = resolve (path);

    if (! file || ! file->existsAsFile())
        return {};

    // The same key as JUCE's own file lookups, so a changed file is decoded again.
    const auto key = file->hashCode64() + (juce::int64) file->getLastModificationTime().toMilliseconds();
    return skindata::cachedImage (key, [&] { return skindata::readFileBounded (*file, skindata::maxImageBytes); });
}

std::unique_ptr<juce::Drawable> SkinSourceFile::createDrawable (const juce::String& path)
{
    const auto file = resolve (path);

    if (! file)
        return nullptr;

    const auto bytes = skindata::readFileBounded (*file, skindata::maxImageBytes);
    return bytes ? skindata::makeDrawable (bytes->getData(), bytes->getSize()) : nullptr;
}

} // namespace maquillage

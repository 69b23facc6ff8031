#include "maquillage/SkinSourceFile.h"

#include "maquillage/SkinData.h"

#include <climits>
#include <cstdlib>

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

namespace
{
// The file with every link on its way followed; nothing when it does not exist.
std::optional<juce::File> canonical (const juce::File& file)
{
    char resolved[PATH_MAX];

    if (::realpath (file.getFullPathName().toRawUTF8(), resolved) == nullptr)
        return std::nullopt;

    return juce::File (juce::String::fromUTF8 (resolved));
}
} // namespace

std::optional<juce::File> SkinSourceFile::resolve (const juce::String& path) const
{
    const auto folder = rootFile.getParentDirectory();
    const auto file = resolveInside (folder, path);

    if (! file)
        return std::nullopt;

    // A link inside the folder may lead anywhere: what it names must still lie inside the
    // folder once every link is followed.
    const auto realFolder = canonical (folder);
    const auto realFile = canonical (*file);

    if (! realFolder || ! realFile || ! realFile->isAChildOf (*realFolder))
        return std::nullopt;

    return realFile;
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
    return skindata::cachedImage (key, [&] { return skindata::readFileBounded (*file, skindata::maxImageBytes); },
                                  &getImageBudget(), path);
}

std::unique_ptr<juce::Drawable> SkinSourceFile::createDrawable (const juce::String& path)
{
    const auto file = resolve (path);

    if (! file)
        return nullptr;

    const auto bytes = skindata::readFileBounded (*file, skindata::maxImageBytes);
    return bytes ? skindata::makeDrawable (bytes->getData(), bytes->getSize(), &getImageBudget(), path) : nullptr;
}

} // namespace maquillage

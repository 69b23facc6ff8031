#pragma once

#include "maquillage/SkinSource.h"

#include <optional>

namespace maquillage
{

/** A skin read from the file system: a folder holding "application.xml", or any ".xml"
    document, whose folder then holds the files it names. Relative paths take either slash kind
    and "." and ".." steps, but never leave the skin's folder: a path that would, or an absolute
    path, names nothing (a downloaded skin must not read the user's other files). Texts are read
    up to 8 MB and images up to 64 MB and 8192 pixels a side; anything larger is missing.

    Message thread only. */
class SkinSourceFile : public SkinSource
{
public:
    /** A folder path makes its "application.xml" the root document; any other path is the
        root document itself. */
    explicit SkinSourceFile (const juce::String& path);

    /** The root document file's text; empty when it does not exist. */
    juce::String getRootDocument() override;

    /** The text of the file at the path, relative to the root document's folder. */
    juce::String getText (const juce::String& path) override;

    /** False. */
    bool isBuiltIn() const override;

    /** The image file at the path, through the process's image cache (keyed by the file's full
        path and modification time). */
    juce::Image loadImage (const juce::String& path) override;

    /** A drawable (SVG or bitmap) read from the file at the path. */
    std::unique_ptr<juce::Drawable> createDrawable (const juce::String& path) override;

    /** The root document file. */
    const juce::File& getRootFile() const noexcept { return rootFile; }

    /** The file a relative path names inside the folder, or nothing when the path is empty,
        absolute, or steps out of the folder. Both slash kinds separate steps. */
    static std::optional<juce::File> resolveInside (const juce::File& folder, const juce::String& path);

protected:
    /** The file a relative path names beside the root document, when it stays inside. */
    std::optional<juce::File> resolve (const juce::String& path) const;

private:
    juce::File rootFile;

    JUCE_DECLARE_NON_COPYABLE (SkinSourceFile)
};

} // namespace maquillage

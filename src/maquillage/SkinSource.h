#pragma once

#include "maquillage/SkinData.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace maquillage
{

/** Where one skin's files come from: the root document "application.xml", the style sheets and
    scripts it names, its images and drawables, each by a path relative to the root document.
    A source never reports an error: what it cannot find comes back empty.

    Kinds: a folder or document file, a zip archive, data built into the program. A kind fills
    the four abstract operations; the others work for every kind. Message thread only. */
class SkinSource
{
public:
    virtual ~SkinSource() = default;

    /** The text of the root document; empty when there is none. */
    virtual juce::String getRootDocument() = 0;

    /** The text of the file the address names (its parameters left out), with every
        occurrence of each parameter's name replaced by its value, parameter by parameter in
        the address's order; a later parameter sees what the earlier ones left. Names are
        matched case-sensitively. */
    virtual juce::String getTextWithParameters (const juce::URL& address);

    /** The text of the file at a relative path; empty when there is none. */
    virtual juce::String getText (const juce::String& path) = 0;

    /** The skin's image at the path; when the skin has none, the skin is built in and the
        path is absolute, the image file there (a downloaded skin names nothing outside
        itself). Both go through the process's image cache. A null image when neither exists. */
    virtual juce::Image getImage (const juce::String& path);

    /** A new drawable for the path (createDrawable); null when there is none. */
    virtual std::unique_ptr<juce::Drawable> getDrawable (const juce::String& path);

    /** Whether the skin is built into the program. */
    virtual bool isBuiltIn() const;

    /** A new source over the same skin, for a reload of a skin that was not loaded from a
        path; null when the skin can only be read again through its path. */
    virtual std::unique_ptr<SkinSource> reopen() const { return nullptr; }

    /** The image at the path, read from the skin itself; a null image when there is none. */
    virtual juce::Image loadImage (const juce::String& path) = 0;

    /** A new drawable (SVG or image) read from the skin itself; null when there is none. */
    virtual std::unique_ptr<juce::Drawable> createDrawable (const juce::String& path) = 0;

    /** What this skin's decoded images may hold together; downloaded kinds decode through it. */
    skindata::ImageBudget& getImageBudget() noexcept { return imageBudget; }

private:
    skindata::ImageBudget imageBudget;
};

} // namespace maquillage

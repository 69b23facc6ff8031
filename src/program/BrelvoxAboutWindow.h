#pragma once

#include "program/AboutComponent.h"
#include "velqa/ui/desk/AboutWindow.h"

#include <memory>

namespace brelvox
{

/** The program's about window: the product's picture (or the plain panel without one), its
    name and version, the credits and acknowledgements, and the links to the maker's web site
    and forum. The texts name the program by its full name.

    Created by the program object when the user asks for it; JUCE deletes it at shutdown unless
    its owner did before. Message thread only. */
class BrelvoxAboutWindow : public velqa::AboutWindow
{
public:
    BrelvoxAboutWindow (const juce::Image& windowPicture, const juce::URL& downloadsPage);
    ~BrelvoxAboutWindow() override;

    AboutComponent& getContent() noexcept { return *content; }

    /** Where the product can be downloaded again. */
    const juce::URL& getDownloadsPage() const noexcept { return downloadsPage; }

private:
    juce::URL downloadsPage;
    std::unique_ptr<AboutComponent> content;
};

/** The about window of the DJ program: the plain panel and the maker's downloads page. */
BrelvoxAboutWindow* createBrelvoxAboutWindow();

/** The about window of the released product: its picture and its own downloads page. */
BrelvoxAboutWindow* createZindoReleaseAboutWindow();

/** The released product's window picture, drawn here rather than loaded: the plain panel's
    dark gradient with the product's name set large in the space below the credits. */
juce::Image createProductPicture (const juce::String& productName);

} // namespace brelvox

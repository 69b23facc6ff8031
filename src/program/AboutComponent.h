#pragma once

#include "program/Version.h"
#include "velqa/ui/desk/AboutComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace brelvox
{

/** The content of the program's about window: the text block (credits, acknowledgements and
    closing line, with the version line above them) and two picture links, "WEBSITE" and
    "FORUM", to the maker's web site and forum.

    With a link picture the links sit side by side at (8, 70) and (78, 70) and are drawn with
    it; without one they are plain text links at (8, 105) and (113, 105). Message thread only.
    Not copyable. */
class AboutComponent : public juce::Component
{
public:
    /** A link drawn as its picture with its caption on it, or as underlined text; clicking it
        opens its address in the web browser. */
    class Link : public juce::Button
    {
    public:
        Link (const juce::String& caption, const juce::URL& address, const juce::Image& picture);

        const juce::URL& getAddress() const noexcept { return address; }
        const juce::Image& getPicture() const noexcept { return picture; }

        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
        void clicked() override;

    private:
        juce::URL address;
        juce::Image picture;
    };

    /** The credits rectangle of the text block. */
    static constexpr int creditsX = 10, creditsY = 90, creditsWidth = 380, creditsHeight = 220;

    AboutComponent (const juce::String& text, const juce::String& versionLine, const juce::Image& linkPicture);
    ~AboutComponent() override;

    velqa::AboutComponent& getTextBlock() noexcept { return textBlock; }
    Link& getWebsiteLink() noexcept { return websiteLink; }
    Link& getForumLink() noexcept { return forumLink; }

    /** The text block fills the component; the links keep their places. */
    void resized() override;

    /** The credits, the acknowledgements and the closing line, separated by blank lines, with
        every "%AppName%" replaced by the name. */
    static juce::String createAboutText (const juce::String& fullName);

    /** The version's numbers, then the build stage when there is one: "3.2.0", "3.2.0 Beta2". */
    static juce::String createVersionLine (const program::Version& version);

    /** The picture of the two links, drawn here rather than loaded. */
    static juce::Image createLinkPicture();

    static const juce::URL& getWebsiteAddress();
    static const juce::URL& getForumAddress();

    /** The text colour of the page. */
    static juce::Colour getTextColour();

private:
    velqa::AboutComponent textBlock;
    Link websiteLink;
    Link forumLink;

    JUCE_DECLARE_NON_COPYABLE (AboutComponent)
};

} // namespace brelvox

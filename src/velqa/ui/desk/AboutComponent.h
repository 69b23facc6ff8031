#pragma once

#include "velqa/ui/desk/Credits.h"
#include "velqa/ui/widgets/HyperlinkComponent.h"
#include "velqa/ui/widgets/UpdateCheckerComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace velqa
{

/** The text block of an about page: the version line at the top, the update panel below it and
    the credits text in the rectangle the caller gives, in the caller's text colour. It fills the
    page it is put on and lets clicks through to what lies over it and beside it.

    It holds two update panels. The first is put on the page, and checks each time the page is
    shown, only when the program has an upper-case name; it gets its link picture through
    setUpdateLinkImage. The second is held for a page that lays it out and is not shown here.

    The credits scroll by themselves when they are longer than their rectangle (Credits).
    Picture links are added one at a time with their rectangles, and further children are laid
    out in rectangles given by their component names.
    Message thread only. Not copyable. */
class AboutComponent : public juce::Component
{
public:
    /** The version label's component name. */
    static constexpr const char* versionLabelName = "about comp version label";

    /** What the update panels ask with. The program shell fills it: its upper-case name (none
        means no panel on the page), its version written with every detail, and the check. */
    struct UpdateService
    {
        juce::String upperCaseName;
        juce::String versionText;
        UpdateCheck check;
    };

    AboutComponent (const juce::String& text, juce::Rectangle<int> creditsBounds, const juce::String& versionText,
                    juce::Colour textColour, UpdateService updateService = {});
    ~AboutComponent() override;

    const juce::String& getText() const noexcept { return text; }
    juce::String getVersionText() const;
    juce::Rectangle<int> getCreditsBounds() const noexcept { return creditsBounds; }
    juce::Colour getTextColour() const noexcept { return textColour; }

    /** Gives the first update panel the picture its link is drawn with, through the image
        cache (under the low 32 bits of the pixel data's address, widened, unless the cache
        already holds that pixel data). Nothing happens without an upper-case name or when the
        panel already has a picture. */
    void setUpdateLinkImage (const juce::Image& image);
    const juce::Image& getUpdateLinkImage() const noexcept { return firstUpdatePanel.getLinkImage(); }

    /** Adds a picture link to the address, with the tooltip, in the rectangle. */
    ImageHyperlinkComponent& addLink (const juce::Image& image, const juce::URL& link, const juce::String& tooltip,
                                      juce::Rectangle<int> bounds);
    int getNumLinks() const noexcept { return links.size(); }
    ImageHyperlinkComponent* getLink (int index) const noexcept { return links[index]; }

    /** The rectangle a child of that component name takes at each layout. */
    void setNamedBounds (const juce::String& childName, juce::Rectangle<int> bounds);

    Credits& getCredits() noexcept { return credits; }

    UpdateCheckerComponent& getFirstUpdatePanel() noexcept { return firstUpdatePanel; }
    UpdateCheckerComponent& getSecondUpdatePanel() noexcept { return secondUpdatePanel; }

    /** The version label takes (0, 25, width − 25, 20) when it has text; the first update panel
        the band between it and the credits, (0, b + 25, width − 25, credits top − b − 25) with b
        20 under a version label and 0 without; the credits, each link and each named child
        their rectangles. */
    void resized() override;

private:
    juce::String text;
    juce::Rectangle<int> creditsBounds;
    juce::Colour textColour;
    juce::Label versionLabel;
    Credits credits;
    juce::OwnedArray<ImageHyperlinkComponent> links;
    juce::Array<juce::Rectangle<int>> linkBounds;
    juce::HashMap<juce::String, juce::Rectangle<int>> namedBounds;
    juce::String upperCaseName;
    UpdateCheckerComponent firstUpdatePanel, secondUpdatePanel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutComponent)
};

} // namespace velqa

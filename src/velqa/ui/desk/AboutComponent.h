#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velqa
{

/** The text block of an about page: the version line at the top and the credits text in the
    rectangle the caller gives, in the caller's text colour. It fills the page it is put on and
    lets clicks through to what lies over it and beside it.

    The credits scroll with the mouse wheel when they are longer than their rectangle.
    Message thread only. Not copyable. */
class AboutComponent : public juce::Component
{
public:
    /** The version label's component name. */
    static constexpr const char* versionLabelName = "about comp version label";

    AboutComponent (const juce::String& text, juce::Rectangle<int> creditsBounds, const juce::String& versionText,
                    juce::Colour textColour);
    ~AboutComponent() override;

    const juce::String& getText() const noexcept { return text; }
    juce::String getVersionText() const;
    juce::Rectangle<int> getCreditsBounds() const noexcept { return creditsBounds; }
    juce::Colour getTextColour() const noexcept { return textColour; }

    /** The picture the page's update link is drawn with; kept the first time one is given. */
    void setUpdateLinkImage (const juce::Image& image);
    const juce::Image& getUpdateLinkImage() const noexcept { return updateLinkImage; }

    /** The version label takes (0, 25, width − 25, 20) when it has text; the credits their
        rectangle. */
    void resized() override;

private:
    juce::String text;
    juce::Rectangle<int> creditsBounds;
    juce::Colour textColour;
    juce::Label versionLabel;
    juce::TextEditor credits;
    juce::Image updateLinkImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutComponent)
};

} // namespace velqa

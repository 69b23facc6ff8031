#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace velqa
{

class HyperlinkComponent;

/** Hears clicks on a hyperlink. */
class HyperlinkComponentListener
{
public:
    virtual ~HyperlinkComponentListener() = default;
    virtual void hyperlinkClicked (HyperlinkComponent* link) = 0;
};

/** Opens a web address on a double click (or a single click when asked) and tells its
    listeners, also when the address is empty. Only http and https addresses are opened, and
    never through a shell: the address may come from outside. Message thread only. */
class HyperlinkComponent : public juce::Component, public juce::SettableTooltipClient
{
public:
    HyperlinkComponent (const juce::URL& url, bool urlInTooltip);
    ~HyperlinkComponent() override;

    void setSingleClick (bool shouldOpenOnSingleClick) noexcept { singleClick = shouldOpenOnSingleClick; }
    bool isSingleClick() const noexcept { return singleClick; }
    const juce::URL& getURL() const noexcept { return url; }

    /** With the address in the tooltip: "Click to go to " or "Double click to go to " and it. */
    juce::String getTooltip() override;

    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;

    void addListener (HyperlinkComponentListener* listener);
    void removeListener (HyperlinkComponentListener* listener);

protected:
    /** Opens the address (when it is a web address) and tells the listeners, last first. */
    void follow();

private:
    bool singleClick = false;
    juce::URL url;
    bool urlInTooltip;
    juce::Array<HyperlinkComponentListener*> listeners;
};

/** A hyperlink whose face is an image button with a caption, darkened a little under the mouse
    and more when pressed; a click follows the link. */
class ImageHyperlinkComponent : public HyperlinkComponent, public juce::Button::Listener
{
public:
    ImageHyperlinkComponent (const juce::URL& url, const juce::Image& image, const juce::String& caption,
                             juce::Colour captionColour, bool captionBelowImage);
    ~ImageHyperlinkComponent() override;

    int getImageWidth() const noexcept { return imageWidth; }
    int getImageHeight() const noexcept { return imageHeight; }
    juce::DrawableButton& getButton() noexcept { return button; }

    void resized() override;
    void buttonClicked (juce::Button*) override;

    /** Puts the image into JUCE's image cache under a key made of its pixel data's address,
        unless the cache already holds that pixel data; answers the cached image. */
    static juce::Image cacheImage (const juce::Image& image);

private:
    juce::DrawableButton button;
    int imageWidth = 0;
    int imageHeight = 0;
};

} // namespace velqa

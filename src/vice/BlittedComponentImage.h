#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vice
{

/** A component's picture kept in an image, as Component::setBufferedToImage keeps it (the same
    image format, the same invalidation, the same painting of the stale parts), but drawn onto
    the window with blitImageAt: at full opacity and a scale of 1 on JUCE's software renderer the
    picture's rows are copied into the back buffer rather than blended through an edge table
    made for every draw. What reaches the screen is what the standard cached image draws, pixel
    for pixel; a faded component, a scaled display or another renderer take JUCE's own draw.
    Message thread. */
class BlittedComponentImage : public juce::CachedComponentImage
{
public:
    explicit BlittedComponentImage (juce::Component& owner) noexcept;

    void paint (juce::Graphics& g) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>& area) override;
    void releaseResources() override;

    /** In place of component.setBufferedToImage (shouldBeBuffered): gives the component a
        blitted image (keeping one it has) or takes its cached image away. */
    static void setBuffered (juce::Component& component, bool shouldBeBuffered);

private:
    juce::Component& owner;
    juce::Image image;
    juce::RectangleList<int> validArea;

    JUCE_DECLARE_NON_COPYABLE (BlittedComponentImage)
};

} // namespace vice

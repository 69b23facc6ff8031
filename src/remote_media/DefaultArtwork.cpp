#include "remote_media/DefaultArtwork.h"

#include <mutex>

namespace remote_media
{

juce::Image drawRecordPicture (int side, juce::Colour labelColour)
{
    juce::Image picture (juce::Image::ARGB, side, side, true, juce::SoftwareImageType());
    juce::Graphics g (picture);
    const auto bounds = picture.getBounds().toFloat();
    const auto centre = bounds.getCentre();

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2b2f3a), 0, 0, juce::Colour (0xff12141a), 0, (float) side, false));
    g.fillAll();

    const auto disc = bounds.reduced ((float) side * 0.08f);
    g.setColour (juce::Colour (0xff050506));
    g.fillEllipse (disc);

    // Grooves: thin rings a little lighter than the vinyl.
    g.setColour (juce::Colour (0xff2a2a30));
    for (float r = disc.getWidth() * 0.5f - (float) side * 0.02f; r > (float) side * 0.17f; r -= (float) side * 0.025f)
        g.drawEllipse (juce::Rectangle<float> (r * 2, r * 2).withCentre (centre), juce::jmax (0.5f, (float) side / 500.0f));

    // A sheen across the upper left of the disc.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.16f), disc.getX(), disc.getY(),
                                             juce::Colours::transparentWhite, centre.x, centre.y, false));
    g.fillEllipse (disc);

    const auto label = juce::Rectangle<float> ((float) side * 0.3f, (float) side * 0.3f).withCentre (centre);
    g.setColour (labelColour);
    g.fillEllipse (label);
    g.setColour (labelColour.darker (0.5f));
    g.drawEllipse (label.reduced ((float) side * 0.02f), juce::jmax (0.5f, (float) side / 250.0f));
    g.setColour (juce::Colour (0xff12141a));
    g.fillEllipse (juce::Rectangle<float> ((float) side * 0.03f, (float) side * 0.03f).withCentre (centre));
    return picture;
}

juce::Image drawServiceBadge (const juce::String& name, juce::Colour accent, int width, int height)
{
    juce::Image picture (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (picture);
    const auto bounds = picture.getBounds().toFloat();
    const auto corner = (float) juce::jmin (width, height) * 0.15f;
    g.setColour (accent);
    g.fillRoundedRectangle (bounds, corner);

    const int side = juce::jmin (width, height);
    const auto record = drawRecordPicture (side, accent.brighter (0.4f));

    if (width >= height * 2)
    {
        // Wide: the record at the left, the name beside it.
        g.drawImageWithin (record, 0, 0, side, side, juce::RectanglePlacement::centred);
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font ((float) height * 0.28f, juce::Font::bold));
        g.drawFittedText (name, side, 0, width - side - height / 8, height, juce::Justification::centred, 1);
    }
    else
    {
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font ((float) height * 0.7f, juce::Font::bold));
        g.drawText (name.substring (0, 1), picture.getBounds(), juce::Justification::centred, false);
    }

    return picture;
}

juce::Image getDefaultAvatar()
{
    static std::mutex lock;
    static juce::Image picture;
    const std::lock_guard guard (lock);

    if (! picture.isValid())
    {
        picture = juce::Image (juce::Image::ARGB, 30, 30, true, juce::SoftwareImageType());
        juce::Graphics g (picture);
        g.setColour (juce::Colour (0xffd0d3d8));
        g.fillRoundedRectangle (0.0f, 0.0f, 30.0f, 30.0f, 4.0f);
        g.setColour (juce::Colour (0xff8a9099));
        g.fillEllipse (10.0f, 5.0f, 10.0f, 10.0f);
        g.fillEllipse (4.0f, 17.0f, 22.0f, 20.0f);
    }

    return picture;
}

juce::Image getDefaultArtwork (bool small)
{
    static std::mutex lock;
    static juce::Image pictures[2];
    const std::lock_guard guard (lock);
    auto& picture = pictures[small ? 0 : 1];

    if (! picture.isValid())
        picture = drawRecordPicture (small ? 60 : 500, juce::Colour (0xffe8a33d));

    return picture;
}

} // namespace remote_media

#include "tracks-db/CollectionStatusItems.h"

#include "tracks-db/SharedDrawables.h"

#include "lube/Style.h"

namespace tracks_db
{

namespace
{
const juce::Drawable* sharedIcon (int slot)
{
    const auto* icon = getSharedDrawables().getIcon (slot);
    return icon != nullptr ? icon->getDrawable() : nullptr;
}
} // namespace

const juce::Drawable* MissingTrackStatusItem::getDrawable() const
{
    return sharedIcon (SharedDrawables::missingTrackIcon);
}

const juce::Drawable* SandboxFailureStatusItem::getDrawable() const
{
    return sharedIcon (SharedDrawables::sandboxFailureIcon);
}

juce::Rectangle<int> TaskRunningTrackStatusItem::getFrame (const juce::Rectangle<int>& area)
{
    return { area.getX() + 4, area.getY() + 1, juce::jmax (0, area.getWidth() - 8), juce::jmax (0, area.getHeight() - 3) };
}

juce::Rectangle<int> TaskRunningTrackStatusItem::getBar (const juce::Rectangle<int>& area, float percent)
{
    const auto frame = getFrame (area);
    const auto fraction = static_cast<double> (percent) * 0.01;
    // The fraction of a pixel is dropped; a value out of 0 to 100 stays inside the frame.
    const auto width = static_cast<int> (static_cast<double> (frame.getWidth()) * juce::jlimit (0.0, 1.0, fraction));
    return frame.withWidth (width);
}

juce::String TaskRunningTrackStatusItem::getText (float percent)
{
    return juce::String (static_cast<int> (percent)) + "%";
}

void TaskRunningTrackStatusItem::paint (juce::Graphics& g, const juce::Rectangle<int>& area, const lube::Style& style) const
{
    const auto percent = getValue();
    const auto frame = getFrame (area);

    g.setColour (juce::Colour (255, 165, 0));
    g.fillRect (getBar (area, percent));

    g.setFont (style.getFont());
    g.setColour (style.getColour());
    g.drawText (getText (percent), frame, juce::Justification::centred, false);

    const auto colour = style.getColour();
    g.setColour (colour.withAlpha (static_cast<juce::uint8> (juce::jmin (255, static_cast<int> (colour.getAlpha() * 0.5f)))));
    g.drawRect (frame, 1);
}

} // namespace tracks_db

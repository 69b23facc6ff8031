#include "velqa/ui/player/InfoDisplay.h"

#include "tracks/TrackPropertyIds.h"
#include "velqa/engine/player/Player.h"
#include "velqa/ui/player/PlayerComponent.h"

namespace velqa
{

namespace
{
// The fonts that stand in for Arial put nearly all of their height above the baseline: a text
// set at the top of its 21-pixel line at this height keeps its descenders (g, y, p) inside it.
constexpr float titleFontHeight = 16.0f;

juce::Font captionFont (float height)
{
    return juce::Font ("Arial", height, juce::Font::plain);
}
} // namespace

InfoDisplay::InfoDisplay (juce::Colour textColour, bool left) : leftSide (left)
{
    for (auto* line : { &titleLine, &artistLine })
    {
        line->setJustification (leftSide ? juce::Justification::topRight : juce::Justification::topLeft);
        line->velqa::Coloured::setColour (3, textColour);
        line->velqa::Coloured::setColour (0, juce::Colours::transparentBlack);
        addAndMakeVisible (*line);
    }

    titleLine.setFont (0, captionFont (titleFontHeight));
    titleLine.setJustification (juce::Justification::centred);
    artistLine.setFont (0, captionFont (titleFontHeight));
}

InfoDisplay::~InfoDisplay()
{
    cancelPendingUpdate();

    if (track != nullptr)
        track->removeRowListener (this);
}

void InfoDisplay::trackChanged (Player* player)
{
    core::Ref<tracks::Track> loaded;

    if (player != nullptr)
        loaded = player->getLoadedTrack();

    showTrack (loaded);
}

void InfoDisplay::showTrack (const core::Ref<tracks::Track>& newTrack)
{
    if (track != nullptr)
        track->removeRowListener (this);

    track = newTrack;

    if (track != nullptr)
        track->addRowListener (this);

    refresh();
}

void InfoDisplay::rowPropertyChanged (stuff::Row*, lube::Id, const lube::Value&)
{
    // The texts and the publishing are the message thread's; from elsewhere only ask for them.
    if (juce::MessageManager::existsAndIsCurrentThread())
        refresh();
    else
        triggerAsyncUpdate();
}

InfoDisplay::Texts InfoDisplay::textsOf (const tracks::Track* shown)
{
    Texts texts;

    if (shown != nullptr)
    {
        texts.title = shown->getValue (tracks::TrackPropertyIds::name).toString();
        texts.artist = shown->getValue (tracks::TrackPropertyIds::artist).toString();
        texts.friendlyName = texts.title.isEmpty() ? juce::String (" ") : texts.title;
    }

    return texts;
}

void InfoDisplay::refresh()
{
    const auto [friendlyName, artist, title] = textsOf (track.get());

    if (track != nullptr)
    {
        titleLine.setFont (0, captionFont (titleFontHeight));
        artistLine.setFont (0, captionFont (titleFontHeight));
        titleLine.setJustification (leftSide ? juce::Justification::topRight : juce::Justification::topLeft);
    }
    else
    {
        titleLine.setFont (0, captionFont (titleFontHeight - 1.0f));
        titleLine.setJustification (juce::Justification::centred);
    }

    titleLine.setText (friendlyName);
    artistLine.setText (artist);

    if (deckView != nullptr)
    {
        deckView->publishControl (PlayerComponent::trackFriendlyName, control::ControlValue::makeString (friendlyName));
        deckView->publishControl (PlayerComponent::trackArtist, control::ControlValue::makeString (artist));
        deckView->publishControl (PlayerComponent::trackTitle, control::ControlValue::makeString (title));
    }

    repaint();
}

void InfoDisplay::resized()
{
    titleLine.setBounds (0, 0, getWidth(), 21);
    artistLine.setBounds (0, 22, getWidth(), 21);
}

} // namespace velqa

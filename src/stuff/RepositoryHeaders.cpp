#include "stuff/RepositoryHeaders.h"

#include "stuff/RepositoryLookAndFeel.h"

#include "vice/LookAndFeelColourCatalog.h"

namespace stuff
{

using HeaderColours = vice::ViceLookAndFeelColourCatalog;

DefaultRepositoryHeaderComponent::DefaultRepositoryHeaderComponent (const juce::String& title) : text (title) {}

DefaultRepositoryHeaderComponent::~DefaultRepositoryHeaderComponent()
{
    cancelPendingUpdate();
}

void DefaultRepositoryHeaderComponent::setText (const juce::String& newText)
{
    {
        const juce::ScopedLock sl (textLock);

        if (text == newText)
            return;

        text = newText;
    }

    if (juce::MessageManager::existsAndIsCurrentThread())
        repaintNow();
    else
        triggerAsyncUpdate();
}

juce::String DefaultRepositoryHeaderComponent::getText() const
{
    const juce::ScopedLock sl (textLock);
    return text;
}

void DefaultRepositoryHeaderComponent::repaintNow()
{
    ++repaints;
    repaint();
}

void DefaultRepositoryHeaderComponent::paintBackground (juce::Graphics& g)
{
    if (auto* look = dynamic_cast<RepositoryLookAndFeel*> (&getLookAndFeel()))
        look->drawNodeHeaderBackground (g, getWidth(), getHeight());
    else
        g.fillAll (findColour (HeaderColours::headerBackgroundColourId, true));
}

void DefaultRepositoryHeaderComponent::paint (juce::Graphics& g)
{
    paintBackground (g);
    g.setColour (findColour (HeaderColours::headerTextColourId, true));
    g.setFont (0.6f * static_cast<float> (getHeight()));
    g.drawText (getShownText(), 5, 0, getWidth() - 5, getHeight(), juce::Justification::centredLeft, true);
}

//==============================================================================
DefaultRepositoryNodeHeaderComponent::~DefaultRepositoryNodeHeaderComponent()
{
    if (node != nullptr)
        node->removeListener (this);

    if (rows != nullptr)
        rows->removeListener (this);
}

bool DefaultRepositoryNodeHeaderComponent::canEdit (AtomicRepositoryEditor*, Node* newNode)
{
    if (newNode != nullptr)
        icon = newNode->getIcon (0);

    if (node != nullptr)
        node->removeListener (this);

    if (rows != nullptr)
        rows->removeListener (this);

    node = newNode;
    rows = nullptr;

    if (node != nullptr)
    {
        node->addListener (this);
        rows = node->getRows();

        if (rows != nullptr)
            rows->addListener (this);
    }

    updateText();
    return true;
}

void DefaultRepositoryNodeHeaderComponent::detach()
{
    if (node != nullptr)
    {
        node->removeListener (this);
        node = nullptr;
    }

    if (rows != nullptr)
    {
        rows->removeListener (this);
        rows = nullptr;
    }

    icon = nullptr;
    updateText();
    repaint();
}

juce::Rectangle<int> DefaultRepositoryNodeHeaderComponent::getTextArea()
{
    return {4, 0, getWidth() - 4, getHeight()};
}

juce::String DefaultRepositoryNodeHeaderComponent::getTrackCountText (int count)
{
    if (count == 1)
        return juce::translate ("one track");

    return juce::String (count) + " " + juce::translate ("tracks");
}

void DefaultRepositoryNodeHeaderComponent::updateText()
{
    if (node == nullptr)
    {
        setText ({});
        return;
    }

    const auto count = rows != nullptr ? rows->getSize() : 0;

    if (count <= 0)
        setText (node->getName());
    else
        setText (node->getName() + " (" + getTrackCountText (count) + ")");
}

void DefaultRepositoryNodeHeaderComponent::languageChanged (babylon::Localisation*)
{
    updateText();
    repaint();
}

void DefaultRepositoryNodeHeaderComponent::paint (juce::Graphics& g)
{
    paintBackground (g);

    const auto area = getTextArea();
    auto x = area.getX();

    if (icon != nullptr && icon->getDrawable() != nullptr)
    {
        const auto side = static_cast<float> (area.getHeight() - 5);
        icon->getDrawable()->drawWithin (g, {static_cast<float> (x), 2.0f, side, side},
                                         juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                                         1.0f);
        x += area.getHeight();
    }

    g.setColour (findColour (HeaderColours::headerTextColourId, true));
    g.setFont (0.6f * static_cast<float> (getHeight()));
    g.drawText (getShownText(), x, 0, area.getWidth() - x, area.getHeight(), juce::Justification::centredLeft, true);
}

void DefaultCollectionRepositoryNodeHeaderComponent::paint (juce::Graphics& g)
{
    DefaultRepositoryNodeHeaderComponent::paint (g);
    drawPicture (g);
}

void DefaultCollectionRepositoryNodeHeaderComponent::drawPicture (juce::Graphics& g)
{
    if (picture.isValid())
        g.drawImageWithin (picture, (getWidth() - picture.getWidth()) / 2, 0, picture.getWidth(), getHeight(),
                           juce::RectanglePlacement::centred);
}

} // namespace stuff

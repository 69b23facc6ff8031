#include "vice/RetractableComponentList.h"

#include "vice/ViceBaseLookAndFeel.h"

namespace vice
{

HeaderComponent::HeaderComponent (const juce::String& headerTitle) : title (headerTitle)
{
    setRepaintsOnMouseActivity (true);
}

void HeaderComponent::setTitle (const juce::String& newTitle)
{
    if (newTitle == title)
        return;

    title = newTitle;
    repaint();
}

void HeaderComponent::paint (juce::Graphics& g)
{
    if (auto* look = dynamic_cast<ViceBaseLookAndFeel*> (&getLookAndFeel()))
    {
        look->drawHeaderBackground (g, getWidth(), getHeight(), isMouseOver (false));
        look->drawHeaderText (g, getWidth(), getHeight(), title);
        return;
    }

    // Under a foreign look and feel: a plain bar with the title.
    g.fillAll (findColour (juce::ResizableWindow::backgroundColourId).brighter (isMouseOver (false) ? 0.2f : 0.0f));
    g.setColour (findColour (juce::Label::textColourId));
    g.setFont (juce::Font ((float) getHeight() * 0.5f, juce::Font::bold));
    g.drawText (title, getLocalBounds().reduced (4, 0), juce::Justification::centredLeft, true);
}

//==============================================================================
RetractableHeaderComponent::RetractableHeaderComponent (const juce::String& headerTitle, RetractableComponentList& owner, int sectionIndex)
    : HeaderComponent (headerTitle), list (owner), index (sectionIndex)
{
}

void RetractableHeaderComponent::paint (juce::Graphics& g)
{
    HeaderComponent::paint (g);

    if (! isMouseOver (false))
        return;

    const auto s = (float) getHeight() * 0.3f;
    juce::Path triangle;

    if (list.isSectionOpen (index))
        triangle.addTriangle (s / 2.0f, 0.0f, 0.0f, s, s, s);
    else
        triangle.addTriangle (0.0f, 0.0f, s, 0.0f, s / 2.0f, s);

    triangle.applyTransform (juce::AffineTransform::translation ((float) getWidth() - s - 5.0f, (float) getHeight() - s - 8.0f));
    g.setColour (findColour (0x20100101));
    g.fillPath (triangle);
}

//==============================================================================
RetractableComponentList::RetractableComponentList() = default;

RetractableComponentList::~RetractableComponentList()
{
    clear();
}

void RetractableComponentList::addSection (const juce::String& id, const juce::String& title, juce::Component* content)
{
    const auto index = getNumSections();
    ids.add (id);
    auto header = std::make_unique<RetractableHeaderComponent> (title, *this, index);
    header->addMouseListener (&headerListener, false);
    addAndMakeVisible (header.get());
    header->setBounds (0, getY() + getHeight(), getWidth(), getHeaderHeight());
    headers.push_back (std::move (header));

    contents.push_back (content);
    open.push_back (false);

    if (content != nullptr)
        addChildComponent (content);

    setBounds (0, 0, getWidth(), getHeight() + getHeaderHeight());
}

juce::Component* RetractableComponentList::getSectionContent (int index) const
{
    return juce::isPositiveAndBelow (index, getNumSections()) ? contents[(size_t) index] : nullptr;
}

bool RetractableComponentList::isSectionOpen (int index) const
{
    return juce::isPositiveAndBelow (index, getNumSections()) && open[(size_t) index];
}

RetractableHeaderComponent* RetractableComponentList::getSectionHeader (int index) const
{
    return juce::isPositiveAndBelow (index, getNumSections()) ? headers[(size_t) index].get() : nullptr;
}

void RetractableComponentList::setSectionTitle (int index, const juce::String& title)
{
    if (auto* header = getSectionHeader (index))
        header->setTitle (title);
}

void RetractableComponentList::toggleSection (juce::Component* header)
{
    for (size_t i = 0; i < headers.size(); ++i)
    {
        if (headers[i].get() == header)
        {
            open[i] = ! open[i];
            sectionToggled ((int) i);
            break;
        }
    }

    updateLayout();
}

void RetractableComponentList::updateLayout()
{
    int y = 0;

    for (size_t i = 0; i < headers.size(); ++i)
    {
        headers[i]->setBounds (0, y, getWidth(), getHeaderHeight());
        y += getHeaderHeight();

        if (auto* content = contents[i])
        {
            content->setVisible (open[i]);

            if (open[i])
            {
                content->setBounds (0, y, getWidth(), content->getHeight());
                y += content->getHeight();
            }
        }
    }

    setSize (getWidth(), y);
}

void RetractableComponentList::resized()
{
    for (auto& header : headers)
        header->setSize (getWidth(), header->getHeight());

    for (auto* content : contents)
        if (content != nullptr)
            content->setSize (getWidth(), content->getHeight());
}

void RetractableComponentList::clear()
{
    removeAllChildren();

    for (auto& header : headers)
        header->removeMouseListener (&headerListener);

    headers.clear();
    contents.clear();
    ids.clear();
    open.clear();
    setSize (0, 0);
}

std::unique_ptr<juce::XmlElement> RetractableComponentList::getState (const juce::StringArray& wanted) const
{
    auto state = std::make_unique<juce::XmlElement> ("sections");

    for (const auto& id : wanted)
    {
        const auto index = ids.indexOf (id);

        if (index >= 0 && open[(size_t) index])
            state->createNewChildElement ("OPEN")->setAttribute ("id", id);
    }

    return state;
}

void RetractableComponentList::setState (const juce::XmlElement& state)
{
    for (const auto* child : state.getChildIterator())
    {
        const auto index = ids.indexOf (child->getStringAttribute ("id"));

        if (index >= 0)
            open[(size_t) index] = true;
    }

    updateLayout();
}

} // namespace vice

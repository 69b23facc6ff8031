#include "control/ControllerMappingEditor.h"

#include "control/Event.h"
#include "control/MappingSet.h"

namespace control
{

ControllerMappingEditor::ControllerMappingEditor()
{
    eventList.setModel (this);
    eventList.setRowHeight (20);
    addAndMakeVisible (eventList);
}

ControllerMappingEditor::~ControllerMappingEditor()
{
    eventList.setModel (nullptr);
}

void ControllerMappingEditor::setObject (ControllerMapping* mapping)
{
    shown = mapping;
    refreshEvents();
}

void ControllerMappingEditor::refreshEvents()
{
    eventTexts.clear();

    if (shown != nullptr)
        if (auto* set = shown->getEventSet())
            for (const auto& event : set->getEventsWithSeveralMappings())
                if (event != nullptr)
                    eventTexts.add (event->getDescription (true));

    eventList.updateContent();
    repaint();
}

void ControllerMappingEditor::paint (juce::Graphics& g)
{
    if (shown == nullptr || shown->getEventSet() == nullptr)
        return;

    g.setColour (findColour (juce::Label::textColourId));
    g.setFont (13.0f);
    g.drawText (shown->getEventSet()->getName(), getLocalBounds().removeFromTop (20).reduced (4, 0),
                juce::Justification::centredLeft, true);
}

void ControllerMappingEditor::resized()
{
    eventList.setBounds (getLocalBounds().withTrimmedTop (20));
}

void ControllerMappingEditor::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (! juce::isPositiveAndBelow (row, eventTexts.size()))
        return;

    if (selected)
        g.fillAll (findColour (juce::TextEditor::highlightColourId));

    g.setColour (findColour (juce::Label::textColourId));
    g.drawText (eventTexts[row], 4, 0, width - 8, height, juce::Justification::centredLeft, true);
}

} // namespace control

#include "stuff/ValueSelectors.h"

#include <algorithm>

namespace stuff
{

//==============================================================================
VerticalValueSelector::VerticalValueSelector (lube::ValuesListBoxModel& listModel, bool withResetButton)
    : pipes::ComponentPortHolder (static_cast<juce::Component&> (*this)),
      listBox ("verticalScroll", &listModel),
      withReset (withResetButton),
      model (&listModel)
{
    addAndMakeVisible (listBox);

    if (withReset)
    {
        auto button = std::make_unique<juce::TextButton> (juce::String(), juce::String());
        button->setButtonText (juce::translate ("Reset selection"));
        button->setSize (100, 25);
        button->addListener (this);
        resetButton = button.get();
        listBox.setHeaderComponent (std::move (button));
    }

    model->setOwner (this);
    model->addActionListener (this);

    for (auto* port : std::initializer_list<pipes::ConnectionPortBase*> { &textPort, &valuesPort, &selectionPort,
                                                                         &rowHeightPort, &multipleSelectionPort })
        addPort (*port);

    textPort.setValue ({});
    valuesPort.setValue ({});
    selectionPort.setValue ({});
    rowHeightPort.setValue (14);
    multipleSelectionPort.setValue (true);
    selectedRowsPort.setValue ({});
    lastSelectedRowPort.setValue (-1);
}

VerticalValueSelector::~VerticalValueSelector()
{
    model->removeActionListener (this);

    if (model->getOwner() == this)
        model->setOwner (nullptr);

    for (auto* port : std::initializer_list<pipes::ConnectionPortBase*> { &textPort, &valuesPort, &selectionPort,
                                                                         &rowHeightPort, &multipleSelectionPort })
        removePort (*port);

    if (resetButton != nullptr)
        resetButton->removeListener (this);

    listBox.setHeaderComponent (nullptr);
    resetButton = nullptr;

    listBox.setModel (nullptr);
}

void VerticalValueSelector::portsChanged()
{
    if (hasChanged (&valuesPort))
    {
        // The list box's own refresh may move the selection; that is no choice of the user's.
        model->removeActionListener (this);
        model->getValues() = valuesPort.getValue();
        listBox.updateContent();
        listBox.repaint();
        model->addActionListener (this);
    }

    if (hasChanged (&selectionPort))
        listBox.setSelectedRows (selectionPort.getValue(), juce::dontSendNotification);

    if (hasChanged (&rowHeightPort))
        listBox.setRowHeight (std::max (1, rowHeightPort.getValue()));

    if (hasChanged (&multipleSelectionPort))
        listBox.setMultipleSelectionEnabled (multipleSelectionPort.getValue());

    if (hasChanged (&textPort) && resetButton != nullptr)
        resetButton->setButtonText (textPort.getValue());
}

void VerticalValueSelector::delayedAction (const juce::String&)
{
    publishSelection();
}

void VerticalValueSelector::publishSelection()
{
    selectedRowsPort.setValue (listBox.getSelectedRows());
    lastSelectedRowPort.setValue (listBox.getLastRowSelected());
}

void VerticalValueSelector::deselectAll()
{
    listBox.deselectAllRows();
}

void VerticalValueSelector::buttonClicked (juce::Button* button)
{
    if (button == resetButton)
        deselectAll();
}

void VerticalValueSelector::languageChanged (babylon::Localisation*)
{
    if (resetButton != nullptr)
    {
        const auto text = textPort.getValue();
        resetButton->setButtonText (juce::translate (text.isNotEmpty() ? text : juce::String ("Reset selection")));
    }
}

void VerticalValueSelector::resized()
{
    listBox.setBounds (getLocalBounds());
}

//==============================================================================
HorizontalValueSelector::HorizontalValueSelector (lube::ValuesListBoxModel& listModel)
    : pipes::ComponentPortHolder (static_cast<juce::Component&> (*this)),
      model (&listModel),
      scrollBox ("horizontalScroll", &listModel)
{
    addAndMakeVisible (scrollBox);

    if (auto* viewport = scrollBox.getViewport())
        viewport->setScrollBarsShown (false, true);

    model->setOwner (this);
    model->addActionListener (this);

    for (auto* port : std::initializer_list<pipes::ConnectionPortBase*> { &textPort, &valuesPort, &selectionPort,
                                                                         &itemSizePort, &spacingPort, &multipleSelectionPort })
        addPort (*port);

    textPort.setValue ({});
    valuesPort.setValue ({});
    selectionPort.setValue ({});
    itemSizePort.setValue (100);
    spacingPort.setValue ({ 10, 10 });
    multipleSelectionPort.setValue (true);
    selectedItemsPort.setValue ({});
    lastSelectedItemPort.setValue (-1);
}

HorizontalValueSelector::~HorizontalValueSelector()
{
    model->removeActionListener (this);

    if (model->getOwner() == this)
        model->setOwner (nullptr);

    for (auto* port : std::initializer_list<pipes::ConnectionPortBase*> { &textPort, &valuesPort, &selectionPort,
                                                                         &itemSizePort, &spacingPort, &multipleSelectionPort })
        removePort (*port);

    if (resetButton != nullptr)
        resetButton->removeListener (this);

    scrollBox.setHeaderComponent (nullptr);
    resetButton = nullptr;
    scrollBox.setModel (nullptr);
}

void HorizontalValueSelector::portsChanged()
{
    if (hasChanged (&valuesPort))
    {
        model->removeActionListener (this);
        model->getValues() = valuesPort.getValue();
        scrollBox.updateContent();
        scrollBox.repaint();
        model->addActionListener (this);
    }

    if (hasChanged (&selectionPort))
        scrollBox.setSelectedRows (selectionPort.getValue(), juce::dontSendNotification);

    if (hasChanged (&itemSizePort))
    {
        const auto width = std::max (1, itemSizePort.getValue());
        scrollBox.setRowHeight (width);
        if (auto* viewport = scrollBox.getViewport())
            viewport->setSingleStepSizes (20, width);
    }

    if (hasChanged (&multipleSelectionPort))
        scrollBox.setMultipleSelectionEnabled (multipleSelectionPort.getValue());

    if (hasChanged (&spacingPort))
    {
        const auto spacing = spacingPort.getValue();
        scrollBox.setRowInsets (spacing.first, spacing.second);
        scrollBox.resized();
    }

    if (hasChanged (&textPort))
        setResetText (textPort.getValue());
}

void HorizontalValueSelector::setResetText (const juce::String& text)
{
    if (text.isEmpty())
    {
        if (resetButton != nullptr)
        {
            resetButton->removeListener (this);
            resetButton = nullptr;
            scrollBox.setHeaderComponent (nullptr);
        }
        return;
    }

    if (resetButton == nullptr)
    {
        auto button = std::make_unique<juce::TextButton> (juce::String(), juce::String());
        button->setSize (25, 25);
        button->addListener (this);
        resetButton = button.get();
        scrollBox.setHeaderComponent (std::move (button));
    }

    resetButton->setButtonText (text);
}

void HorizontalValueSelector::delayedAction (const juce::String&)
{
    publishSelection();
}

void HorizontalValueSelector::publishSelection()
{
    selectedItemsPort.setValue (scrollBox.getSelectedRows());
    lastSelectedItemPort.setValue (scrollBox.getLastRowSelected());
}

void HorizontalValueSelector::buttonClicked (juce::Button* button)
{
    if (button == resetButton)
        scrollBox.deselectAllRows();
}

void HorizontalValueSelector::languageChanged (babylon::Localisation*)
{
    if (resetButton != nullptr)
        resetButton->setButtonText (juce::translate (textPort.getValue()));
}

void HorizontalValueSelector::resized()
{
    scrollBox.setBounds (getLocalBounds());
}

} // namespace stuff

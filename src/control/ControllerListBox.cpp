#include "control/ControllerListBox.h"

#include "control/ControllerToolbar.h"
#include "vice/CopyableLookAndFeel.h"

namespace control
{

Row::Row()
{
    for (auto* label : { &model, &manufacturer, &version })
    {
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
    }

    showSelection();
    // Clicks reach the list box, which selects the row.
    setInterceptsMouseClicks (false, false);
}

void Row::setController (Controller* newController)
{
    controller = newController;
    const auto& info = controller != nullptr ? controller->getDocument().getInfo() : ControllerInfo();
    model.setText (info.getField (ControllerInfo::model), juce::dontSendNotification);
    manufacturer.setText (info.getField (ControllerInfo::manufacturer), juce::dontSendNotification);
    version.setText (info.getField (ControllerInfo::version), juce::dontSendNotification);
    repaint();
}

void Row::setSelected (bool flag)
{
    if (flag == selected)
        return;
    selected = flag;
    showSelection();
    repaint();
}

void Row::showSelection()
{
    // Dark on the selected row's orange (7 : 1); on the dark window the model in the window's text
    // colour and the rest quieter, still 7 : 1. The texts fill the row's colour themselves, so
    // that they tell what they are drawn on.
    const auto fill = selected ? juce::Colour (selectedColour) : juce::Colours::transparentBlack;

    for (auto* label : { &model, &manufacturer, &version })
    {
        label->setColour (juce::Label::backgroundColourId, fill);
        if (selected)
            label->setColour (juce::Label::textColourId, juce::Colour (0xff151515));
        else if (label == &model)
            label->removeColour (juce::Label::textColourId);
        else
            label->setColour (juce::Label::textColourId, juce::Colour (0xffa8acb4));
    }
}

juce::Rectangle<int> Row::badgeArea (int width, int height)
{
    const int a = height * 11 / 24;
    return { width - a - 4, height - (3 * a) / 2 + 1, a, a };
}

void Row::paint (juce::Graphics& g)
{
    if (selected)
        g.fillAll (juce::Colour (selectedColour));

    if (controller == nullptr)
        return;

    const int h = getHeight();
    controller->drawIcon (g, { 0, 0, h, h });
    controller->drawBadge (g, badgeArea (getWidth(), h));
}

void Row::resized()
{
    const int h = getHeight();
    const int b = juce::roundToInt ((h - 24) / 3.0);
    const int x = h + 8;
    const int w = getWidth() - h - 12;
    model.setBounds (x, 8, w, b);
    manufacturer.setBounds (x, b + 12, w, b);
    version.setBounds (x, 2 * b + 16, w, b);
}

//==============================================================================
ControllerListBoxModel::ControllerListBoxModel (ControllerList& controllers) : list (controllers) {}

int ControllerListBoxModel::getNumRows()
{
    return list.getNumControllers (false);
}

juce::Component* ControllerListBoxModel::refreshComponentForRow (int row, bool selected, juce::Component* existing)
{
    if (row >= getNumRows())
    {
        // A row past the end keeps no controller alive: one removed from the list goes now.
        if (auto* unused = dynamic_cast<Row*> (existing))
            unused->setController (nullptr);
        return existing;
    }

    auto* component = dynamic_cast<Row*> (existing);
    if (component == nullptr)
    {
        delete existing;
        component = new Row();
    }

    component->setController (list.getController (row));
    component->setSelected (selected);
    return component;
}

void ControllerListBoxModel::listBoxItemClicked (int, const juce::MouseEvent&)
{
    rowClicked = true;
}

void ControllerListBoxModel::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    auto* controller = juce::isPositiveAndBelow (row, getNumRows()) ? list.getController (row) : nullptr;
    if (controller != nullptr && ! controller->isBuiltin())
    {
        const auto lookAndFeel = windowLookAndFeel;
        list.editInfo (controller, lookAndFeel.get());
    }
}

void ControllerListBoxModel::takeLookAndFeel (juce::LookAndFeel& lookAndFeel)
{
    if (&lookAndFeel == clonedFrom && windowLookAndFeel != nullptr)
        return;

    windowLookAndFeel = vice::copyLookAndFeel (lookAndFeel);
    clonedFrom = &lookAndFeel;
}

void ControllerListBoxModel::selectedRowsChanged (int)
{
    sendChangeMessage();
}

//==============================================================================
ControllerListBox::ControllerListBox (ControllerList& controllers, ControllerListBoxModel& listModel)
    : juce::ListBox ("Controllers", &listModel), list (controllers), model (listModel)
{
    setRowHeight (rowHeight);
    setColour (juce::ListBox::backgroundColourId, juce::Colour (0x00FFFFFF));
    model.addChangeListener (this);
    list.addListener (this);
}

ControllerListBox::~ControllerListBox()
{
    list.removeListener (this);
    model.removeChangeListener (this);
    setModel (nullptr);
}

void ControllerListBox::selectController (Controller* controller)
{
    const int index = controller != nullptr ? list.indexOf (controller) : -1;

    if (juce::isPositiveAndBelow (index, list.getNumControllers (false)))
    {
        selectRow (index, false, true);
        scrollToEnsureRowIsOnscreen (index);
    }
    else
    {
        deselectAllRows();
    }
}

Controller* ControllerListBox::getSelectedController() const
{
    const int row = getSelectedRow();
    return juce::isPositiveAndBelow (row, list.getNumControllers (false)) ? list.getController (row) : nullptr;
}

void ControllerListBox::changeListenerCallback (juce::ChangeBroadcaster*)
{
    model.takeLookAndFeel (getLookAndFeel());
    sendChangeMessage();
}

void ControllerListBox::controllerListChanged()
{
    updateContent();
    repaint();
}

//==============================================================================
ControllersEditor::ControllersEditor (ControllerList& list)
    : model (list),
      listBox (std::make_unique<ControllerListBox> (list, model)),
      toolbar (std::make_unique<ControllerToolbar> (list))
{
    addAndMakeVisible (*listBox);
    addAndMakeVisible (*toolbar);
    layout.setSpacing (4, 4);
    layout.setMargins (4, 4);
    layout.addItem (listBox.get(), -1);
    layout.addItem (toolbar.get(), 24);
}

ControllersEditor::~ControllersEditor()
{
    layout.clear();
    toolbar.reset();
    listBox.reset();
}

void ControllersEditor::resized()
{
    layout.layout (getLocalBounds());
}

} // namespace control

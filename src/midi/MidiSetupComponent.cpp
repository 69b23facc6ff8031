#include "midi/MidiSetupComponent.h"

#include "control/ControlCenter.h"
#include "core/DesktopLauncher.h"
#include "midi/MidiInputs.h"
#include "midi/MidiSetup.h"

namespace midi
{

namespace
{
// The tab of the last view, for the next one: the program's lifetime.
juce::String& lastSelectedTabName()
{
    static juce::String name;
    return name;
}

constexpr const char* tabletDeviceName = "KRELIX";
} // namespace

const juce::String& MidiSetupComponent::getLastSelectedTabName()
{
    return lastSelectedTabName();
}

//==================================================================================================
void MidiSetupComponent::TabBlinker::blink()
{
    lastEventMs = juce::Time::getMillisecondCounter();

    if (! lit)
    {
        lit = true;
        tabBar.setTabBackgroundColour (tabIndex, juce::Colour (activityColour));
        startTimer (blinkMs);
    }
}

// The timer is not restarted at each event: a callback already on its way when an event comes
// would turn the tab back at once. It looks at the last event's age instead.
void MidiSetupComponent::TabBlinker::timerCallback()
{
    const auto age = static_cast<int> (juce::Time::getMillisecondCounter() - lastEventMs);

    if (age < blinkMs)
    {
        startTimer (blinkMs - age);
        return;
    }

    lit = false;
    tabBar.setTabBackgroundColour (tabIndex, restColour());
    stopTimer();
}

void MidiSetupComponent::Link::clicked()
{
    core::openWebAddress (getURL().toString (false));
}

//==================================================================================================
MidiSetupComponent::MidiSetupComponent()
    : vice::ExtendableTabbedComponent<MidiControllerMappingEditor> (juce::TabbedButtonBar::TabsAtTop),
      changePin (addInput ("changePin", new mapping::TriggerPin (this)))
{
    getTabbedComponent().setColour (juce::TabbedComponent::outlineColourId, juce::Colours::transparentBlack);

    if (auto* setup = MidiSetup::getInstance())
        setup->getChangeTrigger().connect (changePin);

    // The controllers' take-over applies from now on.
    if (auto* centre = control::ControlCenter::getInstance())
        centre->resumeTakeOver();

    // Neither button shows before the first tab change says otherwise; tabs are never added here.
    for (auto* button : { &getAddButton(), &getRemoveButton() })
    {
        button->setVisible (false);
        button->setEnabled (false);
    }

    link = std::make_unique<Link>();
    addChildComponent (*link);

    status.setName ("midiStatus");
    status.setJustificationType (juce::Justification::centred);
    // A warning red that reads on the dark window (5.9 : 1).
    status.setColour (juce::Label::textColourId, juce::Colour (0xffff6b6b));
    status.setInterceptsMouseClicks (false, false);
    addChildComponent (status);

    if (auto* inputs = MidiInputs::getInstanceIfExists())
    {
        statusPin = &inputs->getStatusPin();
        statusPin->addListener (this);
        showStatus (statusPin->getValue());
    }

    rebuildTabs (true);

    if (const auto& last = lastSelectedTabName(); last.isNotEmpty())
        for (int i = 0; i < getTabbedComponent().getNumTabs(); ++i)
            if (getTabbedComponent().getTabNames()[i] == last)
            {
                getTabbedComponent().setCurrentTabIndex (i);
                break;
            }

    getRemoveButton().setTooltip (juce::translate ("Remove this disconnected MIDI device."));
}

MidiSetupComponent::~MidiSetupComponent()
{
    lastSelectedTabName() = getTabbedComponent().getCurrentTabName();

    if (statusPin != nullptr && MidiInputs::getInstanceIfExists() != nullptr)
        statusPin->removeListener (this);

    if (auto* setup = MidiSetup::getInstanceIfExists())
        setup->getChangeTrigger().disconnect (changePin);

    blinkers.clear();
    stopListening();

    if (link != nullptr)
        removeChildComponent (link.get());
    link.reset();

    removeAllTabs (false);
}

void MidiSetupComponent::stopListening()
{
    for (auto& mapping : heard)
        mapping->getEventOutputPin().removeListener (this);

    heard.clear();
}

MidiControllerMapping* MidiSetupComponent::mappingOfTab (int index)
{
    auto* editor = dynamic_cast<MidiControllerMappingEditor*> (getTabbedComponent().getTabContentComponent (index));
    return editor != nullptr ? editor->getEdited().get() : nullptr;
}

void MidiSetupComponent::rebuildTabs (bool selectPlugged)
{
    removeAllTabs (false);
    blinkers.clear();
    stopListening();

    if (auto* setup = MidiSetup::getInstanceIfExists())
        for (int i = 0; i < setup->getNumControllerMappings(); ++i)
        {
            auto mapping = setup->getControllerMapping (i);

            if (mapping == nullptr || mapping->getInputDeviceName() == tabletDeviceName)
                continue;

            auto* editor = new MidiControllerMappingEditor();
            editor->setEdited (mapping.get());

            mapping->getEventOutputPin().addListener (this);
            heard.push_back (mapping);

            TabDescriptor descriptor;
            descriptor.colour = mapping->isPlugged() ? restColour() : unpluggedColour();
            descriptor.content = editor;
            descriptor.deleteAtRemoval = true;
            addTab (descriptor, false);

            if (selectPlugged && mapping->isPlugged())
            {
                getTabbedComponent().setCurrentTabIndex (getTabbedComponent().getNumTabs() - 1);
                selectPlugged = false;
            }
        }

    if (link != nullptr)
        link->setVisible (getTabbedComponent().getNumTabs() == 0);

    repaint();
}

void MidiSetupComponent::setLink (const juce::String& text, const juce::URL& address)
{
    linkText = text;
    linkAddress = address;
    rebuildLink();
}

void MidiSetupComponent::rebuildLink()
{
    juce::Rectangle<int> bounds;
    bool visible = false;

    if (link != nullptr)
    {
        bounds = link->getBounds();
        visible = link->isVisible();
        removeChildComponent (link.get());
    }

    link = std::make_unique<Link> (linkText, linkAddress);
    link->changeWidthToFitText();
    const int width = link->getWidth();
    addChildComponent (*link);
    link->setBounds (bounds.isEmpty() ? juce::Rectangle<int> ((getWidth() - width) / 2, getHeight() / 2 + 45, width, 20)
                                      : bounds.withWidth (width).withX ((getWidth() - width) / 2));
    link->setVisible (visible);
}

void MidiSetupComponent::process (mapping::ChipPin& pin)
{
    if (&pin == changePin)
        rebuildTabs (false);
}

void MidiSetupComponent::showStatus (const juce::String& text)
{
    status.setText (text, juce::dontSendNotification);
    status.setVisible (text.isNotEmpty());
    status.toFront (false);
    resized();
}

void MidiSetupComponent::chipPinChanged (mapping::ChipPin* pin)
{
    if (pin == statusPin && statusPin != nullptr)
    {
        showStatus (statusPin->getValue());
        return;
    }

    for (int i = 0; i < getTabbedComponent().getNumTabs(); ++i)
    {
        auto* mapping = mappingOfTab (i);

        if (mapping == nullptr || &mapping->getEventOutputPin() != pin)
            continue;

        while ((int) blinkers.size() <= i)
            blinkers.push_back (std::make_unique<TabBlinker> (getTabbedComponent().getTabbedButtonBar(), (int) blinkers.size()));

        blinkers[(std::size_t) i]->blink();
        return;
    }
}

void MidiSetupComponent::tabRemoved (MidiControllerMappingEditor* content)
{
    if (content == nullptr || content->getEdited() == nullptr)
        return;

    // Taken before the set-up lets go of it: removing fires the change at once, and the rebuild
    // deletes this tab's editor with the others.
    core::Ref<MidiControllerMapping> mapping (content->getEdited());
    mapping->getEventOutputPin().removeListener (this);
    std::erase (heard, mapping);

    if (auto* setup = MidiSetup::getInstanceIfExists())
        setup->removeControllerMapping (mapping.get());

    if (link != nullptr)
        link->setVisible (getTabbedComponent().getNumTabs() == 0);
}

juce::String MidiSetupComponent::getTabName (int index)
{
    auto* mapping = mappingOfTab (index);
    return mapping != nullptr ? mapping->getInputDeviceName() : juce::String();
}

void MidiSetupComponent::currentTabChanged (int index, const juce::String&)
{
    auto& add = getAddButton();
    add.setEnabled (false);
    add.setVisible (false);

    auto& remove = getRemoveButton();
    auto* mapping = index >= 0 ? mappingOfTab (index) : nullptr;

    if (index < 0 || mapping == nullptr)
    {
        remove.setVisible (false);
        return;
    }

    remove.setVisible (! mapping->isPlugged());
    remove.setEnabled (! mapping->isPlugged());
}

void MidiSetupComponent::paint (juce::Graphics& g)
{
    if (getTabbedComponent().getNumTabs() > 0)
        return;

    g.setColour (findColour (juce::Label::textColourId));
    g.setFont (15.0f);
    const int h = getHeight() / 2;
    g.drawText (juce::translate ("No MIDI device available"), 0, h, getWidth(), 20, juce::Justification::centred, true);
    g.drawText (juce::translate ("Please connect your MIDI device"), 0, h + 20, getWidth(), 20, juce::Justification::centred, true);
}

void MidiSetupComponent::resized()
{
    if (link != nullptr)
    {
        const int width = link->getWidth();
        link->setBounds ((getWidth() - width) / 2, getHeight() / 2 + 45, width, 20);
    }

    vice::ExtendableTabbedComponent<MidiControllerMappingEditor>::resized();

    // Above the two lines of an empty view; under the tabs of a full one, which give it its
    // own line so that it never covers a page (the controller toolbar is at the bottom).
    const bool hasTabs = getTabbedComponent().getNumTabs() > 0;
    if (hasTabs && status.isVisible())
        getTabbedComponent().setBounds (0, 0, getWidth(), juce::jmax (0, getHeight() - statusLineHeight));
    status.setBounds (0, hasTabs ? getHeight() - statusLineHeight + 2 : getHeight() / 2 - 30, getWidth(), 20);
}

} // namespace midi

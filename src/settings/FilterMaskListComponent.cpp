#include "settings/FilterMaskListComponent.h"

#include "settings/PropertyValue.h"
#include "settings/VideoListText.h"

namespace settings
{

juce::LookAndFeel& CheckListLookAndFeel::getDelegate() const noexcept
{
    auto* look = delegate.get();
    return look != nullptr ? *look : juce::LookAndFeel::getDefaultLookAndFeel();
}

void CheckListLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    auto& look = getDelegate();
    const float w = (float) button.getWidth(), h = (float) button.getHeight();
    const float fontSize = juce::jmin (0.75f * h, 15.0f);
    const float tick = 1.1f * fontSize;
    const float side = (float) (int) tick;

    look.drawTickBox (g, button, w - 4.0f - tick, (h - tick) * 0.5f, side, side, button.getToggleState(),
                      button.isEnabled(), highlighted, down);

    const auto colourId = juce::ToggleButton::textColourId;
    auto colour = button.isColourSpecified (colourId) ? button.findColour (colourId) : look.findColour (colourId);

    if (! button.isEnabled())
        colour = colour.withMultipliedAlpha (0.5f);

    g.setColour (colour);
    g.setFont (fontSize);
    g.drawFittedText (button.getButtonText(), juce::Rectangle<int> (4, 0, button.getWidth() - 6, button.getHeight()),
                      juce::Justification::centredLeft, 10, 0.7f);
}

CheckedListModel::~CheckedListModel() = default;

void CheckedListModel::load (const juce::String& text)
{
    if (isVideoListRequest (text))
        return;

    // A text that does not read keeps the list as it was.
    const auto root = readVideoListText (text);

    if (root == nullptr)
        return;

    entries.clear();

    for (auto* transition : root->getChildIterator())
        entries.push_back ({ transition->getStringAttribute ("friendlyName"), transition->getStringAttribute ("uri"),
                             transition->getStringAttribute ("icon"), transition->getIntAttribute ("selected", 0) });
}

juce::String CheckedListModel::toXml() const
{
    juce::XmlElement root ("transitions");

    for (const auto& entry : entries)
    {
        auto* transition = root.createNewChildElement ("transition");
        transition->setAttribute ("friendlyName", entry.friendlyName);
        transition->setAttribute ("uri", entry.uri);
        transition->setAttribute ("selected", entry.selected == 1 ? 1 : 0);
        transition->setAttribute ("icon", entry.icon);
    }

    return writeVideoListText (root);
}

void CheckedListModel::selectAll()
{
    for (auto& entry : entries)
        entry.selected = 1;
}

void CheckedListModel::selectNone()
{
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i].selected = i == 0 ? 1 : 0;
}

juce::Component* CheckedListModel::refreshComponentForRow (int row, bool, juce::Component* existing)
{
    if (! juce::isPositiveAndBelow (row, (int) entries.size()))
    {
        delete existing;
        return nullptr;
    }

    auto* button = dynamic_cast<juce::ToggleButton*> (existing);

    if (button == nullptr)
    {
        delete existing;
        button = new juce::ToggleButton();
        button->setLookAndFeel (&lookAndFeel);
        button->addListener (this);
    }

    // Shown without a click message: showing a row is no change of the list, and writes nothing.
    const auto& entry = entries[(std::size_t) row];
    button->setButtonText (entry.friendlyName);
    button->setToggleState (entry.selected == 1, juce::dontSendNotification);
    return button;
}

void CheckedListModel::buttonClicked (juce::Button* button)
{
    const bool ticked = button->getToggleState();
    const auto name = button->getButtonText();

    if (! ticked)
    {
        const auto selectedCount = std::count_if (entries.begin(), entries.end(), [] (const auto& e) { return e.selected == 1; });

        if (selectedCount <= 1)
        {
            // The last selected transition stays: the mixer needs one.
            button->setToggleState (true, juce::dontSendNotification);
            return;
        }
    }

    for (auto& entry : entries)
        if (entry.friendlyName == name)
            entry.selected = ticked ? 1 : 0;

    owner.filterUpdated();
}

FilterMaskListComponent::FilterMaskListComponent (PropertyValue& v)
    : PropertyComponent (v), model (*this), list ("FilterMaskListBox"), none (juce::translate ("Select None")),
      all (juce::translate ("Select All")), reset (juce::translate ("Reset Defaults"))
{
    model.getLookAndFeel().setDelegate (&getLookAndFeel());
    list.setRowHeight (30);
    model.load (getValue().getString());
    addAndMakeVisible (list);
    list.setModel (&model);

    for (auto* button : { &none, &all, &reset })
    {
        addAndMakeVisible (*button);
        button->addListener (this);
    }

    setSize (540, 380);
}

FilterMaskListComponent::~FilterMaskListComponent()
{
    for (auto* button : { &none, &all, &reset })
        button->removeListener (this);

    list.setModel (nullptr);
}

void FilterMaskListComponent::filterUpdated()
{
    getValue().setString (model.toXml());
}

void FilterMaskListComponent::valueChanged (PropertyValue& changed)
{
    model.load (changed.getString());
    list.updateContent();
    list.repaint();
}

void FilterMaskListComponent::buttonClicked (juce::Button* button)
{
    if (button == &reset)
    {
        getValue().setString ("reload");
        return;
    }

    if (button == &all)
        model.selectAll();
    else
        model.selectNone();

    filterUpdated();
    list.updateContent();
    list.repaint();
}

void FilterMaskListComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    const int d = w / 2, m = (w - d) / 2, b = d / 2 - 5;
    list.setBounds (0, 0, w, h - 20);
    none.setBounds (m - 5, h - 20, b, 20);
    all.setBounds (2 * m, h - 20, b, 20);
    reset.setBounds (2 * m + d / 2 + 5, h - 20, b, 20);
}

void FilterMaskListComponent::parentHierarchyChanged()
{
    model.getLookAndFeel().setDelegate (&getLookAndFeel());
    list.repaint();
}

void FilterMaskListComponent::lookAndFeelChanged()
{
    model.getLookAndFeel().setDelegate (&getLookAndFeel());
}

} // namespace settings

#include "babylon/LocalisedComboBox.h"

namespace babylon
{

LocalisedComboBox::LocalisedComboBox (const juce::String& name)
    : juce::ComboBox (name)
{
}

LocalisedComboBox::~LocalisedComboBox() = default;

void LocalisedComboBox::setItems (const juce::StringArray& texts)
{
    const int selected = getSelectedItemIndex();
    clear (juce::dontSendNotification);

    for (int i = 0; i < texts.size(); ++i)
        addItem (texts[i], i + 1);

    if (selected >= 0 && selected < texts.size())
        setSelectedItemIndex (selected, juce::dontSendNotification);
    else if (! texts.isEmpty())
        setSelectedItemIndex (0, juce::sendNotificationSync);
}

} // namespace babylon

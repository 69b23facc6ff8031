#include "control/ControllerInfoWindow.h"

namespace control
{

namespace
{
ControllerInfoWindow::Runner& runner()
{
    static ControllerInfoWindow::Runner installed;
    return installed;
}
} // namespace

void ControllerInfoWindow::setRunner (Runner replacement)
{
    runner() = std::move (replacement);
}

int ControllerInfoWindow::run (ControllerInfoWindow& window)
{
    window.setBounds (100, 100, 400, 300);
    if (runner())
        return runner() (window);
    return window.runModalLoop();
}

ControllerInfoWindow::ControllerInfoWindow (const ControllerInfo& description)
    : juce::AlertWindow (juce::translate ("Controller Info"), {}, juce::MessageBoxIconType::NoIcon),
      info (description)
{
    iconView.setImage (info.getIcon(), juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
    iconView.setSize (ControllerInfo::iconSize, ControllerInfo::iconSize);
    addCustomComponent (&iconView);

    for (int i = 0; i < ControllerInfo::getNumFields (true); ++i)
    {
        const auto key = ControllerInfo::getFieldName (i);
        addTextEditor (key, info.getField (i), juce::translate (key));
    }

    addButton (juce::translate ("OK"), okResult, juce::KeyPress (juce::KeyPress::returnKey));
    addButton (juce::translate ("Cancel"), cancelResult, juce::KeyPress (juce::KeyPress::escapeKey));
}

ControllerInfoWindow::~ControllerInfoWindow()
{
    // The icon view is a member: take it out before it goes.
    while (getNumCustomComponents() > 0)
        removeCustomComponent (0);
}

ControllerInfo ControllerInfoWindow::getInfo() const
{
    auto edited = info;
    for (int i = 0; i < ControllerInfo::getNumFields (true); ++i)
        edited.setField (i, getTextEditorContents (ControllerInfo::getFieldName (i)));
    return edited;
}

juce::TextEditor* ControllerInfoWindow::getFieldEditor (int field) const
{
    // Only the user fields have editors; other indexes find none by their name.
    return getTextEditor (ControllerInfo::getFieldName (field));
}

} // namespace control

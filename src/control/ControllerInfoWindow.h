#pragma once

#include "control/ControllerInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace control
{

/** The window in which the user edits a controller's description: the icon and the four user
    fields (Model, Manufacturer, Version, Publisher), with OK and Cancel. It works on its own
    copy of the description, so nothing changes until the caller reads the edits back with
    getInfo after OK. Runs modally; message thread only. Not copyable. */
class ControllerInfoWindow : public juce::AlertWindow
{
public:
    static constexpr int okResult = 1, cancelResult = 0;

    explicit ControllerInfoWindow (const ControllerInfo& info);
    ~ControllerInfoWindow() override;

    /** The description the window was made with, its user fields as the editors hold them. */
    ControllerInfo getInfo() const;

    /** The editor of a user field (named after the field's key); null for any other index. */
    juce::TextEditor* getFieldEditor (int field) const;

    const juce::ImageComponent& getIconView() const noexcept { return iconView; }

    /** Shows the window at x 100, y 100, 400 by 300 and runs it modally (or through the
        installed runner); answers okResult or cancelResult. */
    static int run (ControllerInfoWindow& window);

    /** How the windows are run; tests answer them (an empty function restores the modal loop). */
    using Runner = std::function<int (ControllerInfoWindow&)>;
    static void setRunner (Runner runner);

private:
    ControllerInfo info;
    juce::ImageComponent iconView;

    JUCE_DECLARE_NON_COPYABLE (ControllerInfoWindow)
};

} // namespace control

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace velqa
{

/** The strip at the bottom of the Video page: a "+" button at its right edge that unfolds three
    rows above it, "Version:" with the plug-in's version text, "Location:" with its path and
    "Average FPS:" with the frame rate the plug-in reports, read again every second while the
    rows show. A library that gives no version shows "N/A" for the version and the location.
    The footer is 80 high, folded or not. Message thread only. */
class VersionFooter : public juce::Component, private juce::Button::Listener, private juce::Timer
{
public:
    /** Reads the plug-in's version from the file. */
    explicit VersionFooter (const juce::String& pluginPath);
    ~VersionFooter() override;

    /** 20 per row plus 20. */
    static constexpr int rowHeight = 20;
    static constexpr int footerHeight = 3 * rowHeight + 20;
    static constexpr int refreshMilliseconds = 1000;

    bool isExpanded() const noexcept { return expanded; }
    juce::TextButton& getExpandButton() noexcept { return expandButton; }
    /** Row 0 the version, 1 the location, 2 the frame rate. */
    juce::Label& getCaption (int row) noexcept { return rows[(size_t) row].caption; }
    juce::Label& getValue (int row) noexcept { return rows[(size_t) row].value; }

    /** Reads the frame rate now, as the timer does. */
    void refreshFrameRate();

    void resized() override;

private:
    struct Row
    {
        juce::Label caption, value;
    };

    void buttonClicked (juce::Button*) override;
    void timerCallback() override { refreshFrameRate(); }

    juce::String pluginPath, version, frameRate;
    std::array<Row, 3> rows;
    juce::TextButton expandButton;
    bool expanded = false;

    JUCE_DECLARE_NON_COPYABLE (VersionFooter)
};

} // namespace velqa

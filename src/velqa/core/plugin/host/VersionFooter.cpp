#include "velqa/core/plugin/host/VersionFooter.h"

#include "velqa/core/plugin/host/PluginHostManager.h"
#include "velqa/core/plugin/host/PluginLibrary.h"

namespace velqa
{

namespace
{
constexpr int buttonWidth = 24, buttonHeight = 20, bottomInset = 30;
constexpr int captionLeft = 10, captionExtra = 16, valueExtra = 39;
} // namespace

VersionFooter::VersionFooter (const juce::String& path) : pluginPath (path)
{
    setName ("VersionFooter");
    version = readPluginVersion (pluginPath);
    const bool known = version.isNotEmpty();
    if (! known)
        version = "N/A";

    const char* keys[] = { "version", "path", "averageFps" };
    const juce::String captions[] = { TRANS ("Version:"), TRANS ("Location:"), TRANS ("Average FPS:") };
    const juce::String values[] = { version, known ? pluginPath : juce::String ("N/A"), frameRate };

    for (size_t i = 0; i < rows.size(); ++i)
    {
        auto& row = rows[i];
        row.caption.setName (keys[i]);
        row.caption.setText (captions[i], juce::dontSendNotification);
        row.caption.setJustificationType (juce::Justification::centredRight);
        row.value.setName (juce::String (keys[i]) + "Value");
        row.value.setText (values[i], juce::dontSendNotification);
        row.value.setJustificationType (juce::Justification::centredLeft);
        addChildComponent (row.caption);
        addChildComponent (row.value);
    }

    expandButton.setName ("expandButton");
    expandButton.setButtonText ("+");
    expandButton.setTooltip (TRANS ("More infos"));
    expandButton.addListener (this);
    addAndMakeVisible (expandButton);
}

VersionFooter::~VersionFooter()
{
    stopTimer();
    expandButton.removeListener (this);
}

void VersionFooter::buttonClicked (juce::Button*)
{
    expanded = ! expanded;
    expandButton.setButtonText (expanded ? "-" : "+");
    expandButton.setTooltip (expanded ? TRANS ("Less infos") : TRANS ("More infos"));

    if (expanded)
        startTimer (refreshMilliseconds);
    else
        stopTimer();

    resized();
}

void VersionFooter::refreshFrameRate()
{
    auto* manager = dynamic_cast<PluginHostManager*> (PluginManager::getInstanceWithoutCreating());
    frameRate = manager != nullptr ? manager->getFrameRateText (juce::File (pluginPath).getFileName()) : juce::String();
    rows[2].value.setText (frameRate, juce::dontSendNotification);
}

void VersionFooter::resized()
{
    for (auto& row : rows)
    {
        row.caption.setVisible (false);
        row.value.setVisible (false);
    }

    const int width = getWidth(), height = getHeight();
    if (width < 1 || height < 1)
        return;

    expandButton.setBounds (width - buttonWidth, height - bottomInset, buttonWidth, buttonHeight);

    if (! expanded)
        return;

    int y = height - bottomInset;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row, y -= rowHeight)
    {
        const int textWidth = row->caption.getFont().getStringWidth (row->caption.getText());
        row->caption.setBounds (captionLeft, y, textWidth + captionExtra, rowHeight);
        row->value.setBounds (textWidth + captionExtra, y, width - textWidth - valueExtra, rowHeight);
        row->caption.setVisible (true);
        row->value.setVisible (true);
    }
}

} // namespace velqa

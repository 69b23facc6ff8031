#pragma once

#include "control/Controlled.h"
#include "pipes/Input.h"
#include "pipes/PortHolder.h"
#include "stuff/RowsFilters.h"
#include "vmod/CollectionComponent.h"
#include "vmod/InfoLookAndFeel.h"
#include "vmod/InfoPane.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace velqa
{
class AnalysisTool;
class PreviewComponent;
class PreviewPlayer;
} // namespace velqa

namespace brelvox
{

/** Tells the tablet remote which track is selected: 250 ms after the selection last changed,
    the first selected row's artist, name and duration go to the remote's title of slot 2
    (three empty texts when the first row is no track). One at a time in the program.
    Message thread only. */
class ActiveTrackKrelixNotifier : public pipes::PortHolder, private juce::Timer
{
public:
    static constexpr int delayMs = 250;

    ActiveTrackKrelixNotifier();
    ~ActiveTrackKrelixNotifier() override;

    /** The one that exists, or null. */
    static ActiveTrackKrelixNotifier* getInstance() noexcept;

    juce::String getName() const override { return "ActiveTrackKrelixNotifier"; }

    pipes::Input<stuff::RowsPort> rowsInput;

    /** How many titles were sent. */
    int getNumSent() const noexcept { return numSent; }

private:
    void portsChanged() override;
    void timerCallback() override;

    int numSent = 0;
};

/** The strip of tools beside the collection: the analysis tool, the information pane with its
    button and the preview panel. It follows the collection's selection through its rows port,
    and is the Tracker family's instance 1 ("Tracks Rack"), through which controllers and skins
    switch the information pane and drive the preview player.

    Message thread only. Not copyable. */
class ToolDock : public vmod::ToolDock, public control::Controlled
{
public:
    static constexpr std::uint8_t infoDisplayControl = 45;
    static constexpr std::uint8_t previewOnOffControl = 46;
    static constexpr std::uint8_t previewGainControl = 47;
    static constexpr std::uint8_t previewStateControl = 48;
    static constexpr std::uint8_t previewSeekControl = 49;

    static constexpr int infoContentWidth = 385;

    /** The preview player is the session's own when null; the open tool is remembered in the
        settings manager's "ActiveTool". */
    explicit ToolDock (velqa::PreviewPlayer* previewPlayer = nullptr, settings::SettingsManager* settings = nullptr);
    ~ToolDock() override;

    /** The preview panel's requests. */
    pipes::Input<stuff::RowsPort> previewInput;

    vmod::InfoPane& getInfoPane() noexcept { return *infoPane; }
    vmod::InfoToolButton& getInfoButton() noexcept { return *infoButton; }

    velqa::AnalysisTool& getAnalysisTool() noexcept { return *analysisTool; }
    velqa::PreviewComponent& getPreviewPanel() noexcept { return *previewPanel; }
    ActiveTrackKrelixNotifier& getActiveTrackNotifier() noexcept { return *notifier; }

    // The controls' getters and setters.
    void triggerInfoDisplay();
    void setPreviewOn (bool on);
    bool isPreviewOn() const;
    void setPreviewGain (double gain);
    double getPreviewGain() const;
    int getPreviewState() const;
    void seekPreview (double position);
    double getPreviewPosition() const;

private:
    velqa::PreviewPlayer& player;
    std::unique_ptr<velqa::AnalysisTool> analysisTool;
    std::unique_ptr<vmod::InfoLookAndFeel> paneLook;
    std::unique_ptr<vmod::InfoPane> infoPane;
    std::unique_ptr<vmod::InfoToolButton> infoButton;
    std::unique_ptr<ActiveTrackKrelixNotifier> notifier;
    std::unique_ptr<velqa::PreviewComponent> previewPanel;

    JUCE_DECLARE_NON_COPYABLE (ToolDock)
};

} // namespace brelvox

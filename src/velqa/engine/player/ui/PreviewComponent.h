#pragma once

#include "maquillage/StylableSpinningWaitComponent.h"
#include "pipes/ComponentPortHolder.h"
#include "pipes/Input.h"
#include "stuff/RowsFilters.h"
#include "velqa/engine/player/PreviewPlayer.h"
#include "velqa/engine/player/ui/BlinkingVelqaButton.h"
#include "velqa/ui/mixer/VuMeters.h"
#include "velqa/ui/widgets/VelqaButton.h"
#include "velqa/ui/widgets/VelqaSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace velqa
{

/** The preview panel of the tool dock: a gain knob, the caption "Preview", an ON/OFF button, a
    level meter and a seek slider. It previews the first track of the browser's selection (or of
    a preview request from the tablet, in its second look), drives the preview player, publishes
    the Tracker controls of the preview and tells the tablet whether its requested preview plays.

    Both row inputs are read 250 ms after their last change, so that quick selections preview
    only the last one. Message thread only. Not copyable. */
class PreviewComponent : public juce::Component,
                         public pipes::ComponentPortHolder,
                         public juce::Slider::Listener,
                         public PreviewPlayerListener,
                         private juce::Button::Listener,
                         private juce::Timer
{
public:
    /** Tracker instance 1: the preview's controls. */
    static constexpr std::uint8_t trackerInstance = 1;
    static constexpr std::uint8_t previewOnOffControl = 46;
    static constexpr std::uint8_t previewGainControl = 47;
    static constexpr std::uint8_t previewStateControl = 48;
    static constexpr std::uint8_t previewSeekControl = 49;
    static constexpr int inputDelayMs = 250;

    explicit PreviewComponent (PreviewPlayer& player);
    ~PreviewComponent() override;

    juce::String getName() const override { return "PreviewComponent"; }

    /** The browser's selected rows, and the tool dock's second rows (preview requests). */
    pipes::Input<stuff::RowsPort> selectionInput;
    pipes::Input<stuff::RowsPort> requestInput;

    /** 0 off, 1 on, 2 playing: the value "PreviewState" was last published with (-1 before). */
    int getPublishedState() const noexcept { return publishedState; }
    bool isSecondLook() const noexcept { return secondLook; }

    /** The height that shows every part: the gain, caption, switch and at least 14 px of meter. */
    static constexpr int fullHeight = 90;
    VelqaButton& getOnOffButton() noexcept { return onOffButton; }
    VelqaButton& getOpeningButton() noexcept { return openingButton; }
    VelqaSlider& getGainKnob() noexcept { return gainKnob; }
    ReversibleSlider<VelqaSlider>& getSeekSlider() noexcept { return seekSlider; }
    ContinuousStereoVuMeter& getMeter() noexcept { return meter; }
    maquillage::StylableSpinningWaitComponent& getSpinner() noexcept { return spinner; }

    void resized() override;

    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;

    void positionChanged (double fraction) override;
    void stateChanged (bool on, bool playing, bool opening) override;
    void gainChanged (double normalisedGain) override;

    /** Either ON/OFF button clicked: its toggle state switches the preview. */
    void buttonClicked (juce::Button* button) override;

protected:
    void portsChanged() override;

private:
    void timerCallback() override;
    void rowsSettled (bool selectionChanged, bool requestChanged);
    void updateState (bool on, bool playing, bool publish);
    void switchPreview (bool on);
    void previewFirstTrackOf (const core::Ref<stuff::Rows>& rows);
    void restyle();
    void publish (std::uint8_t control, const control::ControlValue& value);

    PreviewPlayer& player;
    VelqaButton onOffButton { "ON/OFF", 2 };
    VelqaButton openingButton { "ON/OFF", 2 };
    maquillage::StylableSpinningWaitComponent spinner;
    BlinkingVelqaButton blinkingButton { &onOffButton, 1, 2 };
    juce::Label caption { "previewLabel", "Preview" };
    VelqaSlider gainKnob { "gainKnob", 0, 0, 0, 0 };
    ReversibleSlider<VelqaSlider> seekSlider { "seekSlider" };
    ContinuousStereoVuMeter meter { 0.0, true, false, 2 };
    bool secondLook = false;
    int publishedState = -1;
    bool selectionPending = false;
    bool requestPending = false;
    juce::uint32 lastChangeMs = 0;

    JUCE_DECLARE_NON_COPYABLE (PreviewComponent)
};

} // namespace velqa

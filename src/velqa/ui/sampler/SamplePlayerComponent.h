#pragma once

#include "control/ControlValue.h"
#include "maquillage/LayoutManager.h"
#include "maquillage/StylableImageButtonComponent.h"
#include "velqa/engine/sampler/SamplePlayerListener.h"
#include "velqa/ui/player/TriggerButtonManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace velqa
{

class PadDropZone;
class SamplePlayer;
class SamplePadComponent;
class SamplerComponent;

/** The controller object of one pad of a sampler (not a widget): it turns presses of the pad
    into sample-player commands, binds the skin's volume slider ("S" s "P" p "-Volume") and
    rolling-frequency selector ("-RollFqcy"), shows the pad's play mode, rolling frequency,
    volume and mute in the skin, and publishes the pad's control states under the sampler's
    Sampler instance once attached to it. s is the sampler's number, p the pad's.

    The pad component is a momentary button of the view's trigger button manager: its press is
    pressPad, its release releasePad.

    Message thread. Not copyable. */
class SamplePlayerComponent : public TriggerButtonListener,
                              public juce::Button::Listener,
                              public juce::Slider::Listener,
                              public SamplePlayerListener,
                              public maquillage::LayoutManagerListener,
                              public maquillage::StylableImageButtonComponent::Listener
{
public:
    static constexpr int playModeCount = 3;
    static constexpr int needleSteps = 128;

    /** samplerBit is 0x10 for the first sampler, 0x20 for the second; padIndex 0 to 7. */
    SamplePlayerComponent (SamplePlayer& player, juce::Colour samplerColour, int samplerBit, int padIndex);
    ~SamplePlayerComponent() override;

    SamplePlayer& getSamplePlayer() const noexcept { return player; }
    /** The visible pad, registered with the skin as "S" s "P" p "-Pad". */
    SamplePadComponent& getPadComponent() const noexcept { return *padComponent; }
    /** The zone over the whole pad that takes drops for it, registered as "S" s "P" p
        "-PadDropZone". */
    PadDropZone& getDropZone() const noexcept { return *dropZone; }
    int getSamplerNumber() const noexcept { return samplerIndex + 1; }
    int getPadNumber() const noexcept { return pad + 1; }
    juce::String elementId (const juce::String& suffix) const;

    /** The sampler whose controls this pad publishes; null detaches. */
    void attachTo (SamplerComponent* owner) noexcept { sampler = owner; }

    /** The pad press: an empty pad first takes a hot sample from the paired deck (or the
        sampler's hot bank starts), and a sampler that starts that way syncs once
        (SamplerComponent::syncOnFirstStart); then the sample player hears the press and the
        pad becomes active. Called for a press of the pad component and by Pad Control. */
    void pressPad();
    void releasePad();
    void makeActive();
    void setActive (bool active);
    bool isActive() const noexcept { return active; }

    /** Publishes under the sampler's instance: an active-pad id (15 to 27) first as such while
        this pad is active, then as this pad's own id; any other id as given. Nothing before
        the pad is attached. */
    void publishPadState (int control, const control::ControlValue& value) const;

    /** Publishes the play position ratio as Needle Search when it moved to another of the 129
        needle steps. */
    void publishNeedle (double ratio);

    juce::Button& getPlayModeButton() noexcept { return playModeButton; }
    int getPlayModeState() const noexcept { return playModeState; }
    juce::Slider& getPitchSlider() noexcept { return pitchSlider; }
    juce::Slider* getVolumeSlider() const noexcept { return volumeSlider.getComponent(); }
    maquillage::StylableImageButtonComponent* getRollSelector() const noexcept { return rollSelector.getComponent(); }

    // Layout.
    void layoutLoaded() override;
    void layoutAboutToLoad() override;

    // The sample player.
    void sampleChanged (SamplePlayer*) override;
    void positionChanged (SamplePlayer*, double positionMs) override;
    void playbackStateChanged (SamplePlayer*, int state, bool hasMedia) override;
    void pitchChanged (SamplePlayer*, float resultantPitch, double speedRatio) override;
    void warpModeChanged (SamplePlayer*, int mode) override;
    void loopActivated (SamplePlayer*) override {}
    void loopDeactivated (SamplePlayer*) override {}
    void activeLoopChanged (SamplePlayer*, Loop) override {}
    void bpmChanged (SamplePlayer*, double) override {}
    void loadingStateChanged (SamplePlayer*, bool loading, bool hasMedia) override;
    void volumeChanged (SamplePlayer*, float volume) override;
    void muteChanged (SamplePlayer*, bool muted) override;
    void playbackModeChanged (SamplePlayer*, int mode) override;
    void syncChanged (SamplePlayer*, bool synced) override;
    void rollingFrequencyChanged (SamplePlayer*, int index) override;

    // The pad component, through the trigger button manager.
    void triggerPressed (juce::Button*) override;
    void triggerReleased (juce::Button*) override;

private:
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void imageButtonSelectionChanged (maquillage::StylableImageButtonComponent*) override;

    void runScript (const juce::String& script) const;
    void setPlayModeState (int state);

    SamplePlayer& player;
    SamplerComponent* sampler = nullptr;
    const int samplerBit;
    const int samplerIndex;
    const int pad;
    juce::Colour colour;
    std::unique_ptr<SamplePadComponent> padComponent;
    std::unique_ptr<PadDropZone> dropZone;
    TriggerButtonManager triggers;

    juce::TextButton syncButton { "Sync", "Sync" };
    juce::Slider pitchSlider { "pitchSlider" };
    juce::TextButton masterTempoButton { "MT", "Master Tempo" };
    juce::TextButton playModeButton { "PlayModeButton", "Select Play Mode" };
    int playModeState = 0;

    juce::Component::SafePointer<juce::Slider> volumeSlider;
    juce::Component::SafePointer<maquillage::StylableImageButtonComponent> rollSelector;

    bool dragging = false;
    bool active = false;
    int lastNeedleStep = -1;

    JUCE_DECLARE_NON_COPYABLE (SamplePlayerComponent)
};

} // namespace velqa

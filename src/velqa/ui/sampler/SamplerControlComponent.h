#pragma once

#include "maquillage/LayoutManager.h"
#include "velqa/ui/desk/BankBoxModel.h"
#include "velqa/ui/sampler/BeatClockEditor.h"

#include <functional>
#include <memory>
#include <vector>

namespace control
{
class Controlled;
}

namespace maquillage
{
class StylableImageButtonComponent;
}

namespace velqa
{

class SyncMeter;

/** The object behind a sampler's strip of controls in the skin: it binds the skin's bank
    selector ("sampleBankSelector" + n) and save button ("saveButton" + n) to a bank box model,
    owns the sampler's sync meter ("syncMeter" + n) and beat clock editor, browses the bank list
    for controllers, and publishes the clock's control states for its owner's instance.

    The sampler controller owns it. Not a component itself. Message thread. Not copyable. */
class SamplerControlComponent : public BeatClockEditorListener,
                                public BankBoxModelListener,
                                public maquillage::LayoutManagerListener,
                                private juce::Timer
{
public:
    static constexpr int browseTimeoutMs = 2000;

    /** pads are the sampler's eight pads in pad order (not owned), which the bank model fills. */
    SamplerControlComponent (SamplerAudioProcessor& sampler, int samplerIndex, settings::SettingsManager* store,
                             std::vector<SamplePlayer*> pads = {});
    ~SamplerControlComponent() override;

    /** The sampler controller whose family and instance the clock states are published under;
        hotStartMode gets the bank notices. */
    void setOwner (control::Controlled* owner, std::function<void (int)> hotStartMode = {});

    void browseBanks (int steps);
    void loadHighlightedBank();
    void toggleNewSampleBank();
    void toggleNewHotBank (int kind);

    BeatClockEditor& getBeatClockEditor() noexcept { return editor; }
    SyncMeter& getSyncMeter() noexcept { return *meter; }
    BankBoxModel* getBankBoxModel() const noexcept { return model.get(); }
    /** 16 for the first sampler, 32 for the second. */
    int getDeviceBits() const noexcept;

    void clockStateChanged() override;
    void linkStateChanged() override {}
    void bendChanged() override;
    void tempoStepChanged() override;
    void bankNotice (int hotStartMode) override;
    void layoutLoaded() override;
    void layoutAboutToLoad() override;

private:
    void timerCallback() override;
    void publish (int control, bool on);
    void toggle (int itemId);

    SamplerAudioProcessor& sampler;
    const int index;
    BeatClockEditor editor;
    std::unique_ptr<SyncMeter> meter;
    juce::Component::SafePointer<maquillage::StylableImageButtonComponent> selector;
    juce::Component::SafePointer<juce::Button> saveButton;
    std::unique_ptr<BankBoxModel> model;
    control::Controlled* owner = nullptr;
    std::function<void (int)> hotStartMode;
    std::vector<SamplePlayer*> pads;

    JUCE_DECLARE_NON_COPYABLE (SamplerControlComponent)
};

} // namespace velqa

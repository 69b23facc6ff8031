#pragma once

#include "control/ControlValue.h"
#include "control/Controlled.h"
#include "settings/SettingsListener.h"
#include "tracks-db/AutoPlaylistController.h"
#include "velqa/core/audio/BeatDevice.h"
#include "velqa/ui/sampler/PadMemory.h"
#include "velqa/ui/sampler/SamplerControlComponent.h"

#include <memory>
#include <vector>

namespace settings
{
class SettingsManager;
}

namespace velqa
{

class SamplePlayer;
class SamplePlayerComponent;
class FocusComponent;

/** The controller object of one sampler of the desk and the control device of the Sampler
    family (instance index + 1): its 151 controls act on the sampler's beat clock, its control
    strip and its eight pads, and read their state back for controller feedback.

    While the sampler's place on the desk shows deck C (first sampler) or deck D (second) in
    quad decks mode, every action is swallowed and answered handled. Not a widget. Message
    thread. Not copyable. */
class SamplerComponent : public control::Controlled,
                         public tracks_db::AutoPlaylistControllerListener,
                         public settings::SettingsListener,
                         public BeatDeviceListener
{
public:
    static constexpr int syncLinkKey = static_cast<int> (0xff02006a);
    static constexpr int deckModeKey = static_cast<int> (0xff010004);
    static constexpr int playerCEnabledKey = static_cast<int> (0xff020075);
    static constexpr int playerDEnabledKey = static_cast<int> (0xff020076);

    static constexpr int numControls = 151;
    static constexpr int activePadBase = 15;
    static constexpr int firstPadBase = 30;
    static constexpr int padControlCount = 15;
    static constexpr int matchFeedbackControl = 150;
    static constexpr int isMasterControl = 151;

    enum PadControl
    {
        offsetPress = 0,
        offsetMode,
        offsetMute,
        offsetVolume,
        offsetRoll,
        offsetBendUp,
        offsetBendDown,
        offsetLoaded,
        offsetLoading,
        offsetMediaAllowed,
        offsetPitchBend,
        offsetEmpty,
        offsetNeedleSearch,
        offsetDropItem,
        offsetDropFile
    };

    /** pads are the sampler's eight pad players, in pad order (not owned). */
    SamplerComponent (SamplerAudioProcessor& sampler, std::vector<SamplePlayer*> pads, int samplerIndex,
                      settings::SettingsManager* store);
    ~SamplerComponent() override;

    int getSamplerIndex() const noexcept { return index; }
    SamplerControlComponent& getControlStrip() noexcept { return *strip; }
    FocusComponent& getFocusComponent() noexcept { return *focus; }
    BankBoxModel* getBankBoxModel() const noexcept { return strip->getBankBoxModel(); }

    /** Makes this component the control strip's owner. */
    void attachPadViews();
    /** The same, with the pads' views in pad order (not owned): they publish under this
        sampler, follow the active pad and take the pads' drop controls. */
    void attachPadViews (std::vector<SamplePlayerComponent*> views);
    /** The view of the pad at the position (-1 the active pad); null without one. */
    SamplePlayerComponent* padViewAt (int position) const;

    // Pads.
    void setActivePad (int position);
    void selectActivePad (int number);
    int getActivePadNumber() const noexcept { return activePosition + 1; }
    int getPadNumber (const SamplePlayer* pad) const;
    int getPadControlId (int activePadControlId, const SamplePlayer* pad) const;
    SamplePlayer* getPad (int position) const;

    // The sampler.
    void setSyncWithMaster (bool on);
    void matchBpmWithMaster();
    void saveSampleBank();
    /** Before the first pad of a stopped sampler starts: with "Sync Link" the sampler follows
        the master, without it its clock is aligned once with the paired deck's (deck A for
        the first sampler, B for the second). The deck's clock comes from the desk's deck; a
        test or a desk without decks gives its own. */
    void syncOnFirstStart();
    void setPairedDeckClock (std::function<BeatClock*()> clock) { pairedDeckClock = std::move (clock); }
    void setHotStartMode (int mode);
    /** The grouped start of a hot bank from the pressed pad: every pad is asked for its slice
        (offsets 1, 2, ... after the pressed pad, -1, -2, ... before it) until one refuses.
        Answers whether the start may go on; over tells whether the hot start is done (some
        pad answered 1), and is left alone while the sampler is excluded from the master
        choice. */
    bool prepareHotStart (SamplePlayer* pressed, bool& over);
    /** How a pad is asked to prepare its slice (offset, mode): 0 refused, 1, or another
        non-zero answer; the pad's own capture unless a test gives another. */
    using HotStartAsker = std::function<int (SamplePlayer& pad, int offset, int mode)>;
    void setHotStartAsker (HotStartAsker asker) { hotStartAsker = std::move (asker); }
    int getHotStartMode() const noexcept { return hotStartMode; }
    bool isHotStartPending() const noexcept { return hotStartMode != 0; }
    void setFocusState (bool current, bool keyboard);

    // Publishing.
    void publishControlState (int control, const control::ControlValue& value) const;
    void republishOutputs (bool asCurrentInstance) const;
    void resetOutputs() const;

    using control::Controlled::perform;
    bool perform (const control::ControlCommand& command, const control::Modifiers& modifierState) override;
    /** Whether the sampler's place on the desk shows a deck now (quad decks with its deck on). */
    bool isPlaceTakenByDeck() const;

    void settingChanged (settings::SettingsManager* manager, int key) override;
    void masterChanged (BeatDevice* device, bool isMaster) override;
    void activeChanged (tracks_db::AutoPlaylistController* controller, bool running) override;

private:
    // Controls 1-14, 150, 151.
    void setClockRunning (bool run);
    bool isClockRunning() const;
    void setClockUp (bool on);
    bool isClockUp() const;
    void setClockDown (bool on);
    bool isClockDown() const;
    void setBendUp (bool on);
    bool isBendUp() const;
    void setBendDown (bool on);
    bool isBendDown() const;
    void setAsMaster();
    bool isSyncedWithMaster() const;
    void setSelectedPad (int number) { selectActivePad (number); }
    int getSelectedPad() const { return getActivePadNumber(); }
    void browseBankList (int steps);
    void loadSelectedBank();
    void triggerNewSampleBank();
    void triggerNewHotBank (int kind);
    bool getMatchFeedback() const { return false; }
    bool isMaster() const;

    // The fifteen controls of one pad: P is the pad's position, -1 the active pad.
    template<int P> void registerPad();
    template<int P> void padSetPress (bool on);
    template<int P> bool padGetPress() const;
    template<int P> void padSetMode (int mode);
    template<int P> int padGetMode() const;
    template<int P> void padSetMute (bool on);
    template<int P> bool padGetMute() const;
    template<int P> void padSetVolume (double volume);
    template<int P> double padGetVolume() const;
    template<int P> void padSetRoll (int roll);
    template<int P> int padGetRoll() const;
    template<int P> void padSetBendUp (bool on);
    template<int P> bool padGetBendUp() const;
    template<int P> void padSetBendDown (bool on);
    template<int P> bool padGetBendDown() const;
    template<int P> bool padGetLoaded() const;
    template<int P> bool padGetLoading() const { return false; }
    template<int P> bool padGetMediaAllowed() const;
    template<int P> void padSetPitchBend (double bend);
    template<int P> double padGetPitchBend() const;
    template<int P> void padEmpty();
    template<int P> double padGetNeedle() const;
    template<int P> void padDropItem (const juce::String& text);
    template<int P> void padDropFile (const juce::String& text);

    SamplePlayer* padAt (int position) const;
    bool settingBool (int key) const;
    void publishAs (int control, const control::ControlValue& value, std::uint8_t instance, bool alsoAsCurrent) const;
    std::vector<bool> pressed;

    SamplerAudioProcessor& sampler;
    std::vector<SamplePlayer*> pads;
    std::vector<SamplePlayerComponent*> padViews;
    // The pads kept between runs, while pad views are attached and there is a settings store.
    std::unique_ptr<PadMemory> padMemory;
    const int index;
    settings::SettingsManager* store;
    int activePosition = -1;
    int hotStartMode = 0;
    std::unique_ptr<SamplerControlComponent> strip;
    std::unique_ptr<FocusComponent> focus;
    std::function<BeatClock*()> pairedDeckClock;
    HotStartAsker hotStartAsker;

    JUCE_DECLARE_NON_COPYABLE (SamplerComponent)
};

} // namespace velqa

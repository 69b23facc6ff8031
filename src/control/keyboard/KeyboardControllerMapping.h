#pragma once

#include "control/ControllerMapping.h"
#include "control/KeyboardEventPool.h"
#include "control/LiveMapping.h"
#include "control/SingleEventMappingWindow.h"
#include "control/keyboard/KeyboardEventMappingSet.h"
#include "control/keyboard/KeyboardPresetListModel.h"

namespace control
{

/** The keyboard learn window; the single-event mapping window as it is. */
class KeyboardSingleEventMappingWindow final : public SingleEventMappingWindow
{
public:
    using SingleEventMappingWindow::SingleEventMappingWindow;
};

/** Receives the keys during a keyboard learn: each key goes to the engine and on through
    "output" (to the mapping set when the control wants the keys to act during the learn). Owns
    the engine, its adapter, the preset list model and the window. Message thread only. */
class KeyboardLiveMapper final : public LiveMapper,
                                 public mapping::Chip,
                                 private juce::ChangeListener
{
public:
    KeyboardLiveMapper (KeyboardEventMappingSet& set, const EventMapping& target, int index);
    ~KeyboardLiveMapper() override;

    void process (mapping::ChipPin& pin) override;

    mapping::ChipPin* getInputPin() override { return input; }
    mapping::ChipPin* getOutputPin() override { return output; }
    KeyboardEventPin& getInput() noexcept { return *input; }
    KeyboardEventPin& getOutput() noexcept { return *output; }

    juce::Component* createWindow (LookAndFeelSource* source) override;
    void closeWindow() override { window.reset(); }

    KeyboardSingleEventMappingWindow* getWindow() const noexcept { return window.get(); }
    SingleEventLiveMappingEngine& getEngine() noexcept { return engine; }
    KeyboardPresetListModel& getModel() noexcept { return model; }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    juce::String describeLearned() const;

    KeyboardEventMappingSet& set;
    KeyboardEventPin* input;
    KeyboardEventPin* output;
    KeyboardPresetListModel model;
    KeyboardSingleEventLiveMappingEngineAdapter adapter;
    SingleEventLiveMappingEngine engine;
    std::unique_ptr<KeyboardSingleEventMappingWindow> window;
};

/** The computer keyboard's controller mapping: the keyboard mapping set fed by its own key
    event pool, which the program's windows add as their key listener. Kind 0.

    Reference counted; message thread only. */
class KeyboardControllerMapping : public ControllerMapping
{
public:
    KeyboardControllerMapping (ControlCenter* centre, const AliasTranslator* aliases, const KeyboardPresetRegistry& presets);
    ~KeyboardControllerMapping() override;

    int getKind() const override { return keyboardKind; }

    KeyboardEventPool& getPool() noexcept { return *pool; }
    KeyboardEventMappingSet& getKeyboardSet() const noexcept { return *static_cast<KeyboardEventMappingSet*> (getEventSet()); }

    juce::Array<juce::KeyPress> getKeyPressesFor (const ControlAddress& address) const override;

    /** The modal keyboard learn: keys go to the learn only (and on to the set too when the
        control's description has the auxiliary flag); the window's OK keeps the learned
        mapping, its Cancel reverts. */
    void liveMapControl (const ControlAddress& address, int index, LookAndFeelSource* source) override;

    /** Called with the learn's window once it is on screen and before its modal loop runs
        (tests drive the window from here). */
    std::function<void (KeyboardLiveMapper&)> onLearnWindowShown;

private:
    ControlCenter* controlCenter;
    core::Ref<KeyboardEventPool> pool;
};

} // namespace control

// MIDI learn on a controller mapping: the controller's messages come from the in-process device
// layer through its event queue, the learn window's modal loop runs on the X display, and the
// presets are the program's own.

#include "../MidiFixture.h"

#include "control/ControlCenter.h"
#include "control/Controlled.h"
#include "control/EventMappingRows.h"
#include "control/ModifierState.h"
#include "core/DisplaySession.h"
#include "mapped/PluginRegistry.h"
#include "midi/MidiControllerMapping.h"
#include "midi/MidiLearn.h"
#include "midi/MidiPresetRegistry.h"
#include "support/FakeTimerSource.h"
#include "velqa/ui/settings/KeyboardPresetRegistry.h"
#include "support/RequireDisplay.h"

#include <thread>

namespace
{

using namespace zindo::test;
using control::ControlAddress;
using midi::MidiEvent;

/** Play/Pause and Cue act while a learn runs; Sync does not want its events to act then. */
class Deck final : public control::Controlled
{
public:
    static constexpr std::uint8_t playPause = 0x01, cue = 0x02, sync = 0x06, pitch = 0x25, scratchJog = 0x4b, comboJog = 0x4d;

    Deck()
    {
        setOwnerInfo (ControlAddress::player, 1, "Player");
        const auto io = control::ControlDescription::input | control::ControlDescription::output;
        addControl (new control::LogicMethodValueControl<Deck> (*this, &Deck::setPlaying, &Deck::isPlaying), playPause,
                    "PlayPause", "Play/Pause", io, false);
        addControl (new control::LogicMethodValueControl<Deck> (*this, &Deck::setCue, &Deck::isCueing), cue, "Cue", "Cue", io, false);
        addControl (new control::LogicMethodValueControl<Deck> (*this, &Deck::setSync, &Deck::isSynced), sync,
                    "SyncWithMaster", "Sync", io, false);
        addControl (new control::LogicMethodValueControl<Deck> (*this, &Deck::setSync, &Deck::isSynced), scratchJog,
                    "ScratchJog", "Scratch Jog", io, false);
        addControl (new control::LogicMethodValueControl<Deck> (*this, &Deck::setSync, &Deck::isSynced), comboJog,
                    "ComboJog", "Combo Jog", io, false);
        addControl (new control::NormalMethodValueControl<Deck> (*this, &Deck::setPitch, &Deck::getPitch), pitch, "PitchValue",
                    "Pitch", io, false);
    }

    bool getControlDescription (int index, control::ControlDescription& description) const override
    {
        if (! Controlled::getControlDescription (index, description))
            return false;
        description.auxiliary = description.address.getControl() != sync;
        return true;
    }

    void setPlaying (bool on) { playing = on; }
    bool isPlaying() const { return playing; }
    void setCue (bool on) { cueing = on; }
    bool isCueing() const { return cueing; }
    void setSync (bool on) { synced = on; }
    bool isSynced() const { return synced; }
    void setPitch (double v) { pitchValue = v; }
    double getPitch() const { return pitchValue; }

    bool playing = false, cueing = false, synced = false;
    double pitchValue = 0.5;
};

struct MidiLearnTest : MidiTest
{
    static void SetUpTestSuite() { zindo::test::requireDisplay(); }

    MidiLearnTest()
    {
        mapped::publishPlugin();
        velqa::registerMappingPresets();
        control::ModifierState::clearLayout();
        control::ModifierState::defineModifierKind (1, control::ModifierState::logicKind);
        centre.defineModifier (1, "shift", "Shift", control::ControlValue::logicType);
        centre.registerControls (deck);
        centre.setHead (&deck);
        control::SingleEventLiveMappingEngine::setAsker ([] (const control::SingleEventLiveMappingEngine::Question&) { return 1; });

        plugIn ("Ctl", "20-0");
        controller = new midi::MidiControllerMapping (&centre, nullptr);
        controller->getInputDevicePin().setValue ("Ctl");
        controller->onLearnWindowShown = [this] (midi::MidiSingleEventLiveMapper& mapper) {
            juce::MessageManager::callAsync ([this, &mapper] {
                steps (mapper);
                if (auto* window = mapper.getWindow(); window != nullptr && window->isCurrentlyModal())
                    window->cancel();
            });
        };
        controller->onSequenceLearnWindowShown = [this] (midi::MidiEventSequenceLiveMapper& mapper) {
            juce::MessageManager::callAsync ([this, &mapper] {
                sequenceSteps (mapper);
                if (auto* window = mapper.getWindow(); window != nullptr && window->isCurrentlyModal())
                    window->cancel();
            });
        };
    }

    ~MidiLearnTest() override
    {
        control::SingleEventLiveMappingEngine::setAsker (nullptr);
        controller = nullptr;
        centre.setHead (nullptr);
        control::ModifierState::clearLayout();
    }

    /** The messages as the controller sends them, delivered by its queue. */
    void send (std::vector<juce::MidiMessage> messages)
    {
        layer().playFromThread ("20-0", std::move (messages));
        controller->getQueue().handleUpdateNowIfNeeded();
    }

    static mapping::PresetParameters parametersOf (const juce::String& presetName)
    {
        auto preset = midi::getMidiPresetRegistry()->getByKey (presetName);
        EXPECT_NE (preset, nullptr) << presetName;
        mapping::PresetParameters parameters;
        preset->deleteOptionEditors();
        preset->makePresetParameters (parameters);
        return parameters;
    }

    void map (const juce::MidiMessage& message, std::uint8_t control, const juce::String& presetName)
    {
        control::EventMapping mapping;
        mapping.addEvent (MidiEvent (message, MidiEvent::Plain));
        mapping.addCommand (control::ControlCommand (address (control), control::ControlAction()));
        controller->getMidiEventSet().addMapping (mapping, parametersOf (presetName), -1);
    }

    static juce::StringArray namesOf (const mapping::PresetListModel& model)
    {
        juce::StringArray names;
        for (const auto& id : model.getPresetIds())
            names.add (midi::getMidiPresetRegistry()->getById (id)->getName());
        return names;
    }

    /** The events mapped to the control and the name of the first mapping's preset. */
    std::pair<std::vector<juce::String>, juce::String> mappingsOf (const ControlAddress& target)
    {
        auto& set = controller->getMidiEventSet();
        const auto mapping = set.makeMappingFor (target);
        std::vector<juce::String> events;
        juce::String preset;

        for (int i = 0; i < set.countMappings (mapping); ++i)
        {
            control::EventMapping found;
            if (! set.getMapping (mapping, i, found))
                continue;
            for (int e = 0; e < found.getNumEvents(); ++e)
                events.push_back (found.getEvent (e).getDescription (false));
            mapping::PresetParameters parameters;
            if (i == 0 && set.getPresetParameters (mapping, i, parameters))
                if (auto p = midi::getMidiPresetRegistry()->getById (parameters.getPresetId()))
                    preset = p->getName();
        }
        return { events, preset };
    }

    static ControlAddress address (std::uint8_t control) { return ControlAddress (ControlAddress::player, 1, control); }

    juce::ScopedJuceInitialiser_GUI gui;
    FakeTimerSource clock;
    Deck deck;
    control::ControlCenter centre;
    core::Ref<midi::MidiControllerMapping> controller;
    std::function<void (midi::MidiSingleEventLiveMapper&)> steps;
    std::function<void (midi::MidiEventSequenceLiveMapper&)> sequenceSteps;
    const ControlAddress shift = ControlAddress::makeModifier (1);
};

TEST_F (MidiLearnTest, OneEventIsLearnedWithThePresetsOfItsKind)
{
    juce::String title, before, afterFirst, afterSecond, afterTimer, offered;
    std::vector<MidiEvent> passedOn;
    const std::vector<juce::MidiMessage> sent { cc (2, 7, 64), cc (2, 8, 90) };

    steps = [&] (midi::MidiSingleEventLiveMapper& mapper) {
        PinRecorder out (mapper.getOutput());
        auto* window = mapper.getWindow();
        title = window->getName();
        before = window->getMessageText();

        send ({ sent[0] });
        afterFirst = window->getMessageText();

        // Within 500 ms of the first: held back until the timer fires.
        clock.advance (100);
        send ({ sent[1] });
        afterSecond = window->getMessageText();
        clock.advance (500);
        afterTimer = window->getMessageText();
        passedOn = out.events;

        offered = namesOf (mapper.getPresetListModel()).joinIntoString ("|");
        window->ok();
    };
    controller->learn (address (Deck::playPause), -1, nullptr);

    EXPECT_EQ (title, "MIDI control mapping for \"Play/Pause\"");
    EXPECT_EQ (before, "Please move a MIDI control...");
    EXPECT_EQ (afterFirst, "MIDI event: Channel 2 - Controller 0x7");
    EXPECT_EQ (afterSecond, afterFirst) << "the second event waits for the timer";
    EXPECT_EQ (afterTimer, "MIDI event: Channel 2 - Controller 0x8");
    EXPECT_EQ (offered, "Logic Fader/Knob|Holder Fader/Knob|Toggler Fader/Knob");

    ASSERT_EQ (passedOn.size(), sent.size()) << "every event leaves the learn unchanged";
    for (std::size_t i = 0; i < sent.size(); ++i)
        EXPECT_EQ (passedOn[i].getKey(), MidiEvent (sent[i], MidiEvent::Plain).getKey()) << i;

    const auto [events, preset] = mappingsOf (address (Deck::playPause));
    EXPECT_EQ (events, std::vector<juce::String> { "Channel 2 - Controller 0x8" }) << "the timer took the second event";
    EXPECT_EQ (preset, "Logic Fader/Knob");

    // The queue feeds the input set again: the learned mapping acts.
    send ({ cc (2, 8, 127) });
    EXPECT_TRUE (deck.playing);
}

TEST_F (MidiLearnTest, EditingAMappingOpensWithItsEventAndPreset)
{
    map (noteOn (0x30, 100), Deck::playPause, "Toggler Button");

    juce::String message, preset;
    steps = [&] (midi::MidiSingleEventLiveMapper& mapper) {
        message = mapper.getWindow()->getMessageText();
        preset = mapper.getPresetListModel().getCurrentPreset()->getName();
        mapper.getWindow()->cancel();
    };
    controller->learn (address (Deck::playPause), 0, nullptr);

    EXPECT_EQ (message, "MIDI event: Channel 1 - Note 0x30");
    EXPECT_EQ (preset, "Toggler Button");
    EXPECT_EQ (mappingsOf (address (Deck::playPause)).first, std::vector<juce::String> { "Channel 1 - Note 0x30" });
}

TEST_F (MidiLearnTest, NothingIsWrittenWithoutAPreset)
{
    auto& set = controller->getMidiEventSet();
    core::Ref<midi::MidiSingleEventLiveMapper> learn (new midi::MidiSingleEventLiveMapper (set, set.makeMappingFor (address (Deck::playPause)), -1));
    auto& mapper = *learn;
    mapping::PresetParameters parameters;

    EXPECT_FALSE (mapper.getAdapter().writeMapping (parameters)) << "nothing learned";

    // No preset takes an aftertouch.
    mapper.getAdapter().eventLearned (std::make_unique<MidiEvent> (juce::MidiMessage::aftertouchChange (1, 60, 10), MidiEvent::Plain).get());
    EXPECT_EQ (mapper.getPresetListModel().getNumRows(), 0);
    EXPECT_FALSE (mapper.getAdapter().writeMapping (parameters));
    EXPECT_EQ (parameters.getPresetId(), mapping::PresetParameters().getPresetId());

    mapper.getAdapter().eventLearned (std::make_unique<MidiEvent> (noteOn (0x30, 1), MidiEvent::Plain).get());
    EXPECT_TRUE (mapper.getAdapter().writeMapping (parameters));
    EXPECT_EQ (midi::getMidiPresetRegistry()->getById (parameters.getPresetId())->getName(), "Holder Button");
}

TEST_F (MidiLearnTest, EventsActDuringTheLearnOnlyWhereTheControlAsks)
{
    map (noteOn (0x30, 100), Deck::playPause, "Toggler Button");

    steps = [&] (midi::MidiSingleEventLiveMapper& mapper) {
        send ({ noteOn (0x30, 100), juce::MidiMessage (0x80, 0x30, 0) });
        mapper.getWindow()->cancel();
    };

    controller->learn (address (Deck::sync), -1, nullptr);
    EXPECT_FALSE (deck.playing) << "learning Sync: events move the modifiers only";

    controller->learn (address (Deck::cue), -1, nullptr);
    EXPECT_TRUE (deck.playing) << "learning Cue: events act";
    EXPECT_TRUE (mappingsOf (address (Deck::cue)).first.empty()) << "cancelled";

    send ({ noteOn (0x30, 100) });
    EXPECT_FALSE (deck.playing) << "after the learn the queue feeds the input set";
}

TEST_F (MidiLearnTest, AModifierIsLearnedFromUnstampedEvents)
{
    centre.perform (control::ControlCommand (shift, control::ControlAction::getToggleLogic()), control::Modifiers());
    std::vector<MidiEvent> seen;
    bool decoratorOff = false;

    steps = [&] (midi::MidiSingleEventLiveMapper& mapper) {
        PinRecorder in (mapper.getInput());
        decoratorOff = ! controller->getQueue().getDecorator().isEnabled();
        send ({ noteOn (0x31, 100) });
        seen = in.events;
        mapper.getWindow()->ok();
    };
    controller->learn (shift, -1, nullptr);

    EXPECT_TRUE (decoratorOff);
    ASSERT_EQ (seen.size(), 1u);
    EXPECT_EQ (seen[0].getModifiers(), 0u) << "shift is on, but a modifier's event comes without it";
    EXPECT_TRUE (controller->getQueue().getDecorator().isEnabled());
    EXPECT_EQ (mappingsOf (shift).second, "Inc.-Dec. Modifier Button");

    // A control learned under the shift hears it.
    steps = [&] (midi::MidiSingleEventLiveMapper& mapper) {
        PinRecorder in (mapper.getInput());
        send ({ noteOn (0x32, 100) });
        seen = in.events;
        mapper.getWindow()->cancel();
    };
    controller->learn (address (Deck::cue), -1, nullptr);
    ASSERT_EQ (seen.size(), 1u);
    EXPECT_EQ (seen[0].getModifiers(), 1u);
}

TEST_F (MidiLearnTest, AJogIsLearnedAsASequenceOfItsPresetsInputs)
{
    control::EventMapping shiftMapping;
    shiftMapping.addEvent (MidiEvent (noteOn (0x20, 100), MidiEvent::Plain));
    shiftMapping.addCommand (control::ControlCommand (shift, control::ControlAction()));
    controller->getMidiEventSet().addMapping (shiftMapping, parametersOf ("Modifier Holder Button"), -1);

    juce::String title, message;
    juce::StringArray offered, inputs;
    bool incompleteClosed = true, completeClosed = false;
    int recordedBeforeOk = 0;

    sequenceSteps = [&] (midi::MidiEventSequenceLiveMapper& mapper) {
        auto* window = mapper.getWindow();
        title = window->getName();
        message = window->getMessageText();
        offered = namesOf (mapper.getPresetListModel());
        mapper.getPresetListModel().setCurrentRow (offered.indexOf ("Touch"));
        inputs = mapper.getTable().getGroupNames();

        send ({ noteOn (0x20, 100), juce::MidiMessage (0x80, 0x20, 0) }); // the shift's: not recorded
        send ({ cc (1, 0x10, 65), cc (1, 0x10, 63) });
        recordedBeforeOk = mapper.getTable().getNumEvents();
        mapper.getTable().assign (0, inputs[0]);
        incompleteClosed = window->ok();
        send ({ noteOn (0x21, 127) });
        mapper.getTable().assign (1, inputs[1]);
        completeClosed = window->ok();
    };
    controller->learn (address (Deck::scratchJog), -1, nullptr);

    EXPECT_EQ (title, "Complex midi control mapping for \"Scratch Jog\"");
    EXPECT_TRUE (message.isEmpty());
    EXPECT_EQ (offered, juce::StringArray ({ "Basic", "Bidirectional", "Position", "Touch", "Bidirectional Touch", "Touch Alt.", "Touch Position" }));
    ASSERT_EQ (inputs.size(), 2) << inputs.joinIntoString ("|");
    EXPECT_EQ (recordedBeforeOk, 1) << "the shift's note is left out, the jog's ticks are one event";
    EXPECT_FALSE (incompleteClosed) << "an input without an event";
    EXPECT_TRUE (completeClosed);

    const auto [events, preset] = mappingsOf (address (Deck::scratchJog));
    EXPECT_EQ (events, (std::vector<juce::String> { "Channel 1 - Controller 0x10", "Channel 1 - Note 0x21" }));
    EXPECT_EQ (preset, "Touch");

    // Editing it shows its preset and its events assigned.
    juce::String selected;
    bool complete = false;
    sequenceSteps = [&] (midi::MidiEventSequenceLiveMapper& mapper) {
        selected = mapper.getPresetListModel().getCurrentPreset()->getName();
        complete = mapper.getTable().isComplete();
        mapper.getWindow()->cancel();
    };
    controller->learn (address (Deck::scratchJog), 0, nullptr);
    EXPECT_EQ (selected, "Touch");
    EXPECT_TRUE (complete);
    EXPECT_EQ (mappingsOf (address (Deck::scratchJog)).first.size(), 2u) << "cancelled: as it was";
}

TEST_F (MidiLearnTest, ASequenceWithoutAPresetAssignsNothingAndBuildsNothing)
{
    auto& set = controller->getMidiEventSet();
    core::Ref<midi::MidiEventSequenceLiveMapper> learn (
        new midi::MidiEventSequenceLiveMapper (set, set.makeMappingFor (address (Deck::scratchJog)), -1));
    auto& adapter = learn->getAdapter();
    learn->getPresetListModel().setCurrentRow (-1);
    adapter.setInputs (nullptr);

    std::vector<std::unique_ptr<control::Event>> events;
    events.emplace_back (new MidiEvent (cc (1, 0x10, 1), MidiEvent::Plain));
    events.emplace_back (new MidiEvent (noteOn (0x21, 1), MidiEvent::Plain));
    adapter.loadSequence (events);
    EXPECT_EQ (learn->getTable().getNumEvents(), 2);
    EXPECT_TRUE (learn->getTable().isLearning()) << "loading leaves the learning as it was";

    EXPECT_FALSE (adapter.buildEvents (events));
    EXPECT_TRUE (events.empty());
    mapping::PresetParameters parameters;
    EXPECT_FALSE (adapter.writeMapping (parameters));
    EXPECT_FALSE (learn->getEngine().apply());
    EXPECT_EQ (set.countMappings (set.makeMappingFor (address (Deck::scratchJog))), 0);

    // With a preset, loaded events go to its groups in order.
    learn->getPresetListModel().filterForSequence();
    learn->getPresetListModel().setCurrentRow (3);
    adapter.setInputs (learn->getPresetListModel().getCurrentPreset());
    EXPECT_FALSE (learn->getTable().isComplete()) << "a new preset's groups start unassigned";
    learn->getTable().reset();
    EXPECT_FALSE (learn->getTable().isComplete());
    events.emplace_back (new MidiEvent (cc (1, 0x10, 1), MidiEvent::Plain));
    events.emplace_back (new MidiEvent (noteOn (0x21, 1), MidiEvent::Plain));
    adapter.loadSequence (events);
    ASSERT_TRUE (adapter.buildEvents (events));
    ASSERT_EQ (events.size(), 2u);
    EXPECT_EQ (events[1]->getDescription (false), "Channel 1 - Note 0x21");
}

//==================================================================================================
TEST_F (MidiLearnTest, ThePresetListsFitTheLearnedEventAndTheTargetControl)
{
    const auto mappingFor = [] (const ControlAddress& target) {
        control::EventMapping mapping;
        mapping.addCommand (control::ControlCommand (target, control::ControlAction()));
        return mapping;
    };
    const ControlAddress undescribed (ControlAddress::player, 1, 0x70);

    const struct
    {
        const char* what;
        ControlAddress target;
        juce::MidiMessage message;
        const char* listed;
    } cases[] = {
        { "a note for a Logic control", address (Deck::playPause), noteOn (0x30, 100), "Holder Button|Toggler Button" },
        { "a note-off for a Logic control", address (Deck::playPause), juce::MidiMessage (0x80, 0x30, 0), "Holder Button|Toggler Button" },
        { "a controller for a Normal control", address (Deck::pitch), cc (1, 7, 3), "Direct Fader/Knob|Inc.-Dec. Normal Fader/Knob" },
        { "the pitch wheel for a Normal control", address (Deck::pitch), juce::MidiMessage::pitchWheel (1, 100),
          "Direct Fader/Knob|Inc.-Dec. Normal Fader/Knob" },
        { "a controller for a Logic control", address (Deck::playPause), cc (1, 7, 3), "Logic Fader/Knob|Holder Fader/Knob|Toggler Fader/Knob" },
        { "a target without description", undescribed, noteOn (0x30, 100), "" },
    };

    for (const auto& c : cases)
    {
        midi::MidiPresetListModel model (&centre, mappingFor (c.target));
        const MidiEvent event (c.message, MidiEvent::Plain);
        model.filterForEvent (&event);
        EXPECT_EQ (namesOf (model).joinIntoString ("|"), c.listed) << c.what;
        EXPECT_FALSE (model.isSequence());
    }

    // Filtering again keeps the chosen preset, and refiltering selects the one given.
    midi::MidiPresetListModel model (&centre, mappingFor (address (Deck::pitch)));
    const MidiEvent controller (cc (1, 7, 3), MidiEvent::Plain);
    model.filterForEvent (&controller);
    model.setCurrentRow (1);
    const MidiEvent wheel (juce::MidiMessage::pitchWheel (1, 100), MidiEvent::Plain);
    model.filterForEvent (&wheel);
    EXPECT_EQ (model.getCurrentPreset()->getName(), "Inc.-Dec. Normal Fader/Knob");
    auto direct = midi::getMidiPresetRegistry()->getByKey ("Direct Fader/Knob");
    model.refilterForEvent (&controller, direct.get());
    EXPECT_EQ (model.indexOfCurrentPreset(), 0);

    // The jog presets for a "ComboJog" control; a control without a group text leaves the list.
    midi::MidiPresetListModel jog (&centre, mappingFor (address (Deck::comboJog)));
    jog.filterForSequence();
    EXPECT_TRUE (jog.isSequence());
    EXPECT_EQ (namesOf (jog), juce::StringArray ({ "Basic", "Bidirectional", "Position", "Touch", "Bidirectional Touch",
                                                   "Touch Alt.", "Touch Position" }));
    midi::MidiPresetListModel none (&centre, mappingFor (undescribed));
    none.setPresetIds ({ direct->getId() });
    none.filterForSequence();
    EXPECT_EQ (namesOf (none), juce::StringArray ({ "Direct Fader/Knob" }));
    EXPECT_FALSE (none.isSequence());
}

TEST_F (MidiLearnTest, TheLearnedEventListHoldsOneEventPerKeyUnderItsLock)
{
    midi::MidiLearnedEventList list;
    std::thread midiThread ([&list] {
        for (int i = 0; i < 200; ++i)
            list.add (MidiEvent (cc (1, 0x10 + i % 4, i % 128), MidiEvent::Plain));
    });
    for (int i = 0; i < 200; ++i)
        (void) list.get (list.count() - 1);
    midiThread.join();

    ASSERT_EQ (list.count(), 4) << "one row per control, whatever its value";
    EXPECT_EQ (list.get (0).getShortDescription(), "CC10 CH1");
    EXPECT_EQ (list.get (3).getShortDescription(), "CC13 CH1");
    EXPECT_FALSE (list.add (MidiEvent (cc (1, 0x12, 5), MidiEvent::Plain)));
    list.clear();
    EXPECT_EQ (list.count(), 0);
}

/** The sequence window's table, as the user sees it: its combo box per row. */
juce::ComboBox* groupChooserOf (midi::MidiEventSequenceMappingWindow& window, int row)
{
    return dynamic_cast<juce::ComboBox*> (window.getSequenceComponent().getTable().getCellComponent (3, row));
}

void chooseGroup (midi::MidiEventSequenceMappingWindow& window, int row, const juce::String& group)
{
    auto* chooser = groupChooserOf (window, row);
    ASSERT_NE (chooser, nullptr) << "row " << row;
    for (int i = 0; i < chooser->getNumItems(); ++i)
        if (chooser->getItemText (i) == group)
            chooser->setSelectedItemIndex (i, juce::sendNotificationSync);
}

/** The window's picture, when the environment names a folder for it. */
void keepPicture (juce::Component& window, const char* name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("ZINDO_TEST_PICTURES", {});
    if (folder.isEmpty())
        return;
    const auto file = juce::File (folder).getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (window.createComponentSnapshot (window.getLocalBounds()), out);
}

TEST_F (MidiLearnTest, TheSequenceWindowAssignsEachGroupOnceAndEnablesOkWhenAllAre)
{
    struct Seen
    {
        juce::Rectangle<int> content, selector, sequence, options;
        bool chooserVisible = true, labelVisible = true;
        juce::String info, columns;
        int rowsAfterSameJog = 0, rowsAfterReset = -1;
        bool okAtFirst = true, okWhenAssigned = false, okAfterSwap = true, okAfterReset = true;
        juce::String firstAfterSwap, secondAfterSwap;
        juce::Colour rowPixel;
        bool textColourFound = false;
    } seen;

    sequenceSteps = [&] (midi::MidiEventSequenceLiveMapper& mapper) {
        auto& window = *mapper.getWindow();
        auto& table = mapper.getTable();
        auto& sequence = window.getSequenceComponent();
        mapper.getPresetListModel().setCurrentRow (namesOf (mapper.getPresetListModel()).indexOf ("Bidirectional"));
        ASSERT_EQ (table.getGroupNames(), juce::StringArray ({ "Move Forward", "Move Backward" }));

        seen.content = window.getContent().getBounds().withPosition (0, 0);
        seen.selector = window.getPresetSelector().getBounds();
        seen.sequence = sequence.getBounds();
        seen.options = window.getOptionsViewport().getBounds();
        seen.chooserVisible = window.getTargetDeviceChooser()->isVisible();
        seen.labelVisible = window.getTargetDeviceLabel().isVisible();
        seen.info = sequence.getInfoLabel().getText();
        auto& header = sequence.getTable().getHeader();
        seen.columns = header.getColumnName (1) + "|" + header.getColumnName (2) + "|" + header.getColumnName (3);
        seen.okAtFirst = window.getOkButton().isEnabled();

        // The jog moved twice is one row; the second wheel another.
        send ({ cc (1, 0x10, 65), cc (1, 0x10, 63) });
        table.flushChanges();
        seen.rowsAfterSameJog = sequence.getTable().getNumRows();
        send ({ cc (1, 0x11, 65) });
        table.flushChanges();

        chooseGroup (window, 0, "Move Forward");
        chooseGroup (window, 1, "Move Backward");
        table.flushChanges();
        seen.okWhenAssigned = window.getOkButton().isEnabled();
        keepPicture (window, "sequence-learn.png");

        // The first row takes the second group: the second row gives it up.
        chooseGroup (window, 0, "Move Backward");
        table.flushChanges();
        seen.okAfterSwap = window.getOkButton().isEnabled();
        seen.firstAfterSwap = table.groupOf (0);
        seen.secondAfterSwap = table.groupOf (1);

        const auto picture = sequence.getTable().createComponentSnapshot (sequence.getTable().getLocalBounds());
        seen.rowPixel = picture.getPixelAt (5, 20 + 10);
        for (int x = 20; x < 120 && ! seen.textColourFound; ++x)
            for (int y = 20; y < 40 && ! seen.textColourFound; ++y)
                seen.textColourFound = picture.getPixelAt (x, y) == juce::Colour (198, 206, 217);

        sequence.getResetButton().triggerClick();
        runMessageLoopUntil ([&] { return table.getNumEvents() == 0; }, 2000);
        table.flushChanges();
        seen.rowsAfterReset = sequence.getTable().getNumRows();
        seen.okAfterReset = window.getOkButton().isEnabled();
        window.cancel();
    };
    controller->learn (address (Deck::comboJog), -1, nullptr);

    EXPECT_EQ (seen.content, juce::Rectangle<int> (0, 0, 620, 500));
    EXPECT_EQ (seen.selector, juce::Rectangle<int> (0, 0, 260, 200));
    EXPECT_EQ (seen.sequence, juce::Rectangle<int> (280, 0, 340, 200));
    EXPECT_EQ (seen.options, juce::Rectangle<int> (0, 210, 620, 220));
    EXPECT_FALSE (seen.chooserVisible);
    EXPECT_FALSE (seen.labelVisible);
    EXPECT_EQ (seen.info, "Please assign all midi events to a group control.");
    EXPECT_EQ (seen.columns, "#|Event|Control");
    EXPECT_FALSE (seen.okAtFirst);
    EXPECT_EQ (seen.rowsAfterSameJog, 1);
    EXPECT_TRUE (seen.okWhenAssigned);
    EXPECT_FALSE (seen.okAfterSwap);
    EXPECT_EQ (seen.firstAfterSwap, "Move Backward");
    EXPECT_EQ (seen.secondAfterSwap, "");
    EXPECT_EQ (seen.rowPixel, juce::Colour (21, 21, 21));
    EXPECT_TRUE (seen.textColourFound) << "the cells' text in RGB (198, 206, 217)";
    EXPECT_EQ (seen.rowsAfterReset, 0);
    EXPECT_FALSE (seen.okAfterReset);
    EXPECT_TRUE (mappingsOf (address (Deck::comboJog)).first.empty()) << "cancelled";
}

TEST_F (MidiLearnTest, TheSequenceWindowWritesTheAssignedEventsUnderItsName)
{
    sequenceSteps = [&] (midi::MidiEventSequenceLiveMapper& mapper) {
        auto& window = *mapper.getWindow();
        mapper.getPresetListModel().setCurrentRow (namesOf (mapper.getPresetListModel()).indexOf ("Bidirectional"));
        send ({ cc (1, 0x11, 65), cc (1, 0x10, 65) });
        mapper.getTable().flushChanges();
        chooseGroup (window, 0, "Move Backward");
        chooseGroup (window, 1, "Move Forward");
        window.getNameEditor().setText ("Left wheel");
        window.ok();
    };
    controller->learn (address (Deck::comboJog), -1, nullptr);

    const auto [events, preset] = mappingsOf (address (Deck::comboJog));
    EXPECT_EQ (preset, "Bidirectional");
    EXPECT_EQ (events, (std::vector<juce::String> { "Channel 1 - Controller 0x10", "Channel 1 - Controller 0x11" }))
        << "in the order of the preset's events";
    auto& set = controller->getMidiEventSet();
    EXPECT_EQ (set.getMappingName (set.makeMappingFor (address (Deck::comboJog)), 0), "Left wheel");
}

// MIDI mappings of a jog hold two events: as a single control's mapping that is damaged, and the
// row says so (in the MIDI event's short form otherwise).
TEST_F (MidiLearnTest, MappingRowsShowDamagedMappingsAndTheMidiShortForm)
{
    map (noteOn (0x30, 100), Deck::cue, "Toggler Button");
    control::EventMapping twoEvents;
    twoEvents.addEvent (MidiEvent (noteOn (0x31, 100), MidiEvent::Plain));
    twoEvents.addEvent (MidiEvent (cc (1, 9, 1), MidiEvent::Plain));
    twoEvents.addCommand (control::ControlCommand (address (Deck::scratchJog), control::ControlAction()));
    controller->getMidiEventSet().addMapping (twoEvents, parametersOf ("Touch"), -1);
    ASSERT_EQ (mappingsOf (address (Deck::scratchJog)).first.size(), 2u);

    control::EventMappingEditor editor;
    editor.setControllerMapping (controller.get());
    auto textsOf = [&] (std::uint8_t control) {
        control::EventMappingEditor::SimpleMappingRow row (editor, address (control));
        row.setSize (900, 20);
        juce::StringArray texts;
        for (auto* child : row.getChildren())
            if (auto* button = dynamic_cast<control::EventMappingEditor::SimpleMappingChangeButton*> (child))
                texts.add (button->getText());
        return texts.joinIntoString ("|");
    };

    EXPECT_EQ (textsOf (Deck::scratchJog), "corrupted mapping");
    EXPECT_EQ (textsOf (Deck::cue), "N30 CH1") << "the event's short form";
}

} // namespace

#include "EngineSettings.h"

#include "control/ControlCenter.h"
#include "control/ControlCommand.h"
#include "control/ControlDescription.h"
#include "control/ControlState.h"
#include "control/Modifiers.h"
#include "velqa/core/audio/AudioIO.h"
#include "velqa/engine/player/ui/RecorderControllable.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using control::ControlAction;
using control::ControlAddress;
using control::ControlValue;
using velqa::Recorder;
using velqa::RecorderControllable;

struct TempFolder
{
    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }
    juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zindo-reccontrol-" + juce::Uuid().toString()) };
};

struct Published : control::StateChangeListener
{
    void controlStateChanged (const control::ControlState& state) override { states.push_back (state); }

    /** "Record=1", "RecordState=2", ... in publishing order. */
    juce::StringArray texts() const
    {
        juce::StringArray out;
        for (const auto& s : states)
        {
            EXPECT_EQ (s.getAddress().getFamily(), ControlAddress::recorder);
            EXPECT_EQ (s.getAddress().getInstance(), 1);
            const auto id = s.getAddress().getControl();
            out.add (juce::String (id == 1 ? "Record=" : id == 2 ? "RecordState=" : "?=")
                     + juce::String (s.getValue().getInteger()));
        }
        return out;
    }

    std::vector<control::ControlState> states;
};

/** The controllable of a real recorder, started and stopped through the program's audio front
    end on a manual Silent card, in the chain of a control centre that publishes its states. */
struct RecorderControls : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_NE (velqa::AudioIO::getInstance(), nullptr);
        ASSERT_NE (velqa::AudioIO::getInstance()->getCurrentDevice(), nullptr);
        recorder = Recorder::createInstance (settings.store, data.folder);
        controls = std::make_unique<RecorderControllable>();
        centre.setHead (controls.get());
        centre.registerControls (*controls);
        centre.addStateChangeListener (&published);
        controls->attach();
        published.states.clear();
    }

    void TearDown() override
    {
        if (controls == nullptr)
            return;

        centre.removeStateChangeListener (&published);
        controls->detach();
        centre.setHead (nullptr);
        velqa::AudioIO::getInstance()->stopRecording();
        controls.reset();
        Recorder::deleteInstance();
    }

    /** Lets the time in which a recording starts pass. */
    static void letTheStartPass() { juce::Thread::sleep ((int) RecorderControllable::startingMs + 50); }

    bool setRecord (bool on)
    {
        const control::Modifiers noModifiers;
        const ControlAction action (ControlAction::setLogic, ControlValue::makeLogic (on));
        return centre.perform (control::ControlCommand (ControlAddress (ControlAddress::recorder, 1, 0, 1), action), noModifiers);
    }

    TempFolder data;
    zindo::test::EngineStore settings;
    control::ControlCenter centre;
    Published published;
    Recorder* recorder = nullptr;
    std::unique_ptr<RecorderControllable> controls;
};

TEST_F (RecorderControls, PublishesRecordAndRecordStateUnderRecorderInstanceOne)
{
    std::uint8_t family = 0, instance = 0;
    juce::String owner;
    controls->getOwnerInfo (family, instance, owner);
    EXPECT_EQ (family, 8);
    EXPECT_EQ (instance, 1);
    EXPECT_EQ (owner, "Recorder");

    ASSERT_EQ (controls->getNumControls(), 2);
    struct Expected
    {
        std::uint8_t id;
        const char* name;
        const char* display;
        std::int32_t direction;
        std::int32_t type;
    };
    const Expected expected[] = {
        { 1, "Record", "Record", control::ControlDescription::input | control::ControlDescription::output, ControlValue::logicType },
        { 2, "RecordState", "Record State", control::ControlDescription::output, ControlValue::integerType },
    };
    for (int i = 0; i < 2; ++i)
    {
        control::ControlDescription d;
        ASSERT_TRUE (controls->getControlDescription (i, d));
        EXPECT_EQ (d.address, ControlAddress (ControlAddress::recorder, 1, 0, expected[i].id)) << i;
        EXPECT_EQ (d.name, expected[i].name);
        EXPECT_EQ (d.description, expected[i].display);
        EXPECT_EQ (d.direction, expected[i].direction);
        EXPECT_EQ (d.valueType, expected[i].type);
        EXPECT_EQ (d.category, "Recorder");
    }

    EXPECT_EQ (controls->getRecordState(), 0);
    EXPECT_FALSE (controls->isRecording());
}

TEST_F (RecorderControls, RecordStartsAndStopsTheRecordingThroughTheFrontEnd)
{
    ASSERT_TRUE (setRecord (true));
    EXPECT_TRUE (recorder->isRecording());
    EXPECT_EQ (controls->getRecordState(), 1);
    EXPECT_EQ (published.texts().joinIntoString (" "), "Record=1 RecordState=1");

    ControlValue value;
    EXPECT_TRUE (centre.getValue (ControlAddress (ControlAddress::recorder, 1, 0, 2), value));
    EXPECT_EQ (value.getInteger(), 1);

    published.states.clear();
    ASSERT_TRUE (setRecord (false)) << "off while the recording starts: ignored";
    EXPECT_TRUE (recorder->isRecording());
    EXPECT_TRUE (published.states.empty());

    letTheStartPass();
    ASSERT_TRUE (setRecord (true)) << "on again while recording: the front end does nothing";
    EXPECT_TRUE (recorder->isRecording());
    EXPECT_TRUE (published.states.empty());

    ASSERT_TRUE (setRecord (false));
    EXPECT_FALSE (recorder->isRecording());
    EXPECT_EQ (published.texts().joinIntoString (" "), "Record=0 RecordState=0");
}

TEST_F (RecorderControls, RecordOnWhileTheRecorderWaitsForADeckCancelsTheArmedRecording)
{
    settings.set (Recorder::recAutoStart, true);

    ASSERT_TRUE (setRecord (true));
    EXPECT_TRUE (recorder->isArmed());
    EXPECT_FALSE (recorder->isRecording());
    EXPECT_EQ (controls->getRecordState(), 2);
    EXPECT_EQ (published.texts().joinIntoString (" "), "RecordState=2") << "Record itself stays off";

    published.states.clear();
    letTheStartPass();
    ASSERT_TRUE (setRecord (true));
    EXPECT_FALSE (recorder->isArmed());
    EXPECT_FALSE (recorder->isRecording());
    EXPECT_EQ (published.texts().joinIntoString (" "), "RecordState=0");
}

TEST_F (RecorderControls, RepeatedNotificationsWithoutAChangePublishNothing)
{
    for (int i = 0; i < 3; ++i)
        controls->recorderStateChanged ({ false, 4, false });
    EXPECT_TRUE (published.states.empty());

    ASSERT_TRUE (setRecord (true));
    published.states.clear();
    for (int i = 0; i < 3; ++i)
        controls->recorderStateChanged ({ true, 4, false });
    settings.set (Recorder::recNamingPattern, juce::String ("%H"));   // the recorder reports again
    EXPECT_TRUE (published.states.empty());

    // One made while the recorder records starts from that state: attaching (the recorder
    // reports at once) publishes nothing.
    {
        RecorderControllable second;
        centre.registerControls (second);
        second.attach();
        EXPECT_TRUE (second.isRecording());
        EXPECT_EQ (second.getRecordState(), 1);
        second.detach();
    }
    EXPECT_TRUE (published.states.empty());

    // Detached, the recorder's changes no longer reach it.
    controls->detach();
    velqa::AudioIO::getInstance()->stopRecording();
    EXPECT_TRUE (published.states.empty());
}

} // namespace

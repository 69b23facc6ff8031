#include "EngineSettings.h"

#include "maquillage/LayoutComponentFactory.h"
#include "maquillage/LayoutManager.h"
#include "velqa/core/audio/SilentAudioIODevice.h"
#include "velqa/engine/main/RecorderComponent.h"
#include "velqa/ui/mixer/VuMeters.h"

#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

using velqa::RecorderComponent;

namespace
{

enum Bits { channelA = 1, channelB = 2, masterMix = 4, channelC = 8, channelD = 16, aux = 32 };

struct TempFolder
{
    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }
    juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zindo-recview-" + juce::Uuid().toString()) };
};

/** The recorder view on a real recorder, a settings store and a device manager holding a Silent
    card with the given number of inputs; skin scripts are kept instead of run. */
struct RecorderView : zindo::test::GuiTest
{
    void build (int cardInputs = 6)
    {
        using Type = velqa::SilentAudioIODeviceType;
        Type::Options options;
        options.numInputs = cardInputs;
        options.numOutputs = 2;
        options.mode = velqa::SilentAudioIODevice::Mode::manual;
        devices.addAudioDeviceType (std::make_unique<Type> (options));
        ASSERT_TRUE (devices.initialise (cardInputs, 2, nullptr, false).isEmpty());

        layout.scriptRunner = [this] (const juce::String& code, const juce::String&) { scripts.add (code); };
        recorder = std::make_unique<velqa::Recorder> (settings.store, data.folder);
        view = std::make_unique<RecorderComponent> (skin, *recorder, settings.store, devices, layout, nullptr);
    }

    ~RecorderView() override
    {
        view.reset();
        recorder.reset();
        devices.closeAudioDevice();
    }

    void state (bool recording, int inputs, bool armed) { view->recorderStateChanged ({ recording, inputs, armed }); }
    juce::Colour timeColour() { return view->getTimeLabel().findColour (juce::Label::textColourId); }

    TempFolder data;
    zindo::test::EngineStore settings;
    juce::AudioDeviceManager devices;
    maquillage::LayoutManager layout;
    velqa::DefaultRecorderSkin skin;
    std::unique_ptr<velqa::Recorder> recorder;
    std::unique_ptr<RecorderComponent> view;
    juce::StringArray scripts;
};

TEST (RecorderTimeText, ShowsHoursOnlyWhenThereAreAnyAndKeepsThemBelowAHundred)
{
    const std::pair<int, const char*> cases[] = {
        { 0, "00:00" }, { 59, "00:59" }, { 61, "01:01" }, { 3599, "59:59" }, { 3725, "1:02:05" },
        { 36000, "10:00:00" }, { 359999, "99:59:59" }, { 360000, "00:00" }, { 363725, "1:02:05" },
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ (RecorderComponent::formatRecordTime (seconds), text) << seconds;
}

TEST (RecorderTimeText, ColourFollowsTheRecordedChannels)
{
    const juce::Colour a (240, 200, 48), b (240, 70, 48), mixed (198, 206, 217);
    const std::pair<int, juce::Colour> cases[] = {
        { channelA, a }, { channelC, a }, { channelB, b }, { channelD, b },
        { channelB | masterMix, mixed }, { masterMix, mixed }, { channelA | channelC, mixed }, { aux, mixed }, { 0, mixed },
    };
    for (const auto& [inputs, colour] : cases)
        EXPECT_EQ (RecorderComponent::timeColourFor (inputs), colour) << inputs;
}

TEST_F (RecorderView, RegistersItsPartsWithTheSkinAndStartsHidden)
{
    build();
    auto& factory = layout.getComponentFactory();
    for (const char* id : { "recordTime", "auxVumeter", "auxGain" })
        EXPECT_TRUE (factory.isNativeComponentRegistered (id)) << id;

    EXPECT_EQ (view->getAuxMeter()->getName(), "AuxiliaryVuMeter");
    auto* meter = dynamic_cast<velqa::ContinuousStereoVuMeter*> (view->getAuxMeter());
    ASSERT_NE (meter, nullptr);
    meter->meterChanged (1, 0.5f, 0.75f, 1.0f, true);
    meter->meterChanged (2, 1.0f, 1.0f, 1.0f, true);   // no such channel: ignored
    EXPECT_EQ (meter->getChannel (1).peak, 0.75f);
    EXPECT_TRUE (meter->getChannel (1).clip);
    EXPECT_EQ (meter->getChannel (0).level, 0.0f);
    EXPECT_EQ (view->getAuxGainSlider().getName(), "AuxiliaryGain");
    EXPECT_EQ (view->getAuxGainSlider().getTooltip(), "Aux Gain");
    EXPECT_EQ (view->getAuxGainSlider().getDoubleClickReturnValue(), 0.4);
    EXPECT_EQ (view->getAuxGainSlider().getInterval(), 0.01);

    // The recorder's first report (nothing recording, mix recorded) leaves the time hidden.
    EXPECT_FALSE (view->getTimeLabel().isVisible());
}

TEST_F (RecorderView, TimeColourFollowsTheRecordedChannelsOfTheState)
{
    build();
    state (true, channelB, false);
    EXPECT_TRUE (view->getTimeLabel().isVisible());
    EXPECT_EQ (timeColour(), juce::Colour (240, 70, 48));

    state (true, channelB | masterMix, false);
    EXPECT_EQ (timeColour(), juce::Colour (198, 206, 217));
}

TEST_F (RecorderView, ShowsTheRecordedTimeWhileTheRecorderRuns)
{
    build();
    recorder->getAudioCallback().prepare (44100.0);
    ASSERT_TRUE (recorder->startRecording());
    EXPECT_TRUE (view->isTimerRunning());
    EXPECT_TRUE (view->getTimeLabel().isVisible());

    juce::AudioBuffer<float> channels (12, 44100);
    channels.clear();
    for (int second = 0; second < 3; ++second)
        recorder->getAudioCallback().audioDeviceIOCallbackWithContext (channels.getArrayOfReadPointers(), 12, nullptr, 0, 44100, {});
    view->timerCallback();
    EXPECT_EQ (view->getTimeLabel().getText(), "00:03");

    // A stopped recording takes its time off the toolbar.
    recorder->stopRecording();
    EXPECT_FALSE (view->isTimerRunning());
    EXPECT_FALSE (view->getTimeLabel().isVisible());
}

TEST_F (RecorderView, TheTimeLeavesWhenTheRecordingStopsAndComesBackWithTheNext)
{
    build();
    state (true, masterMix, false);
    state (false, masterMix, false);
    EXPECT_FALSE (view->getTimeLabel().isVisible());
    EXPECT_FALSE (view->isTimerRunning());

    state (true, masterMix, false);
    EXPECT_TRUE (view->getTimeLabel().isVisible());
    EXPECT_TRUE (view->isTimerRunning());
}

TEST_F (RecorderView, ArmedRecorderBlinksTheTimeEveryHalfSecond)
{
    build();
    state (false, masterMix, true);
    auto& label = view->getTimeLabel();
    EXPECT_TRUE (label.isVisible());
    ASSERT_NE (label.getBlinker(), nullptr);
    EXPECT_EQ (label.getBlinker(), vice::SlowBlinker::getInstance());
    EXPECT_EQ (label.getBlinker()->getInterval(), 500);

    const juce::Colour lit (204, 204, 204), dark (21, 21, 21);
    juce::Array<juce::Colour> seen;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    zindo::test::runMessageLoopUntil ([&]
    {
        const auto c = timeColour();
        if (seen.isEmpty() || seen.getLast() != c)
            seen.add (c);
        return seen.size() >= 4;
    }, 30000);
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

    ASSERT_GE (seen.size(), 4);
    for (int i = 1; i < seen.size(); ++i)
        EXPECT_TRUE (seen[i] == lit || seen[i] == dark);
    EXPECT_NE (seen[1], seen[2]);
    EXPECT_GE (elapsed, 900.0);   // at least two whole phases between the first and the third change

    // Recording for real stops the blinking.
    state (true, masterMix, false);
    EXPECT_EQ (label.getBlinker(), nullptr);
    EXPECT_TRUE (label.isVisible());
}

TEST_F (RecorderView, AuxControlsNeedAFreeInputPairAndTheAuxRecorded)
{
    struct Case { int cardInputs, routingMode, recInput; bool shown; };
    const Case cases[] = {
        { 2, 2, masterMix | aux, false },   // 2 < 2 * 1 + 2
        { 4, 2, masterMix | aux, true },
        { 4, 0, masterMix | aux, false },   // two turntable pairs need 6
        { 6, 1, masterMix | aux, true },
        { 6, 1, masterMix, false },
        { 2, 4, aux, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.cardInputs) + " inputs, mode " + juce::String (c.routingMode));
        settings.set (RecorderComponent::inputRoutingModeSetting, c.routingMode);
        settings.set (RecorderComponent::recInputSetting, c.recInput);
        build (c.cardInputs);
        ASSERT_FALSE (scripts.isEmpty());
        EXPECT_EQ (scripts[scripts.size() - 1], c.shown ? "changeAuxControlVisibility(true)" : "changeAuxControlVisibility(false)");

        view.reset();
        recorder.reset();
        devices.closeAudioDevice();
        devices.removeAudioDeviceType (devices.getAvailableDeviceTypes().getLast());
        scripts.clear();
    }
}

TEST_F (RecorderView, AuxGainKnobAndPreampSettingMapBothWays)
{
    build();
    auto& knob = view->getAuxGainSlider();
    const std::pair<int, double> fromSetting[] = { { -40, 0.0 }, { 0, 0.4 }, { 60, 1.0 }, { 12, 0.52 } };
    for (const auto& [preamp, value] : fromSetting)
    {
        settings.set (RecorderComponent::inputPreampAuxSetting, preamp);
        EXPECT_NEAR (knob.getValue(), value, 1e-9) << preamp;
    }

    // The knob's steps of 0.01 map to whole preamp values; ties between two go to the even one.
    const std::pair<double, int> fromKnob[] = { { 0.0, -40 }, { 0.4, 0 }, { 1.0, 60 }, { 0.57, 17 } };
    for (const auto& [value, preamp] : fromKnob)
    {
        knob.setValue (value, juce::sendNotificationSync);
        EXPECT_EQ (settings.getInt (RecorderComponent::inputPreampAuxSetting), preamp) << value;
    }

    // Exact halves (values a double holds exactly, with the knob's steps lifted) round to even.
    knob.setRange (0.0, 1.0, 0.0);
    const std::pair<double, int> halves[] = { { 0.375, -2 }, { 0.625, 22 }, { 0.125, -28 }, { 0.875, 48 } };
    for (const auto& [value, preamp] : halves)
    {
        knob.setValue (value, juce::sendNotificationSync);
        EXPECT_EQ (settings.getInt (RecorderComponent::inputPreampAuxSetting), preamp) << value;
    }
}

TEST_F (RecorderView, DigitalClockShowsTheTimeWithoutSeconds)
{
    velqa::DigitalClock clock;
    // The toolbar places the clock as the recorder view places its parts.
    layout.registerNativeComponent (&clock, "digitalClock");
    EXPECT_TRUE (layout.getComponentFactory().isNativeComponentRegistered ("digitalClock"));
    EXPECT_EQ (clock.getText(), "");
    clock.refresh (0.0);
    const auto expected = juce::Time::getCurrentTime().toString (false, true, false, velqa::DigitalClock::localeUses24Hours());
    EXPECT_EQ (clock.getText().length(), expected.length());
    EXPECT_EQ (clock.findColour (juce::Label::textColourId), juce::Colour (204, 204, 204));

    // The next refresh comes when the minute turns, whichever zone the machine is in (zones
    // are whole or half hours from UTC, so minutes turn together).
    const auto margin = velqa::DigitalClock::minuteMarginMs;
    const std::pair<juce::int64, int> cases[] = { { 0, 60000 + margin }, { 59999, 1 + margin }, { 60000, 60000 + margin },
                                                  { 1798000020000 + 59500, 500 + margin }, { 1798000020000 + 1, 59999 + margin } };
    for (const auto& [ms, due] : cases)
    {
        const auto now = juce::Time (ms);
        EXPECT_EQ (velqa::DigitalClock::msUntilTextChanges (now), due) << ms;
        const auto before = now.toString (false, true, false), after = (now + juce::RelativeTime::milliseconds (due)).toString (false, true, false);
        EXPECT_NE (before, after) << "the shown minute has changed at the next refresh";
        EXPECT_EQ (before, (now + juce::RelativeTime::milliseconds (due - margin - 1)).toString (false, true, false)) << "and not before";
    }
}

} // namespace

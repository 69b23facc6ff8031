// The toolbar's REC button of the shipped program as a hurried DJ presses it: a double click
// while the recording starts makes one recording, which goes on.

#include "RunningProgram.h"

namespace
{

using namespace zindo::test;

class RecordButtonRoad : public RunningProgram
{
};

TEST_F (RecordButtonRoad, ADoubleClickOnRecMakesOneRecordingThatGoesOn)
{
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "recordButton" })) << output();
    ASSERT_TRUE (waitUntilInitialised()) << output();
    const auto rec = readPlaces()["recordButton"];

    ASSERT_TRUE (runTool ({ "xdotool", "mousemove", juce::String (rec.centreX()), juce::String (rec.centreY()) }));
    ASSERT_TRUE (runTool ({ "xdotool", "click", "--repeat", "2", "--delay", "120", "1" }) && nudgePointer());

    ASSERT_TRUE (waitFor ([&] { return latest ("fam(Recorder).Record") == "true"; }, 60)) << "REC started no recording";
    // The second press came while the recording started: it neither stopped it nor began another.
    juce::Thread::sleep (3000);
    EXPECT_EQ (latest ("fam(Recorder).Record"), "true") << "the second press stopped the recording";
    const auto values = valuesOf ("fam(Recorder).Record");
    const auto sinceStart = juce::StringArray (values.strings.begin() + values.indexOf ("true"), values.size() - values.indexOf ("true"));
    EXPECT_FALSE (sinceStart.contains ("false")) << "the recording stopped and started again: " << values.joinIntoString (" ");

    // One press, once it records, stops it: one file.
    ASSERT_TRUE (click (rec));
    ASSERT_TRUE (waitFor ([&] { return latest ("fam(Recorder).Record") == "false"; }, 60)) << "REC did not stop the recording";
    const auto recordings = home.getChildFile ("Music/Brelvox/Recordings").findChildFiles (juce::File::findFiles, false, "*.wav");
    EXPECT_EQ (recordings.size(), 1) << "recordings made";
}

} // namespace

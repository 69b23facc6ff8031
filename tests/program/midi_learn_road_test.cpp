// MIDI learn of a video control as a DJ does it in the shipped program, the video plug-in active:
// a controller plugged in (an ALSA sequencer port the test opens) gets its tab on the "MIDI"
// page; "+" gives it a controller of the user's, whose mapping tree lists the Video family; the
// search field narrows the tree to "Video Transition Type", the row's "+" opens the learn
// window, a knob turned on the controller is learned and OK keeps it; turning the knob then
// changes the active transition (the control log's TransitionType).
//
// The program's MIDI goes through JUCE's ALSA layer, and the controller is a port of the kernel's
// ALSA sequencer: on a machine without one (no /dev/snd/seq, as on a virtual machine whose kernel
// has no sound support and loads no modules) nothing can reach the program as a MIDI device, and
// the test skips. The same learn on the page's tree and learn window, with a device of the
// in-process layer, runs everywhere in lumapane_midi_learn_test.
//
// The tree's rows are drawn, not components of their own, so the test finds them from what the
// layout dump gives around them: the take-over batch's "NONE" button ends where the mappings tree
// ends and sits a fixed distance above its top; the controller toolbar's buttons end 4 pixels
// above the search field's bottom.

#include "RunningProgram.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <unistd.h>

namespace
{

using namespace zindo::test;

class MidiLearnRoad : public RunningProgram
{
protected:
    juce::StringArray texts (const juce::String& name) const
    {
        juce::StringArray shown;
        for (const auto& line : lastBlockLines ("preferencesText\t" + name + "\t"))
            shown.add (juce::StringArray::fromTokens (line, "\t", {})[2]);
        return shown;
    }

    /** The dump's place of the preferences button whose name contains the text; not visible
        when none shows. */
    Place buttonContaining (const juce::String& text) const
    {
        for (const auto& line : lastBlockLines ("preferencesButton\t"))
            if (juce::StringArray::fromTokens (line, "\t", {})[1].contains (text))
                return placeOf (line);
        return {};
    }

    /** The learn window's OK button; not visible while no learn window shows. */
    Place learnOk() const
    {
        for (const auto& line : lastBlockLines ("dialogButton\t"))
        {
            const auto fields = juce::StringArray::fromTokens (line, "\t", {});
            if (fields.size() == 4 && fields[1].startsWith ("MIDI control mapping for") && fields[2] == "OK")
                return placeOf (line);
        }
        return {};
    }

    /** The values the plug-in published for its TransitionType, oldest first. */
    juce::StringArray transitions() const
    {
        juce::StringArray lines, values;
        lines.addLines (controlLog().loadFileAsString());
        for (const auto& line : lines)
        {
            const auto words = juce::StringArray::fromTokens (line, " ", {});
            if (words.size() >= 3 && words[1].endsWith ("TransitionType"))
                values.add (words[2]);
        }
        return values;
    }

    /** "+", then, once the info window has the keyboard, Return, each once; true once a row
        shows the new controller's default model "Model". */
    bool addWithPlus()
    {
        const juce::StringArray search { "xdotool", "search", "--onlyvisible", "--name", "^Controller Info$" };
        auto focus = search;
        focus.addArray ({ "windowfocus", "--sync", "%1" });
        const auto plus = lastBlockLines ("preferencesButton\t+\t");
        return ! plus.isEmpty() && click (placeOf (plus[0])) && waitFor ([&] { return runTool (search); }, 60) && runTool (focus)
               && pressKeys ({ "Return" }) && waitFor ([&] { return texts ("ControllerModel").contains ("Model"); }, 60);
    }

    /** A knob turned from one end to the other, 8 steps at a time. */
    static void turnKnob (juce::MidiOutput& pad, bool up)
    {
        for (int step = 0; step <= 16; ++step)
        {
            const int value = juce::jmin (127, 8 * step);
            pad.sendMessageNow (juce::MidiMessage::controllerEvent (1, knob, up ? value : 127 - value));
            juce::Thread::sleep (30);
        }
    }

    static constexpr int knob = 21;
};

TEST_F (MidiLearnRoad, AKnobLearnedForTheVideoTransitionTypeChangesTheActiveTransition)
{
    if (! juce::File ("/dev/snd/seq").exists())
        GTEST_SKIP() << "no ALSA sequencer (/dev/snd/seq): this kernel offers no MIDI device the shipped program could "
                        "hear (load snd-seq where the kernel has it); lumapane_midi_learn_test covers the learn in process";

    // The controller is plugged in before the program starts: its tab is the page's current one.
    const juce::String device = "Zindo learn pad " + juce::String (getpid());
    auto pad = juce::MidiOutput::createNewDevice (device);
    ASSERT_NE (pad, nullptr) << "the sequencer did not open a port";

    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    ASSERT_TRUE (waitFor ([&] { return traced ("connected LumapaneFull.so") == 1; }, 30)) << "the video plug-in is not active";
    ASSERT_TRUE (openPreferences()) << "no preferences buttons";
    ASSERT_TRUE (clickAndWaitFor ("MIDI", [&] { return buttonContaining (device).visible && buttonContaining ("NONE").visible; }))
        << lastBlockLines ("preferences").joinIntoString ("\n");

    // The controllers the program brings are read-only: the DJ makes one of their own.
    ASSERT_TRUE (addWithPlus()) << texts ("ControllerModel").joinIntoString ("|");
    juce::Thread::sleep (1000);

    const auto none = buttonContaining ("NONE");
    const auto toolbar = placeOf (lastBlockLines ("preferencesButton\t+\t")[0]);
    const int treeTop = none.y + 55;   // the device row is 60 high, its frames' titles 16, the buttons 5 below
    const int treeRight = none.x + none.width;
    const int searchMiddle = toolbar.y + toolbar.height + 4 - 10;
    const int treeLeft = toolbar.x + 275;   // beyond the 280-pixel controller frame and both frames' sides
    ASSERT_GT (treeRight - treeLeft, 200);
    ASSERT_GT (searchMiddle - treeTop, 100);

    // The search narrows the tree to the Video family, with the one row.
    ASSERT_TRUE (click ({ treeLeft, searchMiddle - 5, treeRight - treeLeft, 10, true }));
    ASSERT_TRUE (runTool ({ "xdotool", "type", "--delay", "60", "Video Transition Type" }));
    juce::Thread::sleep (1000);

    const auto before = transitions();
    const Place videoNode { treeLeft, treeTop, treeRight - treeLeft, 28, true };
    const Place createButton { treeRight - 18, treeTop + 28 + 1, 18, 18, true };

    // The Video node opens with Right once selected; the row's "+" is its last button.
    ASSERT_TRUE (click (videoNode));
    pressKeys ({ "Right" });
    juce::Thread::sleep (500);
    ASSERT_TRUE (click (createButton));
    ASSERT_TRUE (waitFor ([&] { return learnOk().visible; }, 60)) << "no learn window for the row";

    // The knob moves; the window learns it and OK keeps it (OK is off until something is learned).
    turnKnob (*pad, true);
    juce::Thread::sleep (1000);
    const auto ok = learnOk();
    ASSERT_TRUE (ok.visible && click (ok));
    ASSERT_TRUE (waitFor ([&] { return ! learnOk().visible; }, 60)) << "the learn window stays";

    // The row now shows its mapping, a named button in the row's place.
    EXPECT_TRUE (waitFor ([&] {
        for (const auto& line : lastBlockLines ("preferencesButton\t"))
            if (const auto place = placeOf (line); place.y >= treeTop + 28 && place.y < treeTop + 48 && place.x > treeLeft)
                return true;
        return false;
    }, 20)) << lastBlockLines ("preferencesButton\t").joinIntoString ("\n");

    // Turning the knob changes the transition: down and up, so that a take-over is crossed.
    bool changed = false;
    for (int attempt = 0; attempt < 3 && ! changed; ++attempt)
    {
        turnKnob (*pad, attempt % 2 == 0);
        changed = waitFor ([&] {
            const auto now = transitions();
            if (now.size() <= before.size())
                return false;
            const auto first = before.isEmpty() ? now[0] : before[before.size() - 1];
            for (int i = before.size(); i < now.size(); ++i)
                if (now[i] != first)
                    return true;
            return false;
        }, 10);
    }
    EXPECT_TRUE (changed) << transitions().joinIntoString (" ");

    juce::Thread::sleep (1500);
    EXPECT_TRUE (terminate());
    pad = nullptr;
}

} // namespace

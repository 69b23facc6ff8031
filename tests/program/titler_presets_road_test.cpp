// The titler's presets in the shipped program, video active: made through the titler's menus and
// buttons in the effects line, kept over a restart. A text preset made with no text is proposed
// "New preset" and takes its text through SAVE; an image preset made after LOAD is proposed the
// picture's file name. At the next start both menus list them again, and each loads what it kept.
// TEXT shows the titler's text over the master output, and takes it away again.

#include "RunningProgram.h"
#include "ScreenGrab.h"

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <optional>

namespace
{

using namespace zindo::test;

constexpr const char* titlerText = "Zindo night";

class TitlerPresetsRoad : public RunningProgram
{
protected:
    void startVideo()
    {
        startProgram (ZINDO_EXECUTABLE);
        ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
        ASSERT_TRUE (waitFor ([&] { return traced ("connected LumapaneFull.so") >= 1; }, 30)) << "not connected at start";
        ASSERT_TRUE (waitFor ([&] { return readPlaces()["titlerTextPresets"].visible && readPlaces()["titlerTextPresets"].width > 0; }, 30))
            << "no titler in the effects line";
    }

    /** Waits until no menu shows: a menu read or clicked next must be the one opened then, not
        one the layout dump still shows. */
    bool noMenuShows()
    {
        return waitFor ([&] { return readMenuItems().empty(); }, 60);
    }

    /** The entries of the titler menu of the element, as it shows them (opened, read, closed). */
    juce::StringArray entriesOf (const juce::String& menu)
    {
        juce::StringArray texts;

        if (noMenuShows() && click (readPlaces()[menu]) && waitFor ([&] { return ! readMenuItems().empty(); }, 60))
        {
            for (const auto& [text, place] : readMenuItems())
                texts.add (text);

            runTool ({ "xdotool", "key", "Escape" });
        }

        noMenuShows();
        return texts;
    }

    /** Opens the menu of the element with one click, clicks its entry once it shows, and waits
        for what the entry does. */
    bool choose (const juce::String& menu, const juce::String& entry, const std::function<bool()>& done)
    {
        return noMenuShows() && click (readPlaces()[menu]) && waitFor ([&] { return readMenuItems().count (entry) > 0; }, 60)
               && click (readMenuItems()[entry]) && waitFor (done, 60);
    }

    /** The place of the dialog's named button while that dialog shows. */
    std::optional<Place> dialogButton (const juce::String& title, const juce::String& name) const
    {
        const auto lines = lastBlockLines ("dialogButton\t" + title + "\t" + name + "\t");
        return lines.isEmpty() ? std::nullopt : std::optional<Place> (placeOf (lines[0]));
    }

    /** "New Preset" of the menu, and the name the dialog proposes taken with OK. */
    void makePreset (const juce::String& menu)
    {
        ASSERT_TRUE (choose (menu, "New Preset", [&] { return dialogButton ("New preset", "OK").has_value(); })) << "no naming dialog";
        juce::Thread::sleep (500);
        const auto ok = dialogButton ("New preset", "OK");
        ASSERT_TRUE (ok.has_value() && click (*ok));
        ASSERT_TRUE (waitFor ([&] { return ! dialogButton ("New preset", "OK").has_value(); }, 60)) << "the dialog stays";
    }

    /** The visible window whose title matches the pattern, empty when there is none. */
    static juce::Rectangle<int> windowPlace (const juce::String& titlePattern)
    {
        juce::ChildProcess tool;

        if (! tool.start (juce::StringArray { "xdotool", "search", "--onlyvisible", "--name", titlePattern, "getwindowgeometry", "--shell", "%1" }))
            return {};

        std::map<juce::String, int> values;

        for (const auto& line : juce::StringArray::fromLines (tool.readAllProcessOutput()))
            values[line.upToFirstOccurrenceOf ("=", false, false)] = line.fromFirstOccurrenceOf ("=", false, false).getIntValue();

        return values["WIDTH"] > 0 ? juce::Rectangle<int> (values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]) : juce::Rectangle<int>();
    }

    /** LOAD, and the picture's path typed into the file dialog's name field (it lies above the
        dialog's buttons) and taken with Return. */
    void loadImage (const juce::File& picture)
    {
        const juce::String chooserTitle = "^Load image$";

        ASSERT_TRUE (click (readPlaces()["titlerLoadImage"]));
        waitFor ([&] { return ! windowPlace (chooserTitle).isEmpty(); }, 60);
        const auto chooser = windowPlace (chooserTitle);
        ASSERT_FALSE (chooser.isEmpty()) << "LOAD opened no file dialog";
        juce::Thread::sleep (1000);
        ASSERT_TRUE (click ({ chooser.getCentreX(), chooser.getBottom() - 65, 1, 1, true }));
        ASSERT_TRUE (runTool ({ "xdotool", "key", "ctrl+a" }));
        ASSERT_TRUE (runTool ({ "xdotool", "type", "--delay", "20", picture.getFullPathName() }));
        ASSERT_TRUE (runTool ({ "xdotool", "key", "Return" }));

        // The first Return takes the dialog to the picture's folder with its name in the field;
        // the second one, where the dialog still shows, opens it.
        if (! waitFor ([&] { return windowPlace (chooserTitle).isEmpty(); }, 10))
        {
            ASSERT_TRUE (runTool ({ "xdotool", "key", "Return" }));
        }

        ASSERT_TRUE (waitFor ([&] { return windowPlace (chooserTitle).isEmpty(); }, 60)) << "the file dialog stays";
    }

    static constexpr const char* video = "fam(Video)[0x1].";

    /** The share of the master window's pixels that are bright (the titler's white text on the
        black of a master without sources); -1 when the window does not show. */
    double brightShareOfMaster() const
    {
        const auto window = readPlaces()["videoMaster"];
        if (! window.visible || window.width < 8 || window.height < 8)
            return -1.0;
        const auto screen = grabScreen();
        if (! screen.isValid())
            return -1.0;
        int bright = 0, all = 0;
        for (int y = window.y; y < window.y + window.height; y += 2)
            for (int x = window.x; x < window.x + window.width; x += 2, ++all)
                if (screen.getPixelAt (x, y).getBrightness() > 0.7f)
                    ++bright;
        return all > 0 ? (double) bright / all : -1.0;
    }
};

// TEXT in the effects line's titler, with a text typed into its field, shows that text over the
// master output, and a second click takes it away again.
TEST_F (TitlerPresetsRoad, TextShowsTheTitlersTextOverTheMasterOutput)
{
    ASSERT_NO_FATAL_FAILURE (startVideo());

    // VIDEO in the toolbar, once the program's start is done, once.
    ASSERT_TRUE (waitUntilInitialised());
    ASSERT_TRUE (click (readPlaces()["videobarPosition"]));
    ASSERT_TRUE (waitFor ([&] { return readPlaces()["videoMaster"].visible; }, 60)) << "the video bar does not show";
    ASSERT_TRUE (waitFor ([&] { const auto share = brightShareOfMaster(); return share >= 0.0 && share < 0.001; }, 30))
        << "the master is not dark without sources: " << brightShareOfMaster();

    ASSERT_TRUE (click (readPlaces()["titlerText"]));
    ASSERT_TRUE (runTool ({ "xdotool", "type", "--delay", "40", "ZINDO ZINDO" }));
    ASSERT_TRUE (runTool ({ "xdotool", "key", "Return" }));
    ASSERT_TRUE (waitFor ([&] { return latest (juce::String (video) + "LoadTitlerText") == "ZINDO ZINDO"; }, 10))
        << "the titler's text: " << latest (juce::String (video) + "LoadTitlerText");

    ASSERT_TRUE (click (readPlaces()["titlerTextOn"]));
    EXPECT_TRUE (waitFor ([&] { return latest (juce::String (video) + "EnableTitlerText") == "true"; }, 10))
        << "TEXT: " << latest (juce::String (video) + "EnableTitlerText");
    EXPECT_TRUE (waitFor ([&] { return brightShareOfMaster() > 0.005; }, 20))
        << "the master shows no text: " << brightShareOfMaster();

    ASSERT_TRUE (click (readPlaces()["titlerTextOn"]));
    EXPECT_TRUE (waitFor ([&] { return latest (juce::String (video) + "EnableTitlerText") == "false"; }, 10));
    EXPECT_TRUE (waitFor ([&] { const auto share = brightShareOfMaster(); return share >= 0.0 && share < 0.001; }, 20))
        << "the text stays: " << brightShareOfMaster();

    ASSERT_TRUE (terminate());
}

TEST_F (TitlerPresetsRoad, NamedTextAndImagePresetsAreKeptAndComeBackAtTheNextStart)
{
    // A small opaque picture for the image titler.
    const auto picture = home.getChildFile ("clip.png");
    {
        juce::Image image (juce::Image::ARGB, 64, 36, true);
        image.clear (image.getBounds(), juce::Colours::orange);
        juce::FileOutputStream stream (picture);
        ASSERT_TRUE (stream.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
    }

    ASSERT_NO_FATAL_FAILURE (startVideo());
    const auto textEntries = entriesOf ("titlerTextPresets");
    ASSERT_TRUE (textEntries.contains ("New Preset") && textEntries.contains ("Cancel changes")) << textEntries.joinIntoString (", ");

    // A text preset with no text yet: the dialog proposes "New preset". The text typed into the
    // titler's field afterwards goes into the preset with SAVE.
    ASSERT_NO_FATAL_FAILURE (makePreset ("titlerTextPresets"));
    EXPECT_TRUE (waitFor ([&] { return entriesOf ("titlerTextPresets").contains ("New preset"); }, 10))
        << entriesOf ("titlerTextPresets").joinIntoString (", ");
    ASSERT_TRUE (click (readPlaces()["titlerText"]));
    ASSERT_TRUE (runTool ({ "xdotool", "type", "--delay", "40", titlerText }));
    ASSERT_TRUE (pressKeys ({ "Return" }));
    ASSERT_TRUE (waitFor ([&] { return latest (juce::String (video) + "LoadTitlerText") == titlerText; }, 10))
        << "the titler's text: " << latest (juce::String (video) + "LoadTitlerText");
    ASSERT_TRUE (click (readPlaces()["titlerSaveTextPreset"]));
    EXPECT_TRUE (waitFor ([&] { return latest (juce::String (video) + "TitlerTextPresetUnsaved") == "false"; }, 10));

    // LOAD chooses the picture; a new image preset is proposed its file name.
    ASSERT_NO_FATAL_FAILURE (loadImage (picture));
    ASSERT_TRUE (waitFor ([&] { return latest (juce::String (video) + "LoadTitlerImage") == "clip.png"; }, 10))
        << "the image titler's file: " << latest (juce::String (video) + "LoadTitlerImage");
    ASSERT_NO_FATAL_FAILURE (makePreset ("titlerImagePresets"));
    EXPECT_TRUE (waitFor ([&] { return entriesOf ("titlerImagePresets").contains ("clip.png"); }, 10))
        << entriesOf ("titlerImagePresets").joinIntoString (", ");
    ASSERT_TRUE (terminate());

    // The next start lists both presets again; each loads what it kept.
    ASSERT_TRUE (controlLog().deleteFile());
    ASSERT_NO_FATAL_FAILURE (startVideo());
    EXPECT_TRUE (waitFor ([&] { return entriesOf ("titlerTextPresets").contains ("New preset"); }, 20))
        << entriesOf ("titlerTextPresets").joinIntoString (", ");
    EXPECT_TRUE (waitFor ([&] { return entriesOf ("titlerImagePresets").contains ("clip.png"); }, 20))
        << entriesOf ("titlerImagePresets").joinIntoString (", ");

    EXPECT_TRUE (choose ("titlerTextPresets", "Cancel changes", [] { return true; }));
    EXPECT_TRUE (choose ("titlerTextPresets", "New preset", [&] { return latest (juce::String (video) + "LoadTitlerText") == titlerText; }))
        << "the titler's text: " << latest (juce::String (video) + "LoadTitlerText");
    EXPECT_TRUE (choose ("titlerImagePresets", "clip.png", [&] { return latest (juce::String (video) + "LoadTitlerImage") == "clip.png"; }))
        << "the image titler's file: " << latest (juce::String (video) + "LoadTitlerImage");
    ASSERT_TRUE (terminate());
}

} // namespace

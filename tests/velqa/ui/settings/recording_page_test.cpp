// The "Recording" page over the program's settings: the example file name against the
// recorder's naming, the input buttons, the format rows, video recording's forced format, the
// page while recording, and the pattern help.

#include "rec/RecordingFileNaming.h"
#include "settings/SettingsManager.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "velqa/ui/settings/RecSettingsComponent.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{

using namespace zindo::test;
using Key = velqa::BrelvoxSettingsProvider::Key;
using velqa::RecSettingsComponent;

constexpr int mix = 2;

struct RecordingPageTest : GuiTest
{
    void SetUp() override
    {
        velqa::BrelvoxSettingsProvider program (0);
        store.registerProvider (program);
        store.setProperty (Key::recBasePath, settings::PropertyValue (folder.getFullPathName()));
    }

    void openPage()
    {
        page = std::make_unique<RecSettingsComponent> (store, nullptr);
        page->setSize (540, 590);
    }

    void set (int key, int value) { store.setProperty (key, settings::PropertyValue (value)); }
    void set (int key, bool value) { store.setProperty (key, settings::PropertyValue (value)); }

    /** The recorder's own name for a recording of the input started now. */
    juce::String recorderName (const juce::String& input, const juce::String& extension)
    {
        return rec::makeRecordingFile (folder, {}, store.getProperty (Key::recNamingPattern).getString(), juce::Time::getCurrentTime(), {},
                                       input, extension)
            .getFileName();
    }

    juce::TemporaryFile scratch;
    juce::File folder { scratch.getFile() };
    settings::SettingsManager store;
    std::unique_ptr<RecSettingsComponent> page;
};

TEST_F (RecordingPageTest, TheExampleIsTheRecordersFileNameForTheFirstChosenInput)
{
    openPage();

    const struct
    {
        int inputs, format;
        const char* input;
        const char* extension;
    } cases[] = {
        { 0, 0, " Player A", ".wav" },     { 1 | 4, 1, " Channel A", ".aiff" }, { 4, 2, " Master Mix", ".ogg" },
        { 32, 3, " Aux Input", ".flac" }, { 8 | 16, 7, " Channel C", ".wav" },
    };

    for (const auto& c : cases)
    {
        set (Key::recInput, c.inputs);
        set (Key::recAudioFormat, c.format);
        EXPECT_EQ (page->getExampleFileName(), recorderName (c.input, c.extension)) << c.inputs;
        EXPECT_TRUE (page->getExampleFileName().endsWith (juce::String (c.input) + c.extension));
        EXPECT_EQ (page->getExampleLabel().getText(), "Example filename: \"" + page->getExampleFileName() + "\"");
    }

    // A pattern of the user's, and only the file name: another folder changes nothing.
    store.setProperty (Key::recNamingPattern, settings::PropertyValue (juce::String ("%{year}-%M set ")));
    const auto name = page->getExampleFileName();
    EXPECT_EQ (name, recorderName (" Channel C", ".wav"));
    store.setProperty (Key::recBasePath, settings::PropertyValue (folder.getChildFile ("elsewhere").getFullPathName()));
    EXPECT_EQ (page->getExampleFileName(), name);
}

TEST_F (RecordingPageTest, TheInputButtonsToggleTheirBitButTheLastOneStaysOn)
{
    set (Key::recInput, 4);
    openPage();
    EXPECT_TRUE (page->getInputButton (mix).getToggleState());

    page->getInputButton (mix).triggerClick();
    runMessageLoopFor (30);
    EXPECT_EQ (store.getProperty (Key::recInput).getInt(), 4) << "the only selected input";
    EXPECT_TRUE (page->getInputButton (mix).getToggleState());

    page->getInputButton (0).triggerClick();
    runMessageLoopFor (30);
    EXPECT_EQ (store.getProperty (Key::recInput).getInt(), 5);
    EXPECT_TRUE (page->getInputButton (0).getToggleState());

    page->getInputButton (mix).triggerClick();
    runMessageLoopFor (30);
    EXPECT_EQ (store.getProperty (Key::recInput).getInt(), 1);
    EXPECT_FALSE (page->getInputButton (mix).getToggleState());
    EXPECT_TRUE (page->getExampleFileName().endsWith (" Channel A.wav"));
}

TEST_F (RecordingPageTest, OnlyOggShowsTheQualityRow)
{
    openPage();

    for (int format = 0; format < 4; ++format)
    {
        set (Key::recAudioFormat, format);
        EXPECT_EQ (page->getQualityEditor()->isVisible(), format == 2) << format;
        EXPECT_EQ (page->getQualityLabel().isVisible(), format == 2) << format;
    }
}

TEST_F (RecordingPageTest, VideoRecordingForcesTheFormatShowsTheNoticeAndLocksTheMasterMix)
{
    openPage();
    EXPECT_FALSE (page->getDisabledFeedbackLabel().isVisible());
    EXPECT_TRUE (page->getInputButton (mix).isEnabled());

    set (Key::recAudioFormatIsForcedTo, 1);
    set (Key::recAudioFormatIsEnabledToUser, false);
    EXPECT_EQ (store.getProperty (Key::recAudioFormat).getInt(), 1) << "AIFF";
    EXPECT_TRUE (page->getDisabledFeedbackLabel().isVisible());
    EXPECT_EQ (page->getDisabledFeedbackLabel().getText(), "Audio format settings are disabled due to video recording.");
    EXPECT_FALSE (page->getInputButton (mix).isEnabled());
    EXPECT_TRUE (page->getInputButton (0).isEnabled());

    // A page opened meanwhile starts the same way.
    page.reset();
    openPage();
    EXPECT_TRUE (page->getDisabledFeedbackLabel().isVisible());
    EXPECT_FALSE (page->getInputButton (mix).isEnabled());

    set (Key::recAudioFormatIsEnabledToUser, true);
    EXPECT_FALSE (page->getDisabledFeedbackLabel().isVisible());
    EXPECT_TRUE (page->getInputButton (mix).isEnabled());
}

TEST_F (RecordingPageTest, WhileRecordingEveryRowIsDisabled)
{
    openPage();
    set (Key::recAudioFormatIsEnabledToUser, false);

    auto rows = [this] {
        std::vector<juce::Component*> all { page->getFolderEditor(), page->getFormatEditor(), page->getPatternEditor(),
                                            page->getQualityEditor(), page->getAutoStartEditor(), &page->getExampleLabel() };
        for (int i = 0; i < RecSettingsComponent::numInputs; ++i)
            all.push_back (&page->getInputButton (i));
        for (auto* child : page->getChildren())
            if (dynamic_cast<settings::SettingsLabel*> (child) != nullptr)
                all.push_back (child);
        return all;
    };

    page->recorderStateChanged ({ true, 4, false });
    for (auto* row : rows())
        EXPECT_FALSE (row->isEnabled()) << row->getName();

    page->recorderStateChanged ({ false, 4, false });
    for (auto* row : rows())
        EXPECT_EQ (row->isEnabled(), row != &page->getInputButton (mix)) << row->getName();

    set (Key::recAudioFormatIsEnabledToUser, true);
    EXPECT_TRUE (page->getInputButton (mix).isEnabled());
}

TEST_F (RecordingPageTest, ThePatternHelpHasOneLinePerTokenWithItsShortForm)
{
    const auto help = RecSettingsComponent::buildPatternHelp();
    ASSERT_TRUE (help.startsWith ("Naming pattern uses current time and date:\n\n"));

    juce::StringArray lines;
    lines.addLines (help.fromFirstOccurrenceOf ("\n\n", false, false));
    lines.removeEmptyStrings();
    ASSERT_EQ (lines.size(), 10);
    EXPECT_TRUE (help.endsWith (")\n"));

    const char* const shortTokens[] = { "%Y", "%y", "%M", "%m", "%D", "%d", "%H", "%h", "%i", "%s" };
    const std::regex form (R"re(("%\{[a-z0-9]+\}") *: [^(]+ \(or "(%[A-Za-z])"\))re");

    for (int i = 0; i < lines.size(); ++i)
    {
        std::smatch match;
        const auto line = lines[i].toStdString();
        ASSERT_TRUE (std::regex_match (line, match, form)) << line;
        EXPECT_EQ (lines[i].indexOf (": "), 16) << line;
        EXPECT_EQ (match[2].str(), shortTokens[i]);
    }

    EXPECT_EQ (lines[0], "\"%{year}\"       : year like 2008 (or \"%Y\")");
}

TEST_F (RecordingPageTest, TheRowsLieWhereThePageLaysThemOut)
{
    openPage();
    page->setSize (540, 590);   // b = 520, half = 260, editors end at x 530
    juce::Component* labels[7] = {};
    for (auto* child : page->getChildren())
    {
        const juce::StringArray names { "recAutoStart", "recBasePath", "recNamingPattern", "recExampleFromPattern", "recAudioFormat", "recQuality", "recInput" };
        if (dynamic_cast<settings::SettingsLabel*> (child) != nullptr && names.contains (child->getName()))
            labels[names.indexOf (child->getName())] = child;
    }

    const std::pair<juce::Component*, juce::Rectangle<int>> places[] = {
        { labels[0], { 10, 25, 390, 20 } },   { page->getAutoStartEditor(), { 510, 21, 20, 20 } },
        { labels[1], { 10, 63, 260, 20 } },   { page->getFolderEditor(), { 270, 63, 260, 18 } },
        { labels[2], { 10, 101, 260, 20 } },  { page->getPatternEditor(), { 270, 101, 260, 18 } },
        { labels[3], { 15, 119, 520, 40 } },  { labels[4], { 10, 184, 260, 20 } },
        { page->getFormatEditor(), { 270, 180, 260, 20 } }, { labels[5], { 10, 222, 260, 20 } },
        { page->getQualityEditor(), { 270, 222, 260, 18 } }, { &page->getDisabledFeedbackLabel(), { 10, 174, 520, 78 } },
        { labels[6], { 10, 260, 260, 20 } },
    };

    for (const auto& [component, bounds] : places)
    {
        ASSERT_NE (component, nullptr);
        EXPECT_EQ (component->getBounds(), bounds) << component->getName();
    }

    // Six buttons of (260 - 30 + 5) / 6 = 39 pixels, 5 apart, from x 260.
    for (int i = 0; i < RecSettingsComponent::numInputs; ++i)
        EXPECT_EQ (page->getInputButton (i).getBounds(), juce::Rectangle<int> (260 + 44 * i, 260, 39, 18)) << i;
}

TEST_F (RecordingPageTest, ThePatternFieldShowsTheHelpWhileItHasTheFocus)
{
    openPage();
    juce::DocumentWindow window ("recording", juce::Colours::grey, 0);
    window.setContentNonOwned (page.get(), true);
    window.addToDesktop();
    window.setVisible (true);
    runMessageLoopFor (100);

    auto* field = dynamic_cast<settings::TextEditorContainer*> (page->getPatternEditor());
    ASSERT_NE (field, nullptr);
    auto helpShown = [&] {
        for (auto* child : page->getChildren())
            if (auto* help = dynamic_cast<settings::PatternEditorTooltip*> (child); help != nullptr && help->isVisible())
                return help->getText() == RecSettingsComponent::buildPatternHelp();
        return false;
    };
    EXPECT_FALSE (helpShown());

    field->getTextEditor().grabKeyboardFocus();
    EXPECT_TRUE (runMessageLoopUntil (helpShown, 1000));
    window.setContentNonOwned (nullptr, false);
}

} // namespace

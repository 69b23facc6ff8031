// The preview panel over a real preview player and previewer engine, publishing through a real
// control centre; the test registers the Tracker preview controls as the tool dock does.

#include "DeckControllerTesting.h"

#include "control/Control.h"
#include "control/ControlCenter.h"
#include "control/ControlState.h"
#include "control/Controlled.h"
#include "stuff/Rows.h"
#include "velqa/engine/player/PreviewPlayer.h"
#include "velqa/engine/player/TrackPreviewerAudioProcessor.h"
#include "velqa/engine/player/ui/PreviewComponent.h"
#include "velqa/krelix/Module.h"
#include "support/FakeKrelix.h"

#include <map>

namespace
{

using velqa::PreviewComponent;
using control::ControlAddress;

/** The tool dock's registration of the preview controls: actions go to the player. */
struct TrackerPreviewControls : control::Controlled
{
    TrackerPreviewControls (velqa::PreviewPlayer& p, PreviewComponent& panel) : player (p), view (panel)
    {
        using Description = control::ControlDescription;
        setOwnerInfo (ControlAddress::tracker, 1, "Tracker");
        addControl (new control::LogicMethodValueControl<TrackerPreviewControls> (*this, &TrackerPreviewControls::setOn, &TrackerPreviewControls::isOn),
                    PreviewComponent::previewOnOffControl, "PreviewOnOff", "Preview ON/OFF", Description::input | Description::output, false);
        addControl (new control::NormalMethodValueControl<TrackerPreviewControls> (*this, &TrackerPreviewControls::setGain, &TrackerPreviewControls::getGain),
                    PreviewComponent::previewGainControl, "PreviewGain", "Preview Gain", Description::input | Description::output, false);
        addControl (new control::IntegerMethodOutputControl<TrackerPreviewControls> (*this, &TrackerPreviewControls::getState),
                    PreviewComponent::previewStateControl, "PreviewState", "PreviewState", Description::output, false);
        addControl (new control::NormalMethodValueControl<TrackerPreviewControls> (*this, &TrackerPreviewControls::seek, &TrackerPreviewControls::getGain),
                    PreviewComponent::previewSeekControl, "PreviewSeek", "Preview Seek", Description::input | Description::output, false);
    }

    void setOn (bool on) { on ? player.switchOn() : player.switchOff(); }
    bool isOn() const { return player.isOn(); }
    void setGain (double g) { player.setPreviewGain (static_cast<float> (g)); }
    double getGain() const { return player.getPreviewGain(); }
    void seek (double x) { player.setPosition (x, true); }
    int getState() const { return view.getPublishedState(); }

    velqa::PreviewPlayer& player;
    PreviewComponent& view;
};

struct Published : control::StateChangeListener
{
    void controlStateChanged (const control::ControlState& s) override
    {
        if (s.getAddress().getFamily() != ControlAddress::tracker || s.getAddress().getInstance() != 1)
            return;
        const int id = s.getAddress().getControl();
        if (id == PreviewComponent::previewSeekControl || id == PreviewComponent::previewGainControl)
            return;
        texts.add (juce::String (id) + "=" + juce::String (s.getValue().getInteger()));
    }
    juce::StringArray texts;
};

class TrackRows : public stuff::Rows
{
public:
    explicit TrackRows (std::vector<core::Ref<stuff::Row>> list) : rows (std::move (list)) {}
    stuff::NodeRows* getRootRows() override { return nullptr; }
    int getSize() const override { return static_cast<int> (rows.size()); }
    void getNames (juce::String& plural, juce::String& singular) const override { plural = "Tracks"; singular = "Track"; }
    stuff::Row* getRow (int position) const override
    {
        return position >= 0 && position < getSize() ? rows[static_cast<std::size_t> (position)].get() : nullptr;
    }
    lube::Index getIndex (lube::Id) const override { return {}; }
    stuff::Row* findRow (lube::Id) const override { return nullptr; }
    void fromRootSelection (const lube::IndexSelection&, lube::IndexSelection&) const override {}
    void toRootSelection (const lube::IndexSelection&, lube::IndexSelection&) const override {}
    lube::Columns& getColumns() override { return columns; }
    void fillColumns (lube::Columns&) override {}

private:
    std::vector<core::Ref<stuff::Row>> rows;
    lube::Columns columns;
};

struct PreviewPanel : ::testing::Test
{
    PreviewPanel()
    {
        velqa::MediaFormatManager::getInstance();
        engine.prepareToPlay (44100.0, 512);
        panel = std::make_unique<PreviewComponent> (player);
        controls = std::make_unique<TrackerPreviewControls> (player, *panel);
        centre.setHead (controls.get());
        centre.registerControls (*controls);
        centre.addStateChangeListener (&published);
        panel->setBounds (0, 0, 60, 300);
        panel->addToDesktop (0);
        panel->setVisible (true);
    }

    ~PreviewPanel() override
    {
        centre.removeStateChangeListener (&published);
        centre.setHead (nullptr);
        panel.reset();
        controls.reset();
        engine.close();
    }

    core::Ref<stuff::Rows> rowsOf (const juce::String& name)
    {
        auto file = folder.folder.getChildFile (name);
        if (! file.existsAsFile())
            decktest::writeTone (file, 4.0);
        core::Ref<stuff::Row> t (new decktest::MemoryTrack (static_cast<std::uint64_t> (++nextId), file.getFullPathName()));
        return core::Ref<stuff::Rows> (new TrackRows ({ t }));
    }

    /** A click of the ON/OFF button, delivered as JUCE delivers one. */
    void clickOnOff()
    {
        auto& button = panel->getOnOffButton();
        const bool before = button.getToggleState();
        button.triggerClick();
        zindo::test::runMessageLoopUntil ([&] { return button.getToggleState() != before; }, 30000);
        zindo::test::runMessageLoopFor (20);
    }

    juce::String previewed() const { return engine.getCurrentLocation().fromLastOccurrenceOf ("/", false, false); }
    juce::String pending() const
    {
        auto t = player.getTrack();
        return t != nullptr ? t->getValue (tracks::TrackPropertyIds::fullpath).toString().fromLastOccurrenceOf ("/", false, false) : juce::String();
    }

    decktest::Folder folder;
    velqa::TrackPreviewerAudioProcessor engine;
    velqa::PreviewPlayer player { &engine, nullptr };
    control::ControlCenter centre;
    std::unique_ptr<PreviewComponent> panel;
    std::unique_ptr<TrackerPreviewControls> controls;
    Published published;
    int nextId = 0;
};

TEST_F (PreviewPanel, TheOnOffButtonSwitchesThePreviewAndPublishesTheTrackerStates)
{
    EXPECT_EQ (panel->getPublishedState(), -1) << "nothing published at construction";
    std::uint8_t family = 0, instance = 0;
    juce::String name;
    controls->getOwnerInfo (family, instance, name);
    EXPECT_EQ (family, ControlAddress::tracker);

    panel->selectionInput.setValue (rowsOf ("one.wav"));
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return pending() == "one.wav"; }, 30000));
    // The player's first notification may publish the state it starts in (off), depending on
    // when the message loop delivers it; what follows is the switching.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_TRUE (published.texts.isEmpty() || published.texts.joinIntoString (" ") == "48=0 46=0") << published.texts.joinIntoString (" ");
    published.texts.clear();

    clickOnOff();
    EXPECT_TRUE (player.isOn());
    EXPECT_TRUE (player.isPlaying());
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return panel->getPublishedState() == 2; }, 30000));

    clickOnOff();
    EXPECT_FALSE (player.isPlaying());
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return panel->getPublishedState() == 0; }, 30000));
    // 48 = PreviewState, 46 = PreviewOnOff: with a track, switching on plays at once.
    EXPECT_EQ (published.texts.joinIntoString (" "), "48=2 46=1 48=0 46=0");
    // Switched on without a track it is on, not playing.
    player.setTrack (nullptr);
    published.texts.clear();
    clickOnOff();
    EXPECT_EQ (published.texts.joinIntoString (" "), "48=1 46=1");
}

TEST_F (PreviewPanel, OnlyTheSelectionStillThere250msAfterTheLastChangeIsPreviewed)
{
    // A loaded machine can hold the loop past the delay: a track that turns up must have been
    // chosen at least the delay before, and the last one chosen is what stays.
    std::map<juce::String, double> chosenAt;
    const auto check = [&]
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        if (const auto name = pending(); name.isNotEmpty())
        {
            ASSERT_TRUE (chosenAt.count (name) == 1) << name;
#if ! defined(__SANITIZE_THREAD__)
            // Under ThreadSanitizer the timer thread and the loop are too far apart for an
            // age measured from outside; the last choice staying is checked all the same.
            EXPECT_GE (now - chosenAt[name], PreviewComponent::inputDelayMs) << name;
#else
            juce::ignoreUnused (now);
#endif
        }
    };

    for (const auto* name : { "a.wav", "b.wav", "c.wav" })
    {
        chosenAt[name] = juce::Time::getMillisecondCounterHiRes();
        panel->selectionInput.setValue (rowsOf (name));
        zindo::test::runMessageLoopFor (150);
        check();
    }

    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return pending() == "c.wav"; }, 30000)) << pending();
}

TEST_F (PreviewPanel, DraggingTheSeekSliderMutesAndResumesFromTheNewStartPosition)
{
    panel->selectionInput.setValue (rowsOf ("seek.wav"));
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return pending() == "seek.wav"; }, 30000));
    clickOnOff();
    ASSERT_TRUE (player.isPlaying());

    auto& slider = panel->getSeekSlider();
    panel->sliderDragStarted (&slider);
    EXPECT_TRUE (engine.isMuted());
    // Position updates do not move the slider while it is held.
    const double held = slider.getValue();
    player.refresh (0.0);
    EXPECT_DOUBLE_EQ (slider.getValue(), held);

    slider.setValue (0.4, juce::dontSendNotification);
    panel->sliderDragEnded (&slider);
    EXPECT_FALSE (engine.isMuted());
    EXPECT_TRUE (player.isPlaying());
    EXPECT_NEAR (engine.getPosition(), 0.4, 1e-6);
    EXPECT_DOUBLE_EQ (player.getStartPosition(), 0.4);

    // The next previewed track starts there too.
    panel->selectionInput.setValue (rowsOf ("next.wav"));
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return previewed() == "next.wav"; }, 30000));
    EXPECT_NEAR (engine.getPosition(), 0.4, 1e-6);
}

TEST_F (PreviewPanel, ATabletRequestTakesTheSecondLookPlaysAndTellsTheTablet)
{
    panel->selectionInput.setValue (rowsOf ("browser.wav"));
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return pending() == "browser.wav"; }, 30000));
    zindo::test::TabletSession tablet (*krelix::Module::getInstance());
    tablet.fake.clearLog();

    panel->requestInput.setValue (rowsOf ("tablet.wav"));
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return previewed() == "tablet.wav"; }, 30000));
    EXPECT_TRUE (panel->isSecondLook());
    EXPECT_TRUE (player.isPlaying());
    auto sends = tablet.drainedSends();
    ASSERT_FALSE (sends.isEmpty());
    EXPECT_EQ (sends[sends.size() - 1], "sendMidiMessage 146 18 127");

    // Switched off with the button: back to the browser's selection, and the tablet hears 0.
    clickOnOff();
    EXPECT_FALSE (panel->isSecondLook());
    EXPECT_FALSE (player.isPlaying());
    EXPECT_EQ (pending(), "browser.wav");
    sends = tablet.drainedSends();
    EXPECT_EQ (sends[sends.size() - 1], "sendMidiMessage 146 18 0");
}

} // namespace

TEST_F (PreviewPanel, AShortPanelKeepsItsCaptionAndSwitchInsideAndShowsTheRestOnceThereIsRoom)
{
    // A four-deck layout on a small screen leaves the browser's tool column about 36 px for the
    // preview: its caption and ON/OFF switch must still show whole; the gain, meter and seek need
    // the full height.
    for (const auto [height, roomy] : { std::pair { 300, true }, { PreviewComponent::fullHeight, true },
                                        { PreviewComponent::fullHeight - 1, false }, { 36, false } })
    {
        panel->setSize (52, height);
        const auto inside = panel->getLocalBounds();
        auto& button = panel->getOnOffButton();
        EXPECT_TRUE (inside.contains (button.getBounds())) << height << ": " << button.getBounds().toString();
        EXPECT_EQ (panel->getSeekSlider().isVisible(), roomy) << height;

        for (auto* child : panel->getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
            {
                EXPECT_TRUE (inside.contains (label->getBounds())) << height << ": " << label->getBounds().toString();
                EXPECT_LE (label->getFont().getStringWidthFloat (label->getText()), (float) label->getWidth()) << height;
                EXPECT_GE (label->getFont().getHeight(), 11.0f);
            }
    }
}

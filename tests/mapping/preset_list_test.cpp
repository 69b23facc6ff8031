// The preset list of a learn window, its selector and the options view, over presets of the
// test's own with plain option editors.

#include "mapping/PresetListModel.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <map>

using namespace mapping;

namespace
{

/** A preset with a number of "on"/"off" options. */
class TogglesPreset final : public MappingPreset
{
public:
    TogglesPreset (const juce::String& name, lube::Id id, int options) : MappingPreset (name, id, {}), options (options) {}

    int getEventKind() const override { return 0; }
    int getValueKind() const override { return 0; }
    int getNumOptions() const override { return options; }
    void saveOptions (PresetParameters& parameters) override
    {
        for (int i = 0; i < options; ++i)
            saveOption (i, "option" + juce::String (i), parameters);
    }
    void loadOptions (const PresetParameters& parameters) override
    {
        for (int i = 0; i < options; ++i)
            loadOption (i, "option" + juce::String (i), parameters);
    }
    std::unique_ptr<MappingOptionEditor> createOptionEditor (int option) override
    {
        ++made;
        return std::make_unique<LogicOptionEditor> ("OPTION " + juce::String (option), "on");
    }

    int options, made = 0;
};

class Registry final : public IdentifiablePresetListAdaptor
{
public:
    explicit Registry (std::map<std::uint64_t, core::Ref<MappingPreset>>& presets) : presets (presets) {}
    core::Ref<MappingPreset> getPreset (lube::Id id) const override
    {
        const auto found = presets.find (id.getValue());
        return found != presets.end() ? found->second : nullptr;
    }

private:
    std::map<std::uint64_t, core::Ref<MappingPreset>>& presets;
};

struct Heard final : MappingPresetListener
{
    void presetChanged (MappingPreset* preset) override { changed.push_back (preset); }
    void presetOptionsChanged (MappingPreset* preset) override { optionsChanged.push_back (preset); }
    std::vector<MappingPreset*> changed, optionsChanged;
};

class PresetListTest : public ::testing::Test
{
protected:
    PresetListTest()
    {
        for (auto* preset : { button.get(), fader.get(), jog.get(), knob.get() })
            presets[preset->getId().getValue()] = preset;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    core::Ref<TogglesPreset> button { new TogglesPreset ("Button", 1, 1) }, fader { new TogglesPreset ("Fader", 2, 2) },
        jog { new TogglesPreset ("Jog", 3, 4) }, knob { new TogglesPreset ("Knob", 4, 0) };
    std::map<std::uint64_t, core::Ref<MappingPreset>> presets;
    PresetListModel model { std::make_unique<Registry> (presets) };
    Heard heard;
};

TEST_F (PresetListTest, NewIdsKeepTheCurrentPresetWhileItIsOfferedAndTellOnceOtherwise)
{
    model.addListener (&heard);

    model.setPresetIds ({ 1, 2 });
    EXPECT_EQ (model.getCurrentPreset(), button.get()) << "the first offered";
    model.setCurrentRow (1);
    EXPECT_EQ (heard.changed, (std::vector<MappingPreset*> { button.get(), fader.get() }));

    // Another event of the same kind: the choice and its options stay, nobody is told.
    fader->getOptionEditor (0)->loadOptions ({ { "on", "on" } });
    model.setPresetIds ({ 3, 2, 1 });
    EXPECT_EQ (model.getCurrentPreset(), fader.get());
    EXPECT_EQ (model.indexOfCurrentPreset(), 1);
    EXPECT_EQ (heard.changed.size(), 2u);
    EXPECT_EQ (fader->getOptionEditor (0)->getValues()["on"], "on");

    // An event for which it is not offered: the first offered, told once.
    model.setPresetIds ({ 3, 4 });
    EXPECT_EQ (model.getCurrentPreset(), jog.get());
    EXPECT_EQ (heard.changed.size(), 3u);

    // Nothing offered: no preset.
    model.setPresetIds ({});
    EXPECT_EQ (model.getCurrentPreset(), nullptr);
    EXPECT_EQ (heard.changed.back(), nullptr);
    EXPECT_EQ (model.indexOfPreset (3), -1);

    // The same row again tells nobody unless forced.
    model.setPresetIds ({ 1 });
    const auto told = heard.changed.size();
    model.setCurrentRow (0);
    EXPECT_EQ (heard.changed.size(), told);
    model.setCurrentRow (0, true);
    EXPECT_EQ (heard.changed.size(), told + 1);
    model.removeListener (&heard);
}

TEST_F (PresetListTest, RowsPaintTheSelectedPresetInOrangeWithWhiteText)
{
    model.setPresetIds ({ 1 });
    juce::Image image (juce::Image::ARGB, 200, 20, true);

    for (const bool selected : { true, false })
    {
        juce::Graphics g (image);
        model.paintListBoxItem (0, g, 200, 20, selected);
        const auto background = image.getPixelAt (2, 2);
        EXPECT_EQ (background, selected ? juce::Colour (0xFFFFA500) : juce::Colours::white);

        // The name is drawn centred, in white on orange and black on white.
        bool textFound = false;
        for (int x = 80; x < 120 && ! textFound; ++x)
            for (int y = 4; y < 16 && ! textFound; ++y)
            {
                const auto pixel = image.getPixelAt (x, y);
                textFound = selected ? pixel.getBrightness() > 0.95f && pixel.getSaturation() < 0.3f
                                     : pixel.getBrightness() < 0.3f;
            }
        EXPECT_TRUE (textFound) << (selected ? "selected" : "plain");
    }
}

TEST_F (PresetListTest, TheSelectorMirrorsTheModelWithoutSendingItBack)
{
    model.setPresetIds ({ 1, 2, 3 });
    PresetSelector selector (model);
    selector.setSize (300, 150);
    EXPECT_EQ (selector.getCaption().getText(), "Available Presets");
    EXPECT_EQ (selector.getListBox().getBounds(), juce::Rectangle<int> (0, 25, 300, 125));
    EXPECT_FALSE (selector.getListBox().getWantsKeyboardFocus());
    EXPECT_EQ (selector.getListBox().getSelectedRow(), 0);

    model.addListener (&heard);
    model.setCurrentRow (2);
    EXPECT_EQ (selector.getListBox().getSelectedRow(), 2);
    EXPECT_EQ (heard.changed, (std::vector<MappingPreset*> { jog.get() })) << "the list's selection is not sent back";

    // The user picks a row: the model takes it.
    selector.getListBox().selectRow (1);
    EXPECT_EQ (model.getCurrentPreset(), fader.get());
    EXPECT_EQ (heard.changed.size(), 2u);
    model.removeListener (&heard);
}

TEST_F (PresetListTest, TheOptionsViewScrollsFourEditorsAndCentresTwo)
{
    PresetOptionsViewport view;
    view.setSize (450, 220);
    EXPECT_EQ (view.getCaption().getText(), "Preset Options");
    EXPECT_EQ (view.getViewport().getBounds(), juce::Rectangle<int> (0, 25, 450, 195));

    auto& content = view.getOptionsEditor();
    content.setPreset (jog.get());
    EXPECT_EQ (content.getWidth(), 600);
    EXPECT_EQ (content.getHeight(), 195 - view.getViewport().getScrollBarThickness()) << "room for the scroll bar";
    EXPECT_TRUE (view.getViewport().canScrollHorizontally());
    ASSERT_EQ (content.getEditors().size(), 4);
    EXPECT_EQ (content.getEditors()[0]->getX(), 5);
    EXPECT_EQ (content.getEditors()[1]->getX() - content.getEditors()[0]->getRight(), 10);

    // Two editors in the wider view: centred, at the view's full height.
    content.setPreset (fader.get());
    EXPECT_EQ (content.getHeight(), 195);
    const auto* first = content.getEditors()[0];
    const auto* second = content.getEditors()[1];
    const int left = content.getLocalPoint (first, juce::Point<int>()).x + content.getX();
    const int right = view.getViewport().getMaximumVisibleWidth() - (content.getLocalPoint (second, juce::Point<int> (second->getWidth(), 0)).x + content.getX());
    EXPECT_NEAR (left, right, 6) << "as much room on the left as on the right";
    EXPECT_GT (left, 50);

    // The editors stay with their preset: showing another one removes but keeps them.
    auto* kept = jog->getExistingOptionEditor (0);
    ASSERT_NE (kept, nullptr);
    EXPECT_EQ (kept->getParentComponent(), nullptr);
    content.setPreset (jog.get());
    EXPECT_EQ (jog->getExistingOptionEditor (0), kept);
    EXPECT_EQ (jog->made, 4) << "made once, shown again";
    content.setPreset (nullptr);
    EXPECT_EQ (content.getEditors().size(), 0);
    EXPECT_EQ (kept->getParentComponent(), nullptr);
}

TEST_F (PresetListTest, QuickOptionChangesAreAnnouncedOnce)
{
    auto view = std::make_unique<PresetOptionsViewport>();
    view->setSize (450, 220);
    view->addListener (&heard);
    view->getOptionsEditor().setPreset (fader.get());

    auto* first = dynamic_cast<LogicOptionEditor*> (fader->getExistingOptionEditor (0));
    auto* second = dynamic_cast<LogicOptionEditor*> (fader->getExistingOptionEditor (1));
    ASSERT_NE (first, nullptr);
    first->getToggle().getButton().triggerClick();
    second->getToggle().getButton().triggerClick();
    first->getToggle().getButton().triggerClick();

    zindo::test::runMessageLoopUntil ([&] { return ! heard.optionsChanged.empty(); }, 2000);
    zindo::test::runMessageLoopFor (50);
    EXPECT_EQ (heard.optionsChanged, (std::vector<MappingPreset*> { fader.get() }));

    // Once the view is gone its editors tell it nothing more.
    view->removeListener (&heard);
    view.reset();
    first->getToggle().getButton().triggerClick();
    zindo::test::runMessageLoopFor (50);
    EXPECT_EQ (heard.optionsChanged.size(), 1u);
    EXPECT_EQ (first->getParentComponent(), nullptr);
}

} // namespace

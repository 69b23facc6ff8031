// The smart list's rules editor and pane on a display: what each row shows and writes into the
// model, and when the pane rebuilds the list.
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include "lube/IdRegistry.h"
#include "settings/SettingsManager.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TracksSettingsProvider.h"
#include "tracks/list/TrackColumns.h"
#include "tracks/list/TrackListNode.h"
#include "tracks/list/smart/SmartPlaylistContentEditor.h"

#include <gtest/gtest.h>

namespace
{

namespace ids = tracks::TrackPropertyIds;
using zindo::test::runMessageLoopUntil;

/** A smart list that counts its rebuilds and its rule changes. */
class CountingSmartList : public tracks::SmartPlaylistModel, private tracks::SmartPlaylistModelListener
{
public:
    CountingSmartList() : SmartPlaylistModel ("Peak time", lube::Id (7)) { addListener (this); }
    ~CountingSmartList() override { removeListener (this); }

    void rebuildView() override { ++rebuilds; }
    void smartPlaylistRulesChanged (SmartPlaylistModel&) override { ++changes; }
    bool isUpdating() const override { return updating; }
    void setUpdating (bool shouldShow)
    {
        updating = shouldShow;
        notifyUpdatingChanged();
    }
    bool updating = false;

    int rebuilds = 0, changes = 0;
};

class SmartListEditor : public zindo::test::GuiTest
{
protected:
    SmartListEditor()
    {
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
        editor.setBounds (0, 0, 900, 300);
        editor.setModel (model.get());
    }

    ~SmartListEditor() override { tracks::SmartPlaylistComponent::setConfirmation ({}); }

    template <class Row>
    Row* row (int index)
    {
        return dynamic_cast<Row*> (editor.getListBox().getComponentForRowNumber (index));
    }

    core::Ref<CountingSmartList> model { new CountingSmartList() };
    tracks::SmartPlaylistComponent editor;
};

TEST_F (SmartListEditor, TheFixedRowsShowAndWriteTheModel)
{
    ASSERT_EQ (editor.getListBox().getModel()->getNumRows(), 3) << "three fixed rows without criteria";
    auto* limit = row<tracks::SmartPlaylistFixedRowComponent> (1);
    ASSERT_NE (limit, nullptr);
    EXPECT_EQ (limit->getLimitText().getText(), "25");
    EXPECT_FALSE (limit->getLimitText().isEnabled()) << "the limit is off";

    limit->getToggle().setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (model->limitEnabled);
    EXPECT_TRUE (limit->getLimitText().isEnabled());

    for (const auto& [text, applied] : { std::pair { "12ab", 12 }, { "ab", 0 }, { "40", 40 } })
    {
        limit->getLimitText().setText (text, false);
        limit->applyLimit();
        EXPECT_EQ (model->limitValue, applied) << text;
    }

    limit->getChoices().setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (model->limitUnit, tracks::SmartPlaylistModel::minutesUnit);

    // Unticked: the fields keep their values; ticked again: the same limit.
    limit->getToggle().setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (limit->getLimitText().isEnabled());
    EXPECT_EQ (limit->getLimitText().getText(), "40");
    limit->getToggle().setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (model->limitValue, 40);
    EXPECT_EQ (model->limitUnit, 4);

    const auto before = model->changes;
    model->setLimit (true, 40, 4);
    EXPECT_EQ (model->changes, before) << "the same limit again tells nobody";

    auto* sort = row<tracks::SmartPlaylistFixedRowComponent> (2);
    ASSERT_NE (sort, nullptr);
    EXPECT_EQ (sort->getChoices().getNumItems(), 18);
    sort->getToggle().setToggleState (true, juce::sendNotificationSync);
    sort->getChoices().setSelectedId (8, juce::sendNotificationSync);
    EXPECT_TRUE (model->sortEnabled);
    EXPECT_EQ (model->sortId, 8);
    EXPECT_TRUE (model->usesProperty (ids::rating)) << "highest rating first";

    auto* refresh = row<tracks::SmartPlaylistFixedRowComponent> (0);
    ASSERT_NE (refresh, nullptr);
    refresh->getToggle().setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (model->autoRefresh);

    const auto all = editor.getMatchButton().getButtonText();
    const auto changes = model->changes;
    editor.getMatchButton().triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return model->matchAny; }));
    EXPECT_EQ (editor.getMatchButton().getButtonText(), "Match ANY of the following search criteria");
    editor.getMatchButton().triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! model->matchAny; }));
    EXPECT_EQ (editor.getMatchButton().getButtonText(), all);
    EXPECT_EQ (model->changes, changes + 2);
}

TEST_F (SmartListEditor, CriterionRowsFollowTheirOperatorAndProperty)
{
    editor.getAddButton().triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return model->rules.size() == 1 && row<tracks::SmartPlaylistCriterionComponent> (3) != nullptr; }));
    auto* criterion = row<tracks::SmartPlaylistCriterionComponent> (3);
    EXPECT_EQ (model->rules[0].property, ids::name);
    EXPECT_EQ (model->rules[0].op, 19) << "the first text operator";
    EXPECT_EQ (criterion->getOperatorBox().getNumItems(), 8);

    struct Case
    {
        int op;
        bool first, range;
    };
    for (const auto& c : { Case { 19, true, false }, Case { 25, false, false }, Case { 21, true, false } })
    {
        criterion->getOperatorBox().setSelectedId (c.op, juce::sendNotificationSync);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return criterion->getFirstEditor().isVisible() == c.first; })) << c.op;
        EXPECT_EQ (criterion->getSecondEditor().isVisible(), c.range) << c.op;
        EXPECT_EQ (criterion->getToLabel().isVisible(), c.range) << c.op;
    }

    // A numeric property: the range operators show "to" between two editors.
    criterion->getPropertyBox().setSelectedId (static_cast<int> (ids::bpm.getValue()), juce::sendNotificationSync);
    EXPECT_EQ (model->rules[0].op, 11);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return criterion->getOperatorBox().indexOfItemId (15) >= 0; })) << "numeric operators";

    // Every range operator, of numbers and of dates, shows "to" between two editors.
    for (const auto& [property, op] : { std::pair { ids::bpm, 15 }, { ids::bpm, 16 }, { ids::dateCreated, 5 }, { ids::dateCreated, 6 } })
    {
        model->setRuleProperty (0, property);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return criterion->getOperatorBox().indexOfItemId (op) >= 0; })) << op;
        criterion->getOperatorBox().setSelectedId (op, juce::sendNotificationSync);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return criterion->getToLabel().isVisible(); })) << op;
        EXPECT_EQ (model->rules[0].op, op);
        EXPECT_EQ (criterion->getToLabel().getText(), "to") << op;
        EXPECT_TRUE (criterion->getFirstEditor().isVisible() && criterion->getSecondEditor().isVisible()) << op;
    }

    // The key property with "is defined": the key's own "is".
    model->setRuleProperty (0, ids::name);
    model->setRuleOperator (0, 25);
    model->setRuleProperty (0, ids::key);
    EXPECT_EQ (model->rules[0].op, 21);
    EXPECT_EQ (model->rules[0].value1, tracks::getTrackPropertyPrototype (ids::key));
    EXPECT_EQ (model->rules[0].value2, tracks::getTrackPropertyPrototype (ids::key));
    EXPECT_TRUE (model->usesProperty (ids::key));
    EXPECT_FALSE (model->usesProperty (ids::comments));

    // Clearing asks first; the last rule gone leaves the three fixed rows.
    bool answer = false;
    bool asked = false;
    tracks::SmartPlaylistComponent::setConfirmation ([&] (const juce::String&, const juce::String&) { asked = true; return answer; });
    editor.getClearButton().triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return asked; }));
    EXPECT_EQ (model->rules.size(), 1u) << "Cancel keeps the rules";
    answer = true;
    editor.getClearButton().triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return model->rules.empty(); }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return editor.getListBox().getModel()->getNumRows() == 3; }));

    const auto before = model->changes;
    model->clearRules();
    EXPECT_EQ (model->changes, before + 1) << "clearing no rules still tells";
}

//==============================================================================
class SmartListPane : public zindo::test::GuiTest
{
protected:
    SmartListPane()
    {
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
        settings.registerProvider (textHeight);
        tracks::registerTrackPaneProfiles (settings);
        shared = std::make_unique<tracks::TracksContentEditor> (settings);
        pane = std::make_unique<tracks::SmartPlaylistContentEditor> (*shared);
        pane->setBounds (0, 0, 800, 1000);
        model->parseRules (juce::String ("ALL;ON;OFF;;OFF;25;LTR;rating,14,3,0;"));
        model->sortId = 1;
        node = new tracks::TrackListNode (nullptr, core::Ref<tracks::TrackListModel> (model.get()));
    }

    ~SmartListPane() override
    {
        pane->detach();
        pane.reset();
        shared.reset();
        tracks::unregisterTrackPaneProfiles (settings);
        settings.unregisterProvider (textHeight);
    }

    tracks::TracksSettingsProvider textHeight;
    settings::SettingsManager settings;
    std::unique_ptr<tracks::TracksContentEditor> shared;
    std::unique_ptr<tracks::SmartPlaylistContentEditor> pane;
    core::Ref<CountingSmartList> model { new CountingSmartList() };
    core::Ref<tracks::TrackListNode> node;
};

TEST_F (SmartListPane, ABurstOfChangesRebuildsOnceAfterTheLastAndOnlyWhenTheyMatter)
{
    double now = 0.0;
    pane->setClock ([&] { return now; });

    ASSERT_TRUE (pane->canEdit (node.get()));
    EXPECT_EQ (model->rebuilds, 1) << "shown: rebuilt at once";
    EXPECT_EQ (shared->getParentComponent(), pane.get());

    // Ten rating changes within half a second: one rebuild, a second after the last of them.
    for (int i = 0; i < 10; ++i)
    {
        now = 50.0 * i;
        pane->rowChanged (nullptr, nullptr, ids::rating);
    }

    EXPECT_TRUE (pane->isRebuildPending());

    struct Poll
    {
        double at;
        bool over;
        int rebuilds;
    };

    // A second after the first change is too early; a second after the last is the moment.
    for (const auto& p : { Poll { 1000.0, false, 1 }, Poll { 1449.0, false, 1 }, Poll { 1450.0, true, 2 }, Poll { 3000.0, false, 2 } })
    {
        now = p.at;
        EXPECT_EQ (pane->pollRebuild(), p.over) << p.at;
        EXPECT_EQ (model->rebuilds, p.rebuilds) << p.at;
    }

    EXPECT_FALSE (pane->isRebuildPending());

    pane->rowChanged (nullptr, nullptr, ids::comments);
    EXPECT_FALSE (pane->isRebuildPending()) << "a property the rules do not read";

    model->setAutoRefresh (false);
    pane->rowChanged (nullptr, nullptr, ids::rating);
    now += tracks::SmartPlaylistContentEditor::rebuildDelayMs;
    EXPECT_TRUE (pane->pollRebuild());
    EXPECT_EQ (model->rebuilds, 2) << "auto refresh off";

    // The pane's own timer ends the wait on the system clock.
    pane->setClock ({});
    model->setAutoRefresh (true);
    pane->rowChanged (nullptr, nullptr, ids::rating);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! pane->isRebuildPending(); }));
    EXPECT_EQ (model->rebuilds, 3);

    pane->detach();
    EXPECT_EQ (shared->getParentComponent(), nullptr) << "the shared pane goes back";
}

TEST_F (SmartListPane, UpdatingShowsOverTheListWhileTheListIsMadeAgain)
{
    const auto& note = pane->getUpdatingNote();
    model->updating = true;
    ASSERT_TRUE (pane->canEdit (node.get()));
    EXPECT_TRUE (note.isVisible()) << "a list shown while it is made again";
    EXPECT_EQ (note.getText(), "updating");
    EXPECT_EQ (pane->getChildren().getLast(), &note) << "over the list";
    EXPECT_TRUE (pane->getLocalBounds().contains (note.getBounds()));
    EXPECT_LT (note.getY(), 30);

    model->setUpdating (false);
    EXPECT_FALSE (note.isVisible());
    model->setEditing (true);
    model->setUpdating (true);
    EXPECT_TRUE (note.isVisible());
    EXPECT_EQ (pane->getChildren().getLast(), &note);
    pane->detach();
    EXPECT_FALSE (note.isVisible()) << "no list shown";
}

TEST_F (SmartListPane, EditingShowsTheRulesUnderTheTableAtFortyPercent)
{
    ASSERT_TRUE (pane->canEdit (node.get()));
    EXPECT_FALSE (pane->getRulesEditor().isVisible());
    EXPECT_EQ (shared->getHeight(), 1000);

    model->setEditing (true);
    EXPECT_TRUE (pane->getRulesEditor().isVisible());
    EXPECT_EQ (pane->getRulesEditor().getModel(), model.get());
    EXPECT_NEAR (pane->getRulesEditor().getHeight(), 400, 1);
    EXPECT_NEAR (shared->getHeight(), 599, 1);
    EXPECT_GT (pane->getRulesEditor().getY(), shared->getBottom() - 1);

    // The bar between them drags the editor's height between 20 % and 60 %.
    juce::StretchableLayoutResizerBar* bar = nullptr;

    for (auto* child : pane->getChildren())
        if (auto* found = dynamic_cast<juce::StretchableLayoutResizerBar*> (child))
            bar = found;

    ASSERT_NE (bar, nullptr);

    const auto drag = [&] (float distance)
    {
        const auto source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::Point<float> start (10.0f, 2.0f);
        const auto at = start.translated (0.0f, distance);
        const auto when = juce::Time::getCurrentTime();
        const juce::ModifierKeys button (juce::ModifierKeys::leftButtonModifier);
        bar->mouseDown (juce::MouseEvent (source, start, button, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, bar, bar, when, start, when, 1, false));
        bar->mouseDrag (juce::MouseEvent (source, at, button, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, bar, bar, when, start, when, 1, true));
    };

    struct Case
    {
        float distance;
        int editorHeight;
    };

    for (const auto& c : { Case { -100.0f, 500 }, Case { -1000.0f, 600 }, Case { 300.0f, 300 }, Case { 1000.0f, 200 } })
    {
        drag (c.distance);
        EXPECT_NEAR (pane->getRulesEditor().getHeight(), c.editorHeight, 1) << c.distance;
        EXPECT_NEAR (shared->getHeight() + pane->getRulesEditor().getHeight(), 999, 1) << c.distance;
    }

    model->setEditing (false);
    EXPECT_FALSE (pane->getRulesEditor().isVisible());
    EXPECT_EQ (shared->getHeight(), 1000);

    // A folder of smart lists is not this pane's.
    core::Ref<CountingSmartList> folder (new CountingSmartList());
    folder->setFolder (true);
    core::Ref<tracks::TrackListNode> folderNode (new tracks::TrackListNode (nullptr, core::Ref<tracks::TrackListModel> (folder.get())));
    EXPECT_FALSE (pane->canEdit (folderNode.get()));
}

} // namespace

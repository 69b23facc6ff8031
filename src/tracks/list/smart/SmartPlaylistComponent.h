#pragma once

#include "tracks/list/SmartPlaylistModel.h"

#include "core/Ref.h"
#include "lube/AnyValueViewer.h"
#include "lube/Command.h"
#include "stuff/Uri.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tracks
{

/** The editor of a smart list's rules: a header with the match-mode button and the add, clear
    and done buttons, above a list of rows: auto refresh, the limit, the sort order, then one
    row per rule. Every control writes into the model through its setters, and every row
    shows what the model holds again when the model tells of a change; the editor keeps no
    copy of the rules. Message thread only. */
class SmartPlaylistComponent : public juce::Component,
                               private SmartPlaylistModelListener,
                               private juce::ListBoxModel,
                               private juce::AsyncUpdater
{
public:
    SmartPlaylistComponent();
    ~SmartPlaylistComponent() override;

    /** The list whose rules are edited, or null for none. */
    void setModel (SmartPlaylistModel* model);
    SmartPlaylistModel* getModel() const noexcept { return model.get(); }

    /** How "Clear criteria" asks; a modal OK / Cancel box unless replaced (tests answer). */
    using Confirmation = std::function<bool (const juce::String& title, const juce::String& message)>;
    static void setConfirmation (Confirmation confirmation);

    juce::ListBox& getListBox() noexcept { return list; }
    juce::TextButton& getMatchButton() noexcept { return match; }
    juce::TextButton& getAddButton() noexcept { return add; }
    juce::TextButton& getClearButton() noexcept { return clear; }
    juce::TextButton& getDoneButton() noexcept { return done; }

    void resized() override;
    void paint (juce::Graphics& g) override;

    static constexpr int headerHeight = 25;
    static constexpr int rowHeight = 22;

private:
    /** The match text at once; the rows on the next message, so that a row whose own button
        removed its rule is not deleted under its click. */
    void smartPlaylistRulesChanged (SmartPlaylistModel&) override;
    void handleAsyncUpdate() override { showModel(); }
    void showModel();
    void showMatchMode();

    int getNumRows() override;
    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    juce::Component* refreshComponentForRow (int row, bool selected, juce::Component* existing) override;

    core::Ref<SmartPlaylistModel> model;
    juce::TextButton match, add { "+" }, clear { "x" }, done;
    juce::ListBox list;

    JUCE_DECLARE_NON_COPYABLE (SmartPlaylistComponent)
};

/** A fixed row: auto refresh (row 0), the limit (row 1) or the sort order (row 2). Each shows
    the model's fields again whenever its rules change. */
class SmartPlaylistFixedRowComponent : public juce::Component, private SmartPlaylistModelListener
{
public:
    enum Kind
    {
        autoRefreshRow,
        limitRow,
        sortRow
    };

    explicit SmartPlaylistFixedRowComponent (Kind kind);
    ~SmartPlaylistFixedRowComponent() override;

    Kind getKind() const noexcept { return kind; }
    void setModel (SmartPlaylistModel* model);

    juce::ToggleButton& getToggle() noexcept { return toggle; }
    juce::TextEditor& getLimitText() noexcept { return text; }
    juce::ComboBox& getChoices() noexcept { return choices; }

    /** The limit row's fields into the model: the toggle, the leading number of the text (0
        when none) and the unit. */
    void applyLimit();

    void resized() override;

private:
    void smartPlaylistRulesChanged (SmartPlaylistModel&) override { show(); }
    void show();
    void fillSortChoices();

    const Kind kind;
    core::Ref<SmartPlaylistModel> model;
    juce::ToggleButton toggle;
    juce::Label label;
    juce::TextEditor text;
    juce::ComboBox choices;
};

/** One rule's row: the remove button, the property and operator boxes and the value editors
    ("to" and the second editor only for the range operators, no editor for "is defined"). */
class SmartPlaylistCriterionComponent : public juce::Component, private lube::ValueListener
{
public:
    SmartPlaylistCriterionComponent();
    ~SmartPlaylistCriterionComponent() override;

    /** Shows the model's rule at the index. */
    void setRule (SmartPlaylistModel* model, int index);

    juce::ComboBox& getPropertyBox() noexcept { return property; }
    juce::ComboBox& getOperatorBox() noexcept { return operation; }
    juce::Component& getFirstEditor() noexcept { return first; }
    juce::Component& getSecondEditor() noexcept { return second; }
    juce::Label& getToLabel() noexcept { return to; }

    void resized() override;

private:
    void valueChanged (lube::Value* value) override;
    const SmartPlaylistModel::Rule* rule() const;

    core::Ref<SmartPlaylistModel> model;
    int index = -1;
    juce::TextButton remove { "-" };
    juce::ComboBox property, operation;
    lube::AnyValueEditor first, second;
    juce::Label to { {}, "to" };
    core::Ref<lube::Value> firstValue, secondValue;
};

/** "edit-smart-playlist": opens (or closes) the rules editor of the smart list at the address.
    15 "OK" for a node that is not a smart list. */
class EditSmartPlaylistCommand : public lube::Command
{
public:
    EditSmartPlaylistCommand (const stuff::Uri& node, bool editing);

    juce::String getName() const override { return "edit-smart-playlist"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    const stuff::Uri uri;
    const bool editing;
};

} // namespace tracks

#include "tracks/list/smart/SmartPlaylistComponent.h"

#include "tracks/list/TrackColumns.h"
#include "tracks/list/TrackListNode.h"

#include "core/OutsideText.h"
#include "lube/IdRegistry.h"
#include "stuff/RepositoryRegistry.h"

namespace tracks
{

namespace
{
SmartPlaylistComponent::Confirmation& installedConfirmation()
{
    static SmartPlaylistComponent::Confirmation confirmation;
    return confirmation;
}

bool confirm (const juce::String& title, const juce::String& message)
{
    if (installedConfirmation())
        return installedConfirmation() (title, message);

    return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, title, message, {}, {}, nullptr, nullptr);
}

juce::String propertyName (lube::Id property)
{
    const auto* registry = lube::IdRegistry::getInstance();
    return registry != nullptr ? registry->getName (property) : juce::String (static_cast<int> (property.getValue()));
}

/** Lays the items out left to right in the row's inner rectangle, 10 pixels apart; a width of
    0 takes what is left. */
void layOut (juce::Rectangle<int> area, std::initializer_list<std::pair<juce::Component*, int>> items)
{
    area = area.withTrimmedLeft (2).withTrimmedTop (2).withTrimmedRight (1).withTrimmedBottom (2);

    for (const auto& [component, width] : items)
    {
        const auto w = width > 0 ? std::min (width, area.getWidth()) : area.getWidth();

        if (component != nullptr)
            component->setBounds (area.removeFromLeft (w));
        else
            area.removeFromLeft (w);

        area.removeFromLeft (10);
    }
}
} // namespace

//==============================================================================
SmartPlaylistComponent::SmartPlaylistComponent()
{
    list.setModel (this);
    list.setRowHeight (rowHeight);
    addAndMakeVisible (list);

    for (auto* button : { &match, &add, &clear, &done })
        addAndMakeVisible (button);

    done.setButtonText (TRANS ("Done"));
    add.setTooltip (TRANS ("Add criterion"));
    clear.setTooltip (TRANS ("Clear criteria"));

    match.onClick = [this] { if (model != nullptr) model->toggleMatchMode(); };
    add.onClick = [this] { if (model != nullptr) model->addRule(); };
    done.onClick = [this] { if (model != nullptr) model->setEditing (false); };
    clear.onClick = [this]
    {
        if (model != nullptr && confirm (TRANS ("Clear criteria"), TRANS ("Are you sure you want to clear all the criteria?")))
            model->clearRules();
    };

    showModel();
}

SmartPlaylistComponent::~SmartPlaylistComponent()
{
    cancelPendingUpdate();

    if (model != nullptr)
        model->removeListener (this);

    list.setModel (nullptr);
}

void SmartPlaylistComponent::setConfirmation (Confirmation confirmation)
{
    installedConfirmation() = std::move (confirmation);
}

void SmartPlaylistComponent::setModel (SmartPlaylistModel* newModel)
{
    if (model.get() == newModel)
        return;

    if (model != nullptr)
    {
        model->removeListener (this);

        // The rows let the old list go: none keeps it alive or listens to it.
        for (int row = 0; row < getNumRows(); ++row)
        {
            if (auto* fixed = dynamic_cast<SmartPlaylistFixedRowComponent*> (list.getComponentForRowNumber (row)))
                fixed->setModel (nullptr);
            else if (auto* criterion = dynamic_cast<SmartPlaylistCriterionComponent*> (list.getComponentForRowNumber (row)))
                criterion->setRule (nullptr, -1);
        }
    }

    model = newModel;

    if (model != nullptr)
        model->addListener (this);

    showModel();
}

void SmartPlaylistComponent::showMatchMode()
{
    match.setButtonText (model != nullptr && model->matchAny ? TRANS ("Match ANY of the following search criteria")
                                                               : TRANS ("Match ALL of the following search criteria"));
}

void SmartPlaylistComponent::showModel()
{
    cancelPendingUpdate();
    showMatchMode();

    for (auto* button : { &match, &add, &clear, &done })
        button->setEnabled (model != nullptr);

    list.updateContent();

    // Rows that stay get the model again: a row of the same kind is reused for another list.
    for (int row = 0; row < getNumRows(); ++row)
        if (auto* component = list.getComponentForRowNumber (row))
            refreshComponentForRow (row, false, component);

    resized();
}

void SmartPlaylistComponent::smartPlaylistRulesChanged (SmartPlaylistModel&)
{
    showMatchMode();
    triggerAsyncUpdate();
}

int SmartPlaylistComponent::getNumRows()
{
    return model != nullptr ? static_cast<int> (model->rules.size()) + 3 : 0;
}

juce::Component* SmartPlaylistComponent::refreshComponentForRow (int row, bool, juce::Component* existing)
{
    if (model == nullptr || row < 0 || row >= getNumRows())
    {
        delete existing;
        return nullptr;
    }

    if (row < 3)
    {
        const auto kind = static_cast<SmartPlaylistFixedRowComponent::Kind> (row);
        auto* fixed = dynamic_cast<SmartPlaylistFixedRowComponent*> (existing);

        if (fixed == nullptr || fixed->getKind() != kind)
        {
            delete existing;
            fixed = new SmartPlaylistFixedRowComponent (kind);
        }

        fixed->setModel (model.get());
        return fixed;
    }

    auto* criterion = dynamic_cast<SmartPlaylistCriterionComponent*> (existing);

    if (criterion == nullptr)
    {
        delete existing;
        criterion = new SmartPlaylistCriterionComponent();
    }

    criterion->setRule (model.get(), row - 3);
    return criterion;
}

void SmartPlaylistComponent::resized()
{
    auto area = getLocalBounds();
    auto header = area.removeFromTop (headerHeight);
    done.setBounds (header.removeFromRight (44));
    header.removeFromRight (4);
    clear.setBounds (header.removeFromRight (25));
    header.removeFromRight (4);
    add.setBounds (header.removeFromRight (25));
    const auto width = match.getBestWidthForHeight (headerHeight);
    match.setBounds (0, 0, std::min (width, add.getX()), headerHeight);
    list.setBounds (area);
}

void SmartPlaylistComponent::paint (juce::Graphics& g)
{
    g.setColour (findColour (juce::ResizableWindow::backgroundColourId).darker (0.2f));
    g.fillRect (0, 0, getWidth(), headerHeight);
}

//==============================================================================
SmartPlaylistFixedRowComponent::SmartPlaylistFixedRowComponent (Kind rowKind) : kind (rowKind)
{
    addAndMakeVisible (toggle);
    addAndMakeVisible (label);

    if (kind == autoRefreshRow)
    {
        label.setText (TRANS ("Auto Refresh"), juce::dontSendNotification);
        toggle.onClick = [this] { if (model != nullptr) model->setAutoRefresh (toggle.getToggleState()); };
    }
    else if (kind == limitRow)
    {
        label.setText (TRANS ("Limit to"), juce::dontSendNotification);
        addAndMakeVisible (text);
        addAndMakeVisible (choices);
        text.setIndents (2, 0);
        const char* const units[] = { "Tracks", "MB", "GB", "Minutes", "Hours" };

        for (int unit = 1; unit <= 5; ++unit)
            choices.addItem (TRANS (units[unit - 1]), unit);

        toggle.onClick = [this] { applyLimit(); };
        choices.onChange = [this] { applyLimit(); };
        text.onReturnKey = [this]
        {
            applyLimit();
            text.setHighlightedRegion ({});
            text.giveAwayKeyboardFocus();
        };
        text.onFocusLost = [this] { applyLimit(); };
        text.onEscapeKey = [this]
        {
            text.setHighlightedRegion ({});
            text.giveAwayKeyboardFocus();
            show();
        };
    }
    else
    {
        label.setText (TRANS ("Ordered by"), juce::dontSendNotification);
        addAndMakeVisible (choices);
        toggle.onClick = [this] { if (model != nullptr) model->setSort (toggle.getToggleState(), choices.getSelectedId()); };
        choices.onChange = [this] { if (model != nullptr) model->setSort (toggle.getToggleState(), choices.getSelectedId()); };
    }
}

SmartPlaylistFixedRowComponent::~SmartPlaylistFixedRowComponent()
{
    if (model != nullptr)
        model->removeListener (this);
}

void SmartPlaylistFixedRowComponent::setModel (SmartPlaylistModel* newModel)
{
    if (model.get() != newModel)
    {
        if (model != nullptr)
            model->removeListener (this);

        model = newModel;

        if (model != nullptr)
            model->addListener (this);

        if (kind == sortRow)
            fillSortChoices();
    }

    show();
}

void SmartPlaylistFixedRowComponent::fillSortChoices()
{
    choices.clear (juce::dontSendNotification);

    if (model == nullptr)
        return;

    auto& info = model->getSortInfo();

    for (int key = 1; key <= info.size(); ++key)
        if (const auto* item = info.getItem (key))
            choices.addItem (TRANS (item->getDisplayName()), key);
}

void SmartPlaylistFixedRowComponent::show()
{
    if (model == nullptr)
        return;

    if (kind == autoRefreshRow)
    {
        toggle.setToggleState (model->autoRefresh, juce::dontSendNotification);
    }
    else if (kind == limitRow)
    {
        toggle.setToggleState (model->limitEnabled, juce::dontSendNotification);
        text.setText (juce::String (model->limitValue), false);
        choices.setSelectedId (model->limitUnit, juce::dontSendNotification);
        text.setEnabled (model->limitEnabled);
        choices.setEnabled (model->limitEnabled);
    }
    else
    {
        toggle.setToggleState (model->sortEnabled, juce::dontSendNotification);
        choices.setSelectedId (model->getEffectiveSortId(), juce::dontSendNotification);
        choices.setEnabled (model->sortEnabled);
    }
}

void SmartPlaylistFixedRowComponent::applyLimit()
{
    if (model != nullptr)
        model->setLimit (toggle.getToggleState(), core::intFromText (text.getText()), choices.getSelectedId());
}

void SmartPlaylistFixedRowComponent::resized()
{
    if (kind == autoRefreshRow)
        layOut (getLocalBounds(), { { nullptr, 14 }, { &toggle, 18 }, { &label, getWidth() - 8 } });
    else if (kind == limitRow)
        layOut (getLocalBounds(), { { nullptr, 14 }, { &toggle, 18 }, { &label, 100 }, { &text, 50 }, { &choices, 100 } });
    else
        layOut (getLocalBounds(), { { nullptr, 14 }, { &toggle, 18 }, { &label, 100 }, { &choices, 150 } });
}

//==============================================================================
SmartPlaylistCriterionComponent::SmartPlaylistCriterionComponent()
{
    for (auto* component : std::initializer_list<juce::Component*> { &remove, &property, &operation, &first, &to, &second })
        addAndMakeVisible (component);

    to.setJustificationType (juce::Justification::centred);
    remove.onClick = [this] { if (model != nullptr) model->removeRule (index); };
    property.onChange = [this]
    {
        if (model != nullptr)
            model->setRuleProperty (index, lube::Id (static_cast<std::uint32_t> (property.getSelectedId())));
    };
    operation.onChange = [this] { if (model != nullptr) model->setRuleOperator (index, operation.getSelectedId()); };
}

SmartPlaylistCriterionComponent::~SmartPlaylistCriterionComponent()
{
    for (auto* value : { firstValue.get(), secondValue.get() })
        if (value != nullptr)
            value->removeListener (this);
}

const SmartPlaylistModel::Rule* SmartPlaylistCriterionComponent::rule() const
{
    if (model == nullptr || index < 0 || index >= static_cast<int> (model->rules.size()))
        return nullptr;

    return &model->rules[static_cast<std::size_t> (index)];
}

void SmartPlaylistCriterionComponent::setRule (SmartPlaylistModel* newModel, int newIndex)
{
    model = newModel;
    index = newIndex;
    const auto* shown = rule();

    if (shown == nullptr)
        return;

    // The properties by their names, then the operators of the rule's property.
    property.clear (juce::dontSendNotification);
    juce::Array<std::pair<juce::String, lube::Id>> properties;

    for (const auto id : model->getRuleProperties())
        properties.add ({ TRANS (propertyName (id)), id });

    std::sort (properties.begin(), properties.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });

    for (const auto& [name, id] : properties)
        property.addItem (name, static_cast<int> (id.getValue()));

    property.setSelectedId (static_cast<int> (shown->property.getValue()), juce::dontSendNotification);

    operation.clear (juce::dontSendNotification);

    for (const auto op : SmartPlaylistModel::getOperators (shown->property))
        operation.addItem (TRANS (SmartPlaylistModel::getOperatorText (op)), op);

    operation.setSelectedId (shown->op, juce::dontSendNotification);

    // The editors edit copies; a change of a copy goes to the model.
    const auto take = [this] (core::Ref<lube::Value>& copy, const lube::Value& value, lube::AnyValueEditor& editor)
    {
        if (copy != nullptr && *copy == value && copy->getType().isEditorFor (copy->getData(), editor.getShownEditor()))
            return;

        if (copy != nullptr)
            copy->removeListener (this);

        copy = new lube::Value (value);
        copy->addListener (this);
        editor.setSubject (copy.get());
    };

    take (firstValue, shown->value1, first);
    take (secondValue, shown->value2, second);

    const auto op = shown->op;
    first.setVisible (! (op == 7 || op == 8 || op == 17 || op == 18 || (op >= 25 && op <= 28)));
    const bool range = op == 5 || op == 6 || op == 15 || op == 16;
    to.setVisible (range);
    second.setVisible (range);
    resized();
}

void SmartPlaylistCriterionComponent::valueChanged (lube::Value* value)
{
    if (model == nullptr || rule() == nullptr || firstValue == nullptr || secondValue == nullptr)
        return;

    if (value == firstValue.get())
        model->setRuleValues (index, *firstValue, rule()->value2);
    else
        model->setRuleValues (index, *firstValue, *secondValue);
}

void SmartPlaylistCriterionComponent::resized()
{
    const auto inner = getLocalBounds().withTrimmedLeft (2).withTrimmedTop (2).withTrimmedRight (1).withTrimmedBottom (2);
    const auto free = std::max (0, inner.getWidth() - 18 - 160 - 140 - 30);
    const auto editorWidth = to.isVisible() ? std::max (0, (free - 50 - 20) / 2) : free;
    layOut (getLocalBounds(), { { &remove, 18 }, { &property, 160 }, { &operation, 140 }, { &first, editorWidth },
                                { to.isVisible() ? &to : nullptr, to.isVisible() ? 50 : 0 }, { to.isVisible() ? &second : nullptr, editorWidth } });
}

//==============================================================================
EditSmartPlaylistCommand::EditSmartPlaylistCommand (const stuff::Uri& node, bool shouldEdit) : uri (node), editing (shouldEdit)
{
}

std::unique_ptr<lube::CommandResult> EditSmartPlaylistCommand::execute()
{
    core::Ref<stuff::Node> node;
    const auto located = stuff::locateNode (uri, node);

    if (located.getCode() != 0 || node == nullptr)
        return std::make_unique<lube::Status> (located.getCode() != 0 ? located.getCode() : 2, "OK");

    if (auto* list = dynamic_cast<TrackListNode*> (node.get()))
        if (auto* smart = dynamic_cast<SmartPlaylistModel*> (list->getModel().get()))
        {
            smart->setEditing (editing);
            return std::make_unique<lube::Status> (0, "OK");
        }

    return std::make_unique<lube::Status> (15, "OK");
}

} // namespace tracks

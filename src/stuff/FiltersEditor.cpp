#include "stuff/FiltersEditor.h"

#include "stuff/Node.h"
#include "stuff/NodeRows.h"
#include "stuff/Repository.h"
#include "stuff/Row.h"
#include "stuff/SkinManager.h"
#include "stuff/Spotlight.h"
#include "stuff/Uri.h"

#include "lube/IdRegistry.h"
#include "lube/Style.h"
#include "lube/custom_components/SwitchBox.h"

#include <algorithm>

namespace stuff
{

namespace
{

bool liesInSwitchBox (const juce::Component* component)
{
    for (auto* parent = component != nullptr ? component->getParentComponent() : nullptr; parent != nullptr;
         parent = parent->getParentComponent())
        if (dynamic_cast<const lube::SwitchBox*> (parent) != nullptr)
            return true;

    return false;
}

Node* nodeOf (Rows* rows)
{
    auto* root = rows != nullptr ? rows->getRootRows() : nullptr;
    return root != nullptr ? root->getNode() : nullptr;
}

} // namespace

//==============================================================================
void MultipleRowListener::listenTo (Rows* listened)
{
    stopListening();

    if (listened == nullptr)
        return;

    const auto size = listened->getSize();
    rows.reserve (static_cast<std::size_t> (size));

    for (int p = 0; p < size; ++p)
        if (auto* row = listened->getRow (p))
        {
            rows.emplace_back (row);
            row->addRowListener (this);
        }
}

void MultipleRowListener::stopListening()
{
    for (auto& row : rows)
        row->removeRowListener (this);

    rows.clear();
}

//==============================================================================
FiltersEditorToolBar::FiltersEditorToolBar (juce::Button::Listener& buttonListener) : listener (buttonListener)
{
    if (auto* skins = SkinManager::getInstance())
        navigationButton = skins->createNavigationButton();

    if (navigationButton == nullptr)
    {
        navigationButton = std::make_unique<juce::TextButton> ("DefaultNavigationButton");
        navigationButton->setButtonText ("F");
        navigationButton->setClickingTogglesState (true);
    }

    addAndMakeVisible (*navigationButton);
    navigationButton->addListener (&listener);
}

FiltersEditorToolBar::~FiltersEditorToolBar() { navigationButton->removeListener (&listener); }

void FiltersEditorToolBar::setSpotlight (juce::Component* component)
{
    spotlight = component;
    if (spotlight != nullptr)
        addAndMakeVisible (*spotlight);
}

void FiltersEditorToolBar::setTitle (juce::Component* component)
{
    title = component;
    if (title != nullptr)
        addAndMakeVisible (*title);
}

void FiltersEditorToolBar::setApplicationTitle (ApplicationTitle* component)
{
    applicationTitle = component;
    if (applicationTitle != nullptr)
        addAndMakeVisible (*applicationTitle);
}

bool FiltersEditorToolBar::isExpanded() const { return navigationButton->getToggleState(); }

void FiltersEditorToolBar::resized()
{
    const auto w = getWidth(), h = getHeight();
    const auto c = applicationTitle != nullptr ? applicationTitle->getPreferredWidth() : 0;
    auto d = 250;

    if (applicationTitle != nullptr && liesInSwitchBox (applicationTitle) && w - 550 >= c + 20)
    {
        applicationTitle->setBounds (w / 2 - c / 2 - 5, 0, c, h);
        applicationTitle->setVisible (true);
        d = w / 2 - c / 2 - 15;
    }
    else if (applicationTitle != nullptr)
    {
        applicationTitle->setVisible (false);
    }

    const auto titleShown = applicationTitle != nullptr && applicationTitle->isVisible();

    if (w < 551)
    {
        navigationButton->setVisible (false);
        if (spotlight != nullptr)
            spotlight->setVisible (false);
        d = w - 10;
    }
    else
    {
        navigationButton->setBounds (w - 285, 3, 25, 20);
        navigationButton->setVisible (true);

        if (spotlight != nullptr)
        {
            spotlight->setBounds (w - 255, 0, 250, h);
            spotlight->setVisible (true);
        }

        if (! titleShown)
            d = w - 295;
    }

    if (title != nullptr)
        title->setBounds (5, 0, d, h);
}

void FiltersEditorToolBar::paint (juce::Graphics& g, const lube::Style&) { g.fillAll (juce::Colour (backgroundColour)); }

//==============================================================================
FiltersEditor::Title::Title()
{
    addPort (rowsPort);
    addPort (countPort);
    label.setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), 18.0f, juce::Font::bold));
    addAndMakeVisible (label);
}

FiltersEditor::Title::~Title()
{
    stopListeningToNode();
    removePort (countPort);
    removePort (rowsPort);
}

void FiltersEditor::Title::stopListeningToNode()
{
    if (node != nullptr)
        node->removeListener (this);

    node = nullptr;
}

void FiltersEditor::Title::updateText()
{
    auto text = juce::translate (name);
    const auto rows = rowsPort.getValue();

    if (rows != nullptr)
    {
        if (auto* owner = nodeOf (rows.get()); owner != nullptr && owner->isRenamable())
            text = name;

        const auto count = countPort.getValue();
        juce::String plural, singular;
        rows->getNames (plural, singular);
        const auto& noun = rows->getSize() > 1 ? plural : singular;
        text << " (" << count << " " << juce::translate (noun) << ")";
    }

    label.setText (text, juce::dontSendNotification);
}

void FiltersEditor::Title::portsChanged()
{
    if (hasChanged (&countPort))
        updateText();

    if (! hasChanged (&rowsPort))
        return;

    stopListeningToNode();
    const auto rows = rowsPort.getValue();

    if (rows == nullptr)
        return;

    core::Ref<Node> owner (nodeOf (rows.get()));

    if (icon == nullptr && owner != nullptr && owner->getRepository() != nullptr)
        if (auto* skins = SkinManager::getInstance())
        {
            icon = skins->createRepositoryButton (owner->getUri().getScheme());
            if (icon != nullptr)
                addChildComponent (*icon);
        }

    if (owner != nullptr)
    {
        node = owner;
        node->addListener (this);
    }

    resized();
}

void FiltersEditor::Title::nodeRenamed (Node*, const juce::String& newName)
{
    name = newName;
    updateText();
}

void FiltersEditor::Title::resized()
{
    if (icon != nullptr)
        icon->setVisible (! liesInSwitchBox (this));

    if (icon != nullptr && icon->isVisible())
    {
        icon->setBounds (0, 2, 35, 22);
        label.setBounds (40, 0, getWidth() - 40, getHeight());
    }
    else
    {
        label.setBounds (0, 0, getWidth(), getHeight());
    }
}

//==============================================================================
FiltersEditor::FiltersEditor()
{
    addPort (rowsPort);

    title = std::make_unique<Title>();
    spotlight = std::make_unique<Spotlight>();
    applicationTitle = std::make_unique<ApplicationTitle>();

    title->rowsPort.connectTo (rowsPort, true);
    title->countPort.connectTo (countFilter.countOutput, true);
    spotlight->rowsPort.connectTo (rowsPort, true);
    spotlightFilter.textInput.connectTo (spotlight->textPort, true);
    spotlightFilter.columnNamesInput.connectTo (spotlight->propertiesPort, true);

    // The node's rows through the search, the sort and the reducer into what the table shows.
    spotlightFilter.rowsInput.connectTo (rowsPort, true);
    sortFilter.rowsInput.connectTo (spotlightFilter.rowsOutput, true);
    reducer.rowsInput.connectTo (sortFilter.rowsOutput, true);
    outputRowsPort.connectTo (reducer.rowsOutput, true);
    countFilter.rowsInput.connectTo (rowsPort, true);
    thirdRowsPort.connectTo (rowsPort, true);

    toolBar.setSpotlight (spotlight.get());
    toolBar.setTitle (title.get());
    toolBar.setApplicationTitle (applicationTitle.get());
    addAndMakeVisible (toolBar);
    addChildComponent (filterPanel);
}

FiltersEditor::~FiltersEditor()
{
    removePort (rowsPort);
    filterPanel.deleteAllChildren();
    stopListeningToRows();
    stopListening();

    // The components go before the filters their ports follow.
    toolBar.setSpotlight (nullptr);
    toolBar.setTitle (nullptr);
    toolBar.setApplicationTitle (nullptr);
    spotlight.reset();
    title.reset();
    applicationTitle.reset();
}

void FiltersEditor::stopListeningToRows()
{
    if (listenedRoot != nullptr)
        listenedRoot->removeListener (this);

    listenedRoot = nullptr;
    listenedRows = nullptr;
}

void FiltersEditor::portsChanged()
{
    if (! hasChanged (&rowsPort))
        return;

    stopListeningToRows();
    const auto rows = rowsPort.getValue();
    listenTo (rows.get());

    if (rows == nullptr)
        return;

    if (auto* owner = nodeOf (rows.get()))
        title->setNodeName (owner->getName());

    listenedRows = rows;
    listenedRoot = rows->getRootRows();

    if (listenedRoot != nullptr)
        listenedRoot->addListener (this);

    title->updateText();
}

void FiltersEditor::rowsChanged (Rows*)
{
    if (attached)
        rowsPort.invalidate();
    else
        invalidationPending = true;
}

void FiltersEditor::parentHierarchyChanged()
{
    attached = getParentComponent() != nullptr;

    if (attached && invalidationPending)
    {
        invalidationPending = false;
        rowsPort.invalidate();
    }
}

void FiltersEditor::rowValueChanged (Row*, lube::Id property)
{
    auto* registry = lube::IdRegistry::getInstance();
    const auto p = registry != nullptr ? registry->getName (property) : juce::String();

    if (p.isEmpty())
        return;

    const auto& names = spotlightFilter.columnNamesInput.getValue();

    if (spotlightFilter.textInput.getValue().isNotEmpty() && std::find (names.begin(), names.end(), p) != names.end())
    {
        spotlightFilter.invalidate();
        return;
    }

    if (sortFilter.enabledInput.getValue() && sortFilter.columnInput.getValue() == p && p != "status")
        sortFilter.invalidate();
}

void FiltersEditor::tableSortOrderChanged (juce::TableHeaderComponent* header)
{
    sortColumnId = header->getSortColumnId();

    if (sortColumnId == 0)
    {
        sortFilter.enabledInput.setValue (false);
        return;
    }

    auto* registry = lube::IdRegistry::getInstance();
    const auto p = registry != nullptr ? registry->getName (lube::Id (static_cast<std::uint64_t> (sortColumnId))) : juce::String();
    const auto forwards = header->isSortedForwards();

    if (sortFilter.enabledInput.getValue() && sortFilter.ascendingInput.getValue() == forwards && sortFilter.columnInput.getValue() == p)
        return;

    sortFilter.ascendingInput.setValue (forwards);
    sortFilter.columnInput.setValue (p);
    sortFilter.enabledInput.setValue (true);
}

void FiltersEditor::buttonClicked (juce::Button* button)
{
    if (button != &toolBar.getNavigationButton())
        return;

    filterPanel.setVisible (toolBar.isExpanded());

    // The parent places the bar; the bar then takes its own height.
    if (auto* parent = getParentComponent())
        parent->resized();

    resized();
}

void FiltersEditor::lookAndFeelChanged()
{
    // No value lists are made, so there is no row height to hand on.
}

void FiltersEditor::resized()
{
    const auto expanded = toolBar.isExpanded();
    const auto parentWidth = getParentComponent() != nullptr ? getParentComponent()->getWidth() : getWidth();
    setBounds (0, 0, parentWidth, expanded ? toolBarHeight + panelHeight : toolBarHeight);

    toolBar.setBounds (0, 0, getWidth(), toolBarHeight);
    filterPanel.setBounds (0, toolBarHeight, getWidth(), expanded ? panelHeight : 0);
}

} // namespace stuff

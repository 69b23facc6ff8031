#include "stuff/AdvancedSpotlightEditor.h"

#include "stuff/RepositoryLookAndFeel.h"

#include "lube/IdRegistry.h"

#include <algorithm>

namespace stuff
{

namespace
{
std::vector<lube::Id> idsByLabel (const lube::ColumnsView& view)
{
    auto ids = view.getColumnIds();
    std::stable_sort (ids.begin(), ids.end(), [&view] (lube::Id a, lube::Id b) { return view.compareColumnLabels (a, b) < 0; });
    return ids;
}

int menuIdOf (lube::Id id)
{
    return static_cast<int> (static_cast<std::uint32_t> (id.getValue() & 0xFFFFFFFFu));
}
} // namespace

//==============================================================================
PopupMenuLauncher::PopupMenuLauncher() : pipes::ComponentPortHolder (static_cast<juce::Component&> (*this))
{
    setInterceptsMouseClicks (false, false);
    addPort (triggerPort);
}

PopupMenuLauncher::~PopupMenuLauncher()
{
    removePort (triggerPort);
}

void PopupMenuLauncher::setMenuRunner (MenuRunner runner)
{
    menuRunner = std::move (runner);
}

juce::PopupMenu PopupMenuLauncher::buildMenu (lube::ColumnsView& view)
{
    ColumnsAccessor columns (&view);
    juce::PopupMenu menu;
    menu.addSectionHeader (juce::translate ("Active Properties"));
    const auto activeCount = columns.countActiveColumns();

    for (const auto id : idsByLabel (view))
    {
        const auto index = view.indexOfColumn (id);
        const auto* column = view.getColumns()[static_cast<std::size_t> (index)];
        const auto active = columns.isColumnActive (id);
        menu.addItem (menuIdOf (id), juce::translate (column->getLabel()), ! (active && activeCount == 1), active);
    }

    menu.addSeparator();
    menu.addItem (allItemId, juce::translate ("All"));
    menu.addItem (defaultItemId, juce::translate ("Default"));
    return menu;
}

void PopupMenuLauncher::portsChanged()
{
    if (hasChanged (&triggerPort))
        runMenus();
}

void PopupMenuLauncher::runMenus()
{
    for (;;)
    {
        const auto view = columnsPort.getValue();

        if (view == nullptr)
            return;

        auto menu = buildMenu (*view);
        const auto choice = menuRunner != nullptr
                                ? menuRunner (menu, *this)
                                : menu.showMenu (juce::PopupMenu::Options().withTargetComponent (this));

        if (choice == 0)
            return;

        if (choice == allItemId)
        {
            ColumnsAccessor (view).activateAllColumns();
            notifyChanged (view.get());
        }
        else if (choice == defaultItemId)
        {
            notifyResetRequested (view.get());
        }
        else
        {
            for (const auto id : view->getColumnIds())
                if (menuIdOf (id) == choice)
                {
                    ColumnsAccessor (view).toggleColumnActive (id);
                    break;
                }

            notifyChanged (view.get());
        }

        columnsPort.invalidate();
    }
}

//==============================================================================
TextEditorLiveSearch::TextEditorLiveSearch (juce::TextEditor& watched, int delayMilliseconds)
    : editor (&watched), delay (std::max (0, delayMilliseconds))
{
    textPort.setValue ({});
    editor->addListener (this);
}

TextEditorLiveSearch::~TextEditorLiveSearch()
{
    wait.stop();
    editor->removeListener (this);
}

void TextEditorLiveSearch::textEditorTextChanged (juce::TextEditor&)
{
    if (editor->getText().isEmpty())
    {
        publishNow();
        return;
    }

    wait.restart (delay);
}

void TextEditorLiveSearch::publishNow()
{
    wait.stop();
    textPort.setValue (editor->getText());
}

void TextEditorLiveSearch::textEditorReturnKeyPressed (juce::TextEditor&)
{
    publishNow();
    juce::Component::unfocusAllComponents();
}

void TextEditorLiveSearch::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    // The text editor's own change message arrives later: publish the empty text now.
    editor->setText ({}, false);
    publishNow();
    juce::Component::unfocusAllComponents();
}

//==============================================================================
StringArrayFilter::StringArrayFilter()
{
    addInput (columnsPort);
}

void StringArrayFilter::process()
{
    std::vector<juce::String> names;
    const auto view = columnsPort.getValue();

    if (view != nullptr)
    {
        auto* registry = lube::IdRegistry::getInstance();

        for (auto* column : view->getColumns())
            if (auto* spotlight = dynamic_cast<SpotlightColumn*> (column); spotlight != nullptr && spotlight->active)
                names.push_back (registry != nullptr ? registry->getName (column->getId()) : juce::String());
    }

    namesPort.setValue (std::move (names));
}

//==============================================================================
AdvancedSpotlightEditor::AdvancedSpotlightEditor (int delayMilliseconds)
    : juce::Component ("AdvancedSpotlight"),
      pipes::ComponentPortHolder (static_cast<juce::Component&> (*this)),
      liveSearch (textField, delayMilliseconds),
      namesFilter (new StringArrayFilter())
{
    textPort.setValue ({});
    textPort.connectTo (liveSearch.textPort, false);
    propertiesPort.setValue ({});
    propertiesPort.connectTo (namesFilter->namesPort, true);
    menuLauncher.columnsPort.connectTo (columnsPort, true);
    namesFilter->columnsPort.connectTo (menuLauncher.columnsPort, true);

    textField.setBorder ({ 0, 0, 0, 0 });
    textField.setIndents (0, 0);
    for (const auto colourId : { juce::TextEditor::outlineColourId, juce::TextEditor::focusedOutlineColourId,
                                 juce::TextEditor::shadowColourId, juce::TextEditor::backgroundColourId })
        textField.setColour (colourId, juce::Colours::transparentBlack);
    textField.setExplicitFocusOrder (1);

    addAndMakeVisible (menuLauncher);
    addAndMakeVisible (textField);
    addPort (textPort);
}

AdvancedSpotlightEditor::~AdvancedSpotlightEditor()
{
    removePort (textPort);

    if (searchButton != nullptr)
        searchButton->removeListener (this);
    if (clearButton != nullptr)
        clearButton->removeListener (this);

    searchButton.reset();
    clearButton.reset();
}

void AdvancedSpotlightEditor::clearSearch()
{
    // The text port follows the live search's: setting that one publishes once.
    textField.setText ({}, false);
    liveSearch.textPort.setValue ({});
}

void AdvancedSpotlightEditor::portsChanged()
{
    if (hasChanged (&textPort) && clearButton != nullptr)
        clearButton->setVisible (textPort.getValue().isNotEmpty());
}

void AdvancedSpotlightEditor::buttonClicked (juce::Button* button)
{
    if (button == searchButton.get())
    {
        menuLauncher.setLookAndFeel (&getLookAndFeel());
        menuLauncher.triggerPort.trigger();
    }
    else if (button == clearButton.get())
    {
        textField.setText ({}, true);
    }

    if (textField.isShowing())
        textField.grabKeyboardFocus();

    repaint();
}

void AdvancedSpotlightEditor::parentHierarchyChanged()
{
    if (isShowing())
        lookAndFeelChanged();
}

void AdvancedSpotlightEditor::lookAndFeelChanged()
{
    for (auto* button : { &searchButton, &clearButton })
        if (*button != nullptr)
        {
            (*button)->removeListener (this);
            removeChildComponent (button->get());
            button->reset();
        }

    if (auto* look = dynamic_cast<RepositoryLookAndFeel*> (&getLookAndFeel()))
    {
        searchButton = look->createSpotlightSearchButton();
        clearButton = look->createSpotlightClearButton();
    }

    for (auto* button : { searchButton.get(), clearButton.get() })
        if (button != nullptr)
        {
            button->addListener (this);
            addAndMakeVisible (button);
        }

    if (clearButton != nullptr)
        clearButton->setVisible (textPort.getValue().isNotEmpty());

    resized();
}

void AdvancedSpotlightEditor::paint (juce::Graphics& g)
{
    if (auto* look = dynamic_cast<RepositoryLookAndFeel*> (&getLookAndFeel()))
        look->drawSpotlightBackground (g, getWidth(), getHeight(), hasKeyboardFocus (true));
}

void AdvancedSpotlightEditor::resized()
{
    if (searchButton == nullptr && dynamic_cast<RepositoryLookAndFeel*> (&getLookAndFeel()) != nullptr)
    {
        lookAndFeelChanged();
        return;
    }

    const auto w = getWidth();
    const auto h = getHeight();
    const juce::Rectangle<int> searchArea (1, 1, h - 2, h - 2);

    if (searchButton != nullptr)
        searchButton->setBounds (searchArea);

    menuLauncher.setBounds (searchArea);

    if (clearButton != nullptr)
        clearButton->setBounds (w - h + 1, 1, h - 2, h - 2);

    textField.setBounds (h + 2, 2, std::max (0, w - 2 * h - 4), std::max (0, h - 4));
}

} // namespace stuff

#include "control/EventMappingEditor.h"

#include "control/ControlCenter.h"
#include "control/EventMappingRows.h"
#include "control/MappingSet.h"
#include "vice/CopyableLookAndFeel.h"

#include <algorithm>

namespace control
{

namespace
{
EventMappingEditor::Asker& asker()
{
    static EventMappingEditor::Asker function;
    return function;
}

EventMappingEditor::MenuChooser& menuChooser()
{
    static EventMappingEditor::MenuChooser function;
    return function;
}

ControlCenter* centreOf (const EventMappingEditor& editor)
{
    auto* set = editor.getEventMappingSet();
    return set != nullptr ? set->getControlCenter() : nullptr;
}

const juce::String applicationCategory ("Application");

/** A category's instances; with several, the patterns "current" and "all" are no nodes. */
std::vector<std::uint8_t> instancesOf (const ControlCenter& centre, const juce::String& category)
{
    auto instances = centre.listInstancesOfCategory (category);
    if (instances.size() > 1)
        instances.erase (std::remove_if (instances.begin(), instances.end(),
                                         [] (std::uint8_t i) { return i == ControlAddress::currentByte || i == ControlAddress::allByte; }),
                         instances.end());
    return instances;
}

ControlAddress withInstance (ControlAddress address, std::uint8_t instance)
{
    if (address.getSpace() == ControlAddress::controlSpace)
        address.setInstance (instance);
    return address;
}
} // namespace

void EventMappingEditor::setAsker (Asker function)
{
    asker() = std::move (function);
}

void EventMappingEditor::setMenuChooser (MenuChooser chooser)
{
    menuChooser() = std::move (chooser);
}

//==============================================================================
EventMappingEditorTreeView::EventMappingEditorTreeView (EventMappingEditor& owner)
    : juce::TreeView ("mappings"), editor (owner)
{
}

void EventMappingEditorTreeView::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        editor.showMappingsMenu();
    else
        juce::TreeView::mouseDown (e);
}

//==============================================================================
EventMappingEditor::EventMappingEditor() : tree (std::make_unique<EventMappingEditorTreeView> (*this))
{
    tree->setRootItem (this);
    tree->setRootItemVisible (false);
    tree->setDefaultOpenness (false);
    tree->setIndentSize (16);
    tree->setColour (juce::TreeView::backgroundColourId, backgroundColour);

    searchField.addListener (this);
    searchField.setTextToShowWhenEmpty (juce::translate ("Search"), juce::Colour (0xFF555555));

    addAndMakeVisible (*tree);
    addAndMakeVisible (searchField);
    setWantsKeyboardFocus (true);
    setEnabled (false);
}

void EventMappingEditor::lookAndFeelChanged()
{
    textColour = findColour (juce::Label::textColourId);
    tree->repaint();
}

void EventMappingEditor::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

std::unique_ptr<juce::LookAndFeel> EventMappingEditor::createLookAndFeel()
{
    return vice::copyLookAndFeel (getLookAndFeel());
}

EventMappingEditor::~EventMappingEditor()
{
    searchField.removeListener (this);
    detach();
    // The tree holds this item as its root: let it go before the item does.
    clearSubItems();
    tree->setRootItem (nullptr);
    tree.reset();
}

juce::TreeView& EventMappingEditor::getTree() noexcept
{
    return *tree;
}

juce::String EventMappingEditor::getUniqueName() const
{
    auto* set = getEventMappingSet();
    return set != nullptr ? set->getName() : juce::String ("mappings");
}

void EventMappingEditor::detach()
{
    if (auto* set = getEventMappingSet())
        set->removeListener (this);
}

void EventMappingEditor::setControllerMapping (ControllerMapping* newMapping)
{
    detach();
    core::Ref<ControllerMapping> keep (newMapping);
    mapping = keep;

    const auto controller = mapping != nullptr ? mapping->getController() : core::Ref<Controller>();
    setEnabled (controller != nullptr);
    readOnly = controller == nullptr || controller->isBuiltin();

    if (auto* set = getEventMappingSet())
    {
        set->addListener (this);
        mappingSetChanged (set);
    }
    else
    {
        clearSubItems();
    }
}

void EventMappingEditor::mappingSetChanged (EventMappingSet*)
{
    auto* set = getEventMappingSet();
    auto* centre = centreOf (*this);

    const auto state = tree->getOpennessState (true);
    clearSubItems();

    if (set == nullptr || centre == nullptr)
        return;

    for (const auto& command : centre->listCommandAddressesOfCategory (applicationCategory))
        if (acceptsControl (command))
        {
            addSubItem (new ApplicationMappingsNode (*this));
            break;
        }

    for (const auto& category : centre->listCategories())
    {
        if (category == applicationCategory || category == "Modifiers" || category == "Registers")
            continue;

        const auto instances = instancesOf (*centre, category);
        if (instances.empty())
            continue;

        const auto controls = centre->listControlAddressesOfCategory (category, instances.front());

        if (instances.size() == 1)
        {
            if (std::any_of (controls.begin(), controls.end(), [this] (const ControlAddress& a) { return acceptsControl (a); }))
                addSubItem (new DeviceMappingsNode (*this, category, instances.front(), category));
            continue;
        }

        for (const auto instance : instances)
        {
            const bool any = std::any_of (controls.begin(), controls.end(), [this, instance] (const ControlAddress& a)
                                          { return acceptsControl (withInstance (a, instance)); });
            if (! any)
                continue;

            const auto family = controls.front().getSpace() == ControlAddress::controlSpace ? controls.front().getFamily() : std::uint8_t (0);
            auto label = centre->instanceName (family, instance);
            if (label.isEmpty())
                label = category;
            addSubItem (new DeviceMappingsNode (*this, category, instance, label));
        }
    }

    for (const auto& modifier : centre->listModifierAddresses())
        if (set->canMap (set->makeMappingFor (modifier)) && acceptsControl (modifier))
        {
            addSubItem (new ModifiersMappingsNode (*this));
            break;
        }

    if (state != nullptr)
        tree->restoreOpennessState (*state, true);
}

bool EventMappingEditor::acceptsControl (const ControlAddress& address) const
{
    auto* set = getEventMappingSet();
    auto* centre = centreOf (*this);
    if (set == nullptr || centre == nullptr || ! set->canMap (set->makeMappingFor (address)))
        return false;

    ControlDescription description;
    if (! centre->describe (address, description))
        return false;

    if (hasSearchText())
    {
        const auto displayName = description.description.containsNonWhitespaceChars() ? description.description : description.name;
        if (! matchesSearch (displayName) && ! matchesSearch (description.category))
            return false;
    }

    if ((description.direction & ControlDescription::input) == 0 || description.hidden)
        return false;

    return ! description.routed || address.getSpace() != ControlAddress::controlSpace
           || address.getInstance() == ControlAddress::allByte;
}

bool EventMappingEditor::matchesSearch (const juce::String& text) const
{
    for (const auto& word : searchWords)
        if (word.isNotEmpty() && ! text.containsIgnoreCase (word))
            return false;
    return true;
}

juce::StringArray EventMappingEditor::splitSearchWords (const juce::String& text)
{
    juce::StringArray words;
    words.addTokens (text, " \n\r\t", "\"");
    return words;
}

void EventMappingEditor::showMappingsMenu()
{
    const auto controller = mapping != nullptr ? mapping->getController() : core::Ref<Controller>();
    auto* set = getEventMappingSet();
    if (controller == nullptr || controller->isBuiltin() || set == nullptr)
        return;

    juce::PopupMenu menu;
    menu.addSectionHeader ("Mappings");
    menu.addItem (1, "Clear All");

    const int chosen = menuChooser() ? menuChooser() (menu) : menu.show();
    if (chosen != 1)
        return;

    const auto title = juce::translate ("Reset to defaults");
    const auto message = juce::translate ("Reset all the mappings?");
    const auto confirm = juce::translate ("Reset");
    const bool reset = asker() ? asker() (title, message, confirm)
                               : juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, title, message,
                                                                     confirm, juce::String(), nullptr, nullptr);
    // The question ran a modal loop: the editor may show another mapping by now.
    if (reset)
        if (auto* current = getEventMappingSet(); current == set)
            current->clear();
}

void EventMappingEditor::resized()
{
    auto area = getLocalBounds();
    searchField.setBounds (area.removeFromBottom (searchHeight));
    tree->setBounds (area);
}

bool EventMappingEditor::keyPressed (const juce::KeyPress& key)
{
    if (key.getModifiers().isCtrlDown() && (key.getKeyCode() == 'F' || key.getKeyCode() == 'f'))
    {
        searchField.grabKeyboardFocus();
        return true;
    }
    return false;
}

void EventMappingEditor::languageChanged (babylon::Localisation*)
{
    searchField.setTextToShowWhenEmpty (juce::translate ("Search"), juce::Colour (0xFF555555));
    mappingSetChanged (getEventMappingSet());
}

void EventMappingEditor::setSearchText (const juce::String& text)
{
    searchText = text;
    searchWords = splitSearchWords (searchText);
    mappingSetChanged (getEventMappingSet());
}

void EventMappingEditor::textEditorTextChanged (juce::TextEditor& editor)
{
    setSearchText (editor.getText());
}

void EventMappingEditor::textEditorEscapeKeyPressed (juce::TextEditor& editor)
{
    editor.clear();
    textEditorTextChanged (editor);
    grabKeyboardFocus();
}

//==============================================================================
void EventMappingEditor::Node::itemClicked (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        editor.showMappingsMenu();
}

void EventMappingEditor::MappingsNode::paintItem (juce::Graphics& g, int width, int height)
{
    g.setColour (editor.getTextColour());
    g.setFont (juce::Font (0.6f * (float) height, juce::Font::bold));
    g.drawText (getLabel(), 2, 0, width - 2, height, juce::Justification::centredLeft, true);
}

void EventMappingEditor::MappingsNode::itemOpennessChanged (bool isNowOpen)
{
    if (! isNowOpen)
        clearSubItems();
    else if (getNumSubItems() == 0)
        buildRows();
}

void EventMappingEditor::ApplicationMappingsNode::buildRows()
{
    auto* centre = centreOf (editor);
    if (centre == nullptr)
        return;

    auto commands = centre->listCommandAddressesOfCategory (applicationCategory);
    std::sort (commands.begin(), commands.end(),
               [] (const ControlAddress& a, const ControlAddress& b) { return a.getPayloadWord() < b.getPayloadWord(); });

    for (const auto& command : commands)
        if (centre->getGroup (command).isEmpty() && editor.acceptsControl (command))
            addSubItem (new SimpleMappingNode (editor, command));
}

EventMappingEditor::DeviceMappingsNode::DeviceMappingsNode (EventMappingEditor& owner, const juce::String& categoryName,
                                                            std::uint8_t instanceByte, const juce::String& labelText)
    : MappingsNode (owner), category (categoryName), instance (instanceByte), label (labelText)
{
}

void EventMappingEditor::DeviceMappingsNode::buildRows()
{
    auto* centre = centreOf (editor);
    if (centre == nullptr)
        return;

    auto entries = centre->listControlAddressesOfCategory (category, instance);
    const auto commands = centre->listCommandAddressesOfCategory (category);
    entries.insert (entries.end(), commands.begin(), commands.end());

    std::vector<ControlAddress> listed;  // group members already shown by their group's row

    for (const auto& entry : entries)
    {
        if (std::find (listed.begin(), listed.end(), entry) != listed.end())
            continue;

        const auto group = centre->getGroup (entry);

        if (group.isNotEmpty())
        {
            if (editor.acceptsControl (entry))
                addSubItem (new ComplexMappingNode (editor, group, instance));

            for (const auto& member : centre->listControlAddressesOfGroup (group, instance))
                listed.push_back (member);
            continue;
        }

        const auto address = withInstance (entry, instance);
        if (editor.acceptsControl (address))
            addSubItem (new SimpleMappingNode (editor, address));
    }
}

void EventMappingEditor::ModifiersMappingsNode::buildRows()
{
    auto* set = editor.getEventMappingSet();
    auto* centre = centreOf (editor);
    if (set == nullptr || centre == nullptr)
        return;

    for (const auto& modifier : centre->listModifierAddresses())
        if (set->canMap (set->makeMappingFor (modifier)) && editor.acceptsControl (modifier))
            addSubItem (new SimpleMappingNode (editor, modifier));
}

EventMappingEditor::SimpleMappingNode::SimpleMappingNode (EventMappingEditor& owner, const ControlAddress& controlAddress)
    : MappingNode (owner), address (controlAddress)
{
}

std::unique_ptr<juce::Component> EventMappingEditor::SimpleMappingNode::createItemComponent()
{
    return std::make_unique<SimpleMappingRow> (editor, address);
}

EventMappingEditor::ComplexMappingNode::ComplexMappingNode (EventMappingEditor& owner, const juce::String& groupName,
                                                            std::uint8_t instanceByte)
    : MappingNode (owner), group (groupName), instance (instanceByte)
{
}

std::unique_ptr<juce::Component> EventMappingEditor::ComplexMappingNode::createItemComponent()
{
    return std::make_unique<ComplexMappingRow> (editor, group, instance);
}

} // namespace control

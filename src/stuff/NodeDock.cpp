#include "stuff/NodeDock.h"

#include "stuff/DragAndDropDataPool.h"
#include "stuff/Node.h"
#include "stuff/NodeCommandProvider.h"
#include "stuff/RepositoryLookAndFeel.h"
#include "stuff/RepositoryRegistry.h"

#include "lube/types/ObjectType.h"

namespace stuff
{

namespace
{

NodeDock::Warning& warningHook()
{
    static NodeDock::Warning hook;
    return hook;
}

/** The address a drag description names through the pool, or the empty address. */
Uri pooledAddress (const juce::var& description)
{
    if (auto* pool = DragAndDropDataPool::getInstance())
        if (const auto held = pool->get (description.toString()).getObject<Uri>(); held != nullptr)
            return *held;

    return {};
}

constexpr int insertModes = NodeDockLayoutManager::insertionZones;
constexpr int ontoMode = 0x100;

} // namespace

NodeDockButton::NodeDockButton (Node& node, juce::DrawableButton::ButtonStyle style)
    : LayoutItem (style, node.getDisplayName())
{
    setTooltip (node.getDisplayName());
    auto* normal = node.getIcon (0) != nullptr ? node.getIcon (0)->getDrawable() : nullptr;
    auto* over = node.getIcon (1) != nullptr ? node.getIcon (1)->getDrawable() : nullptr;
    setImages (normal, over);
}

NodeDockButton::NodeDockButton (const Uri& address, juce::DrawableButton::ButtonStyle style)
    : LayoutItem (style, address.getPath().size() > 0 ? address.getPath().getSegment (address.getPath().size() - 1)
                                                      : address.getScheme())
{
    setTooltip (getButtonText());
}

void NodeDockButton::paintOverChildren (juce::Graphics& g)
{
    if (!hasFlag (dropTargetFlag))
        return;

    if (auto* look = dynamic_cast<RepositoryLookAndFeel*> (&getLookAndFeel()))
        look->drawNodeDockDropHighlight (g, getWidth(), getHeight());
}

//==============================================================================
void NodeDock::setWarning (Warning warning)
{
    warningHook() = std::move (warning);
}

NodeDock::NodeDock (std::function<juce::int64()> layoutClock)
    : pipes::ComponentPortHolder (static_cast<juce::Component&> (*this)), vice::BrowsableComponent (
                                                                              static_cast<juce::Component&> (*this)),
      layout (std::move (layoutClock))
{
    buttonStylePort.addValue ("ImageFitted", juce::DrawableButton::ImageFitted);
    buttonStylePort.addValue ("ImageRaw", juce::DrawableButton::ImageRaw);
    buttonStylePort.addValue ("ImageAboveTextLabel", juce::DrawableButton::ImageAboveTextLabel);
    buttonStylePort.addValue ("ImageRawAboveTextLabel", 3);
    buttonStylePort.addValue ("ImageOnButtonBackground", 5);
    buttonStylePort.setValue (juce::DrawableButton::ImageAboveTextLabel);
    addPort (buttonStylePort);
    layout.setOwner (this);
    setWantsKeyboardFocus (true);
}

NodeDock::~NodeDock()
{
    for (auto& node : listenedNodes)
        node->removeListener (this);

    for (auto& button : buttons)
        button->removeMouseListener (this);

    removePort (buttonStylePort);
    buttonStylePort.disconnect();
}

juce::DrawableButton::ButtonStyle NodeDock::getStyle()
{
    // Style 5 has no JUCE name of its own: the image on the button's background.
    const auto value = buttonStylePort.getValue();
    return static_cast<juce::DrawableButton::ButtonStyle> (value == 5 ? juce::DrawableButton::ImageOnButtonBackground
                                                                      : value);
}

NodeDockButton* NodeDock::makeButton (const Uri& address) const
{
    const auto style = const_cast<NodeDock*> (this)->getStyle();
    const auto node = findNode (address);
    auto* button = node != nullptr ? new NodeDockButton (*node, style) : new NodeDockButton (address, style);
    button->addMouseListener (const_cast<NodeDock*> (this), false);
    button->setInterceptsMouseClicks (true, false);
    return button;
}

bool NodeDock::addNode (const Uri& address, int index, int flags)
{
    const auto node = findNode (address);

    if (node == nullptr && (flags & NodeDockEntry::builtInFlag) == 0)
        return false;

    for (const auto& e : entries)
        if (e.address == address)
            return false;

    const auto at = index < 0 || index > static_cast<int> (entries.size()) ? static_cast<int> (entries.size()) : index;
    entries.insert (entries.begin() + at, NodeDockEntry{nullptr, address, flags});
    if (node != nullptr)
    {
        node->addListener (this);
        listenedNodes.push_back (node);
    }

    auto* button = makeButton (address);
    button->setFlag (LayoutItem::shownFlag, (flags & NodeDockEntry::shownFlag) != 0);
    buttons.insert (buttons.begin() + at, std::unique_ptr<NodeDockButton> (button));
    addChildComponent (button);
    layout.insertItem (button, at);
    repaint();
    return true;
}

void NodeDock::removeEntry (int index)
{
    if (index < 0 || index >= static_cast<int> (entries.size()))
        return;

    if (const auto node = findNode (entries[(size_t)index].address))
    {
        node->removeListener (this);
        listenedNodes.erase (std::remove (listenedNodes.begin(), listenedNodes.end(), node), listenedNodes.end());
    }

    entries.erase (entries.begin() + index);
    auto button = std::move (buttons[(size_t)index]);
    buttons.erase (buttons.begin() + index);
    layout.removeAt (index);
    button->removeMouseListener (this);
    removeChildComponent (button.get());
    repaint();
}

void NodeDock::removeAll()
{
    deselect();

    for (int i = static_cast<int> (entries.size()); --i >= 0;)
        removeEntry (i);
}

void NodeDock::setEntries (const NodeDockEntries& newEntries)
{
    removeAll();

    for (const auto& e : newEntries)
        addNode (e.address, -1, e.flags);

    selectEntry (0);
}

int NodeDock::getSelectedIndex() const
{
    for (int i = 0; i < static_cast<int> (buttons.size()); ++i)
        if (buttons[(size_t)i]->hasFlag (LayoutItem::selectedFlag))
            return i;

    return -1;
}

NodeDockButton* NodeDock::getButton (int index) const
{
    return index >= 0 && index < static_cast<int> (buttons.size()) ? buttons[(size_t)index].get() : nullptr;
}

int NodeDock::indexOfButton (const juce::Component* button) const
{
    for (int i = 0; i < static_cast<int> (buttons.size()); ++i)
        if (buttons[(size_t)i].get() == button)
            return i;

    return -1;
}

void NodeDock::selectEntry (int index)
{
    if (index < 0 || index >= static_cast<int> (entries.size()))
        return;

    auto& entry = entries[(size_t)index];
    auto* button = buttons[(size_t)index].get();

    if (findNode (entry.address) == nullptr)
    {
        const auto message = juce::translate ("This node does not exist anymore, it will be removed from the dock.");

        if (warningHook())
            warningHook() (message);
        else
            juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon, {}, message,
                                               juce::translate ("OK"));

        if (button->hasFlag (LayoutItem::selectedFlag))
            selectNextVisible (index, true);

        removeEntry (index);
        return;
    }

    if (entry.browser == nullptr || entry.browser->getRepository() == nullptr)
    {
        core::Ref<Browser> browser (new Browser());
        browser->cd (entry.address);
        entry.browser = browser;
    }

    if (!button->hasFlag (LayoutItem::draggedOverFlag) && !button->hasFlag (LayoutItem::draggedOutFlag))
    {
        browserPort.setValue (entry.browser);
        pathPort.setValue (entry.address.getPath());
        selectedIndexPort.setValue (index);

        for (auto& b : buttons)
        {
            if (b.get() != button && b->hasFlag (LayoutItem::selectedFlag))
            {
                b->setFlag (LayoutItem::selectedFlag, false);
                b->repaint();
            }
        }

        button->setFlag (LayoutItem::selectedFlag, true);
        button->repaint();
    }

    button->setFlag (LayoutItem::draggedOverFlag, false);
    button->setFlag (LayoutItem::draggedOutFlag, false);
}

void NodeDock::deselect()
{
    if (auto* selected = layout.getSelected())
    {
        selected->setFlag (LayoutItem::selectedFlag, false);
        selected->repaint();
    }

    browserPort.setValue (nullptr);
    pathPort.setValue (Path());
}

bool NodeDock::selectNextVisible (int index, bool forward)
{
    const auto count = static_cast<int> (entries.size());

    for (int step = 1; step <= count; ++step)
    {
        const auto i = ((index + (forward ? step : -step)) % count + count) % count;

        if (buttons[(size_t)i]->isShownInLayout() && i != index)
        {
            selectEntry (i);
            return true;
        }
    }

    deselect();
    return false;
}

void NodeDock::toggleEntry (int index)
{
    if (index < 0 || index >= static_cast<int> (entries.size()))
        return;

    auto& entry = entries[(size_t)index];
    auto* button = buttons[(size_t)index].get();
    const auto wasSelected = button->hasFlag (LayoutItem::selectedFlag);

    if (entry.isBuiltIn())
    {
        entry.flags ^= NodeDockEntry::shownFlag;
        layout.setShown (index, entry.isShown());

        if (wasSelected && !entry.isShown())
            selectNextVisible (index, true);
    }
    else
    {
        if (wasSelected)
            selectNextVisible (index, true);

        removeEntry (index);
    }

    notifyChanged();
}

bool NodeDock::cdNodeDock (const Uri& target)
{
    int shownWithoutBrowser = -1, hidden = -1;

    for (int i = static_cast<int> (entries.size()); --i >= 0;)
    {
        const auto& entry = entries[(size_t)i];
        // The entry's own bit: a button being shown appears only when its animation ends.
        const auto shown = !entry.isBuiltIn() || entry.isShown();
        const auto base = entry.address.getPath().getAnchor() == Path::home || !shown
                              ? entry.address
                              : Uri (entry.address.getRoot(), Path (Path::absolute));

        if (!base.isValid() || !target.isWithin (base, false))
            continue;

        if (!shown)
        {
            if (hidden < 0)
                hidden = i;

            continue;
        }

        if (entry.browser != nullptr)
        {
            selectEntry (i);
            CdBrowserCommand (entries[(size_t)i].browser, target.getPath(), false).execute();
            return true;
        }

        if (shownWithoutBrowser < 0)
            shownWithoutBrowser = i;
    }

    if (shownWithoutBrowser >= 0)
    {
        selectEntry (shownWithoutBrowser);
        const auto browser = entries[(size_t)shownWithoutBrowser].browser;

        if (browser == nullptr)
            return false;

        CdBrowserCommand (browser, target.getPath(), false).execute();
        return true;
    }

    if (hidden >= 0)
    {
        toggleEntry (hidden);
        pendingAddress = target;
        postMessage (new juce::Message());
        return true;
    }

    return false;
}

void NodeDock::handleMessage (const juce::Message&)
{
    const auto target = pendingAddress;
    pendingAddress = {};

    if (!target.isEmpty())
        cdNodeDock (target);
}

void NodeDock::retargetScheme (const juce::String& scheme, const juce::String& authority)
{
    for (auto& entry : entries)
    {
        if (entry.address.getScheme() != scheme)
            continue;

        entry.address = Uri (RepositoryRoot{scheme, authority}, entry.address.getPath());

        if (entry.browser != nullptr)
            entry.browser->cd (Uri (RepositoryRoot{scheme, authority}, Path (Path::absolute)));
    }
}

juce::String NodeDock::getEntryTitle (int index) const
{
    if (index < 0 || index >= static_cast<int> (entries.size()))
        return {};

    const auto& address = entries[(size_t)index].address;
    const auto node = findNode (address);
    const auto anchor = address.getPath().getAnchor();

    if (node == nullptr)
        return address.getPath().toString();

    if (anchor == Path::home)
        return node->getDisplayName();

    if (anchor != Path::absolute)
        return address.getPath().toString();

    auto title = node->getDisplayName();

    for (auto up = node->getParent(); up != nullptr; up = up->getParent())
        title = up->getDisplayName() + (up->getParent() != nullptr ? "/" : " - ") + title;

    return title;
}

void NodeDock::selectPrevious (bool wrap)
{
    const auto selected = getSelectedIndex();

    if (selected < 0)
        return;

    const auto count = static_cast<int> (entries.size());

    for (int step = 1; step < count + (wrap ? 0 : 0); ++step)
    {
        auto i = selected - step;

        if (i < 0)
        {
            if (!wrap)
                return;

            i += count;
        }

        if (buttons[(size_t)i]->isShownInLayout())
        {
            selectEntry (i);
            return;
        }
    }
}

void NodeDock::selectNext (bool wrap)
{
    const auto selected = getSelectedIndex();

    if (selected < 0)
        return;

    const auto count = static_cast<int> (entries.size());

    for (int step = 1; step < count; ++step)
    {
        auto i = selected + step;

        if (i >= count)
        {
            if (!wrap)
                return;

            i -= count;
        }

        if (buttons[(size_t)i]->isShownInLayout())
        {
            selectEntry (i);
            return;
        }
    }
}

void NodeDock::selectFirst()
{
    if (const auto first = layout.getFirstShown(); first >= 0)
        selectEntry (first);
}

void NodeDock::selectLast()
{
    if (const auto last = layout.getLastShown(); last >= 0)
        selectEntry (last);
}

void NodeDock::moveSelection (int delta)
{
    if (delta == 0 || juce::Component::getCurrentlyModalComponent() != nullptr || dragState == dragging)
        return;

    if (layout.getShownCount() == 0)
        return;

    auto steps = std::abs (delta);

    if (getSelectedIndex() < 0)
    {
        delta > 0 ? selectFirst() : selectLast();
        --steps;
    }

    for (int i = 0; i < steps; ++i)
        delta > 0 ? selectNext (true) : selectPrevious (true);
}

void NodeDock::fillDisplayLines (std::vector<NodeTreeComponent::DisplayLine>& lines, int& selectedLine,
                                 bool twoLineMode) const
{
    const auto selected = getSelectedIndex();

    if (selected < 0 || lines.empty())
        return;

    const auto lineOf = [this] (int index)
    {
        const auto node = findNode (entries[(size_t)index].address);
        return NodeTreeComponent::DisplayLine{buttons[(size_t)index]->getButtonText(),
                                              node != nullptr ? node->getKindCode() : 512, 0};
    };

    if (twoLineMode)
    {
        auto* app = juce::JUCEApplicationBase::getInstance();
        lines[0] = {app != nullptr ? app->getApplicationName() : juce::String ("Zindo"), 4096, 0};

        if (lines.size() > 1)
            lines[1] = lineOf (selected);

        return;
    }

    std::vector<int> shown;
    int s = 0;

    for (int i = 0; i < static_cast<int> (buttons.size()); ++i)
    {
        if (!buttons[(size_t)i]->isShownInLayout())
            continue;

        if (i == selected)
            s = static_cast<int> (shown.size());

        shown.push_back (i);
    }

    const auto n = static_cast<int> (lines.size());
    const auto rows = static_cast<int> (shown.size());
    auto first = juce::jmax (0, s - selectedLine);
    const auto last = juce::jmin (first + n, rows - 1);

    if (last - first + 1 < n)
        first = juce::jmax (0, last - n + 1);

    for (int row = first, i = 0; row <= last && i < n; ++row, ++i)
        lines[(size_t)i] = lineOf (shown[(size_t)row]);

    selectedLine = s - first;
}

juce::Image NodeDock::getSelectedIcon() const
{
    auto* button = getButton (getSelectedIndex());
    auto* image = button != nullptr ? button->getNormalImage() : nullptr;

    if (image == nullptr)
        return {};

    juce::Image icon (juce::Image::ARGB, 80, 80, true);
    juce::Graphics g (icon);
    image->drawWithin (g, {0.0f, 0.0f, 80.0f, 80.0f}, juce::RectanglePlacement::centred, 1.0f);
    return icon;
}

bool NodeDock::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;

    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::pageUpKey)
        selectPrevious (true);
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::pageDownKey)
        selectNext (true);
    else if (code == juce::KeyPress::homeKey)
        selectFirst();
    else if (code == juce::KeyPress::endKey)
        selectLast();
    else
        return false;

    return true;
}

void NodeDock::focusGained (FocusChangeType)
{
    if (auto* container = getContainer())
        container->selectPage (this, false);
}

void NodeDock::notifyChanged()
{
    struct Changed final : core::Notification<NodeDock, NodeDockListener>
    {
        void call (NodeDock* dock, NodeDockListener* listener) const override { listener->dockChanged (dock); }
    };

    notify (this, Changed());
}

void NodeDock::rebuildButtons()
{
    const auto selected = getSelectedIndex();

    for (int i = static_cast<int> (entries.size()); --i >= 0;)
    {
        auto old = std::move (buttons[(size_t)i]);
        layout.removeAt (i);
        old->removeMouseListener (this);
        removeChildComponent (old.get());

        auto* button = makeButton (entries[(size_t)i].address);
        button->setFlag (LayoutItem::shownFlag, entries[(size_t)i].isShown() || !entries[(size_t)i].isBuiltIn());
        buttons[(size_t)i].reset (button);
        addChildComponent (button);
        layout.insertItem (button, i);
    }

    if (auto* button = getButton (selected))
    {
        button->setFlag (LayoutItem::selectedFlag, true);
        button->repaint();
    }
}

void NodeDock::nodeRemoved (Node* node)
{
    node->removeListener (this);
    listenedNodes.erase (std::remove_if (listenedNodes.begin(), listenedNodes.end(),
                                         [node] (const core::Ref<Node>& n) { return n.get() == node; }),
                         listenedNodes.end());
}

void NodeDock::portsChanged()
{
    if (!hasChanged (&buttonStylePort))
        return;

    const auto style = getStyle();

    for (auto& button : buttons)
        button->setButtonStyle (style);
}

//==============================================================================
void NodeDock::fillDockMenu (juce::PopupMenu& menu) const
{
    bool others = false;

    for (int i = 0; i < static_cast<int> (entries.size()); ++i)
    {
        if (entries[(size_t)i].isBuiltIn())
            menu.addItem (i + 1, getEntryTitle (i), true, buttons[(size_t)i]->isShownInLayout());
        else
            others = true;
    }

    if (!others)
        return;

    menu.addSeparator();

    for (int i = 0; i < static_cast<int> (entries.size()); ++i)
    {
        if (entries[(size_t)i].isBuiltIn())
            continue;

        juce::PopupMenu::Item item (getEntryTitle (i));
        item.itemID = i + 1;

        if (const auto node = findNode (entries[(size_t)i].address);
            node != nullptr && node->getIcon (0) != nullptr && node->getIcon (0)->getDrawable() != nullptr)
        {
            juce::Image image (juce::Image::ARGB, 64, 64, true);
            juce::Graphics g (image);
            node->getIcon (0)->getDrawable()->drawWithin (g, {0.0f, 0.0f, 64.0f, 64.0f},
                                                          juce::RectanglePlacement::centred, 1.0f);
            item.image = std::make_unique<juce::DrawableImage> (image);
        }

        menu.addItem (std::move (item));
    }
}

void NodeDock::showDockMenu()
{
    juce::PopupMenu menu;
    fillDockMenu (menu);
    juce::Component::SafePointer<NodeDock> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                        [safe] (int chosen)
                        {
                            if (safe != nullptr && chosen > 0)
                                safe->toggleEntry (chosen - 1);
                        });
}

void NodeDock::paint (juce::Graphics& g)
{
    auto* look = dynamic_cast<RepositoryLookAndFeel*> (&getLookAndFeel());

    if (look == nullptr)
        return;

    if (layout.getShownCount() == 0)
        look->drawEmptyNodeDock (g, getWidth(), getWidth());

    const auto& drop = layout.getDropState();

    if ((drop.flags & (NodeDockLayoutManager::insertBefore | NodeDockLayoutManager::insertAfter)) != 0)
    {
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (0, drop.insertionPosition, drop.itemSize, drop.gapSizeNow);
        g.setOrigin (0, drop.insertionPosition);
        look->drawNodeDockInsertionMark (g);
    }
}

void NodeDock::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isPopupMenu())
    {
        showDockMenu();
        return;
    }

    if (auto* button = dynamic_cast<NodeDockButton*> (event.eventComponent);
        button != nullptr && indexOfButton (button) >= 0)
    {
        dragState = noDrag;
        pressPosition = event.getEventRelativeTo (this).getMouseDownPosition();
    }
}

void NodeDock::mouseDrag (const juce::MouseEvent& event)
{
    if (auto* button = dynamic_cast<NodeDockButton*> (event.eventComponent);
        button != nullptr && indexOfButton (button) >= 0)
        dragButton (*button, event);
}

void NodeDock::mouseUp (const juce::MouseEvent& event)
{
    if (auto* button = dynamic_cast<NodeDockButton*> (event.eventComponent);
        button != nullptr && indexOfButton (button) >= 0)
        releaseButton (*button, event);
}

void NodeDock::dragButton (NodeDockButton& button, const juce::MouseEvent& event)
{
    if (!event.mods.isLeftButtonDown() || dragState == dragging)
        return;

    const auto position = event.getEventRelativeTo (this).getPosition();

    if (dragState == noDrag)
    {
        dragState = pressed;
        pressPosition = event.getEventRelativeTo (this).getMouseDownPosition();
    }

    const auto moved = position - pressPosition;

    if (!button.hasFlag (LayoutItem::draggedOutFlag) && std::abs (moved.x) <= dragThreshold &&
        std::abs (moved.y) <= dragThreshold)
        return;

    dragState = dragging;
    const auto index = indexOfButton (&button);
    const auto& address = entries[(size_t)index].address;
    const auto text = Uri (address.getRoot(), address.getPath()).toString();

    if (text.isEmpty())
        return;

    layout.beginDragOf (&button);

    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this))
        container->startDragging (text, &button, juce::ScaledImage(), true);
}

void NodeDock::releaseButton (NodeDockButton& button, const juce::MouseEvent& event)
{
    const auto index = indexOfButton (&button);

    if (index < 0)
        return;

    if (!event.mods.isPopupMenu())
    {
        if (button.hasFlag (LayoutItem::draggedOutFlag))
        {
            if (button.hasFlag (LayoutItem::selectedFlag))
                selectNextVisible (index, true);

            if (entries[(size_t)index].isBuiltIn())
            {
                entries[(size_t)index].flags &= ~NodeDockEntry::shownFlag;
                button.setFlag (LayoutItem::shownFlag, true);
                layout.setShown (index, false);
                button.setFlag (LayoutItem::draggedOverFlag, false);
                button.setFlag (LayoutItem::draggedOutFlag, false);
            }
            else
            {
                removeEntry (index);
            }

            notifyChanged();
        }
        else if (dragState == dragging)
        {
            // The release ends a drag of the button within the dock, not a click.
            button.setFlag (LayoutItem::draggedOverFlag, false);
            button.setFlag (LayoutItem::draggedOutFlag, false);
        }
        else
        {
            selectEntry (index);
        }
    }

    dragState = noDrag;
}

//==============================================================================
int NodeDock::allowedModesFor (const SourceDetails& details) const
{
    auto allowed = static_cast<int> (NodeDockLayoutManager::noZone);

    if (indexOfButton (details.sourceComponent.get()) >= 0)
        return allowed | insertModes;

    const auto address = pooledAddress (details.description);

    if (!address.isEmpty())
    {
        allowed |= ontoMode;

        if (!address.hasQuery())
            allowed |= insertModes;
    }

    return allowed;
}

bool NodeDock::isInterestedInDragSource (const SourceDetails& details)
{
    return indexOfButton (details.sourceComponent.get()) >= 0 || !pooledAddress (details.description).isEmpty();
}

void NodeDock::itemDragEnter (const SourceDetails& details)
{
    if (auto* button = getButton (indexOfButton (details.sourceComponent.get())))
    {
        button->setFlag (LayoutItem::draggedOutFlag, false);
        button->setFlag (LayoutItem::draggedOverFlag, true);
    }

    itemDragMove (details);
}

void NodeDock::itemDragMove (const SourceDetails& details)
{
    layout.dragMove (details.localPosition.y, allowedModesFor (details));
    wakeView();
}

void NodeDock::wakeView()
{
    // The view follows a gap that opens below it, and returns once the drag is over.
    if (view != nullptr)
        view->getViewController().wake();
}

void NodeDock::itemDragExit (const SourceDetails& details)
{
    if (auto* button = getButton (indexOfButton (details.sourceComponent.get())))
    {
        button->setFlag (LayoutItem::draggedOutFlag, true);
        button->setFlag (LayoutItem::draggedOverFlag, false);
    }

    layout.endDrag (true);
    wakeView();
}

void NodeDock::itemDropped (const SourceDetails& details)
{
    const auto zone = layout.getLastZone();
    const auto insertion = (zone & NodeDockLayoutManager::insertionZones) != 0;

    if (const auto from = indexOfButton (details.sourceComponent.get()); from >= 0)
    {
        if (insertion)
        {
            const auto to = layout.dropDragged (from);

            if (to >= 0 && to != from)
            {
                auto entry = entries[(size_t)from];
                auto button = std::move (buttons[(size_t)from]);
                entries.erase (entries.begin() + from);
                buttons.erase (buttons.begin() + from);
                entries.insert (entries.begin() + to, entry);
                buttons.insert (buttons.begin() + to, std::move (button));
            }
        }
        else
        {
            layout.setShown (from, true);
        }

        // The button's own release (before or after this drop, as the mouse listeners run)
        // ends the drag: it clears the drag flags and state without selecting the entry.
        notifyChanged();
    }
    else if (zone == NodeDockLayoutManager::cellMiddle)
    {
        const auto target = layout.getDropState().dropIndex;

        if (target >= 0 && target < static_cast<int> (entries.size()))
            if (const auto node = findNode (entries[(size_t)target].address))
                if (auto* provider = getNodeCommandProvider())
                    if (auto command = provider->getDropCommand (*node, details.description.toString(), 16, -1))
                        command->execute();
    }
    else if (insertion)
    {
        const auto address = pooledAddress (details.description);

        if (!address.isEmpty() && addNode (address, layout.getInsertionIndex(), NodeDockEntry::shownFlag))
            notifyChanged();
    }

    layout.endDrag (false);
    wakeView();
}

void NodeDock::filesDropped (const juce::StringArray& files, int, int y)
{
    const auto index = layout.getIndexAt (y);

    if (index < 0 || index >= static_cast<int> (entries.size()))
        return;

    if (auto* provider = getNodeCommandProvider())
        if (auto command = provider->getImportFilesCommand (entries[(size_t)index].address, files))
            command->execute();
}

} // namespace stuff

namespace stuff
{

NodeDockViewController::NodeDockViewController (vice::ViceViewPort* port, NodeDock& dockToScroll)
    : vice::ScrollButtonViewController (port), dock (dockToScroll)
{
}

NodeDockViewController::~NodeDockViewController()
{
    stopTimer();
}

int NodeDockViewController::shownCellPosition (int shownIndex) const
{
    auto& layout = dock.getLayout();
    int shown = -1;

    for (int i = 0; i < layout.getCount(); ++i)
        if (layout.getItem (i)->isShownInLayout() && ++shown == shownIndex)
            return layout.getItemPosition (i);

    return 0;
}

void NodeDockViewController::indexToPosition (int, int iy, int& x, int& y)
{
    x = 0;
    y = shownCellPosition (iy) + (farEdgeAlignment ? dock.getLayout().getCellSize() : 0);
}

void NodeDockViewController::scrollBy (int delta)
{
    if (delta > 0 && (scrollFlags & lastItemFullyVisibleFlag) != 0)
        return;

    firstItem = juce::jlimit (0, juce::jmax (0, dock.getLayout().getShownCount() - 1), firstItem + delta);
    indexY = firstItem;
    wake();
}

void NodeDockViewController::scrollBy (int, int dy)
{
    scrollBy (dy);
}

void NodeDockViewController::setViewPortBounds (int x, int y, int width, int height)
{
    int viewX = 0, viewY = 0;
    getViewPosition (viewX, viewY);
    viewport->setBounds (x, y, width, height);
    viewport->setViewPosition (viewX, viewY, false);
    updateLastItemVisibility();
}

void NodeDockViewController::startAutoScroll (bool forwards)
{
    scrollFlags &= ~(autoScrollBackwardsFlag | autoScrollForwardsFlag);
    scrollFlags |= forwards ? autoScrollForwardsFlag : autoScrollBackwardsFlag;
    autoScrollSteps = 0;
    wake();
}

void NodeDockViewController::stopAutoScroll()
{
    scrollFlags &= ~(autoScrollBackwardsFlag | autoScrollForwardsFlag);
    autoScrollClock = autoScrollStepMs;
}

void NodeDockViewController::scrollToEntry (int index)
{
    auto& layout = dock.getLayout();
    auto* item = layout.getItem (index);

    if (item == nullptr || !item->isShownInLayout())
        return;

    int shownIndex = -1;

    for (int i = 0; i <= index; ++i)
        if (layout.getItem (i)->isShownInLayout())
            ++shownIndex;

    int width = 0, height = 0;
    getVisibleSize (width, height);
    const auto cell = juce::jmax (1, layout.getCellSize());

    if (shownIndex < firstItem)
        firstItem = shownIndex;
    else if (height > 0)
    {
        // The fewest entries from the top that keep this one's whole cell in view.
        const auto wholeCells = juce::jmax (1, height / cell);
        firstItem = juce::jmax (firstItem, shownIndex - wholeCells + 1);
    }

    // Bringing an entry into view also scrolls forwards when the last is already in view:
    // the clamp of the target keeps the view inside the dock.
    firstItem = juce::jlimit (0, juce::jmax (0, layout.getShownCount() - 1), firstItem);
    indexY = firstItem;
    wake();
}

void NodeDockViewController::wake()
{
    running = true;

    if (!dock.getLayout().hasOwnClock() && !isTimerRunning())
        startTimer (tickMs);
}

void NodeDockViewController::rest()
{
    running = false;
    stopTimer();
}

int NodeDockViewController::scrollTargetFor (int target) const
{
    int width = 0, height = 0, contentWidth = 0, contentHeight = 0;
    getVisibleSize (width, height);
    getContentSize (contentWidth, contentHeight);
    return juce::jlimit (0, juce::jmax (0, contentHeight - height), target);
}

void NodeDockViewController::updateLastItemVisibility()
{
    auto& layout = dock.getLayout();
    int x = 0, y = 0, width = 0, height = 0;
    getViewPosition (x, y);
    getVisibleSize (width, height);
    const auto bottom = y + height;
    const auto lastShown = layout.getLastShown();
    auto atBottom = -1;

    for (int i = 0; i < layout.getCount() && atBottom < 0; ++i)
    {
        const auto top = layout.getItemPosition (i);

        if (layout.getItem (i)->isShownInLayout() && bottom >= top && bottom <= top + layout.getCellSize())
            atBottom = i;
    }

    const auto fullyVisible = atBottom < 0
                              || (atBottom == lastShown && bottom >= layout.getItemPosition (atBottom) + layout.getCellSize());
    scrollFlags = fullyVisible ? (scrollFlags | lastItemFullyVisibleFlag) : (scrollFlags & ~lastItemFullyVisibleFlag);
}

void NodeDockViewController::tick()
{
    auto& layout = dock.getLayout();
    scrollFlags |= animatingFlag;
    const auto autoScrolling = (scrollFlags & (autoScrollBackwardsFlag | autoScrollForwardsFlag)) != 0;

    if (autoScrolling)
    {
        autoScrollClock += tickMs;

        if (autoScrollClock > autoScrollStepMs)
        {
            const auto lastItem = juce::jmax (0, layout.getShownCount() - 1);

            if ((scrollFlags & autoScrollBackwardsFlag) != 0)
                firstItem = juce::jmax (0, firstItem - 1);
            else if ((scrollFlags & lastItemFullyVisibleFlag) == 0)
                firstItem = juce::jmin (lastItem, firstItem + 1);

            indexY = firstItem;
            ++autoScrollSteps;
            autoScrollClock = 0;
        }
    }

    int x = 0, y = 0, width = 0, height = 0;
    getViewPosition (x, y);
    getVisibleSize (width, height);
    const auto& drop = layout.getDropState();
    const auto gapEnd = drop.insertionPosition + drop.gapSizeNow;
    const auto followGap = (drop.flags & NodeDockLayoutManager::insertAfter) != 0 && gapEnd >= y + height;
    const auto scrolls = followGap || layout.getLastZone() == NodeDockLayoutManager::noZone
                         || (drop.flags & NodeDockLayoutManager::gapAtEnd) != 0;
    auto moved = false;

    if (scrolls)
    {
        // The view's top approaches the first item, or its bottom the end of the gap; a target
        // the dock's size cannot reach is clamped, so that the scroll comes to rest.
        const auto target = scrollTargetFor (followGap ? gapEnd - height : shownCellPosition (firstItem));

        if (target != y)
        {
            const auto step = juce::jlimit (-pixelsPerTick, pixelsPerTick, target - y);
            viewport->setViewPosition (x, y + step, false);
            moved = true;
        }
    }

    if (!moved && !autoScrolling)
    {
        scrollFlags &= ~animatingFlag;
        rest();
    }

    updateLastItemVisibility();
    updateView();
}

void NodeDockViewController::updateView()
{
    if (auto* view = dock.getView())
        view->scrollPositionChanged();
}

//==============================================================================
NodeDockScrollButton::NodeDockScrollButton (const juce::String& name, int buttonDirection, NodeDockViewController* controller)
    : vice::ScrollButton (name, buttonDirection, controller), dockController (controller)
{
    if (isVertical())
        setSize (getWidth(), thickness);
    else
        setSize (thickness, getHeight());
}

void NodeDockScrollButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    if (auto* look = dynamic_cast<RepositoryLookAndFeel*> (&getLookAndFeel()))
        look->drawNodeDockScrollButton (g, getWidth(), getHeight(), getDirection(), isMouseOver, isButtonDown, canScroll());
}

void NodeDockScrollButton::startScrolling()
{
    if (!isVertical() || dockController == nullptr)
        return;

    scrolling = true;
    dockController->startAutoScroll (scrollsForwards());
}

void NodeDockScrollButton::stopScrolling()
{
    if (!scrolling)
        return;

    scrolling = false;

    if (dockController != nullptr)
        dockController->stopAutoScroll();
}

void NodeDockScrollButton::buttonStateChanged()
{
    if (getState() == buttonDown)
        startScrolling();
    else
        stopScrolling();
}

bool NodeDockScrollButton::isInterestedInDragSource (const SourceDetails& details)
{
    const auto text = details.description.toString();
    return Uri (text).isValid() || !pooledAddress (details.description).isEmpty();
}

void NodeDockScrollButton::itemDragEnter (const SourceDetails&)
{
    startScrolling();
}

void NodeDockScrollButton::itemDragExit (const SourceDetails&)
{
    stopScrolling();
}

//==============================================================================
NodeDockView::NodeDockView (NodeDock& dockToShow)
    : vice::ScrollButtonView ("nodeDockView", nullptr), dock (dockToShow), viewPort (new vice::ViceViewPort (&dockToShow))
{
    // The controller needs the viewport, which needs the dock: both are made here and handed
    // to the scroll-button view as its own base would have taken them.
    controller = std::make_unique<NodeDockViewController> (viewPort, dock);
    addAndMakeVisible (viewPort);
    dock.addComponentListener (this);
    dock.setView (this);
    initialise();
    setHorizontalScrollEnabled (false);
    setWantsKeyboardFocus (true);
}

NodeDockView::~NodeDockView()
{
    dock.removeComponentListener (this);

    if (dock.getView() == this)
        dock.setView (nullptr);

    // The dock belongs to its owner: it leaves the viewport, which deletes what it holds.
    viewPort->removeChildComponent (&dock);
    controller.reset();
    removeAllChildren();
    horizontalPrevious.reset();
    horizontalNext.reset();
    verticalPrevious.reset();
    verticalNext.reset();
    delete viewPort;
}

NodeDockViewController& NodeDockView::getViewController() const noexcept
{
    return *static_cast<NodeDockViewController*> (controller.get());
}

void NodeDockView::createButtons()
{
    auto* c = &getViewController();
    horizontalPrevious = std::make_unique<NodeDockScrollButton> ("horizontalPreviousButton", vice::ScrollButton::horizontalPrevious, c);
    horizontalNext = std::make_unique<NodeDockScrollButton> ("horizontalNextButton", vice::ScrollButton::horizontalNext, c);
    verticalPrevious = std::make_unique<NodeDockScrollButton> ("verticalPreviousButton", vice::ScrollButton::verticalPrevious, c);
    verticalNext = std::make_unique<NodeDockScrollButton> ("verticalNextButton", vice::ScrollButton::verticalNext, c);
    horizontalPrevious->setSize (NodeDockScrollButton::thickness, getHeight());
    horizontalNext->setSize (NodeDockScrollButton::thickness, getHeight());
    verticalPrevious->setSize (getWidth(), NodeDockScrollButton::thickness);
    verticalNext->setSize (getWidth(), NodeDockScrollButton::thickness);
}

void NodeDockView::scrollBy (int delta)
{
    if (controller != nullptr)
        getViewController().scrollBy (delta);
}

int NodeDockView::getFirstItem() const noexcept
{
    return controller != nullptr ? getViewController().getFirstItem() : 0;
}

void NodeDockView::resized()
{
    vice::ScrollButtonView::resized();
    dock.getLayout().setCellSize (viewPort->getVisibleWidth(), viewPort->getVisibleHeight());
}

void NodeDockView::paint (juce::Graphics& g)
{
    if (auto* look = dynamic_cast<RepositoryLookAndFeel*> (&getLookAndFeel()))
        look->drawNodeDockBackground (g, getWidth(), getHeight(), false);
}

void NodeDockView::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (wheel.deltaY > 0)
        scrollBy (-1);
    else if (wheel.deltaY < 0)
        scrollBy (1);
}

void NodeDockView::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isPopupMenu() && event.eventComponent == this)
        dock.showDockMenu();
}

bool NodeDockView::keyPressed (const juce::KeyPress& key)
{
    if (!dock.keyPressed (key))
        return false;

    if (controller != nullptr)
        getViewController().scrollToEntry (dock.getSelectedIndex());

    return true;
}

void NodeDockView::buttonClicked (juce::Button* button)
{
    // A press already scrolls while held; a click too short for a step moves one entry.
    auto* scrollButton = dynamic_cast<vice::ScrollButton*> (button);

    if (scrollButton == nullptr || controller == nullptr || !scrollButton->canScroll()
        || (scrollButton->getDirection() & vice::ScrollButton::vertical) == 0)
        return;

    if (getViewController().getAutoScrollSteps() == 0)
        getViewController().scrollBy ((scrollButton->getDirection() & vice::ScrollButton::next) != 0 ? 1 : -1);
}

} // namespace stuff

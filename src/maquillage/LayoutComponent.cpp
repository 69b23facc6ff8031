#include "maquillage/LayoutComponent.h"

#include "core/OutsideText.h"

#include "maquillage/BackgroundPainter.h"
#include "maquillage/BorderPainter.h"
#include "maquillage/ComponentAdditionalBehaviour.h"
#include "maquillage/DataSourceRegistry.h"
#include "maquillage/GuiActionManager.h"
#include "maquillage/Displays.h"
#include "maquillage/ScriptHost.h"
#include "maquillage/VirtualDataSource.h"
#include "maquillage/X11WindowState.h"
#include "velqa/ui/player/DragCursors.h"
#include "vice/HeavyWeightWindowComponent.h"

namespace maquillage
{

namespace
{

constexpr int standardDesktopFlags = 137;

juce::String rectangleToText (juce::Rectangle<int> r)
{
    return juce::String (r.getX()) + " " + juce::String (r.getY()) + " " + juce::String (r.getWidth()) + " "
         + juce::String (r.getHeight());
}

juce::Rectangle<int> rectangleFromText (const juce::String& text)
{
    juce::StringArray parts;
    parts.addTokens (text, ",; \t\r\n", {});
    parts.removeEmptyStrings();

    auto at = [&parts] (int i) { return i < parts.size() ? core::intFromText (parts[i]) : 0; };
    return { at (0), at (1), at (2), at (3) };
}

int displayedNumber (const StyleValue<StyleSize>& value) noexcept { return value.value.number; }

LayoutComponent* asLayout (juce::Component* c) noexcept { return dynamic_cast<LayoutComponent*> (c); }

juce::Component* componentUnderMouse()
{
    return juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
}

} // namespace

//==============================================================================
LayoutComponent::LayoutComponent (juce::Component* contentComponent, const StyleProperties& initialStyle,
                                  SkinSource* source, bool ownsItsChildren)
    : style (initialStyle), skinSource (source), ownsChildren (ownsItsChildren)
{
    if (style.isOnDesktop.value > 0)
        setOpaque (true);

    setContentComponent (contentComponent);

    // A block the skin tells opaque (one that a component painting all its pixels covers) is so
    // from the start: the components under it are then left out of every repaint of it.
    if (style.forceOpaque.isSet && style.forceOpaque.value.read())
        setOpaque (true);
    setMouseEventsEnabled (false);

    if (style.overflow.isSet && style.overflow.value.read())
    {
        viewport = std::make_unique<juce::Viewport>();
        viewport->setScrollBarsShown (false, false);

        if (alignmentName (style.overflowAlign.value).contains ("left"))
            viewport->setScrollBarPosition (false, true);

        scrollProxy = new LayoutComponentProxy();
        scrollProxy->style = style;
        scrollProxy->juce::Component::setName ("proxy");
        viewport->setViewedComponent (scrollProxy, true);
        addAndMakeVisible (viewport.get());
    }
}

LayoutComponent::~LayoutComponent()
{
    listenForEscape (nullptr);

    if (listensToFocus)
        juce::Desktop::getInstance().removeFocusChangeListener (this);

    listensToFocus = false;

    if (displayed.desktopMode.value > 1)
    {
        const auto rectangle = rectangleFromText (windowRectangle);

        if (isOnDesktop() && ! rectangle.isEmpty())
            setBounds (rectangle);

        setTaskbarHidden (false, getBounds() == Displays::getCurrent().getMainMonitorArea());
    }

    if (content != nullptr)
        content->removeMouseListener (this);

    dragWindow.reset();

    if (auto* host = dynamic_cast<Listener*> (ScriptHost::getCurrent()))
        listeners.removeFirstMatchingValue (host);

    clearEffects();
    unbindDataSource();
    dropBackground.reset();
    dropBorder.reset();
    dragHighlight.reset();

    // Children first, the native proxy's included, so that none is left without a parent.
    for (int i = getNumChildren(); --i >= 0;)
    {
        auto* child = getChild (i);

        if (child == nullptr || child == content.getComponent() || child == viewport.get())
            continue;

        // Searched from the end, where a child taken last to first always is: a forward
        // search would make tearing down a large tree quadratic.
        if (auto* parent = child->getParentComponent())
            for (int j = parent->getNumChildComponents(); --j >= 0;)
                if (parent->getChildComponent (j) == child)
                {
                    parent->removeChildComponent (j);
                    break;
                }

        if (ownsChildren || asLayout (child) != nullptr)
            delete child;
    }

    if (nativeProxy != nullptr)
    {
        removeChildComponent (nativeProxy.get());
        nativeProxy.reset();
    }

    if (viewport != nullptr)
    {
        removeChildComponent (viewport.get());
        viewport.reset();
        scrollProxy = nullptr;
    }

    if (auto* c = content.getComponent())
    {
        removeChildComponent (c);

        if (ownsChildren)
            delete c;
    }

    stopWatching();
    content = nullptr;
}

//==============================================================================
void LayoutComponent::setContentComponent (juce::Component* newContent)
{
    content = newContent;

    if (newContent == nullptr)
        return;

    addAndMakeVisible (newContent);
    newContent->setBounds (getLocalBounds());
    newContent->addMouseListener (this, false);
    applyEffect();
    applyCursor();

    if (nativeProxy == nullptr)
        if (auto* behaviour = getBehaviour(); behaviour != nullptr && behaviour->isHeavyWeight())
            nativeProxy = std::make_unique<NativeProxyComponent> (*this);
}

juce::Component* LayoutComponent::releaseContentComponent()
{
    auto* released = content.getComponent();
    content = nullptr;

    if (released != nullptr)
    {
        released->removeMouseListener (this);
        removeChildComponent (released);
    }

    return released;
}

juce::String LayoutComponent::getContentName() const
{
    return content != nullptr ? content->getName() : juce::String();
}

ComponentAdditionalBehaviour* LayoutComponent::getBehaviour() const
{
    return dynamic_cast<ComponentAdditionalBehaviour*> (content.getComponent());
}

void LayoutComponent::setMouseEventsEnabled (bool enabled)
{
    setInterceptsMouseClicks (enabled, true);

    if (content != nullptr)
        content->setInterceptsMouseClicks (enabled, true);
}

void LayoutComponent::setText (const juce::String& newText)
{
    text = newText;

    if (auto* behaviour = getBehaviour())
        behaviour->setText (newText);
}

void LayoutComponent::setTooltip (const juce::String& newTooltip)
{
    tooltip = newTooltip;

    if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (content.getComponent()))
        client->setTooltip (newTooltip);
}

void LayoutComponent::setBackgroundColour (const juce::String& colourText)
{
    if (auto* behaviour = getBehaviour())
        behaviour->setBackgroundColour (colourText);

    style.backgroundColor.set (stylevalues::parseColour (colourText));
}

void LayoutComponent::applyStyleToContent() { applyStyleToContent (skinSource); }

void LayoutComponent::applyStyleToContent (SkinSource* source)
{
    if (auto* behaviour = getBehaviour())
        behaviour->setStyle (style, source, true);

    if (style.forceOpaque.isSet)
    {
        const auto opaque = style.forceOpaque.value.read();

        if (content != nullptr)
            content->setOpaque (opaque);

        setOpaque (opaque);
    }
    else
    {
        setOpaque (content != nullptr && content->isOpaque());
    }
}

void LayoutComponent::notifyContentAttached()
{
    if (auto* behaviour = getBehaviour())
        behaviour->elementCreated();
}

void LayoutComponent::notifyContentLaidOut()
{
    if (auto* behaviour = getBehaviour())
        behaviour->layoutDone();
}

void LayoutComponent::setValue (const control::ControlValue& value)
{
    if (auto* behaviour = getBehaviour())
        behaviour->setControlValue (value);
}

control::ControlValue LayoutComponent::getValue() const
{
    if (auto* behaviour = getBehaviour())
        return behaviour->getControlValue();

    return {};
}

//==============================================================================
int LayoutComponent::getNumChildren() const
{
    int count = 0;

    for (auto* node = this; node != nullptr; node = node->scrollProxy)
        count += node->getNumChildComponents();

    if (nativeProxy != nullptr)
        count += nativeProxy->getNumChildComponents();

    return count;
}

juce::Component* LayoutComponent::getChild (int index) const
{
    if (index < 0)
        return nullptr;

    const LayoutComponent* node = this;

    while (index >= node->getNumChildComponents())
    {
        index -= node->getNumChildComponents();

        if (node->scrollProxy == nullptr)
            return nativeProxy != nullptr ? nativeProxy->getChildComponent (index) : nullptr;

        node = node->scrollProxy;
    }

    return node->getChildComponent (index);
}

void LayoutComponent::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void LayoutComponent::removeListener (Listener* listener) { listeners.removeFirstMatchingValue (listener); }

template <typename Callback>
void LayoutComponent::notify (Callback&& callback)
{
    // In the order of addition; a listener removed meanwhile is skipped, and the loop ends as
    // soon as one of them deleted this component.
    const juce::Component::BailOutChecker checker (this);
    const auto snapshot = listeners;

    for (auto* listener : snapshot)
    {
        if (checker.shouldBailOut())
            return;

        if (listeners.contains (listener))
            callback (*listener, this);
    }
}

//==============================================================================
void LayoutComponent::createDropHighlightPainters()
{
    if (dropBackground == nullptr)
        dropBackground = std::make_unique<BackgroundPainter>();

    if (dropBorder == nullptr)
        dropBorder = std::make_unique<BorderPainter>();

    dropBackground->setSize (getWidth(), getHeight());
    dropBorder->setSize (getWidth(), getHeight());
}

void LayoutComponent::setDropHighlightStyle (const StyleProperties& highlightStyle, SkinSource* source)
{
    if (dropBackground != nullptr)
        dropBackground->setStyle (highlightStyle, source);

    if (dropBorder != nullptr)
        dropBorder->setStyle (highlightStyle);
}

void LayoutComponent::createDragHighlightPainter()
{
    if (dragHighlight == nullptr)
        dragHighlight = std::make_unique<BackgroundPainter>();

    dragHighlight->setSize (getWidth(), getHeight());
}

void LayoutComponent::setDragHighlightStyle (const StyleProperties& highlightStyle, SkinSource* source)
{
    if (dragHighlight != nullptr)
        dragHighlight->setStyle (highlightStyle, source);
}

//==============================================================================
void LayoutComponent::bindDataSource()
{
    auto* registry = DataSourceRegistry::getInstance();

    if (dataSourceText.isEmpty() || registry == nullptr)
        return;

    DataSourceBase* source = nullptr;

    if (dataSourceText.containsChar (','))
    {
        virtualSource = std::make_unique<VirtualDataSource> (dataSourceText);

        for (const auto& uri : juce::StringArray::fromTokens (dataSourceText, ",", {}))
            if (auto* part = registry->getDataSource (uri))
                virtualSource->addSource (part);

        source = virtualSource.get();
    }
    else
    {
        source = registry->getDataSource (dataSourceText);
    }

    if (auto* behaviour = getBehaviour(); behaviour != nullptr && source != nullptr)
        source->addListener (behaviour, true);
}

void LayoutComponent::unbindDataSource()
{
    auto* behaviour = getBehaviour();

    if (dataSourceText.isEmpty() || behaviour == nullptr)
    {
        virtualSource.reset();
        return;
    }

    if (virtualSource != nullptr)
    {
        virtualSource->removeListener (behaviour);
        virtualSource->detachSources();
        virtualSource.reset();
    }
    else if (auto* source = behaviour->getDataSource())
    {
        // The listener knows its source only while the source lives.
        source->removeListener (behaviour);
    }
}

//==============================================================================
void LayoutComponent::applyEffect()
{
    if (! style.effect.isSet)
    {
        clearEffects();
        return;
    }

    const auto& items = style.effect.value;
    const auto name = items[0];

    if (name == "opacity")
    {
        if (content != nullptr)
            content->setAlpha (stylevalues::parseReal (items[1]));
    }
    else if (name == "glow")
    {
        if (content != nullptr && content->getComponentEffect() == shadow.get())
            content->setComponentEffect (nullptr);

        shadow.reset();

        if (glow == nullptr)
            glow = std::make_unique<juce::GlowEffect>();

        glow->setGlowProperties (stylevalues::parseReal (items[1]),
                                 juce::Colour (stylevalues::parseColour (items[2])));

        if (content != nullptr)
            content->setComponentEffect (glow.get());
    }
    else if (name == "shadow")
    {
        if (content != nullptr && content->getComponentEffect() == glow.get())
            content->setComponentEffect (nullptr);

        glow.reset();

        if (shadow == nullptr)
            shadow = std::make_unique<juce::DropShadowEffect>();

        shadow->setShadowProperties (juce::DropShadow (
            juce::Colours::black.withAlpha (juce::jlimit (0.0f, 1.0f, stylevalues::parseReal (items[2]))),
            juce::roundToInt (stylevalues::parseReal (items[1])),
            { stylevalues::parseInteger (items[3]), stylevalues::parseInteger (items[4]) }));

        if (content != nullptr)
            content->setComponentEffect (shadow.get());
    }
}

void LayoutComponent::clearEffects()
{
    if (content != nullptr)
        content->setComponentEffect (nullptr);

    glow.reset();
    shadow.reset();
}

//==============================================================================
void LayoutComponent::watch (juce::Component* component)
{
    if (component == watched.getComponent())
        return;

    stopWatching();
    watched = component;

    if (component != nullptr)
        component->addComponentListener (this);
}

void LayoutComponent::stopWatching()
{
    if (auto* old = watched.getComponent())
        old->removeComponentListener (this);

    watched = nullptr;
}

void LayoutComponent::componentBeingDeleted (juce::Component& component)
{
    if (&component == watched.getComponent())
    {
        component.removeComponentListener (this);
        watched = nullptr;
    }
}

void LayoutComponent::applyCursor()
{
    if (! style.cursor.isSet)
    {
        cursor = juce::MouseCursor (juce::MouseCursor::NormalCursor);
        return;
    }

    const auto newCursor = makeMouseCursor (style.cursor.value, skinSource);
    auto* under = componentUnderMouse();

    if (under != nullptr && juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        under->setMouseCursor (newCursor);

    if (content != nullptr)
        content->setMouseCursor (newCursor);

    setMouseCursor (newCursor);
    cursor = newCursor;
    watch (under);
}

void LayoutComponent::setCursor (const juce::String& cursorText)
{
    auto value = style.cursor.value;
    stylevalues::parseCursor (cursorText, value);
    style.cursor.set (value);

    const juce::Component::SafePointer<LayoutComponent> self (this);
    applyCursor();

    for (int i = 0; self != nullptr && i < getNumChildren(); ++i)
        if (auto* child = asLayout (getChild (i)))
            if (child->style.cursor.isSet && child->style.cursor.value.fromParent)
                child->setCursor (cursorText);
}

//==============================================================================
juce::Rectangle<int> LayoutComponent::getChildrenBounds (bool reserveVerticalBar, bool reserveHorizontalBar) const
{
    int barThickness = 0;

    if (auto* proxy = dynamic_cast<const LayoutComponentProxy*> (this))
        if (auto* vp = proxy->findViewport())
            barThickness = vp->getScrollBarThickness();

    juce::Rectangle<int> area;

    for (int i = getNumChildComponents(); --i >= 0;)
    {
        auto* child = asLayout (getChildComponent (i));

        if (child == nullptr)
            continue;

        const auto& d = child->displayed;
        auto w = displayedNumber (d.width);
        auto h = displayedNumber (d.height);
        const auto& cs = child->style;

        if (reserveVerticalBar && cs.width.isSet && cs.width.value.unit == SizeUnit::percent && cs.width.value.number == 100)
            w = juce::jmax (0, w - barThickness);

        if (reserveHorizontalBar && cs.height.isSet && cs.height.value.unit == SizeUnit::percent
            && cs.height.value.number == 100)
            h = juce::jmax (0, h - barThickness);

        const juce::Rectangle<int> r (displayedNumber (d.xPosition), displayedNumber (d.yPosition), w, h);
        area = area.isEmpty() ? r : area.getUnion (r);
    }

    return area;
}

//==============================================================================
void LayoutComponent::mouseEnter (const juce::MouseEvent&)
{
    notify ([] (Listener& l, LayoutComponent* c) { l.mouseEntered (c); });
}

void LayoutComponent::mouseExit (const juce::MouseEvent&)
{
    notify ([] (Listener& l, LayoutComponent* c) { l.mouseExited (c); });
}

void LayoutComponent::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        notify ([] (Listener& l, LayoutComponent* c) { l.rightMouseDown (c); });
    else if (e.mods.isLeftButtonDown())
        notify ([] (Listener& l, LayoutComponent* c) { l.leftMouseDown (c); });
    else if (e.mods.isMiddleButtonDown())
        notify ([] (Listener& l, LayoutComponent* c) { l.middleMouseDown (c); });
}

void LayoutComponent::mouseDrag (const juce::MouseEvent&)
{
    const auto& description = scripts[dragDescription];

    if (description.isNotEmpty())
    {
        if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
            container != nullptr && ! container->isDragAndDropActive())
        {
            juce::ScaledImage image;

            if (dragHighlight != nullptr && getWidth() > 0 && getHeight() > 0)
            {
                juce::Image picture (juce::Image::ARGB, getWidth(), getHeight(), true);
                juce::Graphics g (picture);
                dragHighlight->paint (g);
                image = juce::ScaledImage (picture);
            }

            const juce::Component::SafePointer<LayoutComponent> self (this);
            container->startDragging (description, content.getComponent(), image, true);

            if (self == nullptr)
                return;
        }
    }

    notify ([] (Listener& l, LayoutComponent* c) { l.mouseDragged (c); });
}

void LayoutComponent::mouseUp (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        notify ([] (Listener& l, LayoutComponent* c) { l.rightMouseUp (c); });
    else if (e.mods.isLeftButtonDown())
        notify ([] (Listener& l, LayoutComponent* c) { l.leftMouseUp (c); });
    else if (e.mods.isMiddleButtonDown())
        notify ([] (Listener& l, LayoutComponent* c) { l.middleMouseUp (c); });
}

void LayoutComponent::mouseDoubleClick (const juce::MouseEvent&)
{
    notify ([] (Listener& l, LayoutComponent* c) { l.doubleClicked (c); });
}

void LayoutComponent::setName (const juce::String& newName)
{
    setComponentID (newName);
    juce::Component::setName ("[" + newName + "]");

    if (content != nullptr)
        content->setName (newName);
}

void LayoutComponent::userTriedToCloseWindow()
{
    setVisible (false);
    displayed.visible.set (StyleFlag { false, false, false });
    style.visible.set (StyleFlag { false, false, false });
}

void LayoutComponent::adoptChildren()
{
    if (movingChildren)
        return;

    const juce::ScopedValueSetter<bool> moving (movingChildren, true);

    auto takeChildren = [this] (juce::Component& target, bool toNativeProxy)
    {
        juce::Array<juce::Component*> moved;

        for (int i = getNumChildComponents(); --i >= 0;)
        {
            auto* child = getChildComponent (i);

            if (child != content.getComponent() && child != viewport.get() && child != nativeProxy.get())
                moved.insert (0, child);
        }

        if (moved.isEmpty())
            return;

        if (toNativeProxy)
            nativeProxy->attachToDesktop();

        for (auto* child : moved)
        {
            removeChildComponent (child);
            target.addAndMakeVisible (child);
        }
    };

    if (viewport != nullptr && scrollProxy != nullptr)
    {
        scrollProxy->style = style;
        takeChildren (*scrollProxy, false);
        scrollProxy->childBoundsChanged (nullptr);
    }

    if (nativeProxy != nullptr)
        if (auto* behaviour = getBehaviour(); behaviour != nullptr && behaviour->isHeavyWeight())
            takeChildren (*nativeProxy, true);

    if (style.cursor.isSet && ! style.cursor.value.fromParent)
    {
        const auto cursorText = cursorName (style.cursor.value);

        for (int i = 0; i < getNumChildren(); ++i)
            if (auto* child = asLayout (getChild (i)))
                if (child->style.cursor.isSet && child->style.cursor.value.fromParent)
                    child->setCursor (cursorText);
    }
}

void LayoutComponent::childrenChanged() { adoptChildren(); }

void LayoutComponent::enablementChanged()
{
    if (content != nullptr)
        content->setEnabled (isEnabled());
}

void LayoutComponent::paintOverChildren (juce::Graphics& g)
{
    if (! dropOver)
        return;

    if (dropBackground != nullptr)
        dropBackground->paint (g);

    if (dropBorder != nullptr)
        dropBorder->paint (g);
}

void LayoutComponent::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    if (auto* host = ScriptHost::getCurrent())
        host->keyPressed (juce::KeyPress (43, modifiers, 0), this);
}

void LayoutComponent::listenForEscape (juce::Component* window)
{
    if (escapeWindow != nullptr)
        escapeWindow->removeKeyListener (&escapeKey);

    escapeWindow = window != this ? window : nullptr;

    if (escapeWindow != nullptr)
        escapeWindow->addKeyListener (&escapeKey);
}

bool LayoutComponent::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey && displayed.desktopMode.value >= 2)
    {
        setDesktopMode (0, false);
        return true;
    }

    return false;
}

void LayoutComponent::updateScrollBar()
{
    if (viewport == nullptr)
        return;

    const auto height = displayed.height.isSet ? displayedNumber (displayed.height) : getHeight();
    const auto wanted = sizes::sumChildrenHeights (*this) > height;

    if (wanted == verticalBarShown)
        return;

    if (wanted)
    {
        const auto thickness = juce::jlimit (12, 20, getHeight() / 2);
        viewport->setScrollBarThickness (thickness);
        viewport->setScrollBarsShown (true, false);
        style.paddingRight.set (style.paddingRight.value + thickness);
    }
    else
    {
        const auto thickness = viewport->getScrollBarThickness();
        viewport->setScrollBarsShown (false, false);
        style.paddingRight.set (style.paddingRight.value - thickness);
    }

    verticalBarShown = wanted;
}

void LayoutComponent::resized()
{
    if (content != nullptr)
        content->setBounds (getLocalBounds());

    if (viewport != nullptr)
        viewport->setBounds (getLocalBounds());

    updateScrollBar();

    if (dropBackground != nullptr)
        dropBackground->setSize (getWidth(), getHeight());

    if (dropBorder != nullptr)
        dropBorder->setSize (getWidth(), getHeight());
}

void LayoutComponent::moved()
{
    if (content != nullptr)
        content->setBounds (getLocalBounds());

    if (viewport != nullptr)
        viewport->setBounds (getLocalBounds());
}

void LayoutComponent::childBoundsChanged (juce::Component*)
{
    if (viewport != nullptr && scrollProxy != nullptr)
        scrollProxy->adoptChildren();

    if (nativeProxy != nullptr)
        nativeProxy->childrenChanged();

    if (viewport != nullptr && scrollProxy != nullptr)
        if (auto* first = scrollProxy->getChildComponent (0))
            viewport->setSingleStepSizes (juce::jmax (1, first->getWidth()), juce::jmax (1, first->getHeight()));
}

//==============================================================================
juce::String LayoutComponent::dragDescriptionOf (const SourceDetails& details) const
{
    return details.description.toString();
}

bool LayoutComponent::isInterestedInDragSource (const SourceDetails& details)
{
    return runQuotedCall (scripts[isInterestedInDrop], dragDescriptionOf (details)) == "true";
}

bool LayoutComponent::isDropRefused (const SourceDetails& details)
{
    return runQuotedCall (scripts[canDrag], dragDescriptionOf (details)) == "false";
}

void LayoutComponent::showDragWindow (const juce::MouseCursor* dropCursor)
{
    if (dragWindow == nullptr)
        dragWindow = std::make_unique<Window> (dropBackground.get(), *this);
    else
        dragWindow->bringBack();

    if (dropCursor != nullptr)
        dragWindow->setMouseCursor (*dropCursor);
}

void LayoutComponent::hideDragWindow()
{
    if (dragWindow != nullptr)
        dragWindow->setVisible (false);
}

void LayoutComponent::deleteDragWindow() { dragWindow.reset(); }

void LayoutComponent::restoreCursorOnWatchedAndContent()
{
    if (auto* w = watched.getComponent())
        w->setMouseCursor (cursor);

    if (content != nullptr)
        content->setMouseCursor (cursor);
}

void LayoutComponent::itemDragEnter (const SourceDetails& details)
{
    const juce::Component::SafePointer<LayoutComponent> self (this);
    notify ([] (Listener& l, LayoutComponent* c) { l.itemDragEntered (c); });

    if (self == nullptr)
        return;

    const auto refused = isDropRefused (details);

    if (self == nullptr)
        return;

    const auto& dropCursor = refused ? velqa::dropRefusedCursor() : velqa::dropAllowedCursor();

    if (auto* behaviour = getBehaviour(); behaviour != nullptr && behaviour->isHeavyWeight())
    {
        showDragWindow (&dropCursor);
    }
    else
    {
        dropOver = true;
        repaint();
    }

    if (auto* w = watched.getComponent())
        w->setMouseCursor (cursor);

    stopWatching();

    if (auto* under = componentUnderMouse())
    {
        watch (under);
        under->setMouseCursor (dropCursor);
    }
}

void LayoutComponent::itemDragExit (const SourceDetails&)
{
    if (componentUnderMouse() != watched.getComponent())
        stopWatching();

    const juce::Component::SafePointer<LayoutComponent> self (this);
    notify ([] (Listener& l, LayoutComponent* c) { l.itemDragExited (c); });

    if (self == nullptr)
        return;

    hideDragWindow();
    restoreCursorOnWatchedAndContent();

    if (std::exchange (dropOver, false))
        repaint();
}

void LayoutComponent::itemDropped (const SourceDetails& details)
{
    const juce::Component::SafePointer<LayoutComponent> self (this);
    restoreCursorOnWatchedAndContent();
    itemDragExit (details);

    if (self == nullptr)
        return;

    runQuotedCall (scripts[onDropped], dragDescriptionOf (details));

    if (self != nullptr)
        deleteDragWindow();
}

bool LayoutComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    // The paths as a list: a name may hold any character a separator would be made of.
    return runQuotedListCall (scripts[isInterestedInFileDrop], files) == "true";
}

void LayoutComponent::fileDragEnter (const juce::StringArray&, int, int)
{
    dropOver = true;
    showDragWindow (nullptr);
    repaint();
}

void LayoutComponent::fileDragExit (const juce::StringArray&)
{
    hideDragWindow();

    if (std::exchange (dropOver, false))
        repaint();
}

void LayoutComponent::filesDropped (const juce::StringArray& files, int, int)
{
    fileDragExit (files);

    const juce::Component::SafePointer<LayoutComponent> self (this);
    runQuotedListCall (scripts[onFileDropped], files);

    if (self != nullptr)
        deleteDragWindow();
}

//==============================================================================
void LayoutComponent::setDesktopMode (int mode, bool forced)
{
    if (mode == style.isOnDesktop.value && ! forced)
        return;

    const auto previous = style.isOnDesktop.value;
    style.isOnDesktop.set (mode);
    displayed.desktopMode.set (mode);

    // An element of the layout that goes full screen leaves its parent (a window has none);
    // back in mode 0 it returns to its place there.
    if (previous == 0 && mode != 0)
    {
        if (auto* parent = getParentComponent())
        {
            layoutParent = parent;
            layoutIndex = parent->getIndexOfChildComponent (this);
            boundsInLayout = getBounds();
        }
    }

    if (mode == 0)
    {
        if (isOnDesktop())
        {
            // Native pictures inside (the video renderers' windows) would go with the window.
            vice::HeavyWeightWindowComponent::releaseNativeWindows (*this);
            removeFromDesktop();
        }

        if (layoutParent != nullptr && getParentComponent() == nullptr)
        {
            layoutParent->addChildComponent (this, layoutIndex);
            setBounds (boundsInLayout);

            if (auto* actions = GuiActionManager::instance)
                actions->updateComponentLayout (findParentComponentOfClass<LayoutComponent>(), false);
        }

        layoutParent = nullptr;
    }
    else if (! isOnDesktop())
    {
        addToDesktop (style.desktopFlags.isSet ? style.desktopFlags.value : standardDesktopFlags);
    }

    if (listensToFocus)
    {
        juce::Desktop::getInstance().removeFocusChangeListener (this);
        listensToFocus = false;
    }

    auto& displays = Displays::getCurrent();

    if (mode <= 1)
    {
        x11::requestFullScreen (*this, false);
        listenForEscape (nullptr);

        if (isOnDesktop())
            setBounds (rectangleFromText (windowRectangle));

        setTaskbarHidden (false, getBounds() == displays.getMainMonitorArea());

        if (auto* peer = getPeer(); peer != nullptr && isOnDesktop())
        {
            setAlwaysOnTopKeepingNativeWindows (false);
            x11::requestAlwaysOnTop (*this, false);
        }

        return;
    }

    setVisible (true);

    juce::Point<int> target;
    bool watchFocus = false;
    const auto monitors = displays.getMonitorAreas();

    if (mode == 2)
    {
        target = getScreenBounds().getCentre();
    }
    else
    {
        juce::Rectangle<int> focusBounds;

        if (auto* focusWindow = displays.getFocusWindow())
            focusBounds = focusWindow->getScreenBounds();

        bool found = false;

        for (const auto& monitor : monitors)
        {
            if (! monitor.contains (focusBounds.getCentre()))
            {
                target = monitor.getCentre();
                found = true;
                break;
            }
        }

        if (! found)
        {
            if (mode == 3)
            {
                setDesktopMode (previous, false);
                return;
            }

            target = { focusBounds.getWidth() / 2, focusBounds.getHeight() / 2 };
            watchFocus = true;
        }
    }

    auto area = displays.getMainMonitorArea();

    for (const auto& monitor : monitors)
    {
        if (monitor.contains (target))
        {
            area = monitor;
            break;
        }
    }

    windowRectangle = rectangleToText (getScreenBounds());
    const auto isMain = area == displays.getMainMonitorArea();
    setTaskbarHidden (true, isMain);
    setBounds (area);

    // What it holds fills the new area: its children are laid out again in it.
    displayed.setBounds (area);

    if (auto* actions = GuiActionManager::instance)
        actions->updateComponentLayout (this, false);

    if (getPeer() != nullptr && isOnDesktop())
    {
        toFront (false);
        setAlwaysOnTopKeepingNativeWindows (true);

        // JUCE's peer on Linux neither keeps a window on top nor asks for full screen: the
        // window manager is asked directly, which also hides the desktop's panels.
        x11::requestAlwaysOnTop (*this, true);
        x11::requestFullScreen (*this, true);

        // Escape brings it back, pressed in the window that keeps the keys meanwhile.
        listenForEscape (Displays::getCurrent().getFocusWindow());
    }

    if (watchFocus)
    {
        if (isShowing())
            grabKeyboardFocus();

        juce::Desktop::getInstance().addFocusChangeListener (this);
        listensToFocus = true;
    }
}

void LayoutComponent::setAlwaysOnTopKeepingNativeWindows (bool onTop)
{
    // JUCE's peer on Linux cannot change its always-on-top flag: the component's window is made
    // anew, and the native pictures inside would go with the old one. They wait outside meanwhile
    // and come back into the new window when their components hear of it. Without a change
    // nothing is made anew, and they stay where they are.
    if (isAlwaysOnTop() == onTop)
        return;

    vice::HeavyWeightWindowComponent::releaseNativeWindows (*this);
    setAlwaysOnTop (onTop);
}

void LayoutComponent::reapplyDesktopMode() { setDesktopMode (style.isOnDesktop.value, true); }

void LayoutComponent::updateGeometryFromWindow()
{
    const auto mode = displayed.desktopMode.value;
    juce::Rectangle<int> r;

    if (mode >= 2)
        r = rectangleFromText (windowRectangle);
    else if (mode == 1)
        r = getScreenBounds();
    else
        return;

    displayed.setBounds (r);
}

juce::String LayoutComponent::saveWindowState()
{
    updateGeometryFromWindow();

    if (displayedNumber (displayed.height) <= 0)
        return {};

    juce::PropertySet values;
    values.setValue ("displayedStyle.xPosition", displayedNumber (displayed.xPosition));
    values.setValue ("displayedStyle.yPosition", displayedNumber (displayed.yPosition));
    values.setValue ("displayedStyle.height", displayedNumber (displayed.height));
    values.setValue ("displayedStyle.width", displayedNumber (displayed.width));
    values.setValue ("describedStyle.isOnDesktop", style.isOnDesktop.value);

    // The element is named after the content; a name that cannot be an element name would
    // make a text nobody can read back.
    auto name = getContentName();

    if (! juce::XmlElement::isValidXmlName (name))
        name = "LayoutComponent";

    const auto xml = values.createXml (name);
    return xml->toString();
}

void LayoutComponent::restoreWindowState (const juce::XmlElement* element)
{
    if (element == nullptr)
        return;

    juce::PropertySet values;
    values.restoreFromXml (*element);

    const auto x = core::intFromText (values.getValue ("displayedStyle.xPosition"));
    const auto y = core::intFromText (values.getValue ("displayedStyle.yPosition"));
    const auto height = core::intFromText (values.getValue ("displayedStyle.height"));
    const auto width = core::intFromText (values.getValue ("displayedStyle.width"));
    const auto mode = core::intFromText (values.getValue ("describedStyle.isOnDesktop"));

    if (width <= 0 || height <= 0)
        return;

    const auto monitors = Displays::getCurrent().getMonitorAreas();

    if (mode == 4 && monitors.size() <= 1)
        return;

    // The settings file may hold any numbers: the window stays on the monitors there are now.
    juce::Rectangle<int> restored { x, y, width, height };
    juce::Rectangle<int> total;

    for (const auto& monitor : monitors)
        total = total.getUnion (monitor);

    if (! total.isEmpty())
        restored = restored.constrainedWithin (total);

    style.x.set (StyleSize::pixels (restored.getX()));
    style.y.set (StyleSize::pixels (restored.getY()));
    style.height.set (StyleSize::pixels (restored.getHeight()));
    style.width.set (StyleSize::pixels (restored.getWidth()));
    windowRectangle = rectangleToText (restored);
    style.isOnDesktop.set (mode);
}

void LayoutComponent::globalFocusChanged (juce::Component* focused)
{
    if (displayed.desktopMode.value != 4 || getPeer() == nullptr || focused == nullptr)
        return;

    auto* focusWindow = Displays::getCurrent().getFocusWindow();

    if (focusWindow != nullptr && focused->getTopLevelComponent() != focusWindow)
        focusWindow->grabKeyboardFocus();
}

//==============================================================================
SizeNode* LayoutComponent::findLayoutAncestor() const
{
    for (auto* p = getParentComponent(); p != nullptr; p = p->getParentComponent())
        if (auto* layout = asLayout (p))
            return layout;

    return nullptr;
}

SizeNode* LayoutComponent::getDirectLayoutParent() const { return asLayout (getParentComponent()); }

int LayoutComponent::getNumSiblings() const
{
    auto* parent = getParentComponent();
    return parent != nullptr ? parent->getNumChildComponents() : 0;
}

int LayoutComponent::getIndexAmongSiblings() const
{
    auto* parent = getParentComponent();
    return parent != nullptr ? parent->getIndexOfChildComponent (this) : -1;
}

SizeNode* LayoutComponent::getSibling (int index) const
{
    auto* parent = getParentComponent();
    return parent != nullptr ? asLayout (parent->getChildComponent (index)) : nullptr;
}

SizeNode* LayoutComponent::getLayoutChild (int indexFromLast) const
{
    return asLayout (getChild (getNumChildren() - 1 - indexFromLast));
}

//==============================================================================
LayoutComponentProxy::LayoutComponentProxy() : LayoutComponent (nullptr, [] {
        StyleProperties s;
        s.width.set ({ SizeUnit::percent, 100 });
        s.height.set ({ SizeUnit::percent, 100 });
        return s;
    }(), nullptr, false)
{
}

LayoutComponentProxy::~LayoutComponentProxy() { removeAllChildren(); }

juce::Viewport* LayoutComponentProxy::findViewport() const
{
    return findParentComponentOfClass<juce::Viewport>();
}

void LayoutComponentProxy::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    auto* vp = findViewport();
    auto* first = getChildComponent (0);

    if (vp == nullptr || first == nullptr || wheel.deltaY == 0.0f)
    {
        juce::Component::mouseWheelMove (e, wheel);
        return;
    }

    // One wheel step moves by one row: the first child's height.
    const auto step = wheel.deltaY > 0.0f ? first->getHeight() : -first->getHeight();
    vp->setViewPosition (vp->getViewPositionX(), vp->getViewPositionY() - step);
}

void LayoutComponentProxy::childBoundsChanged (juce::Component*)
{
    auto* vp = findViewport();

    if (vp == nullptr)
        return;

    const juce::Rectangle<int> visible (0, 0, vp->getMaximumVisibleWidth(), vp->getMaximumVisibleHeight());
    auto area = getChildrenBounds (false, false);

    if (area.getBottom() > visible.getHeight() || area.getRight() > visible.getWidth())
        area = getChildrenBounds (true, false);

    setBounds (area.getUnion (visible).withPosition (0, 0));
}

void LayoutComponentProxy::parentSizeChanged()
{
    setBounds (0, 0, juce::jmax (getWidth(), getParentWidth()), juce::jmax (getHeight(), getParentHeight()));
}

//==============================================================================
LayoutComponent::NativeProxyComponent::NativeProxyComponent (LayoutComponent& ownerComponent) : owner (ownerComponent)
{
    const auto name = owner.getContentName() + "-NativeProxyComponent";
    setName (name);
    setComponentID (name);
}

LayoutComponent::NativeProxyComponent::~NativeProxyComponent()
{
    cancelPendingUpdate();
    owner.removeComponentListener (this);

    if (auto* w = parentContentWindow.getComponent())
        w->removeComponentListener (this);

    if (isOnDesktop())
        removeFromDesktop();
}

void LayoutComponent::NativeProxyComponent::attachToDesktop()
{
    if (attached)
        return;

    setVisible (true);
    setBounds (100, 100, 100, 100);
    owner.addComponentListener (this);

    if (auto* parent = asLayout (owner.getParentComponent()))
        if (auto* parentContent = parent->getContentComponent(); parentContent != nullptr && parentContent->getPeer() != nullptr)
        {
            parentContentWindow = parentContent->getTopLevelComponent();
            parentContentWindow->addComponentListener (this);
        }

    addToDesktop (styleFlags);
    Displays::getCurrent().setFocusWindow (owner.getTopLevelComponent());
    attached = true;
    followOwner();
    updateShape();
    triggerAsyncUpdate();
}

void LayoutComponent::NativeProxyComponent::updateShape()
{
    if (! isOnDesktop())
        return;

    juce::RectangleList<int> area;

    for (auto* child : getChildren())
        if (child->isVisible())
            area.add (child->getBounds());

    x11::setWindowShape (*this, area);
}

void LayoutComponent::NativeProxyComponent::childBoundsChanged (juce::Component*) { updateShape(); }

void LayoutComponent::NativeProxyComponent::followOwner()
{
    setBounds (owner.getScreenBounds());

    if (isOnDesktop())
        toFront (false);
}

void LayoutComponent::NativeProxyComponent::childrenChanged()
{
    updateShape();

    if (auto* child = asLayout (owner.getChild (1)))
        if (auto* childContent = child->getContentComponent())
            setAlpha (childContent->getAlpha());
}

void LayoutComponent::NativeProxyComponent::componentMovedOrResized (juce::Component&, bool, bool)
{
    if (attached)
        followOwner();
}

void LayoutComponent::NativeProxyComponent::componentBroughtToFront (juce::Component&) { triggerAsyncUpdate(); }

void LayoutComponent::NativeProxyComponent::componentVisibilityChanged (juce::Component& component)
{
    setVisible (component.isVisible());

    if (attached)
        followOwner();
}

void LayoutComponent::NativeProxyComponent::handleAsyncUpdate()
{
    if (isOnDesktop())
        toFront (false);
}

bool LayoutComponent::NativeProxyComponent::isInterestedInDragSource (const SourceDetails& d) { return owner.isInterestedInDragSource (d); }
void LayoutComponent::NativeProxyComponent::itemDragEnter (const SourceDetails& d) { owner.itemDragEnter (d); }
void LayoutComponent::NativeProxyComponent::itemDragExit (const SourceDetails& d) { owner.itemDragExit (d); }
void LayoutComponent::NativeProxyComponent::itemDropped (const SourceDetails& d) { owner.itemDropped (d); }
bool LayoutComponent::NativeProxyComponent::isInterestedInFileDrag (const juce::StringArray& f) { return owner.isInterestedInFileDrag (f); }
void LayoutComponent::NativeProxyComponent::fileDragEnter (const juce::StringArray& f, int x, int y) { owner.fileDragEnter (f, x, y); }
void LayoutComponent::NativeProxyComponent::fileDragExit (const juce::StringArray& f) { owner.fileDragExit (f); }
void LayoutComponent::NativeProxyComponent::filesDropped (const juce::StringArray& f, int x, int y) { owner.filesDropped (f, x, y); }

//==============================================================================
LayoutComponent::Window::Window (BackgroundPainter* backgroundPainter, LayoutComponent& ownerComponent)
    : painter (backgroundPainter), owner (ownerComponent)
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setName (owner.getName() + " Window");
    setBounds (owner.getScreenBounds());
    addToDesktop (NativeProxyComponent::styleFlags);
    setVisible (true);
}

LayoutComponent::Window::~Window()
{
    if (isOnDesktop())
        removeFromDesktop();
}

void LayoutComponent::Window::bringBack()
{
    setBounds (owner.getScreenBounds());
    addToDesktop (NativeProxyComponent::styleFlags);
    setVisible (true);
}

void LayoutComponent::Window::paint (juce::Graphics& g)
{
    if (painter != nullptr)
        painter->paint (g);
    else
        g.fillAll (juce::Colour (fillColour));
}

bool LayoutComponent::Window::isInterestedInDragSource (const SourceDetails& d) { return owner.isInterestedInDragSource (d); }
void LayoutComponent::Window::itemDragEnter (const SourceDetails& d) { owner.itemDragEnter (d); }
void LayoutComponent::Window::itemDropped (const SourceDetails& d) { owner.itemDropped (d); }
bool LayoutComponent::Window::isInterestedInFileDrag (const juce::StringArray& f) { return owner.isInterestedInFileDrag (f); }
void LayoutComponent::Window::fileDragEnter (const juce::StringArray& f, int x, int y) { owner.fileDragEnter (f, x, y); }
void LayoutComponent::Window::filesDropped (const juce::StringArray& f, int x, int y) { owner.filesDropped (f, x, y); }

void LayoutComponent::Window::itemDragExit (const SourceDetails& d)
{
    auto& o = owner;
    o.itemDragExit (d);
    o.restoreCursorOnWatchedAndContent();
    o.deleteDragWindow(); // deletes this window: nothing of it may be touched after
}

void LayoutComponent::Window::fileDragExit (const juce::StringArray& f)
{
    auto& o = owner;
    o.fileDragExit (f);
    o.deleteDragWindow();
}

} // namespace maquillage

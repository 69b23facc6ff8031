#pragma once

#include "control/ControlValue.h"
#include "maquillage/HandleChangeListener.h"
#include "maquillage/LayoutComponentDisplayedStyle.h"
#include "maquillage/SizeResolution.h"
#include "maquillage/StyleProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace maquillage
{

class BackgroundPainter;
class BorderPainter;
class ComponentAdditionalBehaviour;
class LayoutComponentProxy;
class SkinSource;
class VirtualDataSource;

/** One node of the skin's component tree, made from one element of the skin document. It keeps
    the element's style, displayed style and texts, and hosts one content component: a widget
    made for the element (owned) or a component the program registered under the element's id
    (only hosted). Around that content it provides what every skin element shares: a scroll
    viewport, a window above heavy-weight content, drag and drop through skin scripts, data-source
    binding, effects, the cursor, mouse notifications and desktop modes with a saved window state.
    Message thread only. */
class LayoutComponent : public juce::Component,
                        public juce::ComponentListener,
                        public juce::DragAndDropTarget,
                        public juce::FileDragAndDropTarget,
                        public juce::FocusChangeListener,
                        public SizeNode
{
public:
    /** Told of the component's mouse and drag events; the script host is one. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void leftMouseUp (LayoutComponent*) {}
        virtual void leftMouseDown (LayoutComponent*) {}
        virtual void rightMouseUp (LayoutComponent*) {}
        virtual void rightMouseDown (LayoutComponent*) {}
        virtual void middleMouseUp (LayoutComponent*) {}
        virtual void middleMouseDown (LayoutComponent*) {}
        virtual void mouseEntered (LayoutComponent*) {}
        virtual void mouseExited (LayoutComponent*) {}
        virtual void doubleClicked (LayoutComponent*) {}
        virtual void mouseDragged (LayoutComponent*) {}
        virtual void itemDragEntered (LayoutComponent*) {}
        virtual void itemDragExited (LayoutComponent*) {}
    };

    class NativeProxyComponent;
    class Window;

    /** The scripts an element names in its attributes. */
    enum Script
    {
        onResized = 0, onVisibilityChanged, onClick, onDblClick,
        onLeftMouseUp, onRightMouseUp, onLeftMouseDown, onRightMouseDown,
        onMouseEnter, onMouseExit, onMouseDrag, onValueChanged, onSubmit, onEscape,
        isInterestedInDrop, isInterestedInFileDrop, dragDescription, onDropped, onFileDropped,
        canDrag, onItemDragEnter, onItemDragExit,
        numScripts
    };

    /** The control addresses an element names: the one it shows, then those it sends to. */
    enum Address
    {
        addressIn = 0, addressOnClick, addressOnDblClick, addressOnLeftMouseUp, addressOnRightMouseUp,
        addressOnLeftMouseDown, addressOnRightMouseDown, addressOnMouseEnter, addressOnMouseExit,
        addressOnMouseDrag, addressOnItemDragEnter, addressOnItemDragExit, addressOnValueChanged,
        numAddresses
    };

    LayoutComponent (juce::Component* content, const StyleProperties& style, SkinSource* source, bool ownsChildren);
    ~LayoutComponent() override;

    void setContentComponent (juce::Component* content);

    /** Takes the content out (it stays alive and stops reporting its mouse events here) and
        answers it; null when there was none. */
    juce::Component* releaseContentComponent();
    juce::Component* getContentComponent() const noexcept { return content.getComponent(); }
    juce::String getContentName() const;

    /** The content's additional behaviour; null without content or when the content has none. */
    ComponentAdditionalBehaviour* getBehaviour() const;

    /** Whether the component and its content take clicks themselves; their children always may. */
    void setMouseEventsEnabled (bool enabled);

    void setText (const juce::String& text);
    juce::String getText() const override { return text; }
    void setTooltip (const juce::String& tooltip);
    const juce::String& getTooltip() const noexcept { return tooltip; }
    void setBackgroundColour (const juce::String& colourText);

    void applyStyleToContent();
    void applyStyleToContent (SkinSource* source);
    void notifyContentAttached();
    void notifyContentLaidOut();

    void setValue (const control::ControlValue& value);
    control::ControlValue getValue() const;

    /** Children counted over the component, its scroll proxies and its native proxy. */
    int getNumChildren() const;
    juce::Component* getChild (int index) const;

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    void createDropHighlightPainters();
    bool hasDropHighlight() const noexcept { return dropBackground != nullptr; }
    void setDropHighlightStyle (const StyleProperties& style, SkinSource* source);
    void createDragHighlightPainter();
    bool hasDragHighlight() const noexcept { return dragHighlight != nullptr; }
    const BackgroundPainter* getDropHighlightBackground() const noexcept { return dropBackground.get(); }
    const BackgroundPainter* getDragHighlightPainter() const noexcept { return dragHighlight.get(); }
    void setDragHighlightStyle (const StyleProperties& style, SkinSource* source);

    void setDataSourceText (const juce::String& uris) { dataSourceText = uris; }
    const juce::String& getDataSourceText() const noexcept { return dataSourceText; }
    void bindDataSource();
    void unbindDataSource();
    VirtualDataSource* getOwnedVirtualSource() const noexcept { return virtualSource.get(); }

    void applyEffect();
    void clearEffects();
    juce::GlowEffect* getGlowEffect() const noexcept { return glow.get(); }
    juce::DropShadowEffect* getShadowEffect() const noexcept { return shadow.get(); }

    void applyCursor();
    void setCursor (const juce::String& cursorText);
    const juce::MouseCursor& getCursor() const noexcept { return cursor; }

    // The component as a desktop window.
    void setDesktopMode (int mode, bool forced);
    void reapplyDesktopMode();
    juce::String saveWindowState();
    void restoreWindowState (const juce::XmlElement* element);
    void updateGeometryFromWindow();
    const juce::String& getWindowRectangleText() const noexcept { return windowRectangle; }
    void setWindowRectangleText (const juce::String& rectangle) { windowRectangle = rectangle; }

    juce::Rectangle<int> getChildrenBounds (bool reserveVerticalBar, bool reserveHorizontalBar) const;

    void setScript (Script which, const juce::String& script) { scripts[(size_t) which] = script; }
    const juce::String& getScript (Script which) const noexcept { return scripts[(size_t) which]; }
    void setAddress (Address which, const juce::String& address) { addresses[(size_t) which] = address; }
    const juce::String& getAddress (Address which) const noexcept { return addresses[(size_t) which]; }
    juce::String switchId, caseId;

    StyleProperties& getStyle() noexcept { return style; }
    LayoutComponentDisplayedStyle& getDisplayed() noexcept { return displayed; }
    SkinSource* getSkinSource() const noexcept { return skinSource; }
    bool ownsItsChildren() const noexcept { return ownsChildren; }
    void setIsBody (bool body) noexcept { isBodyNode = body; }

    juce::Viewport* getViewport() const noexcept { return viewport.get(); }
    LayoutComponentProxy* getScrollProxy() const noexcept { return scrollProxy; }
    NativeProxyComponent* getNativeProxy() const noexcept { return nativeProxy.get(); }
    Window* getDragWindow() const noexcept { return dragWindow.get(); }
    bool isDropOver() const noexcept { return dropOver; }
    bool isVerticalScrollBarShown() const noexcept { return verticalBarShown; }

    /** Whether a drag with this description would be refused: the canDrag script answered
        exactly "false". */
    bool isDropRefused (const SourceDetails& details);

    // juce::Component
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void setName (const juce::String& newName) override;
    void userTriedToCloseWindow() override;
    void childrenChanged() override;
    void enablementChanged() override;
    void paintOverChildren (juce::Graphics&) override;
    void modifierKeysChanged (const juce::ModifierKeys&) override;
    /** Escape takes a component out of full screen (desktop modes 2 to 4) back into its place,
        pressed in it or in the window that had the focus when it went full screen. */
    bool keyPressed (const juce::KeyPress& key) override;
    /** Whether this element of the layout is full screen in a window of its own for now. */
    bool isOutOfLayout() const noexcept { return layoutParent != nullptr; }
    void resized() override;
    void moved() override;
    void childBoundsChanged (juce::Component*) override;

    // juce::ComponentListener
    void componentBeingDeleted (juce::Component&) override;

    // juce::DragAndDropTarget
    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override {}
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

    // juce::FileDragAndDropTarget
    bool isInterestedInFileDrag (const juce::StringArray&) override;
    void fileDragEnter (const juce::StringArray&, int, int) override;
    void fileDragMove (const juce::StringArray&, int, int) override {}
    void fileDragExit (const juce::StringArray&) override;
    void filesDropped (const juce::StringArray&, int, int) override;

    // juce::FocusChangeListener
    void globalFocusChanged (juce::Component*) override;

    /** Hears Escape in the window that had the focus while this one is full screen. */
    struct EscapeKey : juce::KeyListener
    {
        explicit EscapeKey (LayoutComponent& o) : owner (o) {}
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override { return owner.keyPressed (key); }
        LayoutComponent& owner;
    };
    EscapeKey escapeKey { *this };
    juce::Component::SafePointer<juce::Component> escapeWindow;
    // Where an element of the layout was before it went full screen.
    juce::Component::SafePointer<juce::Component> layoutParent;
    int layoutIndex = -1;
    juce::Rectangle<int> boundsInLayout;
    void listenForEscape (juce::Component* window);

    // SizeNode
    const StyleProperties& getResolvedStyle() const override { return style; }
    const LayoutComponentDisplayedStyle& getDisplayedStyle() const override { return displayed; }
    bool isBody() const override { return isBodyNode; }
    juce::Rectangle<int> getActualBounds() const override { return getBounds(); }
    SizeNode* findLayoutAncestor() const override;
    SizeNode* getDirectLayoutParent() const override;
    int getNumSiblings() const override;
    int getIndexAmongSiblings() const override;
    SizeNode* getSibling (int index) const override;
    int getNumLayoutChildren() const override { return getNumChildren(); }
    SizeNode* getLayoutChild (int indexFromLast) const override;

protected:
    /** Moves children into the scroll proxy or the native proxy and hands the cursor down. */
    void adoptChildren();

private:
    template <typename Callback>
    void notify (Callback&& callback);

    void watch (juce::Component* component);
    void stopWatching();
    void showDragWindow (const juce::MouseCursor* dropCursor);
    void hideDragWindow();
    void deleteDragWindow();
    void restoreCursorOnWatchedAndContent();
    void updateScrollBar();
    /** setAlwaysOnTop, which on Linux makes the window anew, with the native pictures inside
        kept out of the old window meanwhile. */
    void setAlwaysOnTopKeepingNativeWindows (bool onTop);
    juce::String dragDescriptionOf (const SourceDetails& details) const;

    juce::Array<Listener*> listeners;
    std::unique_ptr<juce::GlowEffect> glow;
    std::unique_ptr<juce::DropShadowEffect> shadow;
    bool dropOver = false;
    StyleProperties style;
    SkinSource* skinSource = nullptr;
    LayoutComponentDisplayedStyle displayed;
    juce::String windowRectangle;
    juce::String text, tooltip, dataSourceText;
    std::array<juce::String, numScripts> scripts;
    std::array<juce::String, numAddresses> addresses;
    std::unique_ptr<juce::Viewport> viewport;
    LayoutComponentProxy* scrollProxy = nullptr;
    juce::Component::SafePointer<juce::Component> content;
    bool ownsChildren = false;
    std::unique_ptr<BackgroundPainter> dropBackground;
    std::unique_ptr<BorderPainter> dropBorder;
    std::unique_ptr<Window> dragWindow;
    std::unique_ptr<VirtualDataSource> virtualSource;
    std::unique_ptr<BackgroundPainter> dragHighlight;
    std::unique_ptr<NativeProxyComponent> nativeProxy;
    juce::MouseCursor cursor;
    juce::Component::SafePointer<juce::Component> watched;
    bool listensToFocus = false;
    bool verticalBarShown = false;
    bool movingChildren = false;
    bool isBodyNode = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LayoutComponent)
};

/** The component a scrolling element's viewport shows: it carries the element's children. */
class LayoutComponentProxy : public LayoutComponent
{
public:
    LayoutComponentProxy();

    /** Takes its children out without deleting them: they belong to the element tree. */
    ~LayoutComponentProxy() override;

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void childBoundsChanged (juce::Component*) override;
    void parentSizeChanged() override;

    /** The viewport showing this proxy, null when none. */
    juce::Viewport* findViewport() const;
};

/** A transparent desktop window kept over its owner's heavy-weight content, carrying the
    owner's lightweight children so they are drawn above the native window. */
class LayoutComponent::NativeProxyComponent : public juce::Component,
                                              public juce::ComponentListener,
                                              public juce::DragAndDropTarget,
                                              public juce::FileDragAndDropTarget,
                                              public juce::AsyncUpdater,
                                              public HandleChangeListener
{
public:
    explicit NativeProxyComponent (LayoutComponent& owner);
    ~NativeProxyComponent() override;

    /** Goes on the desktop over the owner; nothing when it is there already. */
    void attachToDesktop();
    bool isAttached() const noexcept { return attached; }

    void childrenChanged() override;
    void childBoundsChanged (juce::Component*) override;
    void componentMovedOrResized (juce::Component&, bool, bool) override;
    void componentBroughtToFront (juce::Component&) override;
    void componentVisibilityChanged (juce::Component&) override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override {}
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;
    bool isInterestedInFileDrag (const juce::StringArray&) override;
    void fileDragEnter (const juce::StringArray&, int, int) override;
    void fileDragMove (const juce::StringArray&, int, int) override {}
    void fileDragExit (const juce::StringArray&) override;
    void filesDropped (const juce::StringArray&, int, int) override;
    bool isDropRefused (const SourceDetails&) { return false; }

    void handleAsyncUpdate() override;
    void handleChanged (void*) override {}

    static constexpr int styleFlags = 1030;

private:
    void followOwner();

    /** Without a compositor a transparent window still hides what lies below: the window is cut
        to its children so that only they cover the native content. */
    void updateShape();

    bool attached = false;
    LayoutComponent& owner;
    juce::Component::SafePointer<juce::Component> ownerWindow;
    juce::Component::SafePointer<juce::Component> parentContentWindow;
};

/** The window that shows drop feedback above heavy-weight content during a drag. */
class LayoutComponent::Window : public juce::Component,
                                public juce::DragAndDropTarget,
                                public juce::FileDragAndDropTarget
{
public:
    Window (BackgroundPainter* painter, LayoutComponent& owner);
    ~Window() override;

    /** Shows the window again over the owner after it was hidden. */
    void bringBack();

    void paint (juce::Graphics&) override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override {}
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;
    bool isInterestedInFileDrag (const juce::StringArray&) override;
    void fileDragEnter (const juce::StringArray&, int, int) override;
    void fileDragMove (const juce::StringArray&, int, int) override {}
    void fileDragExit (const juce::StringArray&) override;
    void filesDropped (const juce::StringArray&, int, int) override;
    bool isDropRefused (const SourceDetails&) { return false; }

    static constexpr juce::uint32 fillColour = 0xffadff2f;

private:
    BackgroundPainter* painter;
    LayoutComponent& owner;
};

/** A layout component in which drags of its descendants run. */
class LayoutComponentThatIsDragAndDropContainer : public LayoutComponent, public juce::DragAndDropContainer
{
public:
    using LayoutComponent::LayoutComponent;
};

} // namespace maquillage

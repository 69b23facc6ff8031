#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vice
{

/** A plain scrolling area: it owns its content and moves it by an offset kept within the
    content's size. Message thread only. */
class ViceViewPort : public juce::Component
{
public:
    explicit ViceViewPort (juce::Component* content);
    ~ViceViewPort() override;

    /** The offsets, or the offsets plus the visible size with farEdge. */
    void getViewPosition (int& x, int& y, bool farEdge) const;
    /** With farEdge the position names the far edge of the visible area. */
    void setViewPosition (int x, int y, bool farEdge);

    juce::Component* getViewedComponent() const noexcept { return content; }
    int getVisibleWidth() const noexcept { return visibleWidth; }
    int getVisibleHeight() const noexcept { return visibleHeight; }

    void resized() override;

private:
    void clampAndMove();

    juce::Component* content;
    int viewX = 0, viewY = 0;
    int visibleWidth = 0, visibleHeight = 0;
};

/** Moves a viewport's view and places the viewport. */
class ViewPortController
{
public:
    explicit ViewPortController (ViceViewPort* viewport);
    virtual ~ViewPortController();

    virtual void scrollBy (int dx, int dy);
    virtual void setViewPortBounds (int x, int y, int width, int height);

    ViceViewPort* getViewPort() const noexcept { return viewport; }
    juce::Component* getViewedComponent() const;
    void getViewPosition (int& x, int& y) const;
    void getVisibleSize (int& width, int& height) const;
    void getContentSize (int& width, int& height) const;

protected:
    ViceViewPort* viewport;
};

/** Scrolls in whole steps: the indices count the steps taken and never go below 0. */
class ScrollButtonViewController : public ViewPortController
{
public:
    using ViewPortController::ViewPortController;

    void scrollBy (int dx, int dy) override;
    void setViewPortBounds (int x, int y, int width, int height) override;

    /** One pixel per step here (plus one with far-edge alignment); subclasses map their own. */
    virtual void indexToPosition (int indexX, int indexY, int& x, int& y);

    void setFarEdgeAlignment (bool shouldAlign) noexcept { farEdgeAlignment = shouldAlign; }
    int getIndexX() const noexcept { return indexX; }
    int getIndexY() const noexcept { return indexY; }

protected:
    int indexX = 0, indexY = 0;
    bool farEdgeAlignment = false;
};

/** One of the four buttons around a scroll-button view. */
class ScrollButton : public juce::Button
{
public:
    enum Direction
    {
        horizontal = 1,
        vertical = 2,
        previous = 16,
        next = 32,
        horizontalPrevious = horizontal | previous,
        horizontalNext = horizontal | next,
        verticalPrevious = vertical | previous,
        verticalNext = vertical | next
    };

    ScrollButton (const juce::String& name, int direction, ScrollButtonViewController* controller);

    void setCanScroll (bool shouldScroll);
    bool canScroll() const noexcept { return scrollable; }
    int getDirection() const noexcept { return direction; }

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

private:
    int direction;
    bool scrollable = false;
    ScrollButtonViewController* controller;
};

/** A viewport with a scroll button on each side, shown while scrolling that way is enabled and
    active while there is something to scroll to. The owner calls initialise after
    construction, so that a subclass's createButtons is used. Message thread only. */
class ScrollButtonView : public juce::Component,
                         public juce::ComponentListener,
                         public juce::Button::Listener
{
public:
    /** Takes the controller; its viewport becomes a child. */
    ScrollButtonView (const juce::String& name, ScrollButtonViewController* controller);
    ~ScrollButtonView() override;

    void initialise();

    void setHorizontalScrollEnabled (bool enabled);
    void setVerticalScrollEnabled (bool enabled);

    ScrollButtonViewController* getController() const noexcept { return controller.get(); }
    ScrollButton* getHorizontalPreviousButton() const noexcept { return horizontalPrevious.get(); }
    ScrollButton* getHorizontalNextButton() const noexcept { return horizontalNext.get(); }
    ScrollButton* getVerticalPreviousButton() const noexcept { return verticalPrevious.get(); }
    ScrollButton* getVerticalNextButton() const noexcept { return verticalNext.get(); }

    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    void componentBeingDeleted (juce::Component& component) override;

protected:
    virtual void createButtons();
    virtual void updateButtons();

    std::unique_ptr<ScrollButtonViewController> controller;
    std::unique_ptr<ScrollButton> horizontalPrevious, horizontalNext, verticalPrevious, verticalNext;

private:
    void layout();

    juce::Component* viewed = nullptr;
    bool horizontalEnabled = true;
    bool verticalEnabled = true;
    bool created = false;
};

} // namespace vice

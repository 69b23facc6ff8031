#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace stuff
{

/** A square cell of the node dock: a drawable button with the dock's state flags and its cell
    index. Message thread only. */
class LayoutItem : public juce::DrawableButton
{
public:
    enum StateFlags
    {
        shownFlag = 1,
        draggedOverFlag = 2,
        draggedOutFlag = 4,
        selectedFlag = 8,
        dropTargetFlag = 16
    };

    LayoutItem (juce::DrawableButton::ButtonStyle style, const juce::String& text,
                juce::Colour textColour = juce::Colours::white);

    int getStateFlags() const noexcept { return stateFlags; }
    bool hasFlag (int flag) const noexcept { return (stateFlags & flag) != 0; }
    void setFlag (int flag, bool on) noexcept { stateFlags = on ? (stateFlags | flag) : (stateFlags & ~flag); }
    bool isShownInLayout() const noexcept { return hasFlag (shownFlag); }

    int getLayoutIndex() const noexcept { return layoutIndex; }
    void setLayoutIndex (int index) noexcept { layoutIndex = index; }

    /** The cell background, then the item as the look and feel draws it. */
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
    void buttonStateChanged() override;
    void lookAndFeelChanged() override;

private:
    int stateFlags = 0;
    int layoutIndex = -1;
};

/** Places the dock's cells in one column of equal squares, opens an animated insertion gap
    while something is dragged over the column and tells which drop zone the pointer is in;
    shows, hides, moves and removes cells with 200 ms animations and sizes its owner.

    One 40 ms timer drives every animation; it idles while no animation, dwell or drag is
    pending. A test may drive the ticks itself with its own clock. Message thread only. */
class NodeDockLayoutManager : private juce::Timer
{
public:
    enum Zones
    {
        noZone = 0x10000,
        gapBeforeUpper = 16,
        gapBeforeLower = 32,
        cellTop = 64,
        cellMiddle = 256,
        cellBottom = 4096,
        gapAfterUpper = 8192,
        gapAfterLower = 16384,
        insertionZones = 0x3050
    };

    enum DropFlags
    {
        dropOnto = 1,
        insertBefore = 4,
        insertAfter = 8,
        gapAtEnd = 16
    };

    struct DropState
    {
        int flags = 0;
        int dropIndex = 0;
        int insertionPosition = 0;
        int itemSize = 0;
        int gapSizeNow = 0;
    };

    static constexpr int tickMs = 40;
    static constexpr int animationMs = 200;
    static constexpr int dwellMs = 100;

    /** The clock answers milliseconds. With a clock of its own the layout never starts its timer:
        whoever gave the clock calls tick. */
    explicit NodeDockLayoutManager (std::function<juce::int64()> clock = {});
    ~NodeDockLayoutManager() override;

    void setOwner (juce::Component* component) noexcept { owner = component; }

    void insertItem (LayoutItem* item, int index);
    void removeAt (int index);
    void setShown (int index, bool shown);
    void toggleShown (int index);
    void beginDragOf (LayoutItem* item);
    void dragMove (int position, int allowedModes);
    void endDrag (bool collapse);
    int dropDragged (int itemIndex);
    int getInsertionIndex() const;
    int getItemPosition (int index) const;
    int getIndexAt (int y) const;
    int getFirstShown() const;
    int getLastShown() const;
    int getShownCount() const;
    LayoutItem* getSelected() const;
    int getCount() const noexcept { return static_cast<int> (cells.size()); }
    LayoutItem* getItem (int index) const;
    const DropState& getDropState() const noexcept { return dropState; }
    void setCellSize (int size, int minimumHeight);
    int getCellSize() const noexcept { return cellSize; }
    int getGapSize() const noexcept { return gapSize; }
    int getContentHeight() const noexcept { return contentHeight; }
    int getLastZone() const noexcept { return lastZone; }
    int getLastZoneIndex() const noexcept { return lastZoneIndex; }
    LayoutItem* getDraggedItem() const noexcept { return draggedItem; }
    /** Whether an animation, a dwell or a drag still needs ticks. */
    bool needsTicks() const;
    /** Whether the layout's own timer runs now (it stops once nothing needs ticks). */
    bool isTicking() const { return isTimerRunning(); }
    /** Whether a clock was given: then nothing starts a timer, the clock's owner ticks. */
    bool hasOwnClock() const noexcept { return static_cast<bool> (clock); }

    /** One step of every animation. */
    void tick();

private:
    struct Cell
    {
        LayoutItem* item = nullptr;
        float position = 0.0f;
        float offset = 0.0f;
    };

    enum AnimationFlags
    {
        showsItemAtEnd = 1,
        reverseNow = 2,
        stopNow = 4,
        keepAfterEnd = 8
    };

    struct Animation
    {
        int id = 0;
        LayoutItem* item = nullptr;
        int firstCell = 0;
        float start = 0.0f, end = 0.0f, current = 0.0f;
        int duration = animationMs;
        int elapsed = 0;
        int flags = 0;
    };

    void timerCallback() override { tick(); }
    void relayout();
    void updateSize();
    void findZone (int y, int& zone, int& index);
    int addAnimation (LayoutItem* item, int firstCell, float start, float end, int flags);
    Animation* findAnimation (int id);
    void collapseGap();
    void clearHighlight();
    void resetOffsets();
    void wake();
    juce::int64 now() const;
    static bool isInsertion (int zone) noexcept { return (zone & insertionZones) != 0; }

    std::function<juce::int64()> clock;
    juce::Component* owner = nullptr;
    std::vector<Animation> animations;
    std::vector<Cell> cells;
    int dwellTime = 0;
    juce::int64 lastTick = 0;
    int contentHeight = 0;
    int minimumHeight = 0;
    int cellSize = 0;
    int gapSize = 0;
    int paintedFlags = 0, paintedGap = 0, paintedPosition = 0;
    int lastDragPosition = 0, lastAllowed = noZone;
    bool reevaluationPending = false;
    DropState dropState;
    int lastZone = noZone;
    int lastZoneIndex = 0;
    LayoutItem* draggedItem = nullptr;
    int gapAnimationId = -1;
    int nextAnimationId = 0;

    JUCE_DECLARE_NON_COPYABLE (NodeDockLayoutManager)
};

} // namespace stuff

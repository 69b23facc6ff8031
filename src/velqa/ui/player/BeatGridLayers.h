#pragma once

#include "velqa/engine/player/ui/BeatGridController.h"
#include "velqa/ui/player/TimeLineLayers.h"

namespace velqa
{

/** The layers that draw a deck's beat grid (from its beat-grid controller) and react to the
    controller: the editor shown or hidden stands for an editing state, its section for the
    edit range. Controllers are not owned: the owner hands one in (setController) and takes it
    away before it goes. Message thread. */
class BeatGridLayerBase : public BeatGridControllerListener
{
public:
    ~BeatGridLayerBase() override;

    /** Listens to the controller (null: none) from now on. */
    void setController (BeatGridController* newController);
    BeatGridController* getController() const noexcept { return controller; }
    bool isEditing() const noexcept { return editing; }

    void beatGridEditorShown (BeatGridController* source, bool visible) override;
    void beatGridSectionChanged (BeatGridController*) override { controllerChanged(); }
    void beatGridChanged (BeatGridController*) override { controllerChanged(); }

protected:
    virtual void controllerChanged() = 0;

    BeatGridController* controller = nullptr;
    bool editing = false;
};

/** The deck's beat lines, finer as the view zooms in, drawn while "Show BeatGrid" is on or the
    grid is being edited. */
class BeatGridTimeLine : public TimeLine,
                         public QuietPlayerListener<>,
                         public BeatGridLayerBase,
                         public WaveformSettingsListener
{
public:
    BeatGridTimeLine();

    /** The detail level of a scale: 7 below 2 ms per pixel down to 0 from 90 on. */
    static int detailLevelFor (double msPerPixel) noexcept;

    void setSecondaryStrip (bool secondary);
    bool isSecondaryStrip() const noexcept { return secondaryStrip; }
    void setMatcherStyle (bool matcher);
    bool isShowingBeatGrid() const noexcept { return showBeatGrid; }
    bool isLeftDeck() const noexcept { return leftDeck; }

    void trackChanged (Player* player) override;
    void settingChanged (settings::SettingsManager*, int key) override;

protected:
    void controllerChanged() override { notifyRangeChanged ({}); }
    void paint (juce::Graphics& g, juce::Rectangle<int> area, double start, double length) override;

private:
    bool secondaryStrip = false;
    bool showBeatGrid = true;
    bool leftDeck = true;
    bool matcherStyle = false;
};

/** The anchors of the beat grid's sections on the overview, while the grid is edited. */
class SubGridMarkers : public TimeLine,
                       public QuietPlayerListener<>,
                       public BeatGridLayerBase,
                       public WaveformSettingsListener
{
public:
    SubGridMarkers();

    void trackChanged (Player* player) override;
    void settingChanged (settings::SettingsManager*, int key) override;
    bool isDeckA() const noexcept { return deckA; }

protected:
    void controllerChanged() override { notifyRangeChanged ({}); }
    void paint (juce::Graphics& g, juce::Rectangle<int> area, double start, double length) override;

private:
    bool show = true;
    bool deckA = true;
};

/** The overview's marks of the beat grid: every 64, 32 or 16 beats, every minute, or none, by
    "Peak View Markers". */
class PeakViewMarkersTimeLine : public TimeLine,
                                public QuietPlayerListener<>,
                                public BeatGridLayerBase,
                                public WaveformSettingsListener
{
public:
    PeakViewMarkersTimeLine();

    void trackChanged (Player* player) override;
    void settingChanged (settings::SettingsManager*, int key) override;
    int getMarkerKind() const noexcept { return markerKind; }

protected:
    void controllerChanged() override { notifyRangeChanged ({}); }
    void paint (juce::Graphics& g, juce::Rectangle<int> area, double start, double length) override;

private:
    int markerKind = 1;
    bool deckA = true;
};

/** Draws a coloured layer grey (#898989) outside the beat grid's edit range while one is set,
    so the edited section stands out. The wrapped layer is not owned. */
class SubGridEmphasizer : public BeatGridLayerBase,
                          public TimeLine,
                          public TimeLineListener
{
public:
    explicit SubGridEmphasizer (ColouredTimeLine& layerToWrap);
    ~SubGridEmphasizer() override;

    void setHidden (bool shouldBeHidden) override;
    void setTimeScale (double msPerPixel) override;
    void timeLineChanged (TimeLine*, core::Segment range) override;

protected:
    void controllerChanged() override { wrapped.notifyRangeChanged ({}); }
    void visibleRangeChanged (core::Segment range) override { wrapped.setVisibleRange (range); }
    void paint (juce::Graphics& g, juce::Rectangle<int> area, double start, double length) override;

private:
    ColouredTimeLine& wrapped;
};

} // namespace velqa

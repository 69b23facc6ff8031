#pragma once

#include "core/Ref.h"
#include "maquillage/DataSource.h"
#include "tracks-db/AnalysisResult.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace velqa
{

/** The three colours of a waveform scheme for one deck, in the order high, mid, low. */
using BandColours = std::array<juce::Colour, 3>;

/** Colour keyframes along track time: each key's colour holds until the next key. Copies share
    their keyframes until one of them changes (a painter's copy costs nothing), so a copy may
    be made freely on the message thread. Reading never allocates. */
class ColourMap
{
public:
    struct Keyframe
    {
        double time;
        juce::Colour colour;
    };

    ColourMap();

    /** Sets the colour at a time, replacing the colour of a key already there. */
    void set (double timeMs, juce::Colour colour);
    void clear();

    bool isEmpty() const noexcept { return frames->empty(); }
    int size() const noexcept { return static_cast<int> (frames->size()); }
    const Keyframe& operator[] (int index) const noexcept { return (*frames)[static_cast<std::size_t> (index)]; }

    /** The length of the segment behind the last key (a map has no key after its end); 0 takes
        the length of the segment before it. */
    void setGrain (double grainMs) noexcept { grain = grainMs; }

    /** The colour of the span [startMs, startMs + lengthMs]: the key it falls in, or, across
        keys, the mean of the keys' colours weighted by how much of each segment the span
        covers. Opaque. The map must not be empty. */
    juce::Colour getSpanColour (double startMs, double lengthMs) const noexcept;

    /** Whether two maps share the same keyframes. */
    bool sharesKeyframesWith (const ColourMap& other) const noexcept { return frames == other.frames; }

private:
    int findSegment (double timeMs) const noexcept;
    double segmentEnd (int index) const noexcept;

    std::shared_ptr<std::vector<Keyframe>> frames;
    double grain = 0.0;
};

/** The light grey (204, 204, 204) of a waveform without colours. */
juce::Colour getUncolouredWaveformColour();

/** The band colours an item of the waveform scheme list gives a deck (identifier 1, 2, 4 or 16,
    8 or 32): for each band the deck's own key ("hiA"), else its side's ("hiLeft"), else the
    common key ("hi"); transparent for a deck outside the table. */
BandColours readBandColours (const juce::PropertySet& item, int deck);

/** Fills a map from the peak bands of an analysis: one keyframe per grain, mixing the band
    colours by the band levels, and one closing keyframe after the last grain. Keys already in
    the map and not produced again stay. Nothing without the three bands. */
void buildColourMap (const tracks_db::PeakData& peaks, const BandColours& bands, ColourMap& map);

/** The URI of the skin's list of waveform colour schemes. */
constexpr const char* waveformTypesUri = "data://player/waveformTypes";

/** A view's share of the waveform colour schemes: whenever the selected scheme changes it hands
    the view the band colours of its deck. It joins the scheme list when built and leaves it
    when destroyed. Message thread. */
class WaveformColoursListener : public maquillage::DataSourceListener
{
public:
    WaveformColoursListener();
    ~WaveformColoursListener() override;

    void selectionChanged (maquillage::DataSourceBase* source) override;

    virtual void waveformColoursChanged (const BandColours& colours) = 0;
    /** The view's deck identifier; 255 without a deck. */
    virtual int getWaveformDeck() const = 0;
};

/** The program's waveform colour service: per analysed track and deck a colour map computed
    from the analysis's peak bands with the selected scheme, shared by every view of that pair,
    rebuilt when the analysis's peaks or the scheme change, and the colour of any span.

    Views acquire the map of (analysis, deck) when they show a track and release it when it goes;
    the server listens to an analysis while it holds a map for it. One per process, made by the
    session desk (getInstance), deleted at its end and never made again. Message thread only.
    Not copyable. */
class WaveformColoursServer : public tracks_db::AnalysisResultListener,
                              public maquillage::DataSourceListener
{
public:
    WaveformColoursServer();
    ~WaveformColoursServer() override;

    static WaveformColoursServer* getInstance();
    static WaveformColoursServer* getInstanceWithoutCreating();
    static void deleteInstance();

    /** The selected scheme's colours for the deck; transparent without a selection. */
    BandColours getColours (int deck) const;

    void acquireColourMap (tracks_db::AnalysisResult* result, int deck);
    void releaseColourMap (tracks_db::AnalysisResult* result, int deck);
    /** The pair's map (found true), else a map holding the light grey alone. */
    const ColourMap& findColourMap (tracks_db::AnalysisResult* result, int deck, bool& found) const;
    /** The span colour of the pair's map; light grey without one or with an empty map. */
    juce::Colour getColour (tracks_db::AnalysisResult* result, int deck, double startMs, double lengthMs) const;

    /** The number of (analysis, deck) pairs held. */
    int getNumEntries() const noexcept { return static_cast<int> (entries.size()); }

    void analysisResultChanged (tracks_db::AnalysisResult* result, int changes) override;
    void selectionChanged (maquillage::DataSourceBase* source) override;

private:
    struct Entry
    {
        core::Ref<tracks_db::AnalysisResult> result;
        int count = 0;
        std::uint8_t deck = 255;
        ColourMap map;
    };

    Entry* find (tracks_db::AnalysisResult* result, int deck);
    const Entry* find (tracks_db::AnalysisResult* result, int deck) const;

    std::multimap<tracks_db::AnalysisResult*, Entry> entries;

    JUCE_DECLARE_NON_COPYABLE (WaveformColoursServer)
};

} // namespace velqa

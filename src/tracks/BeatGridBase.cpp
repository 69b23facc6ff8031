#include "tracks/BeatGridBase.h"

#include "core/OutsideXml.h"

#include "tracks/BeatGridMarkers.h"
#include "tracks/ComposedBeatGrid.h"
#include "tracks/EmptyBeatGrid.h"
#include "tracks/GenericBeatGrid.h"
#include "tracks/StraightBeatGrid.h"

#include <charconv>

namespace tracks
{

double roundHalfEven (double value) noexcept
{
    const auto rounded = std::round (value); // halves away from zero
    if (std::abs (value - std::trunc (value)) == 0.5)
        return 2.0 * std::round (value * 0.5);
    return rounded;
}

juce::String formatGridDouble (double value)
{
    // std::to_chars ignores the C locale, which a desktop library may have switched to one
    // with a decimal comma; its general format with a precision is printf's "%.9g".
    char text[40];
    const auto result = std::to_chars (text, text + sizeof (text), value, std::chars_format::general, 9);
    return juce::String (text, static_cast<size_t> (result.ptr - text));
}

const juce::XmlElement* findChildWithExactTag (const juce::XmlElement& parent, const char* tag)
{
    for (const auto* child : parent.getChildIterator())
        if (child->getTagName() == tag)
            return child;
    return nullptr;
}

//==============================================================================
BeatGridBase::BeatGridBase (double bpmToUse, double trackLengthToUse, double gridStartToUse, std::uint8_t flagsToUse)
    : flags (flagsToUse),
      bpm (bpmToUse == 0.0 ? 120.0 : bpmToUse),
      trackLength (trackLengthToUse),
      gridStart (gridStartToUse)
{
}

BeatGridBase::~BeatGridBase() = default;

bool BeatGridBase::isEdited() const
{
    return (flags & editedFlag) != 0;
}

bool BeatGridBase::isConstantTempo() const
{
    return (flags & constantTempoFlag) != 0;
}

void BeatGridBase::split (double, double) {}

void BeatGridBase::removeSubGrid (double) {}

BeatGridRange BeatGridBase::getRange (double position) const
{
    if (gridStart <= position && position < trackLength)
        return { gridStart, trackLength - gridStart };
    return {};
}

void BeatGridBase::copyFieldsFrom (const BeatGridBase& other)
{
    displayFlag = other.displayFlag;
    masterDownBeat = other.masterDownBeat;
    flags = other.flags;
    bpm = other.bpm;
    trackLength = other.trackLength;
    gridStart = other.gridStart;
}

bool BeatGridBase::getBeatLength (double& length) const noexcept
{
    length = 60000.0 / bpm;
    return std::isfinite (length) && length > 0.0;
}

int BeatGridBase::stepsShortOf (double distance, double step, int maxSteps) noexcept
{
    for (int k = maxSteps; k >= 2; --k)
        if (k * step < distance)
            return k;
    return distance > step ? 1 : 0;
}

double BeatGridBase::getNearestBeat (double position, std::uint8_t resolution, double offset) const
{
    const auto previous = getPreviousBeat (position, resolution, offset);
    const auto next = getNextBeat (position, resolution, offset);
    return std::abs (position - previous) < std::abs (next - position) ? previous : next;
}

void BeatGridBase::setMasterDownBeatOnNearestBeat (double position)
{
    setMasterDownBeat (getNearestBeat (position, BeatResolution::beat, 0.0));
    flags |= editedFlag;
}

void BeatGridBase::resetGridStart()
{
    gridStart = getFirstBeat (0.0);
}

bool BeatGridBase::compareByFirstBeat (const BeatGridBase& a, const BeatGridBase& b)
{
    return a.getFirstBeat (0.0) < b.getFirstBeat (0.0);
}

//==============================================================================
std::unique_ptr<juce::XmlElement> BeatGridBase::toXml() const
{
    // Names made once: each made from text takes JUCE's one string pool lock, on which
    // analyses written on several threads would queue.
    static const juce::Identifier beatGridTag ("BeatGrid"), infoTag ("Info"), dataTag ("Data"), bpmName ("Bpm"),
        trackLengthName ("TrackLength"), gridStartName ("GridStart"), masterDownBeatName ("MasterDownBeat"), flagsName ("Flags");

    auto root = std::make_unique<juce::XmlElement> (beatGridTag);

    auto* info = new juce::XmlElement (infoTag);
    root->addChildElement (info);
    info->setAttribute (bpmName, formatGridDouble (bpm));
    info->setAttribute (trackLengthName, formatGridDouble (trackLength));
    info->setAttribute (gridStartName, formatGridDouble (gridStart));
    info->setAttribute (masterDownBeatName, static_cast<int> (masterDownBeat));
    info->setAttribute (flagsName, static_cast<int> (flags));

    auto* data = new juce::XmlElement (dataTag);
    root->addChildElement (data);
    writeData (*data);
    return root;
}

bool BeatGridBase::fromXml (const juce::XmlElement& element)
{
    if (element.getTagName() != "BeatGrid")
        return false;

    const auto* info = findChildWithExactTag (element, "Info");
    const auto* data = findChildWithExactTag (element, "Data");
    if (info == nullptr || data == nullptr)
        return false;

    bpm = core::doubleAttribute (*info, "Bpm", 0.0);
    trackLength = core::doubleAttribute (*info, "TrackLength", 0.0);
    gridStart = core::doubleAttribute (*info, "GridStart", 0.0);
    masterDownBeat = core::intAttribute (*info, "MasterDownBeat", 0);
    flags = static_cast<std::uint8_t> (core::intAttribute (*info, "Flags", 0) & 0xff);

    return readData (*data);
}

std::unique_ptr<BeatGridBase> BeatGridBase::createFromXml (const juce::XmlElement& element, juce::String& errorText)
{
    errorText = {};

    const auto* info = findChildWithExactTag (element, "Info");
    if (info == nullptr)
    {
        errorText = "Error";
        return std::make_unique<EmptyBeatGrid>();
    }

    const auto bpm = core::doubleAttribute (*info, "Bpm", 0.0);
    const auto trackLength = core::doubleAttribute (*info, "TrackLength", 0.0);
    const auto gridStart = core::doubleAttribute (*info, "GridStart", 0.0);
    const auto flags = static_cast<std::uint8_t> (core::intAttribute (*info, "Flags", 0) & 0xff);

    std::unique_ptr<BeatGridBase> grid;
    if ((flags & composedFlag) != 0)
        grid = std::make_unique<ComposedBeatGrid> (bpm, trackLength, gridStart, flags);
    else if ((flags & constantTempoFlag) != 0)
        grid = std::make_unique<StraightBeatGrid> (bpm, 0.0, trackLength, gridStart, flags);
    else if ((flags & (perBeatFlag | editedFlag | perBeatAltFlag)) != 0)
        grid = std::make_unique<GenericBeatGrid> (bpm, trackLength, gridStart, flags);
    else
        grid = std::make_unique<EmptyBeatGrid>();

    if (! grid->fromXml (element))
    {
        errorText = "Error";
        return std::make_unique<EmptyBeatGrid>();
    }
    return grid;
}

//==============================================================================
int BeatGridBase::columnOf (juce::Rectangle<int> area, double start, double length, double t)
{
    const auto ratio = static_cast<float> (t - start) / static_cast<float> (length);
    return area.getX() + static_cast<int> (std::lround (ratio * static_cast<float> (area.getWidth())));
}

juce::Rectangle<int> BeatGridBase::narrowTo (juce::Rectangle<int> area, double start, double length,
                                             double from, double to)
{
    const auto left = columnOf (area, start, length, from);
    const auto right = columnOf (area, start, length, to);
    return { left, area.getY(), juce::jmax (0, right - left), area.getHeight() };
}

namespace
{
void paintLine (juce::Graphics& g, juce::Rectangle<int> area, int x, float alpha)
{
    g.setColour (juce::Colours::white.withAlpha (alpha));
    g.fillRect (x, area.getY(), 1, area.getHeight());
}
} // namespace

void BeatGridBase::paintPictures (juce::Graphics& g, juce::Rectangle<int> area, int x, int topPicture,
                                  bool bottomSide, bool oneSide)
{
    if (markerImages[0].isNull())
        markerImages = getMarkerPictures();

    g.setOpacity (1.0f);
    const auto drawOne = [&] (int index, bool atBottom)
    {
        const auto& picture = markerImages[static_cast<size_t> (index)];
        // x - ceil(width / 2) centres an odd-width picture on the line at x - 1.
        const auto left = x - (picture.getWidth() + 1) / 2;
        const auto top = atBottom ? area.getBottom() - picture.getHeight() : area.getY();
        g.drawImageAt (picture, left, top);
    };

    if (! oneSide || ! bottomSide)
        drawOne (topPicture, false);
    if (! oneSide || bottomSide)
        drawOne (topPicture + 1, true);
}

void BeatGridBase::paintStrongMarker (juce::Graphics& g, juce::Rectangle<int> area, int x, bool bottomSide,
                                      bool highlighted, bool oneSide)
{
    paintLine (g, area, x - 1, highlighted ? 0.8f : 0.7f);
    paintPictures (g, area, x, MarkerPicture::strongTop, bottomSide, oneSide);
}

void BeatGridBase::paintBarMarker (juce::Graphics& g, juce::Rectangle<int> area, int x, bool bottomSide,
                                   bool highlighted, bool oneSide)
{
    paintLine (g, area, x - 1, highlighted ? 0.6f : 0.5f);
    paintPictures (g, area, x, MarkerPicture::barTop, bottomSide, oneSide);
}

void BeatGridBase::paintFirstBeatMarker (juce::Graphics& g, juce::Rectangle<int> area, int x, bool bottomSide,
                                         bool highlighted, bool oneSide)
{
    paintLine (g, area, x - 1, highlighted ? 0.5f : 0.3f);
    paintPictures (g, area, x,
                   highlighted ? MarkerPicture::firstBeatHighlightedTop : MarkerPicture::firstBeatTop,
                   bottomSide, oneSide);
}

void BeatGridBase::paintMidBarLine (juce::Graphics& g, juce::Rectangle<int> area, int x, bool highlighted)
{
    paintLine (g, area, x, highlighted ? 0.5f : 0.3f);
}

void BeatGridBase::paintBeatLine (juce::Graphics& g, juce::Rectangle<int> area, int x)
{
    paintLine (g, area, x, 0.3f);
}

void BeatGridBase::paintOverviewLine (juce::Graphics& g, juce::Rectangle<int> area, int x)
{
    paintLine (g, area, x, 0.4f);
}

void BeatGridBase::paintTick (juce::Graphics& g, juce::Rectangle<int> area, int x, Tick tick)
{
    const auto size = tick == Tick::half ? 4 : tick == Tick::quarter ? 3 : 2;
    g.setColour (juce::Colours::white.withAlpha (0.3f));
    g.fillRect (x, area.getY(), 1, size);
    g.fillRect (x, area.getBottom() - size, 1, size);
}

} // namespace tracks

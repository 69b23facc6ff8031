#include "tracks/ComposedBeatGrid.h"

#include "core/OutsideXml.h"

#include "tracks/BeatGridConversions.h"
#include "tracks/GenericBeatGrid.h"
#include "tracks/StraightBeatGrid.h"

#include <algorithm>

namespace tracks
{
namespace
{

/** A, B, ... Z, then AA, AB, ... */
juce::String sectionLetters (int index)
{
    juce::String letters;
    for (auto remaining = index + 1; remaining > 0; remaining = (remaining - 1) / 26)
        letters = juce::String::charToString (static_cast<juce::juce_wchar> ('A' + (remaining - 1) % 26)) + letters;
    return letters;
}

void copyAttributesAndChildren (const juce::XmlElement& source, juce::XmlElement& destination)
{
    for (int i = 0; i < source.getNumAttributes(); ++i)
        destination.setAttribute (source.getAttributeName (i), source.getAttributeValue (i));
    for (const auto* child : source.getChildIterator())
        destination.addChildElement (new juce::XmlElement (*child));
}

} // namespace

ComposedBeatGrid::ComposedBeatGrid (double bpmToUse, double trackLengthToUse, double gridStartToUse, std::uint8_t flagsToUse)
    : BeatGridBase (bpmToUse, trackLengthToUse, gridStartToUse, static_cast<std::uint8_t> (flagsToUse | composedFlag))
{
}

ComposedBeatGrid::~ComposedBeatGrid() = default;

const BeatGridBase* ComposedBeatGrid::getSubGrid (int index) const noexcept
{
    return index >= 0 && index < getNumSubGrids() ? subGrids[static_cast<size_t> (index)].get() : nullptr;
}

int ComposedBeatGrid::findSubGrid (double position, bool strict) const noexcept
{
    // Bisect for the first section that starts after the position.
    size_t low = 0;
    size_t high = subGrids.size();
    while (low < high)
    {
        const auto middle = (low + high) / 2;
        if (position < subGrids[middle]->getFirstBeat (0.0))
            high = middle;
        else
            low = middle + 1;
    }

    if (low == 0)
        return strict || subGrids.empty() ? -1 : 0;
    return static_cast<int> (low) - 1;
}

void ComposedBeatGrid::sortSubGrids()
{
    std::stable_sort (subGrids.begin(), subGrids.end(),
                      [] (const auto& a, const auto& b) { return compareByFirstBeat (*a, *b); });
}

bool ComposedBeatGrid::isEdited() const
{
    if (subGrids.empty())
        return false;
    return subGrids.size() > 1 || subGrids.front()->isEdited();
}

bool ComposedBeatGrid::isConstantTempo() const
{
    return subGrids.size() == 1 && subGrids.front()->isConstantTempo();
}

double ComposedBeatGrid::getBpm (double position) const
{
    if (subGrids.empty())
        return bpm;
    return subGrids[static_cast<size_t> (findSubGrid (position, false))]->getBpm (position);
}

bool ComposedBeatGrid::isEmpty() const
{
    return subGrids.empty();
}

void ComposedBeatGrid::clear()
{
    subGrids.clear();
}

void ComposedBeatGrid::setMasterDownBeat (double position)
{
    const auto index = findSubGrid (position, true);
    if (index >= 0)
        subGrids[static_cast<size_t> (index)]->setMasterDownBeat (position);
}

double ComposedBeatGrid::getMasterDownBeatPosition (double position) const
{
    if (subGrids.empty())
        return 0.0;
    return subGrids[static_cast<size_t> (findSubGrid (position, false))]->getMasterDownBeatPosition (position);
}

double ComposedBeatGrid::getFirstBeat (double position) const
{
    if (subGrids.empty())
        return 0.0;
    return subGrids[static_cast<size_t> (findSubGrid (position, false))]->getFirstBeat (position);
}

int ComposedBeatGrid::getMasterDownBeat (double position) const
{
    if (subGrids.empty())
        return masterDownBeat;
    return subGrids[static_cast<size_t> (findSubGrid (position, false))]->getMasterDownBeat (position);
}

void ComposedBeatGrid::setBpm (double position, double newBpm)
{
    if (subGrids.empty())
    {
        if (isValidBpm (newBpm))
            bpm = newBpm;
        return;
    }

    const auto index = findSubGrid (position, true);
    if (index < 0)
        return;

    auto& section = subGrids[static_cast<size_t> (index)];
    if (! convertToConstantTempo (section, true, {}, {}))
        return;
    section->setBpm (position, newBpm);
    sortSubGrids();
}

void ComposedBeatGrid::shift (double position, double offset)
{
    const auto index = findSubGrid (position, true);
    if (index < 0)
        return;

    auto& section = *subGrids[static_cast<size_t> (index)];
    section.shift (position, offset);
    section.resetGridStart();
    sortSubGrids();
}

void ComposedBeatGrid::moveBeat (double position, double offset)
{
    const auto index = findSubGrid (position, true);
    if (index < 0)
        return;

    subGrids[static_cast<size_t> (index)]->moveBeat (position, offset);
    sortSubGrids();
}

void ComposedBeatGrid::split (double position, double newBpm)
{
    if (! subGrids.empty())
    {
        const auto index = findSubGrid (position, true);
        if (index >= 0 && subGrids[static_cast<size_t> (index)]->getFirstBeat (0.0) == position)
            return;
        newBpm = getBpm (position);
    }

    auto section = std::make_unique<StraightBeatGrid> (newBpm, position, trackLength, position);
    section->setMasterDownBeat (position);
    subGrids.push_back (std::move (section));
    sortSubGrids();
}

void ComposedBeatGrid::addSubGrid (std::unique_ptr<BeatGridBase> section)
{
    if (section == nullptr || dynamic_cast<const ComposedBeatGrid*> (section.get()) != nullptr)
        return;

    subGrids.push_back (std::move (section));
    sortSubGrids();
}

void ComposedBeatGrid::removeSubGrid (double position)
{
    const auto index = findSubGrid (position, true);
    if (index >= 0)
        subGrids.erase (subGrids.begin() + index);
}

BeatGridRange ComposedBeatGrid::getRange (double position) const
{
    if (position < 0.0 || position >= trackLength)
        return {};

    const auto index = findSubGrid (position, true);
    if (index < 0)
        return {};

    auto range = subGrids[static_cast<size_t> (index)]->getRange (position);
    if (static_cast<size_t> (index) + 1 < subGrids.size())
    {
        const auto nextStart = subGrids[static_cast<size_t> (index) + 1]->getGridStart();
        range.length = juce::jmax (0.0, juce::jmin (range.length, nextStart - range.start));
    }
    return range;
}

double ComposedBeatGrid::getPreviousBeat (double position, std::uint8_t resolution, double offset) const
{
    if (subGrids.empty())
        return position;
    return subGrids[static_cast<size_t> (findSubGrid (position, false))]->getPreviousBeat (position, resolution, offset);
}

double ComposedBeatGrid::getNextBeat (double position, std::uint8_t resolution, double offset) const
{
    if (subGrids.empty())
        return position;
    return subGrids[static_cast<size_t> (findSubGrid (position, false))]->getNextBeat (position, resolution, offset);
}

juce::String ComposedBeatGrid::getBeatLabel (double position) const
{
    const auto index = findSubGrid (position, true);
    if (index < 0)
        return {};
    return sectionLetters (index) + " " + subGrids[static_cast<size_t> (index)]->getBeatLabel (position);
}

std::unique_ptr<BeatGridBase> ComposedBeatGrid::clone() const
{
    auto copy = std::make_unique<ComposedBeatGrid> (bpm, trackLength, gridStart, flags);
    copy->copyFieldsFrom (*this);
    for (const auto& section : subGrids)
        copy->subGrids.push_back (section->clone());
    copy->sortSubGrids();
    return copy;
}

std::unique_ptr<BeatGridBase> ComposedBeatGrid::extract (double start, double length) const
{
    auto part = std::make_unique<ComposedBeatGrid> (bpm, length, 0.0, composedFlag);

    const auto index = findSubGrid (start, true);
    if (index < 0)
    {
        part->bpm = getBpm (start);
        return part;
    }

    const auto& found = *subGrids[static_cast<size_t> (index)];
    part->bpm = found.getBpm (start);
    if (auto section = found.extract (start, length))
        part->subGrids.push_back (std::move (section));

    for (auto i = static_cast<size_t> (index) + 1; i < subGrids.size(); ++i)
    {
        const auto sectionStart = subGrids[i]->getGridStart();
        if (sectionStart >= start && sectionStart <= start + length)
            if (auto section = subGrids[i]->extract (start, length))
                part->subGrids.push_back (std::move (section));
    }
    part->sortSubGrids();
    return part;
}

bool ComposedBeatGrid::writeData (juce::XmlElement& data) const
{
    for (const auto& section : subGrids)
        copyAttributesAndChildren (*section->toXml(), *data.createNewChildElement ("SubGrid"));
    return true;
}

bool ComposedBeatGrid::readData (const juce::XmlElement& data)
{
    clear();
    for (const auto* child : data.getChildIterator())
    {
        if (child->isTextElement())
            continue;
        if (child->getTagName() != "SubGrid")
        {
            clear();
            return false;
        }

        // A section is never itself composed: nesting would make every search walk each level
        // (2^depth work for a few kilobytes of text), so such a record is refused whole.
        const auto* info = findChildWithExactTag (*child, "Info");
        if (info != nullptr && (core::intAttribute (*info, "Flags", 0) & composedFlag) != 0)
        {
            clear();
            return false;
        }

        juce::XmlElement element ("BeatGrid");
        copyAttributesAndChildren (*child, element);
        juce::String errorText;
        auto section = createFromXml (element, errorText);
        if (errorText.isEmpty())
            subGrids.push_back (std::move (section));
    }
    sortSubGrids();
    return true;
}

std::unique_ptr<StraightBeatGrid> ComposedBeatGrid::toConstantTempo() const
{
    const auto tempo = subGrids.empty() ? bpm : subGrids.front()->getBpm (0.0);
    const auto first = subGrids.empty() ? gridStart : subGrids.front()->getFirstBeat (0.0);
    auto grid = std::make_unique<StraightBeatGrid> (tempo, first, trackLength, 0.0);

    // A section without a master downbeat answers position 0 for it, which would move the
    // whole grid: the first beat anchors it then.
    auto anchor = first;
    if (! subGrids.empty())
    {
        const auto* covering = subGrids[static_cast<size_t> (findSubGrid (0.0, false))].get();
        const auto* perBeat = dynamic_cast<const GenericBeatGrid*> (covering);
        if (perBeat == nullptr || perBeat->hasMasterDownBeat())
            anchor = getMasterDownBeatPosition (0.0);
    }
    grid->shift (0.0, anchor - grid->getNearestBeat (anchor, BeatResolution::beat, 0.0));
    grid->setMasterDownBeat (anchor);
    return grid;
}

//==============================================================================
template <typename Paint>
void ComposedBeatGrid::forEachSectionInView (juce::Rectangle<int> area, double start, double length, Paint&& paint)
{
    if (subGrids.empty() || ! (length > 0.0) || ! std::isfinite (start))
        return;

    const auto end = start + length;
    for (auto i = static_cast<size_t> (findSubGrid (start, false)); i < subGrids.size(); ++i)
    {
        const auto sectionStart = subGrids[i]->getFirstBeat (0.0);
        if (sectionStart >= end)
            break;

        const auto from = juce::jmax (start, sectionStart);
        const auto to = i + 1 < subGrids.size() ? juce::jmin (end, subGrids[i + 1]->getFirstBeat (0.0)) : end;
        if (to > from)
            paint (static_cast<int> (i), *subGrids[i], narrowTo (area, start, length, from, to), from, to - from);
    }
}

void ComposedBeatGrid::paintBeats (juce::Graphics& g, juce::Rectangle<int> area, double start, double length,
                                   int detail, bool bottomSide, bool highlighted, double selectedPosition, bool oneSide)
{
    const auto selected = findSubGrid (selectedPosition, false);
    forEachSectionInView (area, start, length,
                          [&] (int index, BeatGridBase& section, juce::Rectangle<int> part, double from, double span)
                          {
                              section.setDisplayFlag (highlighted);
                              section.paintBeats (g, part, from, span, detail, bottomSide,
                                                  highlighted && index == selected, selectedPosition, oneSide);
                          });
}

void ComposedBeatGrid::paintFirstBeat (juce::Graphics& g, juce::Rectangle<int> area, double start, double length,
                                       bool bottomSide, bool highlighted, double selectedPosition, bool oneSide)
{
    const auto selected = findSubGrid (selectedPosition, false);
    forEachSectionInView (area, start, length,
                          [&] (int index, BeatGridBase& section, juce::Rectangle<int> part, double from, double span)
                          {
                              section.paintFirstBeat (g, part, from, span, bottomSide,
                                                      highlighted && index == selected, selectedPosition, oneSide);
                          });
}

void ComposedBeatGrid::paintBars (juce::Graphics& g, juce::Rectangle<int> area, double start, double length, int mode)
{
    forEachSectionInView (area, start, length,
                          [&] (int, BeatGridBase& section, juce::Rectangle<int> part, double from, double span)
                          { section.paintBars (g, part, from, span, mode); });
}

} // namespace tracks

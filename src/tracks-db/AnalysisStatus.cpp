#include "tracks-db/AnalysisStatus.h"

#include "lube/TokenStream.h"
#include "lube/Types.h"
#include "lube/types/StringTypes.h"
#include "tracks-db/SharedDrawables.h"

#include <mutex>

namespace tracks_db
{

void AnalysisStatusItem::getPreferredWidths (lube::PreferredWidths& widths, const lube::Style&) const
{
    widths.minimum = 30;
    widths.maximum = 100;
    widths.preferred = 30;
}

void IconAnalysisStatusItem::paint (juce::Graphics& g, const juce::Rectangle<int>& area, const lube::Style&) const
{
    auto* icon = getIcon();
    if (icon == nullptr || icon->getDrawable() == nullptr)
        return;

    const auto cell = area.reduced (4, 2).toFloat();
    icon->getDrawable()->drawWithin (g, cell, juce::RectanglePlacement::centred, 1.0f);
}

pipes::RefCountedDrawable* IconAnalysisStatusItem::getIcon() const
{
    return getSharedDrawables().getIcon (iconSlot);
}

AnalysisMissingItem::AnalysisMissingItem() : IconAnalysisStatusItem (1, "MI", SharedDrawables::analysisMissingIcon) {}
AnalysisQueuedItem::AnalysisQueuedItem() : IconAnalysisStatusItem (2, "QU", SharedDrawables::analysisQueuedIcon) {}
AnalysisStartedItem::AnalysisStartedItem() : IconAnalysisStatusItem (3, "ST", SharedDrawables::analysisStartedIcon) {}
AnalysisCrashingItem::AnalysisCrashingItem() : IconAnalysisStatusItem (4, "CR", SharedDrawables::analysisCrashingIcon) {}
AnalysisExistingItem::AnalysisExistingItem() : IconAnalysisStatusItem (5, "EX", SharedDrawables::analysisExistingIcon) {}

//==============================================================================
core::Ref<AnalysisStatusItem> AnalysisStatus::createItem (int code)
{
    switch (code)
    {
        case 1: return new AnalysisMissingItem();
        case 2: return new AnalysisQueuedItem();
        case 3: return new AnalysisStartedItem();
        case 4: return new AnalysisCrashingItem();
        case 5: return new AnalysisExistingItem();
        default: return {};
    }
}

AnalysisStatus::AnalysisStatus() : item (createItem (1)) {}

AnalysisStatus::AnalysisStatus (const juce::String& text) : AnalysisStatus()
{
    if (text == "EX")
        setCode (5);
    else if (text == "MI")
        setCode (1);
    else if (text == "CR")
        setCode (4);
    else if (text == "ST")
        setCode (3);
    else if (text == "QU")
        setCode (2);
}

bool AnalysisStatus::setCode (int code)
{
    auto newItem = createItem (code);
    if (newItem == nullptr)
        return false;

    item = std::move (newItem);
    return true;
}

void AnalysisStatus::setItem (const core::Ref<AnalysisStatusItem>& newItem)
{
    if (newItem != nullptr)
        item = newItem;
}

//==============================================================================
const AnalysisStatusType& AnalysisStatusType::getInstance()
{
    static const AnalysisStatusType instance;
    return instance;
}

const AnalysisStatus& AnalysisStatusType::statusOf (const lube::ValueData& data)
{
    if (const auto* held = heldBy (data))
        return *held;

    static const AnalysisStatus none;
    return none;
}

juce::String AnalysisStatusType::textOfCode (int code)
{
    static const char* const texts[] = { "MI", "QU", "ST", "CR", "EX" };
    return code >= 1 && code <= 5 ? juce::String (texts[code - 1]) : juce::String();
}

int AnalysisStatusType::compare (const lube::ValueData& a, const lube::ValueData& b) const
{
    const int first = statusOf (a).getCode(), second = statusOf (b).getCode();
    return first < second ? -1 : (second < first ? 1 : 0);
}

lube::Index AnalysisStatusType::getItemIndex (const lube::ValueData& data) const
{
    return lube::Index (statusOf (data).getCode() - 1);
}

void AnalysisStatusType::setItemIndex (lube::ValueData& data, lube::Index index) const
{
    const auto position = index.getValue();
    if (position < 0 || position > 4)
        return;

    AnalysisStatus status;
    status.setCode ((int) position + 1);
    assign (data, status);
}

void AnalysisStatusType::getPreferredWidths (const lube::ValueData& data, lube::PreferredWidths& widths,
                                             const lube::Style& style) const
{
    statusOf (data).getItem()->getPreferredWidths (widths, style);
}

void AnalysisStatusType::paint (const lube::ValueData& data, juce::Graphics& g, const juce::Rectangle<int>& area,
                                const lube::Style& style) const
{
    statusOf (data).getItem()->paint (g, area, style);
}

juce::Component* AnalysisStatusType::createViewer (const lube::ValueData& data) const
{
    return statusOf (data).getItem()->createViewer();
}

bool AnalysisStatusType::deserialize (lube::ValueData& data, lube::TokenStream& tokens) const
{
    juce::String text;
    if (! lube::StringType::readText (tokens, text))
        return false;

    assign (data, AnalysisStatus (text));
    return true;
}

void registerAnalysisStatusType()
{
    static std::once_flag once;
    std::call_once (once, []
    {
        auto* types = lube::Types::getInstance();
        if (types == nullptr || types->getType ("AnalysisStatus") != nullptr)
            return;

        std::uint64_t nextId = 0;
        for (const auto* type : types->getTypes())
            nextId = juce::jmax (nextId, (std::uint64_t) types->getId (*type).getValue() + 1);

        types->registerType (AnalysisStatusType::getInstance(), "AnalysisStatus", lube::Id (nextId));
    });
}

} // namespace tracks_db

#pragma once

#include "core/Ref.h"
#include "lube/Interfaces.h"
#include "lube/types/CustomCopyableType.h"
#include "pipes/RefCountedDrawable.h"

#include <juce_graphics/juce_graphics.h>

namespace tracks_db
{

/** One state of a track's analysis, shown in a cell. Immutable and shared: a change of status
    installs another item. Items compare as equal among themselves; statuses order by code. */
class AnalysisStatusItem : public lube::Presentable, public lube::Comparable
{
public:
    AnalysisStatusItem (int code, const char* textCode) : code (code), textCode (textCode) {}

    /** 1 missing, 2 queued, 3 started, 4 crashing, 5 existing. */
    int getCode() const noexcept { return code; }
    /** "MI", "QU", "ST", "CR" or "EX". */
    juce::String getTextCode() const { return textCode; }

    /** Minimum 30, maximum 100, preferred 30. */
    void getPreferredWidths (lube::PreferredWidths& widths, const lube::Style& style) const override;

    bool canCompareWith (const lube::Comparable&) const override { return true; }
    int compareTo (const lube::Comparable&) const override { return 0; }

private:
    const int code;
    const char* const textCode;
};

/** An item drawn as one of the shared icons. */
class IconAnalysisStatusItem : public AnalysisStatusItem
{
public:
    IconAnalysisStatusItem (int code, const char* textCode, int iconSlot)
        : AnalysisStatusItem (code, textCode), iconSlot (iconSlot)
    {
    }

    /** The icon centred in the area less 4 pixels left and right and 2 at the top and bottom. */
    void paint (juce::Graphics& g, const juce::Rectangle<int>& area, const lube::Style& style) const override;
    /** The shared icon; null when it cannot be made. Message thread. */
    pipes::RefCountedDrawable* getIcon() const;

private:
    const int iconSlot;
};

class AnalysisMissingItem : public IconAnalysisStatusItem
{
public:
    AnalysisMissingItem();
};

class AnalysisQueuedItem : public IconAnalysisStatusItem
{
public:
    AnalysisQueuedItem();
};

class AnalysisStartedItem : public IconAnalysisStatusItem
{
public:
    AnalysisStartedItem();
};

class AnalysisCrashingItem : public IconAnalysisStatusItem
{
public:
    AnalysisCrashingItem();
};

class AnalysisExistingItem : public IconAnalysisStatusItem
{
public:
    AnalysisExistingItem();
};

/** Where a track's analysis stands, as the collection keeps it in the Music table's
    analysisStatus column. A small copyable value; a new one is Missing. */
class AnalysisStatus
{
public:
    AnalysisStatus();
    /** "EX", "MI", "CR", "ST" or "QU" (exactly) select their item; any other text gives Missing. */
    explicit AnalysisStatus (const juce::String& text);
    AnalysisStatus (const AnalysisStatus&) = default;
    AnalysisStatus& operator= (const AnalysisStatus&) = default;
    virtual ~AnalysisStatus() = default;

    /** Installs the item of a code from 1 to 5; false (keeping the item) for any other code. */
    bool setCode (int code);
    int getCode() const { return item->getCode(); }

    const core::Ref<AnalysisStatusItem>& getItem() const noexcept { return item; }
    /** A null item is refused. */
    void setItem (const core::Ref<AnalysisStatusItem>& newItem);

    juce::String toText() const { return item->getTextCode(); }

    /** A new item of a code from 1 to 5, otherwise null. */
    static core::Ref<AnalysisStatusItem> createItem (int code);

private:
    core::Ref<AnalysisStatusItem> item;
};

/** The value type of analysis statuses: five values in code order (index = code - 1), ordered by
    code, written as their text codes and read from one string token. Stateless; values belong
    to one thread at a time. */
class AnalysisStatusType : public lube::CustomCopyableType<AnalysisStatus>
{
public:
    static const AnalysisStatusType& getInstance();

    /** The status a value holds, or a Missing one. */
    static const AnalysisStatus& statusOf (const lube::ValueData& data);

    bool isComparable (const lube::ValueData&) const override { return true; }
    bool canCompare (const lube::ValueData&, const lube::ValueData&) const override { return true; }
    int compare (const lube::ValueData& a, const lube::ValueData& b) const override;

    bool isEnumerable (const lube::ValueData&) const override { return true; }
    lube::Index getItemCount (const lube::ValueData&) const override { return lube::Index (5); }
    lube::Index getItemIndex (const lube::ValueData& data) const override;
    /** An index outside 0 to 4 leaves the value as it is. */
    void setItemIndex (lube::ValueData& data, lube::Index index) const override;

    bool isPresentable (const lube::ValueData&) const override { return true; }
    void getPreferredWidths (const lube::ValueData& data, lube::PreferredWidths& widths, const lube::Style& style) const override;
    void paint (const lube::ValueData& data, juce::Graphics& g, const juce::Rectangle<int>& area,
                const lube::Style& style) const override;
    juce::Component* createViewer (const lube::ValueData& data) const override;
    /** Cells show the icons, not the text code. */
    bool presentsAsPicture (const lube::ValueData&) const override { return true; }

    bool isPrettyPrintable (const lube::ValueData&) const override { return true; }
    juce::String toString (const lube::ValueData& data) const override { return statusOf (data).toText(); }

    bool isSerializable (const lube::ValueData&) const override { return true; }
    juce::String serialize (const lube::ValueData& data) const override { return statusOf (data).toText(); }
    /** One string token (a word or a quoted text) read as a status text; any other token fails. */
    bool deserialize (lube::ValueData& data, lube::TokenStream& tokens) const override;

    /** The text of a code from 1 to 5, empty otherwise. */
    static juce::String textOfCode (int code);

protected:
    AnalysisStatusType() = default;
};

/** Registers the status type as "AnalysisStatus" with the program's types, once. Start-up. */
void registerAnalysisStatusType();

} // namespace tracks_db

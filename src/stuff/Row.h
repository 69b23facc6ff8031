#pragma once

#include "core/Notifier.h"
#include "lube/DynamicPropertyContainer.h"
#include "lube/Id.h"
#include "lube/Object.h"
#include "lube/Value.h"
#include "lube/types/IdSelection.h"
#include "stuff/RowListener.h"

#include <cstdint>

namespace stuff
{

class Rows;

/** One record of a browsable list: a track, a list entry, an album. Its properties are values
    addressed by property id, read with getValue and changed only through setValue, which tells
    the row's listeners and its owning rows.

    Rows are shared through core::Ref; the owning set holds one reference, the row holds none on
    its owner. Message thread, or whichever single thread a subclass hands its changes over on. */
class Row : public lube::Object, public lube::DynamicPropertyContainer
{
public:
    /** The owner may be null for a row that belongs to no set. */
    explicit Row (Rows* owner);
    ~Row() override;

    /** The first and second per-row answers of the rows table. */
    virtual bool rowFlagA() const { return true; }
    virtual bool rowFlagB() const { return false; }

    /** Whether the rows table paints the row with the alternate colours. */
    virtual bool hasAlternateLook() const { return false; }

    /** 0x40, or 0x60 with the alternate look; subclasses add their own bits. */
    virtual std::uint32_t getRowFlags() const { return hasAlternateLook() ? 0x60u : 0x40u; }

    /** The row's identity within its set; the invalid id for a row without one. */
    virtual lube::Id getId() const = 0;
    /** A one-line text of the row. */
    virtual void getDisplayText (juce::String& text) const = 0;
    virtual bool isPropertyEditable (lube::Id property) const = 0;
    /** The property's value, or the undefined value for a property the row does not have. */
    virtual const lube::Value& getValue (lube::Id property) const = 0;
    /** A copy of the property's value. A row that makes its values only when they are asked
        for makes this one without keeping it: for readers of many rows that keep what they
        read in a form of their own (texts to search, durations to sum). */
    virtual lube::Value copyValue (lube::Id property) const { return getValue (property); }
    /** The property's value when the row holds it ready (as getValue, often shared with other
        rows), or null when it would be made only for this call: then copyValue is the way to
        read it without keeping it. */
    virtual const lube::Value* findReadyValue (lube::Id property) const { return &getValue (property); }
    /** Stores the value; true when it was taken. Called only by setValue. */
    virtual bool doSetValue (lube::Id property, const lube::Value& value) = 0;

    /** The only way to change a property: tells the listeners that a change is coming, stores
        it, and only when doSetValue answers that it changed tells the listeners and the
        owner's root set that it happened. */
    bool setValue (lube::Id property, const lube::Value& value);

    /** For properties that changed by other means (loading, analysis): tells the listeners and
        the owner without storing anything. */
    void notifyValueChanged (lube::Id property, const lube::Value& value);

    Rows* getRows() const noexcept { return owner; }

    /** The value the owner's column set keeps for the property: what a row answers for a
        property it does not hold itself. The undefined value without an owner or such a
        column. */
    const lube::Value& getRowsValue (lube::Id property) const;

    /** The owner's column count; 0 without an owner. */
    int getColumnCount() const;
    bool hasColumn (lube::Id property) const;
    /** The id of the owner's column at the position; the invalid id outside. */
    lube::Id getColumnId (int position) const;

    /** The text forms of the values of the owner's first columnCount columns, joined by " | ". */
    void getRowText (juce::String& text, int columnCount) const;

    /** Listener changes made during a notification take effect when it ends. */
    void addRowListener (RowListener* listener) { rowListeners.addListener (listener); }
    void removeRowListener (RowListener* listener) { rowListeners.removeListener (listener); }
    /** addRowListener for a listener that cannot be registered yet (one being made): the row's
        listeners are not searched for it. */
    void addNewRowListener (RowListener* listener) { rowListeners.addNewListener (listener); }

    /** The one undefined value that rows answer for properties they do not have. */
    static const lube::Value& getUndefinedValue();

private:
    Rows* const owner;
    core::Notifier<Row, RowListener> rowListeners;

    JUCE_DECLARE_NON_COPYABLE (Row)
};

/** Whether a row's id is among the chosen ones. */
class RowIdInSelection
{
public:
    explicit RowIdInSelection (const lube::IdSelection& ids) : selection (ids) {}

    bool operator() (const Row* row) const { return row != nullptr && selection.contains (row->getId()); }

private:
    const lube::IdSelection& selection;
};

/** The value read as a duration in seconds (as lube::RelativeTimeType keeps it, whatever number
    type holds it): durations are summed with it. */
juce::RelativeTime toRelativeTime (const lube::Value& value);

} // namespace stuff

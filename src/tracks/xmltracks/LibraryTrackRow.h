#pragma once

#include "tracks/Track.h"

#include <array>
#include <map>
#include <memory>

namespace tracks
{

/** What the rows of every imported library (rekordbox, Traktor, VirtualDJ) share: the model's
    fields as track properties, each made on first need (most rows of a large library are never
    shown); Track Status from the row itself; the video values (36 to 42) kept by the row, the
    only ones that can be set (imported tracks are read only). The thread that owns the rows. */
class LibraryTrackRow : public Track
{
public:
    bool isPropertyEditable (lube::Id property) const override { return isVideoProperty (property); }
    const lube::Value& getValue (lube::Id property) const override;
    /** A value not made yet is made for the call alone: a pass over every row of a large library
        (its total duration at loading, a sort) keeps none of them. */
    lube::Value copyValue (lube::Id property) const override;
    const lube::Value* findReadyValue (lube::Id property) const override;
    bool doSetValue (lube::Id property, const lube::Value& value) override;

    /** The model's field for the property as its value; false for one it has none of. */
    virtual bool makeValue (lube::Id property, lube::Value& value) const = 0;

    static bool isVideoProperty (lube::Id property);

    /** Lets go of the values made so far (they are made again when asked): an import that has
        copied the row keeps no second copy of a large library's texts. No value handed out
        before may be held across this call. */
    void releaseMadeValues() const noexcept { made.reset(); }

protected:
    explicit LibraryTrackRow (stuff::Rows* owner) : Track (owner) {}

private:
    static constexpr std::size_t lastField = 31;

    /** Whether the property is one of the model's fields, made on first need. */
    static bool isMadeField (lube::Id property) noexcept;
    /** The made value of the field, or null. */
    const lube::Value* madeValue (lube::Id property) const noexcept;

    mutable std::unique_ptr<std::array<lube::Value, lastField + 1>> made;
    std::map<lube::Id, lube::Value> video;
};

} // namespace tracks

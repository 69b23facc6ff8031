#pragma once

#include "core/Ref.h"
#include "core/RefCounted.h"
#include "lube/Id.h"
#include "lube/Value.h"
#include "stuff/NodeRows.h"
#include "stuff/Row.h"
#include "task/AsyncThreadedTask.h"

#include <juce_core/juce_core.h>

namespace tracks
{

class AlbumRow;

/** What an album row shows: the album's id (its Albums row), title, artist, artwork status and
    rating, and the artwork retrieval it waits for. The collection's model adds where the
    artwork comes from. Shared through core::Ref; message thread. Not copyable. */
class AlbumModel : public virtual core::RefCounted
{
public:
    AlbumModel();
    ~AlbumModel() override;

    /** The artwork to show; the empty value here. */
    virtual lube::Value getArtwork() { return {}; }
    /** Keeps the artwork where getArtwork finds it; nothing here. */
    virtual void setArtwork (const lube::Value&) {}

    /** Keeps the album's artwork retrieval, dropping the one kept before. */
    virtual void setTask (const core::Ref<task::AsyncThreadedTask>& retrieval) { task = retrieval; }
    const core::Ref<task::AsyncThreadedTask>& getTask() const noexcept { return task; }

    lube::Id id;
    lube::Value title, artist, artworkStatus, rating;
    /** The row over this model while there is one (not owned). */
    AlbumRow* row = nullptr;

protected:
    core::Ref<task::AsyncThreadedTask> task;

private:
    JUCE_DECLARE_NON_COPYABLE (AlbumModel)
};

/** One album of the collection's album list over its model, named by the album's row id:
    the title (property 4), artist (29), rating (8), artwork (27) and artwork status (28).
    The rating and the artwork are the properties the user edits; the owning album rows store them. Until the
    model hands the row an artwork, showing it asks the model (which may start a retrieval). Message thread. Not copyable. */
class AlbumRow : public stuff::Row
{
public:
    AlbumRow (stuff::Rows* owner, const core::Ref<AlbumModel>& model);
    /** A row of no set over a new model of the album id. */
    explicit AlbumRow (lube::Id albumId);
    ~AlbumRow() override;

    lube::Id getId() const override { return model->id; }
    /** "Title - Artist". */
    void getDisplayText (juce::String& text) const override;
    bool isPropertyEditable (lube::Id property) const override;
    const lube::Value& getValue (lube::Id property) const override;
    /** The rating and the artwork are kept and stored by the owning album rows. */
    bool doSetValue (lube::Id property, const lube::Value& value) override;

    const core::Ref<AlbumModel>& getModel() const noexcept { return model; }

    /** Hands the album's artwork retrieval to the model. */
    void setArtworkTask (const core::Ref<task::AsyncThreadedTask>& retrieval) { model->setTask (retrieval); }
    const core::Ref<task::AsyncThreadedTask>& getArtworkTask() const noexcept { return model->getTask(); }

    /** The artwork to show, as the model hands it over; tells the row's listeners. */
    void setArtwork (const lube::Value& newArtwork);
    /** The artwork shown; empty until the model gave one. */
    const lube::Value& getArtwork() const noexcept { return artwork; }

private:
    core::Ref<AlbumModel> model;
    mutable lube::Value artwork;
    bool artworkGiven = false;

    JUCE_DECLARE_NON_COPYABLE (AlbumRow)
};

/** The rows of a list of albums; a collection stores their ratings and artwork. */
class AlbumRows : public stuff::NodeRows
{
public:
    using stuff::NodeRows::NodeRows;

    void getNames (juce::String& plural, juce::String& singular) const override;
    /** Title, artist, rating, artwork and artwork status. */
    void fillColumns (lube::Columns& columns) override;

    /** Stores the row's artwork and its status; nothing here. */
    virtual void saveArtwork (AlbumRow&) {}
    /** Stores the row's rating; nothing here. */
    virtual void saveRating (AlbumRow&) {}
};

} // namespace tracks

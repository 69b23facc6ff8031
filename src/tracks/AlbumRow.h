#pragma once

#include "core/Ref.h"
#include "core/RefCounted.h"
#include "lube/Id.h"
#include "lube/Value.h"
#include "task/AsyncThreadedTask.h"

#include <juce_core/juce_core.h>

namespace tracks
{

/** One album of the collection's album list, named by its row id.

    For now what the album artwork retriever needs of it: the id by which selections name it,
    the artwork retrieval it is waiting for, and the artwork value its album model hands it to
    show. Message thread. Not copyable. */
class AlbumRow : public virtual core::RefCounted
{
public:
    explicit AlbumRow (lube::Id albumId) : id (albumId) {}
    ~AlbumRow() override = default;

    lube::Id getId() const noexcept { return id; }

    /** Keeps the album's artwork retrieval, dropping the one it kept before. */
    void setArtworkTask (const core::Ref<task::AsyncThreadedTask>& retrieval) { artworkTask = retrieval; }

    const core::Ref<task::AsyncThreadedTask>& getArtworkTask() const noexcept { return artworkTask; }

    /** The artwork to show, as the album model hands it over (empty until then). */
    void setArtwork (const lube::Value& newArtwork) { artwork = newArtwork; }
    const lube::Value& getArtwork() const noexcept { return artwork; }

private:
    const lube::Id id;
    core::Ref<task::AsyncThreadedTask> artworkTask;
    lube::Value artwork;

    JUCE_DECLARE_NON_COPYABLE (AlbumRow)
};

} // namespace tracks

#pragma once

#include "core/Ref.h"
#include "core/RefCounted.h"
#include "lube/Id.h"
#include "task/AsyncThreadedTask.h"

#include <juce_core/juce_core.h>

namespace tracks
{

/** One album of the collection's album list, named by its row id.

    For now what the album artwork retriever needs of it: the id by which selections name it,
    and the artwork retrieval it is waiting for. Message thread. Not copyable. */
class AlbumRow : public virtual core::RefCounted
{
public:
    explicit AlbumRow (lube::Id albumId) : id (albumId) {}
    ~AlbumRow() override = default;

    lube::Id getId() const noexcept { return id; }

    /** Keeps the album's artwork retrieval, dropping the one it kept before. */
    void setArtworkTask (const core::Ref<task::AsyncThreadedTask>& retrieval) { artworkTask = retrieval; }

    const core::Ref<task::AsyncThreadedTask>& getArtworkTask() const noexcept { return artworkTask; }

private:
    const lube::Id id;
    core::Ref<task::AsyncThreadedTask> artworkTask;

    JUCE_DECLARE_NON_COPYABLE (AlbumRow)
};

} // namespace tracks

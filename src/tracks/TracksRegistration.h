#pragma once

namespace tracks
{

/** Registers the track model's value types with the program's type registry. So far the
    registration is logged; the types register themselves as the track model grows. Message
    thread, during start-up. */
void registerTypes();

/** Registers the track repository schemes (local, remote, imported libraries) and the track
    settings listener. So far logged only. Message thread, during start-up. */
void registerRepositorySchemes();

/** Removes the track settings listener and deletes the track registries; logged. Message
    thread, in the shutdown order. */
void releaseRegistries();

} // namespace tracks

#pragma once

#include "stuff/Uri.h"
#include "vice/Step.h"

#include <memory>

namespace tracks
{

/** The step that resolves the missing tracks of a library under a URI: finding each missing
    file again and telling the handler. For now it only records that it ran (the stand-in call
    log) and succeeds; the collection views complete it. Owned by the step command that runs
    it; message thread. */
class MissingTracksStep : public vice::Step
{
public:
    /** Told what the step found. */
    class Handler
    {
    public:
        virtual ~Handler() = default;
    };

    /** Takes the handler. */
    MissingTracksStep (const stuff::Uri& root, std::unique_ptr<Handler> handler);
    ~MissingTracksStep() override;

    const stuff::Uri& getRootUri() const noexcept { return root; }
    Handler* getHandler() const noexcept { return handler.get(); }

    bool perform (vice::ProgressReporter& reporter) override;

private:
    stuff::Uri root;
    std::unique_ptr<Handler> handler;
};

} // namespace tracks

#include "velqa/krelix/web/KrelixActionPerformer.h"

#include "itracks/ITunesRepository.h"
#include "stuff/RepositoryRegistry.h"
#include "tracks-db/RepositorySchemes.h"
#include "vmod/CommandFactories.h"

namespace velqa
{

KrelixActionPerformer::KrelixActionPerformer (KrelixActionOwner& ownerToUse) : owner (ownerToUse)
{
    startTimer (periodMs);
}

KrelixActionPerformer::~KrelixActionPerformer()
{
    stopTimer();
}

void KrelixActionPerformer::setRunning (bool shouldRun)
{
    if (! shouldRun)
        stopTimer();
    else if (! isTimerRunning())
        startTimer (periodMs);
}

void KrelixActionPerformer::performQueuedActions()
{
    auto& queue = owner.swapActionQueues();
    // A load may run a modal progress window, whose loop calls this timer again: the queue is
    // taken off first, so that no action is performed twice.
    const auto actions = std::move (queue);
    queue.clear();
    for (const auto& action : actions)
        perform (action);
}

void KrelixActionPerformer::perform (const KrelixLoadAction& action)
{
    const auto& uri = action.uri;
    if (uri.isValid() && uri.getScheme() == tracks_db::itunesTracksScheme)
        if (auto repository = stuff::findRepository (uri.getRoot(), true))
            if (auto* itunes = dynamic_cast<itracks::ITunesRepository*> (repository.get()))
                if (auto* proxy = itunes->getProxy(); proxy != nullptr && ! proxy->isLoaded() && ! proxy->isLoading())
                    proxy->load (nullptr);

    if (action.target == 0 || action.target == 1)
    {
        if (auto* factory = vmod::getLoadPlayerCommandFactory())
            if (auto command = factory->create (uri, action.target, 0, 1, 1))
                command->execute();
    }
    else if (action.target == 2)
        owner.setPreviewRows (uri.isEmpty() ? core::Ref<stuff::Rows>() : stuff::findRows (uri, true));
}

} // namespace velqa

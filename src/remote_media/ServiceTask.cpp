#include "remote_media/ServiceTask.h"

#include "remote_media/ServiceManager.h"

namespace remote_media
{

ServiceTask::ServiceTask (const core::Ref<Service>& s, ServiceManager& owner)
    : task::Task ("Upload"), service (s), manager (owner)
{
    setTitle (service->getName() + " Upload", false);
    setStatusText (juce::translate ("waiting"), false);
}

bool ServiceTask::launch()
{
    service->performUpload (this);

    if (shouldContinue())
        return true;

    // Cancelled while it ran (the pool asks the work itself to stop, not through cancel).
    cancel();
    return false;
}

void ServiceTask::cancel()
{
    if (stopped.exchange (true))
        return;

    requestCancel();
    manager.releaseLater (service.get());
}

void ServiceTask::stop()
{
    stopped = true;
    manager.cancelTask (service);
    manager.releaseLater (service.get());
}

} // namespace remote_media

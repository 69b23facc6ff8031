#include "pipes/DummyPort.h"

namespace pipes
{

DummyPort::DummyPort()
{
    invalidate();
}

DummyPort::~DummyPort()
{
    cancelPendingUpdate();
}

void DummyPort::invalidate()
{
    ConnectionPortBase::invalidate();
    triggerAsyncUpdate();
}

void DummyPort::handleAsyncUpdate()
{
    update();
}

} // namespace pipes

#include "control/ControllerMapping.h"

namespace control
{

ControllerMapping::ControllerMapping (std::unique_ptr<EventMappingSet> events, std::unique_ptr<OutputMappingSet> outputs,
                                      const AliasTranslator* aliases)
    : eventSet (std::move (events)), outputSet (std::move (outputs)), aliasTranslator (aliases)
{
    if (eventSet != nullptr)
        eventSet->addListener (this);
}

ControllerMapping::~ControllerMapping()
{
    cancelPendingUpdate();
    if (eventSet != nullptr)
        eventSet->removeListener (this);
    controller = nullptr;
}

void ControllerMapping::setController (Controller* newController)
{
    if (newController == controller.get())
        return;

    controller = newController;

    auto* document = newController != nullptr ? dynamic_cast<XmlControllerDocument*> (&newController->getDocument()) : nullptr;

    if (document != nullptr && document->getKind() == getKind())
    {
        if (eventSet != nullptr)
            if (auto* input = document->getInputMappings())
            {
                // Reading is no edit: it must not be written back.
                eventSet->removeListener (this);
                eventSet->readXml (*input, aliasTranslator);
                eventSet->addListener (this);
            }

        if (outputSet != nullptr)
            if (auto* output = document->getOutputMappings())
            {
                outputSet->readXml (*output, aliasTranslator);
                outputSet->sendEventSet ("Startup", {});
            }
    }
    else
    {
        if (eventSet != nullptr)
            eventSet->clear();

        if (outputSet != nullptr)
        {
            outputSet->sendEventSet ("Shutdown", {});
            outputSet->clear();
        }
    }

    controllerChanging();

    struct Changed final : core::Notification<ControllerMapping, ControllerMappingListener>
    {
        explicit Changed (core::Ref<Controller> c) : controller (std::move (c)) {}
        void call (ControllerMapping* m, ControllerMappingListener* l) const override { l->controllerChanged (m, controller); }
        core::Ref<Controller> controller;
    };
    notify (this, Changed (controller));
}

void ControllerMapping::resolvePending (int state)
{
    if (controller == nullptr)
        return;

    if (eventSet != nullptr)
    {
        eventSet->removeListener (this);
        eventSet->resolvePending (state, aliasTranslator);
        eventSet->addListener (this);
    }

    if (outputSet != nullptr)
        outputSet->resolvePending (state, aliasTranslator);
}

void ControllerMapping::flushWriteBack()
{
    handleUpdateNowIfNeeded();
}

void ControllerMapping::handleAsyncUpdate()
{
    if (controller == nullptr || eventSet == nullptr)
        return;

    if (auto element = eventSet->writeXml (aliasTranslator))
        controller->getDocument().setInputMappings (*element, true);
}

} // namespace control

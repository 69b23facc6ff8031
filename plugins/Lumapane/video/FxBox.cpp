#include "FxBox.h"

namespace video
{

FxBox::FxBox (FxCatalogue* source) : catalogue (source)
{
    for (auto& model : models)
        model = std::make_unique<FxModel>();
}

FxBox::~FxBox()
{
    juce::MultiTimer::stopTimer (forceTimer);
    for (auto& model : models)
        model.reset();
    targets.clear();
}

FxModel* FxBox::getModel (int deck) const
{
    return deck >= 0 && deck < deckCount ? models[(size_t) deck].get() : nullptr;
}

void FxBox::registerTarget (FxTarget* target, int number)
{
    targets[number] = target;
}

juce::String FxBox::shaderUriOf (int index) const
{
    if (catalogue != nullptr && index >= 0 && index < catalogue->getNumItems())
        return catalogue->getShaderUri (index);

    return {};
}

void FxBox::selectFx (int deck, int index)
{
    if (auto* model = getModel (deck))
        model->setFx (index, shaderUriOf (index));
}

void FxBox::setEnabled (int deck, bool on)
{
    auto* model = getModel (deck);
    if (model == nullptr)
        return;

    model->setEnabled (on);

    if (models[0]->isEnabled() || models[1]->isEnabled())
        startTimer (forceTimer, forcePeriodMs);
    else
        juce::MultiTimer::stopTimer (forceTimer);
}

void FxBox::setTarget (int deck, int target)
{
    if (auto* model = getModel (deck))
        model->setTarget (target);
}

void FxBox::setIntensity (int deck, double value)
{
    if (auto* model = getModel (deck))
        model->setIntensity (value);
}

void FxBox::setParameter (int deck, double value)
{
    if (auto* model = getModel (deck))
        model->setParameter (value);
}

void FxBox::setClocks (int target, double bar, double cycle, bool includeMaster)
{
    for (auto& model : models)
    {
        if (model->getTarget() == target || (includeMaster && model->getTarget() == 4))
        {
            model->setBarClock (bar);
            model->setCycleClock (cycle);
        }
    }
}

bool FxBox::setAudioEnergies (const std::function<double (int)>& energyOfDeck)
{
    bool result = false;

    for (int deck = 0; deck < deckCount; ++deck)
    {
        auto& model = *models[(size_t) deck];
        model.setAudioEnergy (energyOfDeck (deck));
        result = result || (model.isEnabled() && model.anyFlag());
    }

    return result;
}

void FxBox::refreshTarget (int target)
{
    for (auto& model : models)
    {
        if (model->getTarget() != target)
            continue;

        const bool wasEnabled = model->isEnabled();
        model->setEnabled (! wasEnabled);
        model->setEnabled (wasEnabled);
    }
}

bool FxBox::anyTimeEffect() const
{
    for (const auto& model : models)
        if (model->isEnabled() && model->usesTime())
            return true;

    return false;
}

void FxBox::stopTimer()
{
    juce::MultiTimer::stopTimer (forceTimer);
}

bool FxBox::push()
{
    const bool forced = force.exchange (false);
    bool result = false;

    const auto registered = [this] (int number) -> FxTarget*
    {
        const auto found = targets.find (number);
        return found != targets.end() ? found->second : nullptr;
    };

    for (int deck = 0; deck < deckCount; ++deck)
    {
        auto* model = models[(size_t) deck].get();

        if (model == nullptr || ! (model->anyFlag() || forced))
            continue;

        if (auto* target = model->getTarget() >= 0 ? registered (model->getTarget()) : nullptr)
        {
            if (! target->acceptsFx())
            {
                target->applyFx (deck, &identity, true, true, true, true);
            }
            else
            {
                target->applyFx (deck, model, model->uriChanged, model->valuesChanged, model->clocksChanged,
                                 model->energyChanged);
                result = result || model->isEnabled();
            }
        }

        if (auto* left = model->getPreviousTarget() >= 0 ? registered (model->getPreviousTarget()) : nullptr)
        {
            left->applyFx (deck, &identity, true, true, true, true);
            model->clearPreviousTarget();
        }

        model->setAllFlags (false);
    }

    return result;
}

void FxBox::catalogueChanged()
{
    for (int deck = 0; deck < deckCount; ++deck)
    {
        const auto& model = *models[(size_t) deck];

        if (model.getFxIndex() >= 0 && shaderUriOf (model.getFxIndex()) != model.peekUri())
            selectFx (deck, model.getFxIndex());
    }
}

void FxBox::timerCallback (int timerId)
{
    if (timerId == forceTimer)
        force = true;
}

} // namespace video

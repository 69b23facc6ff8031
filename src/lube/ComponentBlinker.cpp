#include "lube/ComponentBlinker.h"

namespace lube
{

ComponentBlinker::ComponentBlinker()
    : clock (new Clock), lfo (new Lfo), resizer (new ImageResizer), blender (new ImageMaskBlender)
{
    setName ("ComponentBlinker");
    setInterceptsMouseClicks (false, false);

    clock->interval.setValue (100);
    clock->stop.trigger();

    lfo->restart.connectTo (clock->stop, false);
    lfo->time.connectTo (clock->time, true);
    lfo->waveform.setValue (Lfo::triangle);
    lfo->offset.setValue (0.4f);
    lfo->amplitude.setValue (0.3f);
    lfo->phase.setValue (0.75f);

    blender->mask.connectTo (resizer->output, true);
    blender->alpha.connectTo (lfo->output, true);

    blinking.setValue (false);
    blinking.addListener (this);
    tick.connectTo (clock->tick, false);
    tick.addListener (this);
}

ComponentBlinker::~ComponentBlinker()
{
    tick.removeListener (this);
    blinking.removeListener (this);
    tick.disconnect();
    blinking.disconnect();
}

void ComponentBlinker::portChanged (pipes::ConnectionPortBase* port)
{
    // Only a change of blinking starts or stops the clock: restarting it at every tick would
    // push each next tick a whole interval away. Reading both inputs makes them clean again,
    // so that their next change is heard.
    if (port == &blinking)
    {
        if (blinking.getValue())
            clock->start.trigger();
        else
            clock->stop.trigger();
    }

    tick.update();
    repaint();
}

void ComponentBlinker::paintOverChildren (juce::Graphics& g)
{
    if (! blinking.getValue())
        return;

    auto* overlay = blender->output.getPointer();

    if (overlay == nullptr || ! overlay->getImage().isValid())
        return;

    const auto picture = overlay->getImage();
    g.drawImageAt (picture, (getWidth() - picture.getWidth()) / 2, (getHeight() - picture.getHeight()) / 2);
}

void ComponentBlinker::resized()
{
    if (auto* child = getChildComponent (0))
        child->setBounds (getLocalBounds());
}

} // namespace lube

#pragma once

#include "core/Ref.h"
#include "lube/Clock.h"
#include "lube/ImagePipeline.h"
#include "lube/Lfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lube
{

/** Paints a pulsing overlay over its children while its blinking input is true: the mask
    picture (given to the resizer by the owner) filled with the blender's colour, whose alpha
    follows a triangle oscillator driven by a clock. Stopping resets the oscillator, so each
    blink starts at the same brightness. The owner sets the mask and its size, the colour and
    the oscillator's period. Takes no mouse clicks. Message thread only. */
class ComponentBlinker : public juce::Component,
                         private pipes::ConnectionPortBaseListener
{
public:
    ComponentBlinker();
    ~ComponentBlinker() override;

    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    pipes::Input<pipes::BoolPort> blinking;
    pipes::Input<pipes::TriggerPort> tick;

    Clock& getClock() noexcept { return *clock; }
    Lfo& getLfo() noexcept { return *lfo; }
    ImageMaskBlender& getBlender() noexcept { return *blender; }
    ImageResizer& getResizer() noexcept { return *resizer; }

private:
    void portChanged (pipes::ConnectionPortBase* port) override;

    core::Ref<Clock> clock;
    core::Ref<Lfo> lfo;
    core::Ref<ImageResizer> resizer;
    core::Ref<ImageMaskBlender> blender;

    JUCE_DECLARE_NON_COPYABLE (ComponentBlinker)
};

} // namespace lube

#pragma once

#include "core/RefCounted.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace pipes
{

/** A shared drawable: the payload of drawable reference ports
    (RefConnectionPort<core::Ref<RefCountedDrawable>>). Owns its drawable. */
class RefCountedDrawable : public core::RefCounted
{
public:
    explicit RefCountedDrawable (std::unique_ptr<juce::Drawable> drawableToOwn);
    ~RefCountedDrawable() override;

    juce::Drawable* getDrawable() const noexcept { return drawable.get(); }

private:
    std::unique_ptr<juce::Drawable> drawable;
};

} // namespace pipes

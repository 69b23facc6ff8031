// A skin built from one outside text: the text is the root document and also every file the
// skin names (so each include names itself again), its style sheets read and its tree laid out.
#include "FuzzTarget.h"

#include "core/OutsideText.h"
#include "maquillage/LayoutManager.h"
#include "maquillage/SkinSource.h"
#include "maquillage/StyleProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
class OneTextSkin : public maquillage::SkinSource
{
public:
    explicit OneTextSkin (juce::String content) : text (std::move (content)) {}

    juce::String getRootDocument() override { return text; }
    juce::String getText (const juce::String&) override { return text; }
    juce::Image loadImage (const juce::String&) override { return {}; }
    std::unique_ptr<juce::Drawable> createDrawable (const juce::String&) override { return nullptr; }

private:
    juce::String text;
};
} // namespace

ZINDO_FUZZ_TARGET
{
    static const bool ready = [] {
        maquillage::stylevalues::setKeyStateProbe ([] (const juce::KeyPress&) { return false; });
        juce::MessageManager::getInstance();
        return true;
    }();
    zindo::fuzz::keep (ready);

    maquillage::LayoutManager manager;
    manager.scriptRunner = [] (const juce::String&, const juce::String&) {};
    const auto result = manager.build (std::make_unique<OneTextSkin> (core::utf8OrLatin1Text (data, size)),
                                       true, true, true);

    if (result == maquillage::skinBuilt)
    {
        manager.updateLayout (false);
        manager.appendChild ("a", core::utf8OrLatin1Text (data, size));
    }

    zindo::fuzz::keep (result);
    return 0;
}

#include "velqa/ui/desk/LayoutBuilder.h"

#include <vector>

namespace velqa
{

JUCE_IMPLEMENT_SINGLETON (LayoutBuilder)

namespace
{
enum Kind
{
    flatKind = 0,
    stackKind = 1,
    dualKind = 2,
    butterflyKind = 3,
    positioningKind = 4,
    constrainingKind = 5,
    clickKind = 6,
    orClickKind = 7,
    xorClickKind = 8,
    arrayKind = 9
};
} // namespace

std::unique_ptr<ComponentBox> LayoutBuilder::createBox (int kind, float ratio)
{
    switch (kind)
    {
        case flatKind:         return std::make_unique<FlatBox> (ratio);
        case stackKind:        return std::make_unique<StackBox>();
        case dualKind:         return std::make_unique<DualBox> (ratio, 0.0f);
        case butterflyKind:    return std::make_unique<ButterflyBox> (ratio, 0.0f);
        case positioningKind:  return std::make_unique<PositioningBox>();
        case constrainingKind: return std::make_unique<ConstrainingBox>();
        case clickKind:        return std::make_unique<ClickBox>();
        case orClickKind:      return std::make_unique<OrClickBox>();
        case xorClickKind:     return std::make_unique<XorClickBox>();
        case arrayKind:        return std::make_unique<ArrayBox>();
        default:           return nullptr;
    }
}

//==============================================================================
LayoutBuilder::Stack::~Stack()
{
    // Only boxes without a parent belong to the stack; the others go with them, so every
    // owner is found before anything is deleted.
    std::vector<ComponentBox*> roots;

    for (auto* box : boxes)
        if (box->getParentComponent() == nullptr)
            roots.push_back (box);

    for (auto* root : roots)
        delete root;
}

void LayoutBuilder::Stack::push (std::unique_ptr<ComponentBox> box, const juce::String& name, bool asChild)
{
    jassert (box != nullptr);   // the layouts use the kinds above only

    if (box == nullptr)
        return;

    if (name.isNotEmpty())
        box->setName (name);

    if (asChild)
    {
        auto* parent = getCurrent();
        jassert (parent != nullptr);   // a child needs a current box

        if (parent == nullptr)
            return;

        parent->addAndMakeVisible (box.get());
    }

    boxes.push_back (box.release());
}

void LayoutBuilder::Stack::beginRoot (int kind, float ratio, const juce::String& name)
{
    push (createBox (kind, ratio), name, false);
}

void LayoutBuilder::Stack::beginChild (int kind, float ratio, const juce::String& name)
{
    push (createBox (kind, ratio), name, true);
}

PositioningBox* LayoutBuilder::Stack::currentPositioningBox() const
{
    auto* box = dynamic_cast<PositioningBox*> (getCurrent());
    jassert (box != nullptr);   // positioned children go into a positioning box only
    return box;
}

void LayoutBuilder::Stack::beginPositionedChild (const juce::String& position, int kind, float ratio, const juce::String& name)
{
    if (auto* box = currentPositioningBox())
    {
        box->addPosition (BoxPosition::parse (position));
        beginChild (kind, ratio, name);
    }
}

void LayoutBuilder::Stack::addPositionedSlot (const juce::String& position, const juce::String& slotId)
{
    if (auto* box = currentPositioningBox())
    {
        box->addPosition (BoxPosition::parse (position));
        box->addAndMakeVisible (new ComponentSlot (slotId));
    }
}

void LayoutBuilder::Stack::addColourLayer (juce::Colour colour)
{
    auto* box = getCurrent();
    jassert (box != nullptr);

    if (box != nullptr)
        box->addAndMakeVisible (new ColorLayer (colour));
}

void LayoutBuilder::Stack::makeVertical()
{
    auto* box = getCurrent();
    jassert (box != nullptr);

    if (box == nullptr || box->isInverted())
        return;

    box->setInverted (true);
    box->rockingChanged();
}

ComponentBox* LayoutBuilder::Stack::end()
{
    jassert (! boxes.empty());   // every end closes a begin

    if (boxes.empty())
        return nullptr;

    auto* box = boxes.back();
    boxes.pop_back();
    return box;
}

//==============================================================================
LayoutBuilder::~LayoutBuilder()
{
    clearSingletonInstance();
}

std::unique_ptr<ComponentBox> LayoutBuilder::buildExternalControlPreferences()
{
    Stack stack;
    stack.beginRoot (positioningKind, 0.0f, {});
    stack.addPositionedSlot ("0, 0, 50%, 375", "leftDeckPrefs");
    stack.addPositionedSlot ("50%, 0, 50%, 375", "rightDeckPrefs");
    stack.addPositionedSlot ("50%Cc 335 210M 50", "info");
    std::unique_ptr<ComponentBox> root (stack.end());

    root->fillSlot (buildExternalControlDeckPreferences (true).release(), "leftDeckPrefs");
    root->fillSlot (buildExternalControlDeckPreferences (false).release(), "rightDeckPrefs");
    return root;
}

std::unique_ptr<ComponentBox> LayoutBuilder::buildExternalControlDeckPreferences (bool leftSide)
{
    const juce::String x (leftSide ? "L" : "R");
    Stack stack;

    stack.beginRoot (positioningKind, 0.0f, {});
    stack.beginPositionedChild ("10 10 20M 70M", positioningKind, 0.0f, {});   // A: everything but the quality pair

    // B: the input and the control medium.
    stack.beginPositionedChild ("0 0 0M 110", positioningKind, 0.0f, {});
    stack.addPositionedSlot ("0 35 40% 20", "audioInputLbl" + x);
    stack.addPositionedSlot ("40% 36 60% 18", "audioInput" + x);
    stack.addPositionedSlot ("40% 61 60% 18", "inputPreamp" + x);
    stack.beginPositionedChild ("0 60 0M 45", dualKind, 0.6f, {});
    stack.beginChild (positioningKind, 0.0f, {});
    stack.addPositionedSlot ("0 25 0M 20", "controlMediaLbl" + x);
    stack.end();
    stack.beginChild (positioningKind, 0.0f, {});
    stack.addPositionedSlot ("0 26 0M 18", "controlMedia" + x);
    stack.end();
    stack.end();   // dual box
    stack.end();   // B

    stack.addPositionedSlot ("50%c 115 117 15", "q58State" + x);
    stack.addPositionedSlot ("50%c 140 40 20", "rpm" + x);
    stack.addPositionedSlot ("70%c 140 40 20", "rpmLbl" + x);

    // The gain area: a translucent white backdrop under C.
    stack.beginPositionedChild ("0 165 0M 140", stackKind, 0.0f, {});
    stack.addColourLayer (juce::Colour (0xb2ffffff));
    stack.beginChild (positioningKind, 0.0f, {});   // C
    stack.addPositionedSlot ("0 2 45% 20", "inputGainLbl" + x);
    stack.addPositionedSlot ("45% 4 50% 16", "inputGain" + x);

    // Balance and inversion on both sides of the signal display, 80 pixels wide.
    stack.beginPositionedChild ("0 25 0M 80", butterflyKind, -80.0f, {});
    stack.beginChild (dualKind, 0.66f, {});
    stack.makeVertical();
    stack.beginChild (positioningKind, 0.0f, {});
    stack.addPositionedSlot ("0Cc 0 75 50%", "inputLRBalanceLbl" + x);
    stack.addPositionedSlot ("0Cc 0Rr 30 50%", "inputLRBalance" + x);
    stack.end();
    stack.beginChild (positioningKind, 0.0f, {});
    stack.addPositionedSlot ("0Cc 5 30 20", "lRInverted" + x);
    stack.end();
    stack.end();   // first dual box
    stack.beginChild (positioningKind, 0.0f, {});
    stack.addPositionedSlot ("0 0Cc 0M 80", "signalDisplay" + x);
    stack.end();
    stack.beginChild (dualKind, 0.66f, {});
    stack.makeVertical();
    stack.beginChild (positioningKind, 0.0f, {});
    stack.addPositionedSlot ("0Cc 0 75 50%", "inputPABalanceLbl" + x);
    stack.addPositionedSlot ("0Cc 0Rr 30 50%", "inputPABalance" + x);
    stack.end();
    stack.beginChild (positioningKind, 0.0f, {});
    stack.addPositionedSlot ("0Cc 5 30 20", "phaseInverted" + x);
    stack.end();
    stack.end();   // second dual box
    stack.end();   // butterfly box

    stack.beginPositionedChild ("50%c 115 0M 20", positioningKind, 0.0f, {});
    stack.addPositionedSlot ("0 0 48% 20", "thresholdLbl" + x);
    stack.addPositionedSlot ("46% 0 35% 20", "threshold" + x);
    stack.addPositionedSlot ("79% 0 22% 20", "thresholdValue" + x);
    stack.end();
    stack.end();   // C
    stack.end();   // stack box
    stack.end();   // A

    // The quality pair and the calibrate button at the panel's outer bottom edge.
    stack.addPositionedSlot (leftSide ? "37 35Rr 75 20" : "112Rr 35Rr 75 20", "qualityLbl" + x);
    stack.addPositionedSlot (leftSide ? "112 35Rr 75 20" : "37Rr 35Rr 75 20", "quality" + x);
    stack.addPositionedSlot (leftSide ? "20 0Rr 80 30" : "20Rr 0Rr 80 30", "calibrate" + x);

    return std::unique_ptr<ComponentBox> (stack.end());
}

} // namespace velqa

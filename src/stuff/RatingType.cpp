#include "stuff/RatingType.h"

#include "stuff/RepositoryLookAndFeel.h"

#include "lube/PreferredWidths.h"
#include "lube/Style.h"
#include "lube/TextSearch.h"
#include "lube/ValueData.h"

#include <algorithm>
#include <cmath>

namespace stuff
{

namespace
{
/** The look and feel's alignment bits for a style. */
int ratingOptionsOf (const lube::Style& style)
{
    const auto flags = style.getJustification().getOnlyHorizontalFlags();

    if ((flags & juce::Justification::left) != 0)
        return RepositoryLookAndFeel::ratingLeft;

    if ((flags & juce::Justification::right) != 0)
        return RepositoryLookAndFeel::ratingRight;

    return 0;
}

RepositoryLookAndFeel* repositoryLookOf (const lube::Style& style)
{
    return dynamic_cast<RepositoryLookAndFeel*> (&style.getLookAndFeel());
}
} // namespace

//==============================================================================
RatingStarsComponent::RatingStarsComponent (int count) : starCount (std::max (1, count))
{
    setWantsKeyboardFocus (true);
}

void RatingStarsComponent::addListener (RatingStarsListener* listener)
{
    if (listener != nullptr && std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back (listener);
}

void RatingStarsComponent::removeListener (RatingStarsListener* listener)
{
    listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
}

void RatingStarsComponent::setStars (int stars)
{
    if (stars == current)
        return;

    current = stars;
    repaint();
}

int RatingStarsComponent::starsAt (int x, int width, int count) noexcept
{
    if (x <= 0 || width <= 0)
        return 0;

    return std::min (x * count / width + 1, count);
}

void RatingStarsComponent::follow (const juce::MouseEvent& e)
{
    setStars (starsAt (e.x, getWidth(), starCount));
    changed = true;
}

void RatingStarsComponent::mouseDown (const juce::MouseEvent& e) { follow (e); }
void RatingStarsComponent::mouseDrag (const juce::MouseEvent& e) { follow (e); }

void RatingStarsComponent::mouseMove (const juce::MouseEvent& e)
{
    if (followHover)
        follow (e);
}

void RatingStarsComponent::mouseUp (const juce::MouseEvent&)
{
    if (changed)
        tellListeners();
}

void RatingStarsComponent::focusLost (FocusChangeType)
{
    if (followHover && changed)
        tellListeners();
}

void RatingStarsComponent::tellListeners()
{
    changed = false;

    // Last added first, on a copy: a listener may remove itself while it is told.
    const auto told = listeners;
    for (auto it = told.rbegin(); it != told.rend(); ++it)
        if (std::find (listeners.begin(), listeners.end(), *it) != listeners.end())
            (*it)->ratingChanged (this);
}

//==============================================================================
void RatingTypeSlider::paint (juce::Graphics& g, const lube::Style& style)
{
    if (auto* look = repositoryLookOf (style))
        look->drawRatingStars (g, getWidth(), getHeight(), ratingOptionsOf (style), getStars(), RatingType::maxStars);
}

//==============================================================================
const RatingType& RatingType::getInstance()
{
    static const RatingType instance;
    return instance;
}

int RatingType::starsOf (std::int32_t value) noexcept
{
    const auto v = std::max<std::int64_t> (0, value);
    return static_cast<int> (std::min<std::int64_t> (v * maxStars / 255, maxStars));
}

int RatingType::nearestStarsOf (std::int32_t value) noexcept
{
    const auto stars = std::lround (static_cast<double> (value) * maxStars / 255.0);
    return static_cast<int> (std::clamp<long> (stars, 0, maxStars));
}

std::int32_t RatingType::valueOfStars (int stars) noexcept
{
    return static_cast<std::int32_t> (std::clamp (stars, 0, maxStars) * 255 / maxStars);
}

juce::String RatingType::starText (int stars)
{
    stars = std::clamp (stars, 0, maxStars);
    return juce::String::repeatedString ("*", stars) + juce::String::repeatedString (".", maxStars - stars);
}

lube::ValueEditor* RatingType::createEditor (const lube::ValueData&) const
{
    return new Editor();
}

bool RatingType::isEditorFor (const lube::ValueData&, lube::ValueEditor* editor) const
{
    return dynamic_cast<Editor*> (editor) != nullptr;
}

void RatingType::getPreferredWidths (const lube::ValueData&, lube::PreferredWidths& widths, const lube::Style&) const
{
    widths.set (32, 64, 256);
}

void RatingType::paint (const lube::ValueData& data, juce::Graphics& g, const juce::Rectangle<int>& area,
                        const lube::Style& style) const
{
    auto* look = repositoryLookOf (style);

    if (look == nullptr)
        return;

    const auto stars = look->getRatingStarsArea (area, ratingOptionsOf (style), maxStars);
    juce::Graphics::ScopedSaveState saved (g);
    g.setOrigin (stars.getPosition());
    g.reduceClipRegion (0, 0, stars.getWidth(), stars.getHeight());

    if (! g.isClipEmpty())
        look->drawRatingStars (g, stars.getWidth(), stars.getHeight(), ratingOptionsOf (style),
                               starsOf (data.get<std::int32_t>()), maxStars);
}

juce::String RatingType::toString (const lube::ValueData& data) const
{
    return starText (starsOf (data.get<std::int32_t>()));
}

bool RatingType::matches (const lube::ValueData& data, const lube::TextSearch& search) const
{
    return search.matches (juce::String (starsOf (data.get<std::int32_t>())));
}

//==============================================================================
RatingType::Editor::Editor()
{
    slider.addListener (this);
    addAndMakeVisible (slider);
}

RatingType::Editor::~Editor()
{
    slider.removeListener (this);
}

bool RatingType::Editor::acceptsSubject (lube::Value& value)
{
    return value.isType<RatingType>();
}

void RatingType::Editor::showSubject()
{
    if (subject != nullptr)
        slider.setStars (nearestStarsOf (subject->get<RatingType>()));
}

void RatingType::Editor::subjectAttached()
{
    showSubject();
}

void RatingType::Editor::valueChanged (lube::Value* value)
{
    if (value != nullptr && value == subject.get()
        && subject->get<RatingType>() != valueOfStars (slider.getStars()))
        showSubject();
}

void RatingType::Editor::beginEdit()
{
    slider.setFollowHover (true);
    slider.grabKeyboardFocus();
}

void RatingType::Editor::resized()
{
    const auto& style = getStyle();
    auto* look = repositoryLookOf (style);
    const auto bounds = getLocalBounds();
    slider.setBounds (look != nullptr ? look->getRatingStarsArea (bounds, ratingOptionsOf (style), maxStars) : bounds);
}

void RatingType::Editor::ratingChanged (RatingStarsComponent*)
{
    if (subject == nullptr)
        return;

    subject->set<RatingType> (valueOfStars (slider.getStars()));
    notifyEdited();
}

} // namespace stuff

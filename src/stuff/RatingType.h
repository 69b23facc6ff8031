#pragma once

#include "lube/ValueEditor.h"
#include "lube/custom_components/CustomSurface.h"
#include "lube/custom_components/CustomValueEditor.h"
#include "lube/types/NumericTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace stuff
{

class RatingStarsComponent;

/** Hears that the user set a stars component's count. */
class RatingStarsListener
{
public:
    virtual ~RatingStarsListener() = default;
    virtual void ratingChanged (RatingStarsComponent* stars) = 0;
};

/** A row of stars that the user sets by clicking or dragging over it: the stars under the
    pointer become the current count. Listeners are told once per gesture, on mouse up (or, while
    following the pointer without a button, when the focus leaves). Message thread only. */
class RatingStarsComponent : public juce::Component
{
public:
    explicit RatingStarsComponent (int starCount = 5);

    void addListener (RatingStarsListener* listener);
    void removeListener (RatingStarsListener* listener);

    /** Sets the count without telling the listeners; repaints when it changes. */
    void setStars (int stars);
    int getStars() const noexcept { return current; }
    int getStarCount() const noexcept { return starCount; }

    /** While set, moving the pointer without a button already changes the count. */
    void setFollowHover (bool follow) noexcept { followHover = follow; }
    bool isFollowingHover() const noexcept { return followHover; }

    /** The stars for a pointer at x in a component of the width: 0 at or left of the edge, else
        x * n / width + 1, at most n. */
    static int starsAt (int x, int width, int starCount) noexcept;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void focusLost (FocusChangeType cause) override;

private:
    void follow (const juce::MouseEvent& e);
    void tellListeners();

    std::vector<RatingStarsListener*> listeners;
    int starCount;
    int current = 0;
    bool followHover = false;
    bool changed = false;
};

/** The five stars of the rating editor, painted by the surface's look and feel. */
class RatingTypeSlider : public lube::CustomSurface<RatingStarsComponent>
{
public:
    RatingTypeSlider() = default;

    using lube::CustomSurface<RatingStarsComponent>::paint;
    void paint (juce::Graphics& g, const lube::Style& style) override;
};

/** The value type of a rating: an integer from 0 (none) to 255 (five stars), shown as stars.

    The display text (toString) is the stars as text, "***.." for 153; the text form that the
    value scanner reads back (serialize) stays the plain integer, so that rules texts and
    exports keep the rating itself. A text search matches the star count's digit, so "4" finds
    204 to 254. Shared instance; usable from any thread apart from painting and editors. */
class RatingType : public lube::Int32Type
{
public:
    static const RatingType& getInstance();

    static constexpr int maxStars = 5;

    /** Stars shown for a value in cells and texts: v * 5 / 255 truncated, from 0 to 5. */
    static int starsOf (std::int32_t value) noexcept;
    /** Stars an editor shows for a value: the nearest count, from 0 to 5. */
    static int nearestStarsOf (std::int32_t value) noexcept;
    /** The value a star count set by the user stands for: stars * 51. */
    static std::int32_t valueOfStars (int stars) noexcept;
    /** k asterisks followed by 5 - k full stops. */
    static juce::String starText (int stars);

    lube::ValueEditor* createEditor (const lube::ValueData& data) const override;
    bool isEditorFor (const lube::ValueData& data, lube::ValueEditor* editor) const override;
    bool isEditable (const lube::ValueData&) const override { return true; }
    bool isPresentable (const lube::ValueData&) const override { return true; }
    void getPreferredWidths (const lube::ValueData& data, lube::PreferredWidths& widths,
                             const lube::Style& style) const override;
    void paint (const lube::ValueData& data, juce::Graphics& g, const juce::Rectangle<int>& area,
                const lube::Style& style) const override;
    juce::String toString (const lube::ValueData& data) const override;
    bool matches (const lube::ValueData& data, const lube::TextSearch& search) const override;

    /** The editor of a rating cell: the five stars, set by clicking or by following the pointer
        while editing. */
    class Editor : public lube::CustomValueEditor<juce::Component>, private RatingStarsListener
    {
    public:
        Editor();
        ~Editor() override;

        bool acceptsSubject (lube::Value& value) override;
        void subjectAttached() override;
        void valueChanged (lube::Value* value) override;
        void beginEdit() override;
        void resized() override;

        RatingTypeSlider& getSlider() noexcept { return slider; }

    private:
        void ratingChanged (RatingStarsComponent*) override;
        void showSubject();

        RatingTypeSlider slider;
    };

protected:
    RatingType() = default;
};

} // namespace stuff

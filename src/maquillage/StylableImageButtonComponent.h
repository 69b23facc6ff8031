#pragma once

#include "maquillage/BackgroundPainter.h"
#include "maquillage/ComponentAdditionalBehaviour.h"
#include "maquillage/ElementPopover.h"
#include "maquillage/TextPainter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace maquillage
{

/** The "button" element: a push or toggle button drawn from the skin. Its face is one of four
    state images named by the style, the style's background layer over it, then the text with an
    optional icon. It can carry a list of items that opens as a pop-up menu on the press, a
    pop-over shown on the press, and a control binding whose state it shows. Program views find
    a skin button by its element id and fill and read its items. Message thread only. */
class StylableImageButtonComponent : public juce::Button,
                                     public ComponentAdditionalBehaviour,
                                     public juce::Button::Listener,
                                     public juce::AsyncUpdater
{
public:
    /** How a button without its own pictures for them shows the pointer over it (an outline)
        and a press (a veil under its text). */
    static inline const juce::Colour overOutline { 0xb0e6e8eb };
    static inline const juce::Colour pressedVeil { 0x40000000 };

    /** Told, later from the message loop, that the selection changed. A listener may be deleted
        before the button: the button holds it weakly. */
    class Listener
    {
    public:
        virtual ~Listener() { masterReference.clear(); }
        virtual void imageButtonSelectionChanged (StylableImageButtonComponent* button) = 0;

    private:
        friend class juce::WeakReference<Listener>;
        juce::WeakReference<Listener>::Master masterReference;
    };

    /** One entry of the item list. An empty text is a separator; id 0 with a text a section
        header. */
    struct Item
    {
        juce::String text;
        int id = 0;
        bool enabled = true;
        bool header = false;
        int dataSourceIndex = -1;
        int parentId = 0;
        juce::Image menuIcon, selectedIcon;
        std::vector<std::unique_ptr<Item>> subItems;

        bool isSeparator() const noexcept { return text.isEmpty(); }
    };

    StylableImageButtonComponent();
    ~StylableImageButtonComponent() override;

    //==============================================================================================
    // Element behaviour

    juce::String getElementName() const override { return "button"; }
    void setStyle (const StyleProperties& style, SkinSource* source, bool repaint) override;
    void configure (const StyleProperties& style, const juce::String& text, SkinSource* source,
                    GuiActionManager* host, const juce::XmlElement* element) override;
    bool interceptsMouseClicks() const override { return true; }

    /** A non-empty text is shown; an empty one restores the element's own text when it has one. */
    void setText (const juce::String& text) override;

    /** Shows a bound control's state: Logic sets the toggle, Integer the selected id, String the
        selected entry and the text, Trigger flashes the pressed look; then, but for Logic, the
        toggle is on exactly while the value equals the button's "controlValue". */
    void setControlValue (const control::ControlValue& value) override;

    /** The Normal "controlValue" when there is one, else a Logic value of the toggle state. */
    control::ControlValue getControlValue() const override;

    void contentChanged (DataSourceBase* source) override;
    void selectionChanged (DataSourceBase* source) override;
    void availabilityChanged (DataSourceBase* source) override;

    /** Reads "option", "param" and "popover" children, after deleting every item. */
    void readChildElements (const juce::XmlElement& element);

    //==============================================================================================
    // Images

    void setImages (bool resizeNow, bool rescaleImages, bool preserveProportions, const juce::Image& normal,
                    float normalOpacity, juce::Colour normalOverlay, const juce::Image& over, float overOpacity,
                    juce::Colour overOverlay, const juce::Image& down, float downOpacity, juce::Colour downOverlay,
                    const juce::Image& downOver, float hitTestAlphaThreshold);

    /** The image of the current state, falling back down-over → down → over → normal. */
    juce::Image getCurrentImage() const;

    juce::Rectangle<int> getImageBounds() const noexcept { return imageBounds; }
    int getAlphaThreshold() const noexcept { return alphaThreshold; }
    bool isUsingImageMap() const noexcept { return useImageMap; }

    //==============================================================================================
    // Items

    /** Appends a selection listener; there is no removal. */
    void addListener (Listener* listener);
    using juce::Button::addListener;

    void addItem (const juce::String& text, int id, int parentId = 0, int insertIndex = -1, int dataSourceIndex = -1,
                  const juce::String& iconPath = {}, const juce::String& selectedIconPath = {});
    void addSeparator (int parentId = 0);
    void addSectionHeader (const juce::String& text);
    void clearItems (bool notify);
    void setItemEnabled (int id, bool enabled);
    bool hasItem (int id) const;
    const Item* findItem (int id) const;
    void setSelectedId (int id, bool dontNotify = false, bool dontUpdateDataSource = false);
    std::set<int> getSelectedIds() const;
    int getSelectedId() const;
    void selectItemByText (const juce::String& text, bool dontNotify);
    void showItemMenu();

    const std::vector<std::unique_ptr<Item>>& getItems() const noexcept { return items; }
    const juce::String& getShownText() const noexcept { return shownText; }
    const juce::String& getDefaultText() const noexcept { return defaultText; }
    bool hasNoSelection() const noexcept { return noSelection; }
    bool isSelectable() const noexcept { return selectable; }
    bool isMenuShowing() const noexcept { return menuShowing; }
    bool isDisplayingCurrentValue() const noexcept { return displayCurrentValue; }
    const TextPainter& getTextPainter() const noexcept { return textPainter; }
    /** The button's own tooltip; while its text is shortened, the whole text first, on a line of
        its own above it. */
    juce::String getTooltip() override;
    const std::optional<control::ControlValue>& getOwnControlValue() const noexcept { return controlValue; }
    const std::optional<control::ControlValue>& getControlValueDelta() const noexcept { return controlValueDelta; }
    const ElementPopover& getPopover() const noexcept { return popover; }

    /** The open menu, and the options it was shown with; null while none is open. */
    const juce::PopupMenu* getMenu() const noexcept { return menu.get(); }
    const juce::PopupMenu::Options& getMenuOptions() const noexcept { return menuOptions; }

    /** The open menu closed with the result id (0: dismissed). */
    void menuClosed (int result);

    /** The delete button of an entry's menu item was pressed. */
    void setPendingRemovalId (int id) noexcept { pendingRemovalId = id; }
    int getPendingRemovalId() const noexcept { return pendingRemovalId; }

    /** Asks whether to remove the pending entry from the bound source and removes it on OK. */
    void confirmItemRemoval();

    /** The removal question: the title and message; true for OK. A modal box unless replaced
        (tests answer it themselves). */
    static inline std::function<bool (const juce::String& title, const juce::String& message)> askRemoval;

    /** Shows the menu; the default shows it asynchronously at the button (tests replace it and
        close the menu themselves). */
    std::function<void (juce::PopupMenu&, const juce::PopupMenu::Options&)> presentMenu;

    //==============================================================================================
    // Framework hooks

    void paintButton (juce::Graphics& g, bool mouseOver, bool heldDown) override;
    bool hitTest (int x, int y) override;
    void resized() override;
    void visibilityChanged() override;
    void enablementChanged() override {}
    void buttonStateChanged (juce::Button* button) override;
    void buttonClicked (juce::Button*) override {}
    void handleAsyncUpdate() override;

    /** How long a Trigger state shows the pressed look. */
    static constexpr int flashMs = 100;

private:
    void flash();
    void deleteItems();
    Item* findTopLevel (int id) const;
    void addEntry (std::unique_ptr<Item> entry, int insertIndex);
    juce::Image loadImage (const juce::String& path) const;
    int menuItemHeight() const;
    void fillMenu (juce::PopupMenu& target, const std::vector<std::unique_ptr<Item>>& entries,
                   const std::set<int>& selected, bool topLevel);
    bool boundSourceAllowsMultiple() const;
    bool isBoundSource (DataSourceBase* source) const { return source != nullptr && source == getDataSource(); }

    TextPainter textPainter;
    BackgroundPainter backgroundPainter;
    std::array<juce::Rectangle<int>, 25> imageMap {};
    bool useImageMap = false;
    SkinSource* skinSource = nullptr;

    std::vector<std::unique_ptr<Item>> items;
    std::unique_ptr<juce::PopupMenu> menu;
    juce::PopupMenu::Options menuOptions;
    bool menuShowing = false;
    bool flashing = false;
    bool selectable = true;
    int itemHeight = -1;
    std::set<int> selectedIds;
    juce::String shownText, defaultText;
    bool noSelection = false;
    int pendingRemovalId = -1;
    bool pendingSeparator = false;
    std::map<int, bool> pendingSubSeparators;
    bool displayCurrentValue = true, displayText = true, displayIcons = false;

    std::optional<control::ControlValue> controlValue, controlValueDelta;
    ElementPopover popover { *this };
    std::vector<juce::WeakReference<Listener>> listeners;

    juce::Rectangle<int> imageBounds;
    bool rescaleImages = true, preserveProportions = true;
    int alphaThreshold = 0;
    juce::Image normalImage, overImage, downImage, downOverImage;
    float normalOpacity = 1.0f, overOpacity = 1.0f, downOpacity = 1.0f;
    juce::Colour normalOverlay, overOverlay, downOverlay;

    JUCE_DECLARE_NON_COPYABLE (StylableImageButtonComponent)
};

/** A menu entry with an icon; its name is the entry's text. */
class IconItemComponent : public juce::PopupMenu::CustomComponent
{
public:
    IconItemComponent (const juce::String& text, bool active, bool ticked, const juce::Image& icon, int itemHeight);

    void getIdealSize (int& idealWidth, int& idealHeight) override;
    void paint (juce::Graphics& g) override;

    const juce::Image& getIcon() const noexcept { return icon; }
    bool isTicked() const noexcept { return ticked; }
    bool isActive() const noexcept { return active; }

private:
    juce::Image icon;
    bool ticked, active;
    int standardItemHeight;
};

/** A menu entry that stands for a removable data-source entry, with a small "X" button that
    asks to remove it. */
class DeletableItemComponent : public juce::PopupMenu::CustomComponent, private juce::Button::Listener
{
public:
    DeletableItemComponent (StylableImageButtonComponent& owner, const juce::String& text, int id, bool ticked);

    void getIdealSize (int& idealWidth, int& idealHeight) override;
    void resized() override;
    void paint (juce::Graphics& g) override;

    juce::TextButton& getDeleteButton() noexcept { return deleteButton; }
    bool isTicked() const noexcept { return ticked; }

private:
    void buttonClicked (juce::Button* button) override;

    juce::TextButton deleteButton { "X" };
    int id;
    juce::Component::SafePointer<StylableImageButtonComponent> owner;
    bool ticked;
};

/** The text before the first "<end>" and the trimmed text after it. */
std::pair<juce::String, juce::String> splitMenuItemText (const juce::String& name);

} // namespace maquillage

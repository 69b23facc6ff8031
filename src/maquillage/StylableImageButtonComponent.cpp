#include "maquillage/StylableImageButtonComponent.h"

#include "vice/BlittedComponentImage.h"
#include "maquillage/DataSource.h"
#include "maquillage/GuiActionManager.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/SkinSource.h"
#include "maquillage/StylableEditComponent.h"

#include <algorithm>
#include <cmath>

namespace maquillage
{

namespace
{

int leadingInteger (const juce::String& text)
{
    return text.trimStart().getIntValue();
}

bool askWithModalBox (const juce::String& title, const juce::String& message)
{
#if JUCE_MODAL_LOOPS_PERMITTED
    return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, title, message, {}, {}, nullptr,
                                               nullptr);
#else
    juce::ignoreUnused (title, message);
    return false;
#endif
}

std::unique_ptr<juce::Drawable> drawableOf (const juce::Image& image)
{
    if (! image.isValid())
        return {};

    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage (image);
    return drawable;
}

} // namespace

std::pair<juce::String, juce::String> splitMenuItemText (const juce::String& name)
{
    const auto marker = name.indexOf ("<end>");

    if (marker < 0)
        return { name, {} };

    return { name.substring (0, marker), name.substring (marker + 5).trim() };
}

//==================================================================================================
juce::String StylableImageButtonComponent::getTooltip()
{
    const auto own = juce::Button::getTooltip();

    if (! displayCurrentValue || ! textPainter.isShortened())
        return own;

    return own.isEmpty() || own == textPainter.getText() ? textPainter.getText() : textPainter.getText() + "\n" + own;
}

StylableImageButtonComponent::StylableImageButtonComponent() : juce::Button ({}), textPainter (this)
{
    // A click leaves the keyboard where it was: a button that kept it would take Return and
    // the space bar from the keyboard mapping (and click itself again).
    setWantsKeyboardFocus (false);

    presentMenu = [this] (juce::PopupMenu& shown, const juce::PopupMenu::Options& options)
    {
        juce::Component::SafePointer<StylableImageButtonComponent> safeThis (this);
        shown.showMenuAsync (options, [safeThis] (int result) {
            if (safeThis != nullptr)
                safeThis->menuClosed (result);
        });
    };
}

StylableImageButtonComponent::~StylableImageButtonComponent()
{
    cancelPendingUpdate();
    popover.remove();
    juce::Button::removeListener (this);
    controlValue.reset();
    controlValueDelta.reset();
    menu.reset();
    deleteItems();
}

//==================================================================================================
void StylableImageButtonComponent::configure (const StyleProperties& style, const juce::String& text,
                                              SkinSource* source, GuiActionManager* host,
                                              const juce::XmlElement* element)
{
    skinSource = source;

    if (host != nullptr)
    {
        juce::Button::addListener (static_cast<juce::Button::Listener*> (host));
        addListener (static_cast<Listener*> (host));
    }

    juce::Button::addListener (this);

    if (element != nullptr)
        readChildElements (*element);

    setStyle (style, source, false);

    noSelection = false;
    defaultText = text;
    shownText = text;
    setButtonText (text);
    textPainter.setText (text);
}

void StylableImageButtonComponent::readChildElements (const juce::XmlElement& element)
{
    deleteItems();

    for (const auto* child : element.getChildIterator())
    {
        const auto tag = child->getTagName();

        if (tag == "option")
        {
            const auto id = child->getIntAttribute ("id", 0);
            const auto selected = isParamFlagTrue (child->getStringAttribute ("selected").trimStart());
            const auto parentId = child->getIntAttribute ("parentId", 0);
            const auto* first = child->getFirstChildElement();
            const auto text = first != nullptr && first->isTextElement() ? first->getText() : juce::String();

            if (text == "---")
            {
                addSeparator (parentId);
            }
            else
            {
                addItem (text, id, parentId);

                if (selected)
                    setSelectedId (id, false, false);
            }
        }
        else if (tag == "param")
        {
            if (! child->hasAttribute ("name") || ! child->hasAttribute ("value"))
                continue;

            const auto name = child->getStringAttribute ("name");
            const auto value = child->getStringAttribute ("value");
            const auto flag = isParamFlagTrue (value.trimStart());

            if (name == "displayCurrentValue")
            {
                displayCurrentValue = flag;
            }
            else if (name == "controlValue")
            {
                if (value.containsChar ('.'))
                    controlValue = control::ControlValue::makeNormal (value.trimStart().getDoubleValue());
                else
                    controlValue = control::ControlValue::makeInteger (leadingInteger (value));
            }
            else if (name == "controlValueDelta")
            {
                controlValueDelta = control::ControlValue::makeInteger (leadingInteger (value));
            }
            else if (name == "selectable")
            {
                selectable = flag;
            }
            else if (name == "toggleable")
            {
                setClickingTogglesState (true);
            }
            else if (name == "toggleState")
            {
                setToggleState (flag, juce::sendNotificationSync);
                setClickingTogglesState (true);
            }
            else if (name == "tooltipText")
            {
                setTooltip (value);
            }
            else if (name == "displayText")
            {
                displayText = flag;
            }
            else if (name == "displayIcons")
            {
                displayIcons = flag;
            }
            else if (name == "itemHeight")
            {
                itemHeight = leadingInteger (value);
            }
        }
        else if (tag == "popover")
        {
            popover.build (*child);
        }
    }
}

void StylableImageButtonComponent::setStyle (const StyleProperties& style, SkinSource* source, bool repaintNow)
{
    textPainter.setStyle (style);
    backgroundPainter.setStyle (style, source);

    if (source != nullptr)
    {
        skinSource = source;

        const auto load = [source] (const StyleValue<juce::String>& property)
        { return property.isSet ? source->getImage (property.value) : juce::Image(); };

        const auto clear = juce::Colours::transparentBlack;
        setImages (false, style.buttonStretchImage.isSet && style.buttonStretchImage.value.read(), false,
                   load (style.buttonNormal), 1.0f, clear, load (style.buttonOver), 1.0f, clear, load (style.buttonDown),
                   1.0f, clear, load (style.buttonDownOver), 0.0f);
    }

    useImageMap = style.buttonMap.isSet;

    if (useImageMap)
        imageMap = BackgroundPainter::imageMapSlices (style.buttonMap.value, normalImage.getWidth(),
                                                      normalImage.getHeight());

    vice::BlittedComponentImage::setBuffered (*this, textPainter.textFits());
    popover.setStyle (source, repaintNow);

    if (repaintNow)
        repaint();
}

void StylableImageButtonComponent::setText (const juce::String& text)
{
    if (text.isNotEmpty())
    {
        setButtonText (text);
        textPainter.setText (text);
    }
    else if (defaultText.isNotEmpty())
    {
        setButtonText (defaultText);
        textPainter.setText (defaultText);
    }

    repaint();
}

void StylableImageButtonComponent::setControlValue (const control::ControlValue& value)
{
    if (value.isLogic())
    {
        setToggleState (value.getLogic(), juce::dontSendNotification);
        return;
    }

    if (value.isInteger())
    {
        setSelectedId (value.getInteger(), true, false);
    }
    else if (value.getType() == control::ControlValue::triggerType)
    {
        if (isEnabled())
            flash();
    }
    else if (value.isString() && value.hasText())
    {
        selectItemByText (value.getText(), true);

        if (auto* host = findParentComponentOfClass<LayoutComponent>())
            host->setText (value.getText());
        else
            setText (value.getText());
    }

    // A Normal state on a button without its own value has no meaning for the toggle: it stays.
    if (controlValue.has_value())
        setToggleState (controlValue->equals (value), juce::dontSendNotification);
}

control::ControlValue StylableImageButtonComponent::getControlValue() const
{
    if (controlValue.has_value() && controlValue->isNormal())
        return *controlValue;

    return control::ControlValue::makeLogic (getToggleState());
}

//==================================================================================================
void StylableImageButtonComponent::setImages (bool resizeNow, bool rescale, bool preserve, const juce::Image& normal,
                                              float normalAlpha, juce::Colour normalColour, const juce::Image& over,
                                              float overAlpha, juce::Colour overColour, const juce::Image& down,
                                              float downAlpha, juce::Colour downColour, const juce::Image& downOver,
                                              float hitTestAlphaThreshold)
{
    normalImage = normal;
    overImage = over;
    downImage = down;
    downOverImage = downOver;

    if (resizeNow && normalImage.isValid())
        setSize (normalImage.getWidth(), normalImage.getHeight());

    rescaleImages = rescale;
    preserveProportions = preserve;
    normalOpacity = normalAlpha;
    overOpacity = overAlpha;
    downOpacity = downAlpha;
    normalOverlay = normalColour;
    overOverlay = overColour;
    downOverlay = downColour;
    alphaThreshold = std::clamp (juce::roundToInt (hitTestAlphaThreshold * 255.0f), 0, 255);
    repaint();
}

juce::Image StylableImageButtonComponent::getCurrentImage() const
{
    const auto& over = overImage.isValid() ? overImage : normalImage;
    const auto& down = downImage.isValid() ? downImage : over;
    const auto& downOver = downOverImage.isValid() ? downOverImage : down;

    if (isDown())
        return down;

    if (getToggleState())
        return isOver() ? downOver : down;

    return isOver() ? over : normalImage;
}

void StylableImageButtonComponent::paintButton (juce::Graphics& g, bool mouseOver, bool heldDown)
{
    if (! isEnabled())
        mouseOver = heldDown = false;

    const auto image = getCurrentImage();

    if (image.isValid())
    {
        const auto width = getWidth(), height = getHeight();
        const auto imageWidth = image.getWidth(), imageHeight = image.getHeight();

        if (! rescaleImages)
        {
            imageBounds = { (int) std::floor ((width - imageWidth) / 2.0), (int) std::floor ((height - imageHeight) / 2.0),
                            imageWidth, imageHeight };
        }
        else if (preserveProportions)
        {
            const auto ratio = (double) imageHeight / (double) imageWidth;
            int drawnWidth = width, drawnHeight = height;

            if ((double) height / (double) width < ratio)
                drawnWidth = juce::roundToInt (height / ratio);
            else
                drawnHeight = juce::roundToInt (width * ratio);

            imageBounds = { (int) std::floor ((width - drawnWidth) / 2.0), (int) std::floor ((height - drawnHeight) / 2.0),
                            drawnWidth, drawnHeight };
        }
        else
        {
            imageBounds = getLocalBounds();
        }

        auto opacity = heldDown ? downOpacity : mouseOver ? overOpacity : normalOpacity;
        const auto overlay = heldDown ? downOverlay : mouseOver ? overOverlay : normalOverlay;

        if (! isEnabled())
            opacity *= 0.5f;

        if (! overlay.isOpaque())
        {
            juce::Graphics::ScopedSaveState state (g);
            g.setOpacity (opacity);

            if (useImageMap)
                BackgroundPainter::drawImageMap (g, image, imageMap,
                                                 { 0, 0, imageBounds.getWidth(), imageBounds.getHeight() });
            else
                g.drawImage (image, imageBounds.getX(), imageBounds.getY(), imageBounds.getWidth(),
                             imageBounds.getHeight(), 0, 0, imageWidth, imageHeight);
        }

        if (! overlay.isTransparent())
        {
            g.setColour (overlay);
            g.drawImage (image, imageBounds.getX(), imageBounds.getY(), imageBounds.getWidth(), imageBounds.getHeight(),
                         0, 0, imageWidth, imageHeight, true);
        }
    }

    const auto active = isDown() || getToggleState();
    backgroundPainter.setActive (active);
    backgroundPainter.setEnabled (isEnabled());
    backgroundPainter.paint (g);

    // A button without pictures of its own for a press or for the pointer over it still shows
    // both: darker while it is held (under its text, which stays as readable), outlined while the
    // pointer is over it (its text and background untouched).
    const bool ownPressedPicture = downImage.isValid() && downImage != normalImage;
    const bool ownOverPicture = overImage.isValid() && overImage != normalImage;

    if (heldDown && ! ownPressedPicture)
        g.fillAll (pressedVeil);

    if (textPainter.getText().isNotEmpty() && displayCurrentValue)
    {
        textPainter.setDisabled (! isEnabled() || noSelection);
        textPainter.setActive (active);
        textPainter.paint (g, displayText, displayIcons);
    }

    if (mouseOver && ! heldDown && ! ownOverPicture)
    {
        g.setColour (overOutline);
        g.drawRect (getLocalBounds(), 1);
    }
}

bool StylableImageButtonComponent::hitTest (int x, int y)
{
    const auto image = getCurrentImage();

    if (alphaThreshold == 0 || ! image.isValid())
        return true;

    if (imageBounds.getWidth() < 1 || imageBounds.getHeight() < 1)
        return false;

    const auto px = (x - imageBounds.getX()) * image.getWidth() / imageBounds.getWidth();
    const auto py = (y - imageBounds.getY()) * image.getHeight() / imageBounds.getHeight();
    return image.getPixelAt (px, py).getAlpha() > alphaThreshold;
}

void StylableImageButtonComponent::resized()
{
    textPainter.setSize (getWidth(), getHeight());
    backgroundPainter.setSize (getWidth(), getHeight());
}

void StylableImageButtonComponent::visibilityChanged()
{
    juce::Button::visibilityChanged();
    popover.ownerVisibilityChanged();
}

void StylableImageButtonComponent::flash()
{
    // The pressed look only: a flash opens no menu and no pop-over.
    flashing = true;
    setState (juce::Button::buttonDown);
    flashing = false;

    juce::Component::SafePointer<StylableImageButtonComponent> safeThis (this);
    juce::Timer::callAfterDelay (flashMs, [safeThis] {
        if (safeThis != nullptr && safeThis->isDown() && ! safeThis->isMouseButtonDown())
            safeThis->setState (safeThis->isMouseOver() ? juce::Button::buttonOver : juce::Button::buttonNormal);
    });
}

void StylableImageButtonComponent::buttonStateChanged (juce::Button* button)
{
    if (button != this || flashing || getState() != juce::Button::buttonDown)
        return;

    // The menu and the pop-over open on the press; the click still reaches the script host.
    juce::Component::SafePointer<StylableImageButtonComponent> safeThis (this);
    showItemMenu();

    if (safeThis != nullptr)
        popover.show (this);
}

void StylableImageButtonComponent::handleAsyncUpdate()
{
    juce::Component::SafePointer<StylableImageButtonComponent> safeThis (this);

    for (std::size_t i = 0; i < listeners.size() && safeThis != nullptr; ++i)
        if (auto* listener = listeners[i].get())
            listener->imageButtonSelectionChanged (this);
}

//==================================================================================================
void StylableImageButtonComponent::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.push_back (listener);
}

void StylableImageButtonComponent::deleteItems()
{
    items.clear();
    pendingSeparator = false;
    pendingSubSeparators.clear();
}

StylableImageButtonComponent::Item* StylableImageButtonComponent::findTopLevel (int id) const
{
    for (const auto& entry : items)
        if (entry->id == id)
            return entry.get();

    return nullptr;
}

juce::Image StylableImageButtonComponent::loadImage (const juce::String& path) const
{
    return path.isNotEmpty() && skinSource != nullptr ? skinSource->getImage (path) : juce::Image();
}

void StylableImageButtonComponent::addItem (const juce::String& text, int id, int parentId, int insertIndex,
                                            int dataSourceIndex, const juce::String& iconPath,
                                            const juce::String& selectedIconPath)
{
    if (text.isEmpty())
        return;

    auto entry = std::make_unique<Item>();
    entry->text = text;
    entry->id = id;
    entry->header = id == 0;
    entry->dataSourceIndex = dataSourceIndex;
    entry->parentId = parentId;
    entry->menuIcon = loadImage (iconPath);
    entry->selectedIcon = selectedIconPath.isNotEmpty() ? loadImage (selectedIconPath) : entry->menuIcon;

    const auto insert = [insertIndex] (std::vector<std::unique_ptr<Item>>& list, std::unique_ptr<Item> item)
    {
        if (insertIndex < 0 || insertIndex >= (int) list.size())
            list.push_back (std::move (item));
        else
            list.insert (list.begin() + insertIndex, std::move (item));
    };

    const auto separator = [parentId]
    {
        auto made = std::make_unique<Item>();
        made->enabled = false;
        made->parentId = parentId;
        return made;
    };

    if (parentId == 0)
    {
        if (pendingSeparator)
        {
            pendingSeparator = false;
            insert (items, separator());
        }

        insert (items, std::move (entry));
        return;
    }

    // An entry under a parent the list does not hold has no place: it is dropped.
    auto* parent = findTopLevel (parentId);

    if (parent == nullptr)
        return;

    if (auto pending = pendingSubSeparators.find (parentId); pending != pendingSubSeparators.end() && pending->second)
    {
        pending->second = false;
        insert (parent->subItems, separator());
    }

    insert (parent->subItems, std::move (entry));
}

void StylableImageButtonComponent::addSeparator (int parentId)
{
    if (parentId == 0)
    {
        pendingSeparator = ! items.empty();
        return;
    }

    if (auto* parent = findTopLevel (parentId))
        pendingSubSeparators[parentId] = ! parent->subItems.empty();
}

void StylableImageButtonComponent::addSectionHeader (const juce::String& text)
{
    auto entry = std::make_unique<Item>();
    entry->text = text;
    entry->header = true;
    items.push_back (std::move (entry));
}

void StylableImageButtonComponent::clearItems (bool notify)
{
    deleteItems();
    setSelectedId (0, ! notify, false);
}

void StylableImageButtonComponent::setItemEnabled (int id, bool enabled)
{
    // findItem answers only const entries; the list is this button's own.
    if (auto* entry = const_cast<Item*> (findItem (id)))
        entry->enabled = enabled || selectedIds.count (id) != 0;
}

bool StylableImageButtonComponent::hasItem (int id) const
{
    return findItem (id) != nullptr;
}

const StylableImageButtonComponent::Item* StylableImageButtonComponent::findItem (int id) const
{
    if (id == 0)
        return nullptr;

    for (auto entry = items.rbegin(); entry != items.rend(); ++entry)
    {
        if ((*entry)->id == id)
            return entry->get();

        for (auto sub = (*entry)->subItems.rbegin(); sub != (*entry)->subItems.rend(); ++sub)
            if ((*sub)->id == id)
                return sub->get();
    }

    return nullptr;
}

bool StylableImageButtonComponent::boundSourceAllowsMultiple() const
{
    auto* source = getDataSource();
    return source != nullptr && source->isMultipleSelection();
}

void StylableImageButtonComponent::setSelectedId (int id, bool dontNotify, bool dontUpdateDataSource)
{
    const auto* entry = findItem (id);

    if (entry != nullptr && ! entry->enabled)
        return;

    noSelection = entry == nullptr;
    shownText = entry != nullptr ? entry->text : defaultText;

    const auto multiple = boundSourceAllowsMultiple();

    if (! multiple)
        selectedIds.clear();

    selectedIds.insert (id);

    if (textPainter.getText() == shownText && selectable && ! multiple)
        return;

    textPainter.setText (shownText);

    if (entry != nullptr)
        textPainter.setIcon (entry->selectedIcon);

    if (! dontNotify)
    {
        triggerAsyncUpdate();

        if (auto* source = getDataSource(); source != nullptr && ! dontUpdateDataSource)
        {
            source->setSelected (std::max (0, id - 1), true, true);
            selectionChanged (source);
        }
    }

    repaint();
}

std::set<int> StylableImageButtonComponent::getSelectedIds() const
{
    std::set<int> result;

    for (const auto id : selectedIds)
    {
        if (findItem (id) != nullptr)
        {
            result.insert (id);
            continue;
        }

        result.insert (controlValue.has_value() && controlValue->isInteger() ? controlValue->getInteger() : 0);
        break;
    }

    return result;
}

int StylableImageButtonComponent::getSelectedId() const
{
    const auto ids = getSelectedIds();
    return ids.empty() ? 0 : *ids.begin();
}

void StylableImageButtonComponent::selectItemByText (const juce::String& text, bool dontNotify)
{
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        if (items[i]->text == text)
        {
            setSelectedId ((int) i + 1, dontNotify, false);
            return;
        }
    }

    setText (text);
}

int StylableImageButtonComponent::menuItemHeight() const
{
    return itemHeight >= 1 ? itemHeight : std::clamp (getHeight(), 12, 24);
}

void StylableImageButtonComponent::fillMenu (juce::PopupMenu& target, const std::vector<std::unique_ptr<Item>>& entries,
                                             const std::set<int>& selected, bool topLevel)
{
    for (const auto& entry : entries)
    {
        if (! entry->subItems.empty() && topLevel)
        {
            juce::PopupMenu sub;
            sub.setLookAndFeel (&getLookAndFeel());
            fillMenu (sub, entry->subItems, selected, false);
            target.addSubMenu (entry->text, sub, entry->enabled);
            continue;
        }

        if (entry->isSeparator())
        {
            target.addSeparator();
            continue;
        }

        if (entry->header)
        {
            target.addSectionHeader (TRANS (entry->text));
            continue;
        }

        const auto ticked = selectable && selected.count (entry->id) != 0;

        if (! topLevel)
        {
            juce::PopupMenu::Item item (entry->text);
            item.setID (entry->id).setEnabled (entry->enabled).setTicked (ticked).setImage (drawableOf (entry->menuIcon));
            target.addItem (std::move (item));
        }
        else if (entry->dataSourceIndex == -1 && ! entry->menuIcon.isValid())
        {
            target.addItem (entry->id, entry->text, entry->enabled, ticked);
        }
        else if (entry->dataSourceIndex == -1)
        {
            target.addCustomItem (entry->id,
                                  std::make_unique<IconItemComponent> (entry->text, entry->enabled, ticked, entry->menuIcon,
                                                                       itemHeight),
                                  nullptr, entry->text);
        }
        else
        {
            target.addCustomItem (entry->id, std::make_unique<DeletableItemComponent> (*this, entry->text, entry->id, ticked),
                                  nullptr, entry->text);
        }
    }
}

void StylableImageButtonComponent::showItemMenu()
{
    if (items.empty() || menuShowing)
        return;

    const auto selected = getSelectedIds();
    menu = std::make_unique<juce::PopupMenu>();
    menu->setLookAndFeel (&getLookAndFeel());
    fillMenu (*menu, items, selected, true);
    menuShowing = true;

    menuOptions = juce::PopupMenu::Options()
                      .withTargetComponent (this)
                      .withItemThatMustBeVisible (selected.empty() ? 1 : *selected.begin())
                      .withMinimumWidth (getWidth())
                      .withMaximumNumColumns (1)
                      .withStandardItemHeight (menuItemHeight());

    if (presentMenu)
        presentMenu (*menu, menuOptions);
}

void StylableImageButtonComponent::menuClosed (int result)
{
    menuShowing = false;
    menu.reset();

    if (result != 0 && result == pendingRemovalId)
        confirmItemRemoval();
    else if (result != 0)
        setSelectedId (result, false, false);
}

void StylableImageButtonComponent::confirmItemRemoval()
{
    if (pendingRemovalId == -1)
        return;

    if (auto* source = getDataSource())
    {
        const auto* entry = findTopLevel (pendingRemovalId);

        if (entry == nullptr)
            return;

        const auto index = entry->dataSourceIndex;
        const auto text = source->getItemText (index, "default");
        const auto title = TRANS ("Remove");
        const auto message = TRANS ("Are you sure you want to remove \"") + text + TRANS ("\"?");
        const auto ok = askRemoval ? askRemoval (title, message) : askWithModalBox (title, message);

        // While the question was open another view may have changed the source: the entry goes
        // only when the index still names the entry the user was asked about.
        if (ok && getDataSource() == source && index < source->getNumItems() && source->getItemText (index, "default") == text)
            if (auto* owned = dynamic_cast<DataSource*> (source))
                owned->removeItem (index, true);
    }

    pendingRemovalId = -1;
}

void StylableImageButtonComponent::contentChanged (DataSourceBase* source)
{
    deleteItems();

    if (! isBoundSource (source))
        return;

    noSelection = source->getFirstSelectedIndex() == -1;

    for (int i = 0; i < source->getNumItems(); ++i)
    {
        const auto text = source->getItemText (i, "default");
        const auto properties = source->getItem (i);
        const auto removable = properties.getBoolValue ("userEditableEntryType", false);
        const auto iconUri = properties.getValue ("iconUri");
        const auto selectedIconUri = properties.getValue ("selectedIconUri");
        const auto available = source->isAvailable (i);

        if (text == "---")
        {
            pendingSeparator = ! items.empty();
        }
        else if (text.startsWith (">>>"))
        {
            addSectionHeader (text.fromFirstOccurrenceOf (">>>", false, false));
        }
        else
        {
            addItem (text, i + 1, 0, -1, removable ? i : -1, iconUri, selectedIconUri);

            if (source->isSelected (i) || (shownText.isNotEmpty() && shownText == text))
                setSelectedId (i + 1, false, false);
            else
                setItemEnabled (i + 1, available);
        }
    }
}

void StylableImageButtonComponent::selectionChanged (DataSourceBase* source)
{
    if (! isBoundSource (source))
        return;

    const auto selection = source->getSelection();
    selectedIds.clear();

    if (selection.empty())
        textPainter.setText (defaultText);

    for (const auto index : selection)
        setSelectedId (index + 1, true, false);

    repaint();
}

void StylableImageButtonComponent::availabilityChanged (DataSourceBase* source)
{
    if (! isBoundSource (source))
        return;

    for (int position = (int) items.size(); --position >= 0;)
    {
        auto& entry = *items[(std::size_t) position];
        entry.enabled = selectedIds.count (entry.id) != 0 || source->isAvailable (position);
    }
}

//==================================================================================================
IconItemComponent::IconItemComponent (const juce::String& text, bool isActive, bool isTicked, const juce::Image& image,
                                      int itemHeight)
    : juce::PopupMenu::CustomComponent (true), icon (image), ticked (isTicked), active (isActive),
      standardItemHeight (itemHeight)
{
    setName (text);
}

void IconItemComponent::getIdealSize (int& idealWidth, int& idealHeight)
{
    getLookAndFeel().getIdealPopupMenuItemSize (getName(), false, standardItemHeight, idealWidth, idealHeight);
    idealWidth += icon.getWidth();
}

void IconItemComponent::paint (juce::Graphics& g)
{
    auto& look = getLookAndFeel();
    const auto [text, rightText] = splitMenuItemText (getName());
    const auto highlighted = isItemHighlighted();
    auto colour = findColour (juce::PopupMenu::textColourId);

    if (highlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (1, 1, getWidth() - 2, getHeight() - 2);
        colour = findColour (juce::PopupMenu::highlightedTextColourId);
    }

    g.setColour (colour);
    const auto margin = getHeight() * 5 / 4 - 4;

    if (ticked)
    {
        const auto ascent = look.getPopupMenuFont().getAscent();
        const auto box = juce::Rectangle<float> (2.0f, (getHeight() - ascent) * 0.5f, (float) margin, ascent);
        const auto tick = look.getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (box, true));
    }

    const auto drawable = drawableOf (icon);
    g.setOrigin (margin, 0);
    look.drawPopupMenuItem (g, getLocalBounds(), false, active, highlighted, false, false, text, rightText,
                            drawable.get(), &colour);
}

//==================================================================================================
DeletableItemComponent::DeletableItemComponent (StylableImageButtonComponent& button, const juce::String& text,
                                                int itemId, bool isTicked)
    : juce::PopupMenu::CustomComponent (true), id (itemId), owner (&button), ticked (isTicked)
{
    setName (text);
    deleteButton.setName ("delete");
    deleteButton.addListener (this);
    addAndMakeVisible (deleteButton);
}

void DeletableItemComponent::getIdealSize (int& idealWidth, int& idealHeight)
{
    getLookAndFeel().getIdealPopupMenuItemSize (getName(), false, -1, idealWidth, idealHeight);
    idealWidth += 18;
}

void DeletableItemComponent::resized()
{
    deleteButton.setBounds (getWidth() - 18, juce::roundToInt ((getHeight() - 18) / 2.0), 18, 18);
}

void DeletableItemComponent::paint (juce::Graphics& g)
{
    const auto [text, rightText] = splitMenuItemText (getName());
    getLookAndFeel().drawPopupMenuItem (g, getLocalBounds(), false, true, isItemHighlighted(), ticked, false, text,
                                        rightText, nullptr, nullptr);
}

void DeletableItemComponent::buttonClicked (juce::Button* button)
{
    if (button != &deleteButton)
        return;

    if (owner != nullptr)
        owner->setPendingRemovalId (id);

    triggerMenuItem();
}

} // namespace maquillage

#include "control/AliasTranslator.h"
#include "control/ControlAddress.h"
#include "control/ControlValue.h"
#include "maquillage/ComponentAdditionalBehaviour.h"
#include "maquillage/Displays.h"
#include "maquillage/GuiActionManager.h"
#include "maquillage/HighlightClasses.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutComponentFactory.h"
#include "maquillage/DebugBodyProxyComponent.h"
#include "maquillage/Dialogs.h"
#include "maquillage/LayoutDebugWindow.h"
#include "maquillage/LayoutManager.h"
#include "maquillage/Request.h"
#include "maquillage/ScriptHost.h"
#include "maquillage/SkinSource.h"
#include "maquillage/SkinSourceFile.h"
#include "maquillage/SkinSourceZip.h"
#include "maquillage/SkinXml.h"
#include "trace/Traces.h"

#include <algorithm>

namespace maquillage
{

namespace
{
constexpr const char* rootOrigin = "application";

bool readsTrue (const juce::String& text)
{
    const auto first = text.trimStart()[0];
    return first == '1' || first == 't' || first == 'T' || first == 'y' || first == 'Y';
}

// An element's text is the text of its first child when that child is a text node.
juce::String elementText (const juce::XmlElement& element)
{
    if (auto* first = element.getFirstChildElement(); first != nullptr && first->isTextElement())
        return first->getText();

    return {};
}

// The extension from the last dot after the last separator, dot included; empty without one.
juce::String exactExtension (const juce::String& path)
{
    const auto lastSeparator = juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
    const auto dot = path.lastIndexOfChar ('.');
    return dot > lastSeparator ? path.substring (dot) : juce::String();
}

juce::URL includeAddress (const juce::String& source)
{
    const auto path = source.upToFirstOccurrenceOf ("?", false, false);
    juce::URL address (path);
    // juce::URL keeps a relative path as given; parameters are added one by one so that their
    // names and values reach the skin source exactly as written.
    // Each added parameter copies the ones before it: a skin needs a handful, and past
    // LayoutManager::maxIncludeParameters the rest are left out.
    juce::StringArray pairs;
    pairs.addTokens (source.fromFirstOccurrenceOf ("?", false, false), "&", {});
    int added = 0;

    for (const auto& pair : pairs)
        if (pair.isNotEmpty() && added++ < LayoutManager::maxIncludeParameters)
            address = address.withParameter (pair.upToFirstOccurrenceOf ("=", false, false),
                                              pair.fromFirstOccurrenceOf ("=", false, false));

    return address;
}

juce::String addressText (const juce::URL& address)
{
    auto text = address.toString (false);
    const auto& names = address.getParameterNames();
    const auto& values = address.getParameterValues();

    for (int i = 0; i < names.size(); ++i)
        text << (i == 0 ? "?" : "&") << names[i] << "=" << values[i];

    return text;
}
} // namespace

int LayoutManager::load (const juce::String& path, bool withStyles, bool withScripts, bool withBody)
{
    const auto result = loadSkin (path, withStyles, withScripts, withBody);
    // Nobody is shown a failed load: the trace is where it can be found.
    trace::trace (trace::here(), "Skin " + path.quoted() + " loaded with result " + juce::String (result));
    return result;
}

int LayoutManager::loadSkin (const juce::String& path, bool withStyles, bool withScripts, bool withBody)
{
    // A head script's modal loop may ask for a reload: the tree under the running build must
    // not go away.
    if (building)
        return skinPathMissing;

    skinPath = path;

    const juce::File file = path.isNotEmpty() && juce::File::isAbsolutePath (path)
                                ? juce::File (path)
                                : juce::File::getCurrentWorkingDirectory().getChildFile (path);

    if (path.isEmpty() || ! file.exists())
        return skinPathMissing;

    jassert (skinSource == nullptr); // callers unload first

    std::unique_ptr<SkinSource> source;
    const auto extension = exactExtension (path);

    if (file.isDirectory() || extension == ".xml")
        source = std::make_unique<SkinSourceFile> (file.getFullPathName());
    else if (extension == ".zip")
        source = std::make_unique<SkinSourceZip> (file.getFullPathName());
    else
        return skinKindUnsupported;

    return build (std::move (source), withStyles, withScripts, withBody);
}

int LayoutManager::build (std::unique_ptr<SkinSource> source, bool withStyles, bool withScripts, bool withBody)
{
    if (building || source == nullptr)
        return skinNoRootElement;

    const juce::ScopedValueSetter<bool> running (building, true);
    troublesThisBuild.clearQuick();

    rootComponent = std::make_unique<LayoutComponent> (nullptr, StyleProperties(), nullptr, true);
    {
        const auto area = Displays::getCurrent().getUsableAreas();
        const auto work = area.isEmpty() ? Displays::getCurrent().getMainMonitorArea() : area.getFirst();
        auto& shown = rootComponent->getDisplayed();
        shown.visible.set (StyleFlag { true, false, false });
        shown.setBounds ({ 0, 0, work.getWidth(), work.getHeight() });
    }

    layoutUpdatesSuspended = true;
    notifyLayoutAboutToLoad();

    skinSource = std::move (source);
    const auto document = parseSkinXml (skinSource->getRootDocument());

    if (document == nullptr)
    {
        layoutUpdatesSuspended = false;
        return skinNoRootElement;
    }

    includedDocuments.add ({});

    const auto* head = document->getChildByName ("head");
    const auto* bodyElement = document->getChildByName ("body");

    if (head != nullptr && withStyles)
        processHead (*head, rootOrigin, true, false);

    if (bodyElement != nullptr && withBody)
        buildBody (*bodyElement);
    else if (bodyElement != nullptr && withStyles)
        restyleBody (*bodyElement);

    if (head != nullptr && withScripts)
    {
        runScript ("var operating_system = 'windows';", "env");
        processHead (*head, rootOrigin, false, true);
    }

    // Every build translates its aliases: the program sets its translator once, before the
    // first load, and the components of each later build name their controls by alias too.
    resolveControlAliases();

    updateDebugTitle();

    if (debugWindow != nullptr)
        debugWindow->refreshAfterLoad();

    loaded = true;
    notifyLayoutLoaded();
    layoutUpdatesSuspended = false;

    if (onLoadScript.isNotEmpty())
        executeScript (onLoadScript, 0);

    return skinBuilt;
}

void LayoutManager::processHead (const juce::XmlElement& head, const juce::String& origin, bool withStyles,
                                 bool withScripts)
{
    if (withStyles)
        loadStyleSheets (head);

    if (withScripts)
        runHeadScripts (head, origin);
}

void LayoutManager::runHeadScripts (const juce::XmlElement& head, const juce::String& origin)
{
    for (auto* script : head.getChildWithTagNameIterator ("script"))
    {
        auto originName = origin;
        juce::String code;

        if (script->hasAttribute ("source"))
        {
            originName = script->getStringAttribute ("source");
            code = skinSource != nullptr ? skinSource->getText (originName) : juce::String();
        }
        else
        {
            code = script->getAllSubText();
        }

        runScript (code, originName);
    }
}

void LayoutManager::forgetBody()
{
    auto* old = body;
    body = nullptr;

    // The overlay searches nothing until the new body is in place.
    if (debugBodyProxy != nullptr)
        debugBodyProxy->setBody (nullptr);

    if (old == nullptr)
        return;

    old->removeComponentListener (this);

    if (ownedBody.get() == old)
        ownedBody.reset();
    else if (auto* window = dynamic_cast<juce::ResizableWindow*> (host.getComponent()); window != nullptr
             && window->getContentComponent() == old)
        window->clearContentComponent();
    else
        delete old;
}

void LayoutManager::buildBody (const juce::XmlElement& element)
{
    StyleProperties style;

    if (element.hasAttribute ("class"))
        resolveClassStyles (style, element.getStringAttribute ("class"), rules);

    if (element.hasAttribute ("onLoad"))
        onLoadScript = element.getStringAttribute ("onLoad");

    forgetBody();

    auto* created = getComponentFactory().createLayoutComponent ("body", "body", {}, style, skinSource.get(),
                                                                 getGuiActionManager(), nullptr);

    if (created == nullptr)
        return;

    created->setIsBody (true);
    created->setName ("body");
    created->getStyle() = style;

    // The body's own events (its "onResized" fits the desk to a window made smaller or larger)
    // as every other element's.
    if (attributePass)
        attributePass (*created, element);

    if (auto* scriptHost = getGuiActionManager())
        scriptHost->watchComponent (*created);

    if (const auto contentName = created->getContentName(); contentName.isNotEmpty())
        componentsById[contentName].add (created);

    componentsByComponentId[created->getComponentID()].add (created);

    int width = 0, height = 0;

    if (style.width.isSet && style.height.isSet)
    {
        width = style.width.get().number;
        height = style.height.get().number;

        if (host != nullptr)
            host->centreWithSize (width, height);
    }
    else
    {
        width = host != nullptr ? host->getWidth() : 0;
        height = host != nullptr ? host->getHeight() : 0;
        const bool resizeHost = width == 0 || height == 0;

        if (width == 0)
            width = 1280;

        if (height == 0)
            height = 720;

        if (resizeHost && host != nullptr)
            host->setSize (width, height);

        created->getStyle().width.set (StyleSize { SizeUnit::pixels, width });
        created->getStyle().height.set (StyleSize { SizeUnit::pixels, height });
    }

    created->setBounds (0, 0, width, height);
    created->getDisplayed().width = created->getStyle().width;
    created->getDisplayed().height = created->getStyle().height;

    body = created;
    placeBody();

    CaseTable defaults;
    includeChain.clearQuick();
    includesThisBuild = 0;
    includedBytesThisBuild = 0;
    buildChildren (element, created, defaults, -1, 0, nullptr);
    created->addComponentListener (this);
    // Default cases first: a switch made while the build holds layout updates back would
    // otherwise stay hidden until something else lays the skin out again.
    applyDefaultCases (defaults);
    layoutChildren (*created, true, false);
}

void LayoutManager::applyDefaultCases (const CaseTable& defaults)
{
    // The host hands the switch back to switchCase; a skin may also let its scripts see it.
    if (auto* host = getScriptHost())
        for (const auto& [switchId, caseId] : defaults)
            if (caseId != getCurrentCase (switchId))
                host->switchCase (switchId, caseId);
}

namespace
{
template <typename Visit>
void forEachLayoutChildFromLast (LayoutComponent& parent, Visit&& visit)
{
    for (int i = parent.getNumChildren(); --i >= 0;)
        if (auto* child = dynamic_cast<LayoutComponent*> (parent.getChild (i)))
            visit (*child);
}

LayoutComponent* findCaseBelow (LayoutComponent& parent, const juce::String& switchId, const juce::String& caseId,
                                int depth)
{
    LayoutComponent* found = nullptr;

    if (depth >= LayoutManager::maxElementDepth)
        return nullptr;

    forEachLayoutChildFromLast (parent, [&] (LayoutComponent& child)
    {
        if (found != nullptr)
            return;

        if (child.switchId == switchId && child.caseId == caseId)
            found = &child;
        else
            found = findCaseBelow (child, switchId, caseId, depth + 1);
    });

    return found;
}

// The ids of the components in the case that host nothing, without entering other switches'
// cases.
void collectPlaceholders (LayoutComponent& component, const juce::String& switchId, juce::StringArray& ids, int depth)
{
    if (component.getContentComponent() == nullptr && component.getComponentID().isNotEmpty())
        ids.addIfNotAlreadyThere (component.getComponentID());

    if (depth >= LayoutManager::maxElementDepth)
        return;

    forEachLayoutChildFromLast (component, [&] (LayoutComponent& child)
    {
        if (child.switchId.isEmpty() || child.switchId == switchId)
            collectPlaceholders (child, switchId, ids, depth + 1);
    });
}

void takeContents (LayoutComponent& component, juce::StringArray& wanted, std::map<juce::String, juce::Component*>& kept,
                   int depth)
{
    const auto id = component.getComponentID();

    if (component.getContentComponent() != nullptr && wanted.contains (id))
    {
        kept[id] = component.releaseContentComponent();
        wanted.removeString (id);
    }

    if (depth < LayoutManager::maxElementDepth)
        forEachLayoutChildFromLast (component, [&] (LayoutComponent& child) { takeContents (child, wanted, kept, depth + 1); });
}
} // namespace

LayoutComponent* LayoutManager::findCase (const juce::String& switchId, const juce::String& caseId) const
{
    if (body == nullptr || switchId.isEmpty() || caseId.isEmpty())
        return nullptr;

    return findCaseBelow (*body, switchId, caseId, 0);
}

void LayoutManager::switchCase (const juce::String& switchId, const juce::String& caseId)
{
    auto* oldCase = findCase (switchId, getCurrentCase (switchId));
    auto* newCase = findCase (switchId, caseId);

    if (oldCase == nullptr || newCase == nullptr)
        return;

    juce::StringArray wanted;
    collectPlaceholders (*newCase, switchId, wanted, 0);

    std::map<juce::String, juce::Component*> kept;
    takeContents (*oldCase, wanted, kept, 0);

    for (const auto& id : juce::StringArray (wanted))
        if (auto* hosting = getComponentById (id, true))
            kept[id] = hosting->releaseContentComponent();

    const std::function<void (LayoutComponent&, int)> fill = [&] (LayoutComponent& component, int depth)
    {
        const auto found = kept.find (component.getComponentID());

        if (found != kept.end() && component.getContentComponent() == nullptr)
        {
            component.setContentComponent (found->second);
            kept.erase (found);
        }

        registerComponent (&component);

        if (depth < maxElementDepth)
            forEachLayoutChildFromLast (component, [&] (LayoutComponent& child) { fill (child, depth + 1); });
    };
    fill (*newCase, 0);

    switchTable[switchId] = caseId;
    oldCase->getStyle().visible.set (StyleFlag { false, false, false });
    newCase->getStyle().visible.set (StyleFlag { true, false, false });
    updateComponentLayout (oldCase->findParentComponentOfClass<LayoutComponent>(), false);

    resolveControlAliases();
}

bool LayoutManager::buildInclude (const juce::XmlElement& child, LayoutComponent* parent, CaseTable& defaults,
                                  int depth, juce::Array<LayoutComponent*>* topLevel)
{
    if (skinSource == nullptr)
        return false;

    const auto address = includeAddress (child.getStringAttribute ("source"));
    const auto path = address.toString (false);

    // A document that includes itself, directly or through others, would never end.
    if (includeChain.size() >= maxIncludeDepth || includeChain.contains (path))
        return true;

    // Documents that each include the next ones twice grow exponentially with the depth.
    if (includesThisBuild >= maxIncludedDocuments)
    {
        reportSkinTrouble ("includes", juce::translate ("The skin includes more than %d documents: the rest were left out.")
                                           .replace ("%d", juce::String (maxIncludedDocuments)));
        return true;
    }

    ++includesThisBuild;

    const auto text = skinSource->getTextWithParameters (address);

    if (text.isEmpty())
        return false;

    // Parameters can double a document at every level of includes, each level still within
    // the size of one skin file: all the documents of a build share that size.
    includedBytesThisBuild += text.getNumBytesAsUTF8();

    if (includedBytesThisBuild > maxIncludedBytes)
    {
        reportSkinTrouble ("include size", juce::translate ("The skin's included documents are larger than %d MB together: the rest were left out.")
                                               .replace ("%d", juce::String (maxIncludedBytes / (1024 * 1024))));
        return true;
    }

    const auto document = parseSkinXml (text);

    if (document == nullptr)
        return false;

    const auto written = addressText (address);
    includedDocuments.add (written);
    includeChain.add (path);

    if (auto* head = document->getChildByName ("head"))
        processHead (*head, written, true, true);

    if (auto* includedBody = document->getChildByName ("body"))
        buildChildren (*includedBody, parent, defaults, -1, depth, topLevel);

    includeChain.removeString (path);
    return true;
}

LayoutComponent* LayoutManager::buildChildren (const juce::XmlElement& element, LayoutComponent* parent,
                                               CaseTable& defaults, int insertIndex, int depth,
                                               juce::Array<LayoutComponent*>* topLevel)
{
    LayoutComponent* result = parent;

    if (depth >= maxElementDepth)
        return result;

    for (auto* child : element.getChildIterator())
    {
        if (! child->isTextElement() && child->getTagName().isEmpty())
            continue;

        if (child->isTextElement())
            continue;

        const auto name = child->getTagName();

        if (name == "option" || name == "param" || name == "popover")
            continue;

        if (child->hasAttribute ("source") && buildInclude (*child, parent, defaults, depth, topLevel))
        {
            if (result == nullptr && topLevel != nullptr && ! topLevel->isEmpty())
                result = topLevel->getFirst();

            continue;
        }

        const auto id = child->getStringAttribute ("id");
        StyleProperties style;

        if (child->hasAttribute ("class"))
            resolveClassStyles (style, child->getStringAttribute ("class"), rules);

        juce::String switchId, caseId;

        if (child->hasAttribute ("switchId"))
        {
            switchId = child->getStringAttribute ("switchId");
            caseId = child->getStringAttribute ("switchCaseId");

            if (switchTable.find (switchId) == switchTable.end())
                switchTable[switchId] = caseId;

            if (readsTrue (child->getStringAttribute ("defaultCase")))
                defaults[switchId] = caseId;

            if (switchTable[switchId] != caseId)
                style.visible.set (StyleFlag { false, false, false });
        }

        auto* component = getComponentFactory().createLayoutComponent (name, id, elementText (*child), style,
                                                                       skinSource.get(), getGuiActionManager(), child);

        if (component == nullptr)
            continue;

        component->switchId = switchId;
        component->caseId = caseId;
        component->setName (id);
        component->getStyle() = style;

        if (style.persistantState.isSet && style.persistantState.get().read())
            if (auto state = internalSettings.getXmlValue (id))
                component->restoreWindowState (state.get());

        if (attributePass)
            attributePass (*component, *child);

        // The host turns the component's events into its element's scripts and actions.
        if (auto* scriptHost = getGuiActionManager())
            scriptHost->watchComponent (*component);

        showCurrentControlValue (*component);
        applyHighlightClasses (*component, *child, skinSource.get(), rules);

        if (parent != nullptr)
            parent->addChildComponent (component, insertIndex);
        else if (topLevel != nullptr)
            topLevel->add (component);

        component->notifyContentAttached();
        registerComponent (component);
        buildChildren (*child, component, defaults, -1, depth + 1, nullptr);

        if (result == nullptr)
            result = component;
    }

    return result;
}

void LayoutManager::showCurrentControlValue (LayoutComponent& component)
{
    auto* behaviour = component.getBehaviour();
    const auto& alias = component.getAddress (LayoutComponent::addressIn);

    if (behaviour == nullptr || aliasTranslator == nullptr || ! controlValueReader || alias.isEmpty())
        return;

    control::ControlAddress address;

    // Application commands have no value to show.
    if (! aliasTranslator->getAddressForAlias (alias, address)
        || address.getSpace() == control::ControlAddress::applicationSpace)
        return;

    control::ControlValue value;

    if (controlValueReader (address, value))
        behaviour->setControlValue (value);
}

void LayoutManager::registerComponent (LayoutComponent* component)
{
    registerControlAddresses (*component);

    // A switch registers the components of the case it shows again: each is entered once.
    if (const auto contentName = component->getContentName(); contentName.isNotEmpty())
        componentsById[contentName].addIfNotAlreadyThere (component);

    if (const auto componentId = component->getComponentID(); componentId.isNotEmpty())
        componentsByComponentId[componentId].addIfNotAlreadyThere (component);

    const auto& persistent = component->getStyle().persistantState;

    if (persistent.isSet && persistent.get().read())
        persistentComponents.addIfNotAlreadyThere (component);
}

void LayoutManager::unregisterTree (juce::Component* component)
{
    for (auto* child : component->getChildren())
        unregisterTree (child);

    if (auto* layout = dynamic_cast<LayoutComponent*> (component))
    {
        unregisterControlAddresses (*layout);

        for (auto* map : { &componentsById, &componentsByComponentId })
        {
            for (auto entry = map->begin(); entry != map->end();)
            {
                entry->second.removeAllInstancesOf (layout);
                entry = entry->second.isEmpty() ? map->erase (entry) : std::next (entry);
            }
        }

        persistentComponents.removeAllInstancesOf (layout);
    }
}

void LayoutManager::appendChild (const juce::String& id, const juce::String& xmlText)
{
    auto* target = getComponentById (id);

    if (target == nullptr)
        return;

    const auto wrapper = parseSkinXml ("<block>" + xmlText + "</block>");

    if (wrapper == nullptr)
        return;

    CaseTable defaults;
    includeChain.clearQuick();
    includesThisBuild = 0;
    includedBytesThisBuild = 0;
    buildChildren (*wrapper, target, defaults, -1, 0, nullptr);
    applyDefaultCases (defaults);
    layoutChildren (*target, true, false);
    resolveControlAliases();
}

void LayoutManager::insertBefore (const juce::String& id, const juce::String& xmlText)
{
    insertNextTo (id, xmlText, 0);
}

void LayoutManager::insertAfter (const juce::String& id, const juce::String& xmlText)
{
    insertNextTo (id, xmlText, 1);
}

void LayoutManager::insertNextTo (const juce::String& id, const juce::String& xmlText, int offset)
{
    auto* target = getComponentById (id);

    if (target == nullptr)
        return;

    auto* parent = dynamic_cast<LayoutComponent*> (target->getParentComponent());

    if (parent == nullptr)
        return;

    const auto wrapper = parseSkinXml ("<block>" + xmlText + "</block>");

    if (wrapper == nullptr)
        return;

    CaseTable defaults;
    includeChain.clearQuick();
    includesThisBuild = 0;
    includedBytesThisBuild = 0;
    buildChildren (*wrapper, parent, defaults, parent->getIndexOfChildComponent (target) + offset, 0, nullptr);
    applyDefaultCases (defaults);
    layoutChildren (*parent, true, false);
    resolveControlAliases();
}

LayoutComponent* LayoutManager::getComponentById (const juce::String& id, bool hostingOnly) const
{
    const auto found = componentsById.find (id);

    if (found == componentsById.end())
        return nullptr;

    if (! hostingOnly)
        return found->second.getFirst();

    for (auto* component : found->second)
        if (component->getContentName().isNotEmpty())
            return component;

    return nullptr;
}

juce::Array<LayoutComponent*> LayoutManager::getComponentsByComponentId (const juce::String& componentId) const
{
    const auto found = componentsByComponentId.find (componentId);
    return found != componentsByComponentId.end() ? found->second : juce::Array<LayoutComponent*>();
}

bool LayoutManager::hasClass (const juce::String& id, const juce::String& className) const
{
    auto* component = getComponentById (id);
    return component != nullptr && component->getBehaviour() != nullptr
        && component->getStyle().classNames.contains (className);
}

namespace
{
juce::StringArray classTokens (const juce::String& text)
{
    juce::StringArray tokens;
    tokens.addTokens (text, true);
    tokens.removeEmptyStrings();
    return tokens;
}

bool sameCursor (const StyleCursor& a, const StyleCursor& b)
{
    return cursorName (a) == cursorName (b);
}
} // namespace

void LayoutManager::addClass (const juce::String& id, const juce::String& classNames, bool relayout, bool animate)
{
    auto* component = getComponentById (id);

    if (component == nullptr)
        return;

    auto& classes = component->getStyle().classNames;

    for (const auto& name : classTokens (classNames))
        classes.addIfNotAlreadyThere (name);

    restyleFromClasses (*component, false, animate);

    if (component->getStyle().cursor.isSet)
        component->setCursor (cursorName (component->getStyle().cursor.get()));

    if (relayout)
        updateComponentLayout (component->findParentComponentOfClass<LayoutComponent>(), animate);
}

void LayoutManager::removeClass (const juce::String& id, const juce::String& classNames, bool relayout, bool animate)
{
    auto* component = getComponentById (id);

    if (component == nullptr)
        return;

    auto& classes = component->getStyle().classNames;

    for (const auto& name : classTokens (classNames))
        classes.removeString (name);

    const auto oldCursor = component->getStyle().cursor;
    restyleFromClasses (*component, false, animate);
    const auto& newCursor = component->getStyle().cursor;

    if (oldCursor.isSet)
    {
        if (! newCursor.isSet)
            component->setCursor ("NormalCursor");
        else if (! sameCursor (newCursor.get(), oldCursor.get()))
            component->setCursor (cursorName (newCursor.get()));
    }

    if (relayout)
        updateComponentLayout (component->findParentComponentOfClass<LayoutComponent>(), animate);
}

void LayoutManager::modifyClasses (const juce::String& id, const juce::String& toRemove, const juce::String& toAdd,
                                   bool relayout, bool animate)
{
    removeClass (id, toRemove, false, false);
    addClass (id, toAdd, relayout, animate);
}

void LayoutManager::restyleFromClasses (LayoutComponent& component, bool relayout, bool)
{
    StyleProperties style;
    const auto classes = component.getStyle().classNames;
    resolveClassStyles (style, classes.joinIntoString (" "), rules);
    // A class list that names no rule still is the component's list.
    style.classNames = classes;
    component.getStyle() = style;

    if (auto* behaviour = component.getBehaviour())
        behaviour->setStyle (component.getStyle(), skinSource.get(), relayout);
}

void LayoutManager::mergeAttributes (const juce::String& componentId, const juce::String& xmlText)
{
    const auto root = parseSkinXml (xmlText);

    if (root == nullptr)
        return;

    const auto classText = root->getStringAttribute ("class");

    auto& record = mergedClasses[{ componentId, xmlText }];

    for (auto* component : getComponentsByComponentId (componentId))
    {
        if (attributePass)
            attributePass (*component, *root);

        // Each component of the id takes the classes, not only the first one again and again.
        juce::StringArray added;

        for (const auto& name : classTokens (classText))
            if (component->getStyle().classNames.addIfNotAlreadyThere (name))
                added.add (name);

        record.emplace_back (component, added);

        restyleFromClasses (*component, true, false);

        if (component->getStyle().cursor.isSet)
            component->setCursor (cursorName (component->getStyle().cursor.get()));

        updateComponentLayout (component->findParentComponentOfClass<LayoutComponent>(), false);
        applyHighlightClasses (*component, *root, skinSource.get(), rules);
    }

    resolveControlAliases();
}

void LayoutManager::takeClassesOff (LayoutComponent& component, const juce::StringArray& names, const juce::XmlElement& patch)
{
    const auto oldCursor = component.getStyle().cursor;

    for (const auto& name : names)
        component.getStyle().classNames.removeString (name);

    restyleFromClasses (component, true, false);
    const auto& newCursor = component.getStyle().cursor;

    if (oldCursor.isSet)
    {
        if (! newCursor.isSet)
            component.setCursor ("NormalCursor");
        else if (! sameCursor (newCursor.get(), oldCursor.get()))
            component.setCursor (cursorName (newCursor.get()));
    }

    updateComponentLayout (component.findParentComponentOfClass<LayoutComponent>(), false);

    if (attributeClearPass)
        attributeClearPass (component, patch);
}

void LayoutManager::removeAttributes (const juce::String& componentId, const juce::String& xmlText)
{
    const auto root = parseSkinXml (xmlText);

    if (root == nullptr)
        return;

    const auto names = classTokens (root->getStringAttribute ("class"));

    for (auto* component : getComponentsByComponentId (componentId))
        takeClassesOff (*component, names, *root);
}

void LayoutManager::undoMergeAttributes (const juce::String& componentId, const juce::String& xmlText)
{
    const auto found = mergedClasses.find ({ componentId, xmlText });

    if (found == mergedClasses.end())
        return;

    const auto record = std::move (found->second);
    mergedClasses.erase (found);
    const auto root = parseSkinXml (xmlText);

    if (root == nullptr)
        return;

    for (const auto& [pointer, added] : record)
    {
        auto* component = pointer.getComponent();

        if (component == nullptr)
            continue;

        takeClassesOff (*component, added, *root);
    }
}

bool LayoutManager::addStyleElement (const juce::String& name, const juce::String& xmlText)
{
    const auto root = parseSkinXml (xmlText);

    if (root == nullptr)
        return false;

    removeStyleElement (name);
    NamedStyle entry { name, rules.size(), 0 };

    for (auto* ruleElement : root->getChildIterator())
        if (! ruleElement->isTextElement())
            rules.push_back (parseStyleProperties (*ruleElement));

    entry.count = rules.size() - entry.first;
    namedStyles.push_back (entry);
    resolveInheritance (rules);
    return true;
}

bool LayoutManager::removeStyleElement (const juce::String& name)
{
    const auto found = std::find_if (namedStyles.begin(), namedStyles.end(),
                                     [&name] (const NamedStyle& entry) { return entry.name == name; });

    if (found == namedStyles.end())
        return false;

    const auto first = static_cast<std::ptrdiff_t> (found->first);
    const auto count = found->count;

    // A reload may have cleared the rules meanwhile: only a range still there is taken out.
    if (found->first + count <= rules.size())
        rules.erase (rules.begin() + first, rules.begin() + first + static_cast<std::ptrdiff_t> (count));

    for (auto later = found + 1; later != namedStyles.end(); ++later)
        later->first -= std::min (later->first, count);

    namedStyles.erase (found);
    return true;
}

juce::StringArray LayoutManager::getStyleElementNames() const
{
    juce::StringArray names;

    for (const auto& entry : namedStyles)
        names.add (entry.name);

    return names;
}

juce::Array<LayoutComponent*> LayoutManager::getComponentsById (const juce::String& id) const
{
    const auto found = componentsById.find (id);
    return found != componentsById.end() ? found->second : juce::Array<LayoutComponent*>();
}

juce::String LayoutManager::getCurrentCase (const juce::String& switchId) const
{
    const auto found = switchTable.find (switchId);
    return found != switchTable.end() ? found->second : juce::String();
}

juce::Array<LayoutComponent*> LayoutManager::buildChildren (const juce::XmlElement& element)
{
    juce::Array<LayoutComponent*> built;
    CaseTable defaults;
    buildChildren (element, nullptr, defaults, -1, 0, &built);
    return built;
}

void LayoutManager::unload (bool clearStyles, bool resetScripts, bool clearComponents)
{
    if (building)
        return;

    switchTable.clear();
    resetNativeComponentUse();

    if (clearStyles)
    {
        rules.clear();
        namedStyles.clear();
        styleSources.clear();
    }

    mergedClasses.clear();

    // The program's one host may serve another manager's skin.
    if (auto* host = getGuiActionManager(); host != nullptr && resetScripts && host->getLayoutManager() == this)
        host->resetScripts();

    if (clearComponents)
    {
        componentsByControlAddress.clear();
        addressIndexStale = true;

        for (auto& pending : pendingAliases)
            pending.clear();
    }

    if (clearComponents)
    {
        componentsById.clear();
        componentsByComponentId.clear();
        persistentComponents.clear();
        includedDocuments.clear();
        clearDesktopComponents();
    }

    if (clearComponents)
        keptSources.clear();

    if (skinSource != nullptr && ! clearComponents)
        keptSources.push_back (std::move (skinSource));

    skinSource.reset();
    rootComponent.reset();
    loaded = false;
}

void LayoutManager::restyleBody (const juce::XmlElement& element)
{
    if (body == nullptr)
        return;

    auto* behaviour = body->getBehaviour();

    if (behaviour == nullptr)
        return;

    StyleProperties style;

    if (element.hasAttribute ("class"))
        resolveClassStyles (style, element.getStringAttribute ("class"), rules);

    // A body whose rules give no size keeps the one it has rather than collapsing to nothing.
    if (! style.width.isSet || ! style.height.isSet)
    {
        style.width.set (StyleSize { SizeUnit::pixels, body->getWidth() });
        style.height.set (StyleSize { SizeUnit::pixels, body->getHeight() });
    }

    body->getStyle() = style;
    const auto width = style.width.get().number;
    const auto height = style.height.get().number;

    if (host != nullptr)
        host->centreWithSize (width, height);

    body->setBounds (0, 0, width, height);

    if (debugBodyProxy != nullptr && body->getParentComponent() == debugBodyProxy.get())
        debugBodyProxy->setSize (width, height);

    behaviour->setStyle (style, skinSource.get(), true);
    restyleChildren (*body, true, 0);
}

void LayoutManager::restyleChildren (LayoutComponent& component, bool recursive)
{
    restyleChildren (component, recursive, 0);
}

void LayoutManager::restyleChildren (LayoutComponent& component, bool recursive, int depth)
{
    if (depth >= maxElementDepth)
        return;

    for (int i = 0; i < component.getNumChildren(); ++i)
    {
        auto* child = dynamic_cast<LayoutComponent*> (component.getChild (i));

        if (child == nullptr)
            continue;

        if (auto* behaviour = child->getBehaviour())
        {
            const auto classes = child->getStyle().classNames.joinIntoString (" ");
            StyleProperties style;

            if (classes.isNotEmpty())
                resolveClassStyles (style, classes, rules);

            child->getStyle() = style;
            behaviour->setStyle (style, skinSource.get(), true);
        }

        if (recursive)
            restyleChildren (*child, true, depth + 1);
    }
}

void LayoutManager::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    for (int id = reloadLayoutAndStyleCommand; id <= disableDebugTrackingCommand; ++id)
        commands.add (id);
}

void LayoutManager::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    static const char* const names[] = { "Reload layout and style", "Reload layout", "Reload style",
                                         "Open layout", "enableDebugTracking", "disableDebugTracking" };

    if (commandID < reloadLayoutAndStyleCommand || commandID > disableDebugTrackingCommand)
        return;

    const auto index = commandID - reloadLayoutAndStyleCommand;
    result.setInfo (names[index], names[index], commandID >= enableDebugTrackingCommand ? "debug" : "Layout", 0);

    // The reload keys are a developer's: they exist only while the debug window does.
    if (debugWindow != nullptr && commandID == reloadLayoutAndStyleCommand)
        result.addDefaultKeypress (juce::KeyPress::F5Key, juce::ModifierKeys::noModifiers);
    else if (debugWindow != nullptr && commandID == openLayoutCommand)
        result.addDefaultKeypress (juce::KeyPress::F5Key, juce::ModifierKeys::commandModifier);
}

bool LayoutManager::perform (const InvocationInfo& info)
{
    switch (info.commandID)
    {
        case reloadLayoutAndStyleCommand:
            loadAgain (true, true, true);
            return true;

        case reloadLayoutCommand:
            loadAgain (false, true, true);
            return true;

        case reloadStyleCommand:
            loadAgain (true, true, false);
            return true;

        case openLayoutCommand:
        {
            juce::String chosen;

            if (chooseSkinFile)
            {
                chosen = chooseSkinFile (skinPath);
            }
            else
            {
#if JUCE_MODAL_LOOPS_PERMITTED
                juce::FileChooser chooser ("Open", juce::File::createFileWithoutCheckingPath (skinPath), "*.*");

                if (chooser.browseForFileToOpen())
                    chosen = chooser.getResult().getFullPathName();
#endif
            }

            if (chosen.isEmpty())
                return true;

            const auto previous = skinPath;
            unload (true, true, true);

            // A skin that does not load must not leave the program without one.
            if (load (chosen, true, true, true) != skinBuilt)
            {
                unload (true, true, true);
                load (previous, true, true, true);
            }

            return true;
        }

        case enableDebugTrackingCommand:
        case disableDebugTrackingCommand:
            if (debugBodyProxy != nullptr)
                debugBodyProxy->setTrackingEnabled (info.commandID == enableDebugTrackingCommand);

            return true;

        default:
            return false;
    }
}

void LayoutManager::reportSkinTrouble (const juce::String& kind, const juce::String& message)
{
    maquillage::reportSkinTrouble (troublesThisBuild, kind, message);
}

int LayoutManager::loadAgain (bool withStyles, bool withScripts, bool withBody)
{
    if (building)
        return skinPathMissing;

    // A skin built from a source the caller made (the built-in one) has no path to read again.
    auto fresh = skinSource != nullptr ? skinSource->reopen() : nullptr;
    unload (withStyles, true, withBody);

    return fresh != nullptr ? build (std::move (fresh), withStyles, withScripts, withBody)
                            : load (skinPath, withStyles, withScripts, withBody);
}

int LayoutManager::reload()
{
    if (building)
        return skinPathMissing;

    notifyLayoutAboutToLoad();
    const auto result = loadAgain (true, true, true);

    if (aliasTranslator != nullptr)
    {
        if (auto* scriptEngine = getGuiActionManager())
            scriptEngine->setAliasTranslator (aliasTranslator);

        resolveControlAliases();
    }

    return result;
}

void LayoutManager::registerRequest (Request& request)
{
    requests.emplace (request.getName(), &request);
}

void LayoutManager::unregisterRequest (const juce::String& name)
{
    requests.erase (name);
}

bool LayoutManager::answerRequest (const juce::String& name, const juce::String& argument)
{
    const auto found = requests.find (name);
    return found != requests.end() && found->second->answer (argument);
}

void LayoutManager::setHostComponent (juce::Component* hostComponent)
{
    if (host != nullptr)
        host->removeComponentListener (this);

    host = hostComponent;

    if (host != nullptr)
        host->addComponentListener (this);
}

juce::String LayoutManager::readSkinText (const juce::String& path)
{
    if (skinSource == nullptr)
        return {};

    return path.isEmpty() ? skinSource->getRootDocument() : skinSource->getText (path);
}

void LayoutManager::componentBeingDeleted (juce::Component& component)
{
    if (&component == body)
    {
        if (auto* messages = juce::MessageManager::getInstanceWithoutCreating();
            messages == nullptr || ! messages->hasStopMessageBeenSent())
            unload (true, true, true);

        if (ownedBody.get() == body)
            ownedBody.release();

        body = nullptr;
        return;
    }

    const auto index = desktopComponents.indexOf (dynamic_cast<LayoutComponent*> (&component));

    if (index >= 0)
    {
        desktopComponents.remove (index, false);
        desktopParents.remove (index);
    }
}

} // namespace maquillage

namespace maquillage
{

void LayoutManager::runScript (const juce::String& code, const juce::String& origin)
{
    if (scriptRunner)
    {
        scriptRunner (code, origin);
        return;
    }

    if (auto* scriptEngine = getGuiActionManager())
    {
        scriptEngine->runScript (code, origin);
    }
    else if (auto* scriptHost = ScriptHost::getCurrent())
    {
        juce::String ignored;
        scriptHost->executeSnippet (code, ignored, 0);
    }
}

void LayoutManager::loadStyleSheets (const juce::XmlElement& head)
{
    styleSources.add (skinPath);
    styleSourceEnabled[skinPath] = true;

    for (auto* styleElement : head.getChildWithTagNameIterator ("style"))
    {
        const juce::XmlElement* ruleParent = styleElement;
        juce::String key = skinPath;
        bool enabled = true;
        std::unique_ptr<juce::XmlElement> sheet;

        if (styleElement->hasAttribute ("source") && skinSource != nullptr)
        {
            const auto text = skinSource->getText (styleElement->getStringAttribute ("source"));

            if (text.isNotEmpty())
                sheet = parseSkinXml (text);

            if (sheet != nullptr)
            {
                key = styleElement->getStringAttribute ("source");
                const auto known = styleSourceEnabled.find (key);
                enabled = known != styleSourceEnabled.end()
                              ? known->second
                              : (! styleElement->hasAttribute ("enable")
                                 || readsTrue (styleElement->getStringAttribute ("enable")));
                ruleParent = findElementByPath (sheet.get(), "head/style");
                styleSources.add (key);
                styleSourceEnabled[key] = true;
            }
        }

        if (! enabled)
        {
            styleSourceEnabled[key] = false;
            continue;
        }

        if (ruleParent != nullptr)
            for (auto* ruleElement : ruleParent->getChildIterator())
                if (! ruleElement->isTextElement())
                    rules.push_back (parseStyleProperties (*ruleElement));
    }

    // Once per head rather than after each of its style elements: nothing reads the rules in
    // between, and a head of thousands of sheets would otherwise take minutes.
    resolveInheritance (rules);
}

void LayoutManager::loadStyleSheetsFrom (const juce::XmlElement& head, const juce::String& path)
{
    const juce::ScopedValueSetter<juce::String> sheetsPlace (skinPath, path);
    loadStyleSheets (head);
}

} // namespace maquillage

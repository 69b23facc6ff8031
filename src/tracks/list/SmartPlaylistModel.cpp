#include "tracks/list/SmartPlaylistModel.h"

#include "tracks/TrackPropertyIds.h"
#include "tracks/list/TrackColumns.h"

#include "core/OutsideText.h"
#include "lube/IdRegistry.h"
#include "lube/Scanner.h"
#include "lube/TextSource.h"
#include "lube/TokenStream.h"
#include "lube/types/StringTypes.h"
#include "lube/types/TimeTypes.h"
#include "tracks/KeyType.h"
#include "stuff/Row.h"

#include <algorithm>
#include <cmath>

namespace tracks
{

//==============================================================================
SmartPlaylistSortInfo::Item::Item (const juce::String& name, const juce::String& keyText, lube::Id propertyId, bool ascendingOrder)
    : displayName (name), key (keyText), property (propertyId), ascending (ascendingOrder)
{
}

namespace
{
std::mutex& catalogueLock()
{
    static std::mutex lock;
    return lock;
}

std::unique_ptr<SmartPlaylistSortInfo>& catalogue()
{
    static std::unique_ptr<SmartPlaylistSortInfo> instance;
    return instance;
}
} // namespace

SmartPlaylistSortInfo& SmartPlaylistSortInfo::getInstance()
{
    const std::lock_guard<std::mutex> guard (catalogueLock());

    if (catalogue() == nullptr)
        catalogue().reset (new SmartPlaylistSortInfo());

    return *catalogue();
}

void SmartPlaylistSortInfo::deleteInstance()
{
    const std::lock_guard<std::mutex> guard (catalogueLock());
    catalogue().reset();
}

int SmartPlaylistSortInfo::add (std::unique_ptr<Item> item)
{
    const std::lock_guard<std::mutex> guard (lock);
    item->number = static_cast<int> (items.size()) + 1;
    items.push_back (std::move (item));
    return items.back()->number;
}

const SmartPlaylistSortInfo::Item* SmartPlaylistSortInfo::getItem (int number) const
{
    const std::lock_guard<std::mutex> guard (lock);
    return juce::isPositiveAndNotGreaterThan (number, static_cast<int> (items.size())) && number > 0
               ? items[static_cast<std::size_t> (number - 1)].get()
               : nullptr;
}

const SmartPlaylistSortInfo::Item* SmartPlaylistSortInfo::findItem (const juce::String& key) const
{
    const std::lock_guard<std::mutex> guard (lock);

    for (const auto& item : items)
        if (item->key == key)
            return item.get();

    return nullptr;
}

int SmartPlaylistSortInfo::size() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return static_cast<int> (items.size());
}

void SmartPlaylistSortInfo::fillWithDefaults()
{
    if (size() != 0)
        return;

    struct Default
    {
        const char* name;
        const char* key;
        std::uint64_t property;
        bool ascending;
    };

    // Play dates (52) and import dates (57) are the collection's own properties.
    static const Default defaults[] = {
        { "Title", "titleAsc", 2, true },
        { "Album", "albumAsc", 4, true },
        { "Artist", "artistAsc", 3, true },
        { "Genre", "genreAsc", 5, true },
        { "Lowest BPM", "bpmAsc", 10, true },
        { "Highest BPM", "bpmDesc", 10, false },
        { "Lowest Rating", "ratingAsc", 8, true },
        { "Highest Rating", "ratingDesc", 8, false },
        { "Smallest Size", "sizeAsc", 24, true },
        { "Biggest Size", "sizeDesc", 24, false },
        { "Shortest Duration", "durationAsc", 26, true },
        { "Longest Duration", "durationDesc", 26, false },
        { "Most recently added", "importDateDesc", 57, false },
        { "Least recently added", "importDateAsc", 57, true },
        { "Most recently played", "lastPlayedDesc", 52, false },
        { "Least recently played", "lastPlayedAsc", 52, true },
        { "Most often played", "playCountDesc", 9, false },
        { "Least often played", "playCountAsc", 9, true },
    };

    for (const auto& d : defaults)
        add (std::make_unique<Item> (d.name, d.key, lube::Id (d.property), d.ascending));
}

//==============================================================================
namespace
{
class AcceptEveryTrack : public SmartPlaylistLimiter
{
public:
    bool accept (const stuff::Row&) override { return true; }
};

/** Sums one numeric property of the accepted tracks against a limit. */
class SumLimiter : public SmartPlaylistLimiter
{
public:
    SumLimiter (lube::Id summedProperty, double maximum) : property (summedProperty), limit (maximum) {}

    bool accept (const stuff::Row& track) override
    {
        const auto amount = track.getValue (property).toDouble();
        const auto counted = std::isfinite (amount) && amount > 0.0 ? amount : 0.0;

        if (total + counted > limit)
            return false;

        total += counted;
        return true;
    }

private:
    const lube::Id property;
    const double limit;
    double total = 0.0;
};

const char* const unitCodes[] = { "LTR", "LMB", "LGB", "LMN", "LHR" };

/** Splits at the separator where it stands outside double quotes; inside quotes a backslash
    takes the next quote or backslash with it. Parts keep their quotes. */
juce::StringArray splitOutsideQuotes (const juce::String& text, juce::juce_wchar separator, bool& endedWithSeparator,
                                      std::size_t maximumParts)
{
    juce::StringArray parts;
    juce::String current;
    bool quoted = false;
    endedWithSeparator = false;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        endedWithSeparator = false;

        if (quoted && c == '\\' && (*p == '"' || *p == '\\'))
        {
            current << juce::String::charToString (c) << juce::String::charToString (p.getAndAdvance());
            continue;
        }

        if (c == '"')
            quoted = ! quoted;

        if (c == separator && ! quoted)
        {
            parts.add (current);
            current.clear();
            endedWithSeparator = true;

            if (static_cast<std::size_t> (parts.size()) >= maximumParts)
                break;

            continue;
        }

        current << juce::String::charToString (c);
    }

    if (! endedWithSeparator && (current.isNotEmpty() || parts.isEmpty()))
        parts.add (current);

    return parts;
}

/** The text of a value part: between its quotes with the escapes resolved, or as it stands. */
juce::String unquote (const juce::String& part, bool& wasQuoted)
{
    const auto trimmed = part.trim();
    wasQuoted = trimmed.length() >= 2 && trimmed.startsWithChar ('"') && trimmed.endsWithChar ('"');

    if (! wasQuoted)
        return part;

    juce::String text;
    auto p = trimmed.getCharPointer();
    ++p;

    for (int remaining = trimmed.length() - 2; remaining > 0; --remaining)
    {
        auto c = p.getAndAdvance();

        if (c == '\\' && remaining > 1 && (*p == '"' || *p == '\\'))
        {
            c = p.getAndAdvance();
            --remaining;
        }

        text << juce::String::charToString (c);
    }

    return text;
}

bool isText (const lube::Value& value)
{
    return dynamic_cast<const lube::StringType*> (&value.getType()) != nullptr;
}

/** The rule's value from its text: a text property takes the text itself, any other reads
    it through its type; a text the type refuses leaves the property's empty value. */
lube::Value readValue (lube::Id property, const juce::String& part)
{
    lube::Value value (getTrackPropertyPrototype (property));
    bool quoted = false;
    const auto text = unquote (part, quoted);

    if (const auto* type = dynamic_cast<const lube::StringType*> (&value.getType()))
    {
        type->storeText (value, text);
        return value;
    }

    if (text.trim().isEmpty())
        return value;

    lube::StringTextSource source (text);
    lube::TokenStream tokens (source, lube::ValueScanner::getInstance());
    value.deserialize (tokens);
    return value;
}

/** Text values are always quoted, and so is any text that holds a separator, a quote, a
    backslash or blanks at its ends, whatever its type. */
bool needsQuotes (int op, const lube::Value& value, const juce::String& text)
{
    return (op >= 19 && op <= 24) || isText (value) || text.containsAnyOf ("\";,\\") || text.trim() != text;
}

juce::String writeValue (int op, const lube::Value& value)
{
    // A text value is written as its own text (its text form may already be quoted); any other
    // in the text form its type reads back.
    const auto text = isText (value) ? value.getString() : value.toDisplayString();
    return needsQuotes (op, value, text) ? lube::StringType::quote (text) : text;
}

bool isWholeNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    return trimmed.isNotEmpty() && trimmed.length() <= 9 && trimmed.containsOnly ("0123456789");
}
} // namespace

//==============================================================================
SmartPlaylistModel::SmartPlaylistModel (TrackListModel* parentModel) : TrackListModel (parentModel)
{
}

SmartPlaylistModel::SmartPlaylistModel (const SmartPlaylistModel& other)
    : core::RefCounted(),
      TrackListModel (other),
      matchAny (other.matchAny),
      autoRefresh (other.autoRefresh),
      sortEnabled (other.sortEnabled),
      sortId (other.sortId),
      limitEnabled (other.limitEnabled),
      limitValue (other.limitValue),
      limitUnit (other.limitUnit),
      rules (other.rules),
      rulesProblem (other.rulesProblem),
      unreadRules (other.unreadRules)
{
}

SmartPlaylistModel::SmartPlaylistModel (const juce::String& modelName, lube::Id modelIdentifier)
    : TrackListModel (modelName, modelIdentifier)
{
}

SmartPlaylistModel::~SmartPlaylistModel() = default;

SmartPlaylistSortInfo& SmartPlaylistModel::getSortInfo()
{
    auto& info = SmartPlaylistSortInfo::getInstance();
    info.fillWithDefaults();
    return info;
}

juce::String SmartPlaylistModel::unitCode (int unit)
{
    return unit >= tracksUnit && unit <= hoursUnit ? juce::String (unitCodes[unit - 1]) : juce::String();
}

int SmartPlaylistModel::unitFromCode (const juce::String& code)
{
    for (int i = 0; i < 5; ++i)
        if (code == unitCodes[i])
            return i + 1;

    return 0;
}

bool SmartPlaylistModel::parseRules (const void* data, std::size_t size)
{
    rules.clear();

    if (size > maximumRulesBytes)
    {
        rulesProblem = "the rules are longer than " + juce::String ((juce::int64) maximumRulesBytes) + " bytes";
        return false;
    }

    const auto text = core::strictUtf8Text (data, size);

    if (! text.has_value())
    {
        rulesProblem = "the rules are not UTF-8 text";
        return false;
    }

    return parseRules (*text);
}

bool SmartPlaylistModel::parseRules (const juce::String& wholeText)
{
    rules.clear();
    rulesProblem.clear();

    if (static_cast<std::size_t> (wholeText.length()) > maximumRulesBytes)
    {
        rulesProblem = "the rules are longer than " + juce::String ((juce::int64) maximumRulesBytes) + " characters";
        return false;
    }

    const auto read = readRules (wholeText);
    if (! read && wholeText.trim().isNotEmpty() && rulesProblem.isEmpty())
        rulesProblem = "the rules text is damaged after " + juce::String ((int) rules.size()) + " rules";
    return read;
}

bool SmartPlaylistModel::readRules (const juce::String& text)
{
    constexpr std::size_t headerFields = 7;
    bool endedWithSeparator = false;
    const auto fields = splitOutsideQuotes (text, ';', endedWithSeparator, headerFields + maximumRules + 1);

    if (static_cast<std::size_t> (fields.size()) > headerFields + maximumRules && fields[fields.size() - 1].trim().isNotEmpty())
    {
        rulesProblem = "there are more than " + juce::String ((int) maximumRules) + " rules";
        return false;
    }

    const auto field = [&fields] (int index) { return fields[index].trim(); };

    if (fields.size() > 0)
        matchAny = field (0) != "ALL";
    if (fields.size() > 1)
        autoRefresh = field (1) == "ON";
    if (fields.size() > 2)
        sortEnabled = field (2) == "ON";
    if (fields.size() > 3)
    {
        const auto* item = getSortInfo().findItem (field (3));
        sortId = item != nullptr ? item->getNumber() : 0;
        effectiveSortId = 0;
    }
    if (fields.size() > 4)
        limitEnabled = field (4) == "ON";
    if (fields.size() > 5)
        limitValue = juce::jmax (0, core::intFromText (field (5)));
    if (fields.size() > 6)
        if (const auto unit = unitFromCode (field (6)); unit != 0)
            limitUnit = unit;

    if (fields.size() < static_cast<int> (headerFields))
        return false;

    auto* registry = lube::IdRegistry::getInstance();

    for (int i = static_cast<int> (headerFields); i < fields.size(); ++i)
    {
        if (fields[i].trim().isEmpty())
            return false;

        bool unused = false;
        const auto parts = splitOutsideQuotes (fields[i], ',', unused, 4);
        const auto property = registry != nullptr ? registry->getId (parts[0].trim()) : lube::Id();

        if (property.isInvalid() || parts.size() < 2 || ! isWholeNumber (parts[1]))
            return false;

        const auto op = core::intFromText (parts[1]);

        if (op < 1 || op > 28)
            return false;

        Rule rule;
        rule.property = property;
        rule.op = op;
        rule.value1 = parts.size() > 2 ? readValue (property, parts[2]) : lube::Value (getTrackPropertyPrototype (property));
        rule.value2 = parts.size() > 3 ? readValue (property, parts[3]) : lube::Value (getTrackPropertyPrototype (property));
        rules.push_back (std::move (rule));
    }

    return true;
}

juce::String SmartPlaylistModel::writeRules()
{
    juce::String text;
    const auto onOff = [] (bool on) { return on ? "ON;" : "OFF;"; };
    const auto* item = getSortInfo().getItem (getEffectiveSortId());

    text << (matchAny ? "ANY;" : "ALL;") << onOff (autoRefresh) << onOff (sortEnabled)
         << (item != nullptr ? item->getKey() : juce::String()) << ";" << onOff (limitEnabled) << juce::String (limitValue)
         << ";" << unitCode (limitUnit) << ";";

    auto* registry = lube::IdRegistry::getInstance();

    for (const auto& rule : rules)
    {
        const auto name = registry != nullptr ? registry->getName (rule.property) : juce::String();

        if (name.isEmpty())
            continue;

        text << name << "," << juce::String (rule.op) << "," << writeValue (rule.op, rule.value1) << ","
             << writeValue (rule.op, rule.value2) << ";";
    }

    return text;
}

int SmartPlaylistModel::getEffectiveSortId()
{
    if (sortId != 0)
        return sortId;

    if (effectiveSortId == 0)
        if (const auto* first = getSortInfo().getItem (1))
            effectiveSortId = first->getNumber();

    return effectiveSortId;
}

std::unique_ptr<SmartPlaylistLimiter> SmartPlaylistModel::createLimiter() const
{
    const auto amount = static_cast<double> (limitValue);

    switch (limitUnit)
    {
        case megabytesUnit: return std::make_unique<SumLimiter> (TrackPropertyIds::size, amount * 1024.0 * 1024.0);
        case gigabytesUnit: return std::make_unique<SumLimiter> (TrackPropertyIds::size, amount * 1024.0 * 1024.0 * 1024.0);
        case minutesUnit: return std::make_unique<SumLimiter> (TrackPropertyIds::duration, amount * 60.0);
        case hoursUnit: return std::make_unique<SumLimiter> (TrackPropertyIds::duration, amount * 3600.0);
        default: return std::make_unique<AcceptEveryTrack>();
    }
}

} // namespace tracks

//==============================================================================
namespace tracks
{

namespace
{
enum class RuleKind
{
    date,
    enumerated,
    key,
    numeric,
    text,
    other
};

RuleKind kindOf (lube::Id property)
{
    const auto& value = getTrackPropertyPrototype (property);
    const auto& type = value.getType();

    if (dynamic_cast<const lube::TimeType*> (&type) != nullptr)
        return RuleKind::date;

    if (type.isEnumerable (value.getData()))
        return RuleKind::enumerated;

    if (dynamic_cast<const KeyType*> (&type) != nullptr)
        return RuleKind::key;

    if (type.isNumeric (value.getData()))
        return RuleKind::numeric;

    if (dynamic_cast<const lube::StringType*> (&type) != nullptr)
        return RuleKind::text;

    return RuleKind::other;
}
} // namespace

juce::Array<int> SmartPlaylistModel::getOperators (lube::Id property)
{
    switch (kindOf (property))
    {
        case RuleKind::date: return { 1, 2, 3, 4, 5, 6, 7, 8 };
        case RuleKind::enumerated: return { 9, 10 };
        case RuleKind::numeric: return { 11, 12, 13, 14, 15, 16, 17, 18 };
        case RuleKind::key: return { 21, 22, 25, 26 };
        case RuleKind::text: return { 19, 20, 21, 22, 23, 24, 25, 26 };
        case RuleKind::other: return { 27, 28 };
    }

    return {};
}

juce::Range<int> SmartPlaylistModel::getOperatorRange (lube::Id property)
{
    switch (kindOf (property))
    {
        case RuleKind::date: return { 1, 8 };
        case RuleKind::enumerated: return { 9, 10 };
        case RuleKind::key: return { 21, 22 };
        case RuleKind::numeric: return { 11, 18 };
        case RuleKind::text: return { 19, 26 };
        case RuleKind::other: return { 27, 28 };
    }

    return {};
}

juce::String SmartPlaylistModel::getOperatorText (int op)
{
    static const char* const texts[] = { "is", "is not", "is after", "is before", "is in the range", "is not in the range",
                                         "is defined", "is not defined", "is", "is not", "is", "is not", "is less than",
                                         "is greater than", "is in the range", "is not in the range", "is defined",
                                         "is not defined", "contains", "does not contain", "is", "is not", "starts with",
                                         "ends with", "is defined", "is not defined", "is defined", "is not defined" };
    return op >= 1 && op <= 28 ? juce::String (texts[op - 1]) : juce::String();
}

juce::Array<lube::Id> SmartPlaylistModel::getRuleProperties() const
{
    namespace ids = TrackPropertyIds;
    return { ids::name, ids::artist, ids::album, ids::genre, ids::bpm, ids::key, ids::rating };
}

void SmartPlaylistModel::addListener (SmartPlaylistModelListener* listener)
{
    if (listener != nullptr && std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back (listener);
}

void SmartPlaylistModel::removeListener (SmartPlaylistModelListener* listener)
{
    listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
}

void SmartPlaylistModel::tellListeners (void (SmartPlaylistModelListener::*message) (SmartPlaylistModel&))
{
    const auto present = listeners;

    for (auto* listener : present)
        if (std::find (listeners.begin(), listeners.end(), listener) != listeners.end())
            (listener->*message) (*this);
}

void SmartPlaylistModel::notifyUpdatingChanged()
{
    tellListeners (&SmartPlaylistModelListener::smartPlaylistUpdatingChanged);
}

void SmartPlaylistModel::notifyRulesChanged()
{
    rulesChanged();
    tellListeners (&SmartPlaylistModelListener::smartPlaylistRulesChanged);
}

void SmartPlaylistModel::toggleMatchMode()
{
    matchAny = ! matchAny;
    notifyRulesChanged();
}

void SmartPlaylistModel::setAutoRefresh (bool shouldRefresh)
{
    if (autoRefresh == shouldRefresh)
        return;

    autoRefresh = shouldRefresh;
    notifyRulesChanged();
}

void SmartPlaylistModel::setLimit (bool enabled, int value, int unit)
{
    if (limitEnabled == enabled && limitValue == value && limitUnit == unit)
        return;

    limitEnabled = enabled;
    limitValue = value;
    limitUnit = unit;
    notifyRulesChanged();
}

void SmartPlaylistModel::setSort (bool enabled, int key)
{
    if (sortEnabled == enabled && sortId == key)
        return;

    sortEnabled = enabled;
    sortId = key;
    notifyRulesChanged();
}

void SmartPlaylistModel::setEditing (bool shouldEdit)
{
    if (editing == shouldEdit)
        return;

    editing = shouldEdit;
    tellListeners (&SmartPlaylistModelListener::smartPlaylistEditingChanged);
}

void SmartPlaylistModel::resetRule (Rule& rule)
{
    const auto range = getOperatorRange (rule.property);

    if (! range.isEmpty() && (rule.op < range.getStart() || rule.op > range.getEnd()))
        rule.op = range.getStart();

    rule.value1 = getTrackPropertyPrototype (rule.property);
    rule.value2 = getTrackPropertyPrototype (rule.property);
}

void SmartPlaylistModel::addRule()
{
    Rule rule;
    const auto properties = getRuleProperties();
    rule.property = properties.isEmpty() ? TrackPropertyIds::name : properties.getFirst();
    resetRule (rule);
    rules.push_back (std::move (rule));
    notifyRulesChanged();
}

void SmartPlaylistModel::removeRule (int index)
{
    if (index < 0 || index >= static_cast<int> (rules.size()))
        return;

    rules.erase (rules.begin() + index);
    notifyRulesChanged();
}

void SmartPlaylistModel::clearRules()
{
    rules.clear();
    notifyRulesChanged();
}

void SmartPlaylistModel::setRuleProperty (int index, lube::Id property)
{
    if (index < 0 || index >= static_cast<int> (rules.size()) || rules[static_cast<std::size_t> (index)].property == property)
        return;

    auto& rule = rules[static_cast<std::size_t> (index)];
    rule.property = property;
    resetRule (rule);
    notifyRulesChanged();
}

void SmartPlaylistModel::setRuleOperator (int index, int op)
{
    if (index < 0 || index >= static_cast<int> (rules.size()) || rules[static_cast<std::size_t> (index)].op == op)
        return;

    rules[static_cast<std::size_t> (index)].op = op;
    notifyRulesChanged();
}

void SmartPlaylistModel::setRuleValues (int index, const lube::Value& first, const lube::Value& second)
{
    if (index < 0 || index >= static_cast<int> (rules.size()))
        return;

    auto& rule = rules[static_cast<std::size_t> (index)];

    if (rule.value1 == first && rule.value2 == second)
        return;

    rule.value1 = first;
    rule.value2 = second;
    notifyRulesChanged();
}

bool SmartPlaylistModel::usesProperty (lube::Id property)
{
    for (const auto& rule : rules)
        if (rule.property == property)
            return true;

    const auto key = getEffectiveSortId();
    const auto* item = key != 0 ? getSortInfo().getItem (key) : nullptr;
    return item != nullptr && item->hasProperty (property);
}

} // namespace tracks

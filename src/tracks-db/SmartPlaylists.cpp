#include "tracks-db/SmartPlaylists.h"

#include "trace/Traces.h"

#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/CollectionTables.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks-db/TrackListRecords.h"

#include "lube/IdRegistry.h"
#include "sqlite_wrapper/Statement.h"
#include "stuff/Node.h"
#include "stuff/Questions.h"
#include "tracks/KeyType.h"
#include "tracks/MusicalKeys.h"
#include "tracks/TempoTypes.h"
#include "tracks/list/Tracks.h"

#include <juce_events/juce_events.h>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace tracks_db
{

namespace
{

// Nine significant digits, as "%.9g" writes them in the C locale, whatever the user's locale.
juce::String nineDigits (double value)
{
    char buffer[40] = {};
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer) - 1, value, std::chars_format::general, 9);
    return juce::String (buffer, (size_t) (result.ptr - buffer));
}

// A text as one SQL literal: in single quotes, each quote doubled.
juce::String quoted (const juce::String& text)
{
    return "'" + text.replace ("'", "''") + "'";
}

bool isNumber (const lube::Value& value)
{
    return value.getType().isNumeric (value.getData());
}

// The SQL form of a value: a number from the typed number (whole numbers, dates in
// milliseconds among them, as integers; others in nine digits), only when finite; any other
// value as a quoted literal. False for a value that gives no literal.
bool literalOf (const lube::Value& value, juce::String& literal)
{
    if (value.isUndefined())
        return false;

    if (isNumber (value))
    {
        const double number = value.toDouble();
        if (! std::isfinite (number))
            return false;

        if (std::abs (number) < 9.0e15 && std::floor (number) == number)
            literal = juce::String ((juce::int64) number);
        else
            literal = nineDigits (number);
        return true;
    }

    literal = quoted (value.toString());
    return true;
}

// The text of a value as the pattern and key operators read it.
juce::String textOf (const lube::Value& value)
{
    return value.toString();
}

bool isTempo (const lube::Value& value)
{
    return dynamic_cast<const tracks::TempoType*> (&value.getType()) != nullptr;
}

bool isKey (const lube::Value& value)
{
    return dynamic_cast<const tracks::KeyType*> (&value.getType()) != nullptr;
}

// Every text the key tables accept, each with its key (as its musical name), in natural order.
const tracks::KeyMap& keyNotationTable()
{
    static const auto table = [] {
        tracks::KeyMap texts;
        for (const auto& [text, key] : tracks::getMusicalNamesMap())
            if (key.isNotEmpty())
                texts.emplace (text, key);
        for (const auto& [text, key] : tracks::getToMusicalMap())
            texts.emplace (text, key);
        return texts;
    }();
    return table;
}

// A backslash before every character that is not a letter or a digit.
juce::String escapePattern (const juce::String& text)
{
    juce::String escaped;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (! juce::CharacterFunctions::isLetterOrDigit (c))
            escaped << '\\';
        escaped << juce::String::charToString (c);
    }
    return escaped;
}

const char* const keyPattern = "'^[A-G1-9][bmda#0-2]?[abm]?$'";
const char* const keyPatternWithD = "'^[A-G1-9][bmda#0-2]?[abmd]?$'";

std::int32_t idOf (const tracks::Track& track)
{
    return static_cast<std::int32_t> (track.getId().getValue());
}

} // namespace

//==============================================================================
namespace
{
std::atomic<bool>& firstInBackground()
{
    static std::atomic<bool> inBackground { false };
    return inBackground;
}

std::atomic<int>& evaluationLimit()
{
    static std::atomic<int> limit { 10000 };
    return limit;
}

} // namespace

SmartPlaylistModel::SmartPlaylistModel (CollectionDatabase* collectionDatabase, TrackListModel* parentModel)
    : tracks::SmartPlaylistModel (parentModel), database (collectionDatabase)
{
}

SmartPlaylistModel::SmartPlaylistModel (CollectionDatabase* collectionDatabase, const juce::String& modelName,
                                        lube::Id modelIdentifier)
    : tracks::SmartPlaylistModel (modelName, modelIdentifier), database (collectionDatabase)
{
}

SmartPlaylistModel::~SmartPlaylistModel()
{
    cancelEvaluation (true);
    // The rows may outlive the model (their node keeps them); they then read nothing more.
    if (rows != nullptr)
        rows->model = nullptr;
}

void SmartPlaylistModel::copyRulesFrom (const tracks::SmartPlaylistModel& other)
{
    matchAny = other.matchAny;
    autoRefresh = other.autoRefresh;
    sortEnabled = other.sortEnabled;
    sortId = other.sortId;
    limitEnabled = other.limitEnabled;
    limitValue = other.limitValue;
    limitUnit = other.limitUnit;
    rules = other.rules;
    rulesProblem = other.rulesProblem;
    unreadRules = other.unreadRules;
}

bool SmartPlaylistModel::store()
{
    SmartPlaylistRecord record (*this);
    return database != nullptr && database->getSmartPlaylistsTable().update (record);
}

bool SmartPlaylistModel::saveRules()
{
    // The rules now held are those the user set: they replace what could not be read.
    rulesProblem.clear();
    unreadRules.reset();
    SmartPlaylistUpdateRecord record (*this);
    return database != nullptr && database->getSmartPlaylistsTable().updateColumn (record);
}

stuff::NodeRows* SmartPlaylistModel::createRows (stuff::Node* node)
{
    if (isFolder() || node == nullptr || database == nullptr)
        return nullptr;

    const auto music = findMusicRows (*node);
    if (music == nullptr)
        return nullptr;

    rows = new SmartPlaylistTracks (node, music, core::Ref<SmartPlaylistModel> (this));
    // Shown empty and "updating" until the answer is in: a list of many rules may take seconds.
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (firstInBackground().load() && messages != nullptr && messages->isThisTheMessageThread())
        updateViewInBackground();
    else
        updateView();
    return rows.get();
}

void SmartPlaylistModel::loadChildren (std::vector<core::Ref<TrackListModel>>& children)
{
    children.clear();
    if (database == nullptr)
        return;

    auto& table = database->getSmartPlaylistsTable();
    if (! table.selectChildren (static_cast<int> (getIdentifier().getValue())))
        return;

    for (;;)
    {
        core::Ref<SmartPlaylistModel> child (new SmartPlaylistModel (database, this));
        SmartPlaylistRecord record (*child);
        if (! table.readNext (record))
            break;

        child->setRenamable (true);
        child->setStored (true);
        children.push_back (child);
    }
}

core::Ref<tracks::TrackListModel> SmartPlaylistModel::createChild (const juce::String& name, int kind,
                                                                   const lube::DynamicPropertyContainer*)
{
    if (database == nullptr)
        return {};

    core::Ref<SmartPlaylistModel> child (new SmartPlaylistModel (database, this));
    child->copyRulesFrom (*this);
    child->setFolder (kind == 1);
    child->setName (name, false);
    child->setRenamable (true);

    SmartPlaylistRecord record (*child);
    if (! database->getSmartPlaylistsTable().insert (record))
        return {};

    child->setStored (true);
    return child;
}

bool SmartPlaylistModel::removeChild (TrackListModel* child)
{
    return child != nullptr && database != nullptr
           && database->getSmartPlaylistsTable().removeTree (static_cast<int> (child->getIdentifier().getValue()));
}

bool SmartPlaylistModel::moveChild (TrackListModel* child)
{
    if (child == nullptr || database == nullptr || ! adoptChild (child))
        return false;

    auto* smart = dynamic_cast<tracks::SmartPlaylistModel*> (child);
    if (smart == nullptr)
        return false;

    SmartPlaylistRecord record (*smart);
    return database->getSmartPlaylistsTable().update (record);
}

//==============================================================================
juce::String SmartPlaylistModel::buildCondition (const Rule& rule) const
{
    if (rule.property.getValue() == 0 || database == nullptr || ! database->getTracksTable().hasColumn (rule.property))
        return {};

    auto* names = lube::IdRegistry::getInstance();
    const auto column = names != nullptr ? names->getName (rule.property) : juce::String();
    // Registered names of Music columns are plain identifiers; anything else is refused.
    if (column.isEmpty() || ! column.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_")
        || juce::CharacterFunctions::isDigit (column[0]))
        return {};

    switch (rule.op)
    {
        case 7:
        case 17: return column + " IS NOT 0 AND " + column + " IS NOT NULL";
        case 8:
        case 18: return column + " IS 0 OR " + column + " IS NULL";
        case 27: return column + " IS NOT NULL";
        case 28: return column + " IS NULL";
        default: break;
    }

    const auto& first = rule.value1;
    const auto& second = rule.value2;

    if (rule.op == 25 || rule.op == 26)
    {
        if (isKey (first))
            return column + (rule.op == 25 ? " REGEXP " : " NOT REGEXP ") + keyPattern;
        return column + (rule.op == 25 ? " IS NOT NULL" : " IS NULL");
    }

    juce::String value1, value2;
    if (! literalOf (first, value1))
        return {};

    if ((rule.op >= 1 && rule.op <= 6) || (rule.op >= 11 && rule.op <= 16))
    {
        const bool needsSecond = rule.op == 5 || rule.op == 6 || rule.op == 15 || rule.op == 16;
        if (needsSecond && ! literalOf (second, value2))
            return {};

        if (isTempo (first) && rule.op >= 11)
        {
            // The tempo as it is shown (two decimals), then half a step either way.
            const auto shown = [] (const lube::Value& v) { return std::round (v.toDouble() * 100.0) / 100.0; };
            const double tempo1 = shown (first);
            const double tempo2 = needsSecond && isTempo (second) ? shown (second) : second.toDouble();
            const auto below1 = nineDigits (tempo1 - 0.005), above1 = nineDigits (tempo1 + 0.005);

            switch (rule.op)
            {
                case 11: return column + " >= " + below1 + " AND " + column + " < " + above1;
                case 12: return column + " < " + below1 + " OR " + column + " >= " + above1;
                case 13: return column + " < " + below1;
                case 14: return column + " >= " + above1;
                case 15: return column + " >= " + below1 + " AND " + column + " < " + nineDigits (tempo2 + 0.005);
                case 16: return column + " < " + below1 + " OR " + column + " >= " + nineDigits (tempo2 + 0.005);
                default: return {};
            }
        }

        switch (rule.op)
        {
            case 1:
            case 11: return column + " == " + value1;
            case 2:
            case 12: return column + " != " + value1;
            case 3:
            case 14: return column + " > " + value1;
            case 4:
            case 13: return column + " < " + value1;
            case 5:
            case 15: return column + " BETWEEN " + value1 + " AND " + value2;
            case 6:
            case 16: return column + " NOT BETWEEN " + value1 + " AND " + value2;
            default: return {};
        }
    }

    const auto text = textOf (first);

    switch (rule.op)
    {
        case 9: return text.isNotEmpty() ? column + " == " + quoted (text) : column + " IS NULL";
        case 10: return column + " != " + quoted (text);

        case 21:
        case 22:
        {
            const bool is = rule.op == 21;
            if (! isKey (first))
            {
                if (text.isEmpty())
                    return column + (is ? " IS NULL" : " IS NOT NULL");
                return column + (is ? " IS " : " IS NOT ") + quoted (text);
            }

            const auto& table = keyNotationTable();
            const auto found = table.find (text);
            if (found == table.end())
                return column + (is ? " NOT REGEXP " : " REGEXP ") + (is ? keyPattern : keyPatternWithD);

            auto condition = column + (is ? " IS " : " IS NOT ") + quoted (text);
            for (const auto& [other, key] : table)
                if (key == found->second)
                    condition << (is ? " OR " : " AND ") << column << (is ? " IS " : " IS NOT ") << quoted (other);
            return condition;
        }

        case 19:
        case 20:
        case 23:
        case 24:
        {
            const auto pattern = escapePattern (text);
            if (pattern.isEmpty())
                return {};

            switch (rule.op)
            {
                case 19: return column + " REGEXP " + quoted (".*(" + pattern + ").*");
                case 20: return column + " NOT REGEXP " + quoted (".*(" + pattern + ").*");
                case 23: return column + " REGEXP " + quoted ("^(" + pattern + ").*");
                default: return column + " REGEXP " + quoted (".*(" + pattern + ")$");
            }
        }

        default: return {};
    }
}

namespace
{
/** The conditions joined by the word: a run of a few as they are, more in nested halves, so
    that a list of a thousand rules stays far below SQLite's limit on an expression's depth. */
juce::String joinConditions (const juce::StringArray& conditions, int from, int to, const char* word)
{
    constexpr int flatRun = 64;
    if (to - from <= flatRun)
    {
        juce::String joined;
        for (int i = from; i < to; ++i)
            joined << (i > from ? word : "") << conditions[i];
        return joined;
    }
    const int middle = from + (to - from) / 2;
    return "(" + joinConditions (conditions, from, middle, word) + ")" + word + "(" + joinConditions (conditions, middle, to, word) + ")";
}
} // namespace

juce::String SmartPlaylistModel::getViewName() const
{
    return "SmartPlaylistView_" + juce::String ((juce::int64) getIdentifier().getValue());
}

juce::String SmartPlaylistModel::buildSelection()
{
    // Text rules of one column that the list's joining word lets share a test ("contains",
    // "starts with" and "ends with" when any may match, "does not contain" when all must)
    // become one pattern of alternatives: a list of a hundred such rules then costs a few
    // pattern matches per track, not a hundred. Each rule's text is escaped to a literal, so
    // the alternatives select what the rules select one by one.
    struct Shared
    {
        juce::String column;
        juce::StringArray alternatives;
        int length = 0;
    };
    std::vector<Shared> shared;
    // Far below the longest pattern the function compiles.
    constexpr int sharedPatternBytes = 2000;
    const auto shareable = [this] (const Rule& rule, juce::String& column, juce::String& alternative) {
        const bool joinable = matchAny ? (rule.op == 19 || rule.op == 23 || rule.op == 24) : rule.op == 20;
        if (! joinable || buildCondition (rule).isEmpty())
            return false;
        column = lube::IdRegistry::getInstance()->getName (rule.property);
        const auto pattern = escapePattern (textOf (rule.value1));
        alternative = rule.op == 23 ? "^(?:" + pattern + ")" : rule.op == 24 ? "(?:" + pattern + ")$" : "(?:" + pattern + ")";
        return true;
    };
    std::unordered_map<juce::String, int> textRulesPerColumn;
    juce::String column, alternative;
    for (const auto& rule : rules)
        if (shareable (rule, column, alternative))
            ++textRulesPerColumn[column];

    juce::StringArray conditions;
    for (const auto& rule : rules)
    {
        if (shareable (rule, column, alternative) && textRulesPerColumn[column] > 1)
        {
            auto found = std::find_if (shared.rbegin(), shared.rend(), [&] (const Shared& s) { return s.column == column; });
            if (found == shared.rend() || found->length + alternative.getNumBytesAsUTF8() > sharedPatternBytes)
            {
                shared.push_back ({ column, {}, 0 });
                found = shared.rbegin();
            }
            found->alternatives.add (alternative);
            found->length += (int) alternative.getNumBytesAsUTF8() + 1;
            continue;
        }
        const auto condition = buildCondition (rule);
        if (condition.trim().isNotEmpty())
            conditions.add ("(" + condition + ")");
    }
    for (const auto& group : shared)
        conditions.add ("(" + group.column + (matchAny ? " REGEXP " : " NOT REGEXP ")
                        + quoted (group.alternatives.joinIntoString ("|")) + ")");

    juce::String selection;
    if (! conditions.isEmpty())
        selection << " WHERE " << joinConditions (conditions, 0, conditions.size(), matchAny ? " OR " : " AND ");

    if (const auto number = getEffectiveSortId(); number > 0)
        if (const auto* item = getSortInfo().getItem (number))
            if (auto* names = lube::IdRegistry::getInstance())
                if (const auto column = names->getName (item->getProperty()); column.isNotEmpty())
                    selection << " ORDER BY " << column << (item->isAscending() ? " ASC" : " DESC");

    if (limitEnabled && limitUnit == tracksUnit)
        selection << " LIMIT " << limitValue;

    return selection;
}

namespace
{
/** Stops the statements of the thread that made it, on the shared connection, once they are
    cancelled or past their time. */
struct EvaluationBound
{
    EvaluationBound (CollectionDatabase& db, const std::atomic<bool>* cancelled, double limitMs)
        : database (db), cancel (cancelled), end (juce::Time::getMillisecondCounterHiRes() + limitMs)
    {
        sqlite3_progress_handler (database.getConnection(), 20000, &EvaluationBound::check, this);
    }

    ~EvaluationBound() { sqlite3_progress_handler (database.getConnection(), 0, nullptr, nullptr); }

    static int check (void* context)
    {
        auto* bound = static_cast<EvaluationBound*> (context);
        // The connection is shared: another thread's statement runs on.
        if (std::this_thread::get_id() != bound->thread)
            return 0;
        if (bound->cancel != nullptr && bound->cancel->load())
            return 1;
        bound->passed = juce::Time::getMillisecondCounterHiRes() > bound->end;
        return bound->passed ? 1 : 0;
    }

    CollectionDatabase& database;
    const std::atomic<bool>* cancel;
    const double end;
    const std::thread::id thread = std::this_thread::get_id();
    bool passed = false;
};

/** The first column of every row of the statement, until its end or a cancel; false when it
    could not be read whole. */
bool selectTrackIds (CollectionDatabase& database, const juce::String& sql, std::vector<juce::int64>& ids,
                const std::atomic<bool>* cancelled)
{
    sqlite_wrapper::Statement statement (database, sql);
    if (! database.prepare (statement))
        return false;
    bool read = true;
    while ((read = statement.step()) && statement.hasRow())
    {
        if (cancelled != nullptr && cancelled->load())
            return false;
        ids.push_back (statement.getInt64());
    }
    return read;
}

/** Evaluations of smart lists, one at a time, away from the message thread. */
juce::ThreadPool& evaluationThread()
{
    static juce::ThreadPool pool (1);
    return pool;
}
} // namespace

struct SmartPlaylistModel::Evaluation
{
    std::atomic<bool> cancelled { false };
    /** Held while the statement runs: a model that goes waits for it, since the database may go
        right after. */
    std::mutex working;
    std::vector<juce::int64> ids;
    bool read = false;
    /** Stopped at evaluationLimitMs. */
    bool tooSlow = false;
    /** The model that waits for the answer; message thread only. */
    SmartPlaylistModel* model = nullptr;
};

void SmartPlaylistModel::evaluateFirstInBackground (bool inBackground) noexcept { firstInBackground() = inBackground; }
void SmartPlaylistModel::setEvaluationLimit (int milliseconds) noexcept { evaluationLimit() = milliseconds; }
int SmartPlaylistModel::getEvaluationLimit() noexcept { return evaluationLimit(); }

void SmartPlaylistModel::cancelEvaluation (bool waitForIt)
{
    if (evaluation == nullptr)
        return;
    auto cancelled = std::move (evaluation);
    evaluation = nullptr;
    cancelled->cancelled = true;
    cancelled->model = nullptr;
    if (waitForIt)
    {
        const std::lock_guard<std::mutex> stopped (cancelled->working);
    }
}

void SmartPlaylistModel::updateViewInBackground()
{
    if (rows == nullptr || database == nullptr)
        return;

    const bool wasUpdating = isUpdating();
    cancelEvaluation (false);
    if (! makeView())
    {
        rows->refresh();
        if (wasUpdating)
            notifyUpdatingChanged();
        return;
    }

    // The selection itself rather than the view: the view may be made again meanwhile.
    auto started = std::make_shared<Evaluation>();
    started->model = this;
    evaluation = started;
    const auto sql = "SELECT id FROM Music" + buildSelection() + ";";
    evaluationThread().addJob (std::function<void()> ([started, sql, db = database, limit = getEvaluationLimit()] {
        {
            const std::lock_guard<std::mutex> running (started->working);
            if (! started->cancelled)
            {
                EvaluationBound bound (*db, &started->cancelled, limit);
                started->read = selectTrackIds (*db, sql, started->ids, &started->cancelled);
                started->tooSlow = bound.passed;
            }
        }
        juce::MessageManager::callAsync ([started] {
            if (auto* model = started->model)
                model->finishEvaluation (started);
        });
    }));
    if (! wasUpdating)
        notifyUpdatingChanged();
}

void SmartPlaylistModel::finishEvaluation (const std::shared_ptr<Evaluation>& finished)
{
    if (finished != evaluation)
        return;
    evaluation = nullptr;
    if (finished->tooSlow)
    {
        const auto limit = getEvaluationLimit();
        evaluationProblem = "The smart list " + getName().quoted() + " takes more than "
                            + juce::String (limit / 1000.0, limit % 1000 == 0 ? 0 : 1) + " s to evaluate its "
                            + juce::String ((int) rules.size()) + " rules, so it was stopped: it shows no tracks. Make its rules "
                            + "fewer or simpler";
        stuff::tellUser ({ juce::translate ("The smart list takes too long"), evaluationProblem, {} });
        finished->ids.clear();
    }
    else if (! finished->read)
    {
        evaluationProblem = "The rules of the smart list " + getName().quoted() + " cannot be evaluated ("
                            + database->getErrorMessage() + "): it shows no tracks";
        trace::trace ("SmartPlaylistModel", evaluationProblem);
        finished->ids.clear();
    }
    if (rows != nullptr)
        rows->apply (finished->ids);
    notifyUpdatingChanged();
}

void SmartPlaylistModel::updateView()
{
    if (rows == nullptr || database == nullptr)
        return;

    const bool wasUpdating = isUpdating();
    cancelEvaluation (false);
    makeView();
    rows->refresh();
    if (wasUpdating)
        notifyUpdatingChanged();
}

bool SmartPlaylistModel::makeView()
{
    // A list that cannot be evaluated shows nothing rather than more than its rules allow (rules
    // that were not read whole would select too much), and says why.
    const auto view = getViewName();
    const auto listName = getName().quoted();
    database->exec ("DROP VIEW IF EXISTS " + view + ";");
    evaluationProblem.clear();
    if (rulesProblem.isNotEmpty())
        evaluationProblem = "The rules of the smart list " + listName + " cannot be read (" + rulesProblem
                            + "): it shows no tracks until its rules are set again";
    else if (! database->exec ("CREATE TEMPORARY VIEW " + view + " AS SELECT id FROM Music" + buildSelection() + ";"))
        evaluationProblem = "The rules of the smart list " + listName + " cannot be evaluated (" + database->getErrorMessage()
                            + "): it shows no tracks";

    if (evaluationProblem.isNotEmpty())
    {
        trace::trace ("SmartPlaylistModel", evaluationProblem);
        database->exec ("CREATE TEMPORARY VIEW " + view + " AS SELECT id FROM Music WHERE 0;");
        return false;
    }
    return true;
}

const std::vector<lube::ViewableColumn>& SmartPlaylistModel::getViewableColumns (bool rebuild)
{
    static std::vector<lube::ViewableColumn> columns;

    if (! columns.empty() && ! rebuild)
        return columns;

    static constexpr std::pair<int, const char*> offered[] = {
        { 2, "Title" }, { 3, "Artist" }, { 27, "Artwork" }, { 4, "Album" }, { 5, "Genre" }, { 6, "Comments" },
        { 7, "Year" }, { 8, "Rating" }, { 9, "Play Count" }, { 10, "BPM" }, { 11, "Track Number" },
        { 12, "Remixer" }, { 13, "Producer" }, { 14, "Label" }, { 15, "Key" }, { 16, "Gain" }, { 17, "Group" },
        { 18, "File Type" }, { 21, "Creation Date" }, { 22, "Modification Date" }, { 24, "Size" },
        { 26, "Duration" }, { 29, "Album Artist" }, { 30, "Disc Number" }, { 31, "Mix Name" },
        { 32, "Original Artist" }, { 34, "Released" }, { 36, "Video Resolution" }, { 37, "Type" },
        { 38, "Video Codec" }, { 39, "Aspect Ratio" }, { 40, "Color Bit Depth" }, { 41, "Frame Rate" },
        { 42, "Video Bitrate" }, { 45, "Video Track Location" }, { 46, "Video Track ID" }, { 52, "Last Play" },
        { 53, "Audio Quality" }, { 54, "Analysis Status" }, { 55, "Color" }, { 57, "Import Date" },
        { 58, "Keyer" }, { 1, "Track Status" }, { 51, "Cloud Properties" },
    };

    columns.clear();
    for (const auto& [property, title] : offered)
        columns.emplace_back (lube::Id (static_cast<std::uint64_t> (property)), juce::translate (title));

    return columns;
}

bool SmartPlaylistModel::createRemoteTable()
{
    if (database == nullptr)
        return false;

    const juce::String table (remoteTableName);
    if (! database->exec ("DROP TABLE IF EXISTS " + table + ";"))
        return false;

    // A work table of the connection: it never grows the collection file.
    const bool created = database->exec ("CREATE TEMP TABLE " + table
                                         + " AS SELECT id,name,artist,album,genre,fullpath,bpm,duration,artwork FROM Music"
                                         + buildSelection() + ";");
    if (! created)
        database->reportError ("remote smart list table");
    return created;
}

//==============================================================================
SmartPlaylistTracks::SmartPlaylistTracks (stuff::Node* node, const core::Ref<stuff::Rows>& sourceRows,
                                          const core::Ref<SmartPlaylistModel>& listModel)
    : tracks::TrackListTracks (node, sourceRows), model (listModel.get())
{
}

void SmartPlaylistTracks::refresh()
{
    std::vector<juce::int64> ids;
    auto* database = model != nullptr ? model->getDatabase() : nullptr;
    if (database != nullptr && getSourceRows() != nullptr)
    {
        database->begin (false);
        selectTrackIds (*database, "SELECT id from " + model->getViewName() + ";", ids, nullptr);
        database->commit();
    }
    apply (ids);
}

void SmartPlaylistTracks::apply (const std::vector<juce::int64>& ids)
{
    // An entry's id is its track's id, so the entries of tracks that stay in the list are found
    // among the list's own rows and kept (renumbered): refreshing a large list that hardly
    // changed makes few new rows, and one that did not change keeps its rows as they are.
    // Kept entries stay held by the list's own rows until those are replaced.
    std::vector<tracks::TrackListTrack*> next;
    std::vector<core::Ref<tracks::TrackListTrack>> created;
    next.reserve (static_cast<std::size_t> (getSize()));

    const auto& source = getSourceRows();
    if (model != nullptr && source != nullptr)
    {
        // A limit that is switched off keeps every track, whatever its unit.
        auto limiter = model->limitEnabled ? model->createLimiter() : nullptr;
        std::int32_t position = 0;

        for (const auto number : ids)
        {
            const lube::Id id ((std::uint64_t) number);
            auto* sourceRow = source->findRow (id);
            if (sourceRow == nullptr)
                continue;

            // Every row of this list is an entry it made; one whose track is still the
            // source's row of that id is kept. A list that hardly changed has it at the
            // same place.
            auto* same = getRow (position);
            auto* entry = static_cast<tracks::TrackListTrack*> (same != nullptr && same->getId() == id ? same : findRow (id));
            auto* track = entry != nullptr && static_cast<stuff::Row*> (entry->getSourceTrack()) == sourceRow
                              ? entry->getSourceTrack()
                              : dynamic_cast<tracks::Track*> (sourceRow);
            if (track == nullptr)
                continue;
            if (limiter != nullptr && ! limiter->accept (*track))
                break;
            ++position;

            if (entry != nullptr && entry->getSourceTrack() == track)
            {
                entry->getEntry().position.setInt32 (position);
            }
            else if (auto made = createEntry (track, position))
            {
                entry = made.get();
                created.push_back (std::move (made));
            }
            else
            {
                continue;
            }

            next.push_back (entry);
        }
    }

    bool unchanged = created.empty() && static_cast<int> (next.size()) == getSize();
    for (std::size_t i = 0; unchanged && i < next.size(); ++i)
        unchanged = getRow (static_cast<int> (i)) == next[i];

    if (! unchanged)
    {
        const std::vector<core::Ref<tracks::TrackListTrack>> entries (next.begin(), next.end());
        clearEntries();
        for (const auto& entry : entries)
            addEntry (entry);
    }

    notifyRowsChanged();
}

core::Ref<tracks::TrackListTrack> SmartPlaylistTracks::createEntry (tracks::Track* track, std::int32_t position)
{
    auto entry = std::make_unique<tracks::TrackListTrackModel>();
    entry->entryId = idOf (*track);
    entry->trackId = idOf (*track);
    entry->listId = model != nullptr ? static_cast<std::int32_t> (model->getIdentifier().getValue()) : -1;
    entry->position.setInt32 (position);
    return core::Ref<tracks::TrackListTrack> (new tracks::TrackListTrack (this, track, std::move (entry)));
}

} // namespace tracks_db

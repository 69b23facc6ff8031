#include "tracks-db/RegexpFunction.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#include <sqlite3.h>

#include <list>
#include <memory>
#include <string>

namespace tracks_db
{

namespace
{

constexpr size_t cachedPatterns = 16;

// Bounds of the work one pattern may cost: patterns come from the user's smart-list rules and
// from any SQL run on the connection, and a pathological one must fail its statement, not hang
// the program or exhaust its memory.
constexpr size_t maxPatternBytes = 8192;
constexpr uint32_t matchLimit = 10'000'000;
constexpr uint32_t depthLimit = 10'000;
constexpr uint32_t heapLimitKiB = 20 * 1024;

/** One compiled pattern, shared by the cache and by the statements that use it. */
struct Compiled
{
    explicit Compiled (pcre2_code* c) : code (c) {}
    ~Compiled() { pcre2_code_free (code); }
    pcre2_code* const code;
    Compiled (const Compiled&) = delete;
    Compiled& operator= (const Compiled&) = delete;
};

struct CompiledPattern
{
    std::string text;
    std::shared_ptr<Compiled> compiled;
};

class PatternCache
{
public:
    PatternCache()
    {
        compileContext = pcre2_compile_context_create (nullptr);
        pcre2_set_max_pattern_length (compileContext, maxPatternBytes);
        matchContext = pcre2_match_context_create (nullptr);
        pcre2_set_match_limit (matchContext, matchLimit);
        pcre2_set_depth_limit (matchContext, depthLimit);
        pcre2_set_heap_limit (matchContext, heapLimitKiB);
        matchData = pcre2_match_data_create (1, nullptr);
    }

    ~PatternCache()
    {
        pcre2_match_data_free (matchData);
        pcre2_match_context_free (matchContext);
        pcre2_compile_context_free (compileContext);
    }

    /** The compiled pattern, moved to the front of the cache; null with the error text when it
        does not compile. */
    std::shared_ptr<Compiled> find (const char* text, size_t length, std::string& error)
    {
        for (auto it = patterns.begin(); it != patterns.end(); ++it)
        {
            if (it->text.size() == length && it->text.compare (0, length, text, length) == 0)
            {
                patterns.splice (patterns.begin(), patterns, it);
                return patterns.front().compiled;
            }
        }

        int errorCode = 0;
        PCRE2_SIZE errorOffset = 0;
        auto* code = pcre2_compile (reinterpret_cast<PCRE2_SPTR> (text), length, PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_CASELESS,
                                    &errorCode, &errorOffset, compileContext);
        if (code == nullptr)
        {
            PCRE2_UCHAR message[256] = {};
            pcre2_get_error_message (errorCode, message, sizeof (message));
            error = std::string (reinterpret_cast<const char*> (message)) + " at offset " + std::to_string (errorOffset);
            return nullptr;
        }

        // The interpreter answers the same when the JIT is not available.
        pcre2_jit_compile (code, PCRE2_JIT_COMPLETE);

        if (patterns.size() >= cachedPatterns)
            patterns.pop_back();
        auto compiled = std::make_shared<Compiled> (code);
        patterns.push_front ({ std::string (text, length), compiled });
        return compiled;
    }

    /** 1 or 0, or a negative PCRE2 error code. */
    int match (pcre2_code* code, const char* subject, size_t length)
    {
        const int result = pcre2_match (code, reinterpret_cast<PCRE2_SPTR> (subject), length, 0, 0, matchData,
                                        matchContext);
        if (result >= 0)
            return 1;
        return result == PCRE2_ERROR_NOMATCH ? 0 : result;
    }

private:
    std::list<CompiledPattern> patterns;
    pcre2_compile_context* compileContext = nullptr;
    pcre2_match_context* matchContext = nullptr;
    pcre2_match_data* matchData = nullptr;
};

void regexp (sqlite3_context* context, int, sqlite3_value** arguments)
{
    auto& cache = *static_cast<PatternCache*> (sqlite3_user_data (context));

    if (sqlite3_value_type (arguments[0]) == SQLITE_NULL)
    {
        sqlite3_result_null (context);
        return;
    }

    const auto* pattern = reinterpret_cast<const char*> (sqlite3_value_text (arguments[0]));
    const auto patternLength = (size_t) sqlite3_value_bytes (arguments[0]);
    if (pattern == nullptr)
    {
        sqlite3_result_error_nomem (context);
        return;
    }

    // A pattern that is a constant of the statement (every smart-list rule's) is compiled once
    // per statement and kept with it by SQLite: a list of many rules would otherwise thrash
    // the small cache, compiling each pattern again on every row. The cache serves patterns
    // that change from row to row.
    std::shared_ptr<Compiled> compiled;
    if (auto* kept = static_cast<std::shared_ptr<Compiled>*> (sqlite3_get_auxdata (context, 0)))
        compiled = *kept;
    else
    {
        std::string error;
        compiled = cache.find (pattern, patternLength, error);
        if (compiled == nullptr)
        {
            sqlite3_result_error (context, error.c_str(), (int) error.size());
            return;
        }
        // SQLite deletes it (at once when it cannot keep it).
        sqlite3_set_auxdata (context, 0, new std::shared_ptr<Compiled> (compiled),
                             [] (void* p) { delete static_cast<std::shared_ptr<Compiled>*> (p); });
    }
    auto* code = compiled->code;

    const char* subject = "";
    size_t subjectLength = 0;
    if (sqlite3_value_type (arguments[1]) != SQLITE_NULL)
    {
        subject = reinterpret_cast<const char*> (sqlite3_value_text (arguments[1]));
        subjectLength = (size_t) sqlite3_value_bytes (arguments[1]);
        if (subject == nullptr)
        {
            sqlite3_result_error_nomem (context);
            return;
        }
    }

    const int result = cache.match (code, subject, subjectLength);
    if (result < 0)
    {
        PCRE2_UCHAR message[256] = {};
        pcre2_get_error_message (result, message, sizeof (message));
        sqlite3_result_error (context, reinterpret_cast<const char*> (message), -1);
        return;
    }
    sqlite3_result_int (context, result);
}

void destroyCache (void* cache)
{
    delete static_cast<PatternCache*> (cache);
}

} // namespace

bool registerRegexpFunction (sqlite3* connection)
{
    auto* cache = new PatternCache();
    // On failure SQLite calls the destructor itself.
    return sqlite3_create_function_v2 (connection, "regexp", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY,
                                       cache, regexp,
                                       nullptr, nullptr, destroyCache)
           == SQLITE_OK;
}

} // namespace tracks_db

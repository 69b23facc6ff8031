#include "CollectionFiles.h"

#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/RegexpFunction.h"

#include <gtest/gtest.h>

using namespace collection_files;

namespace
{

struct Regexp : ::testing::Test
{
    void SetUp() override
    {
        bool firstRun = false;
        ASSERT_TRUE (database.openCollection (firstRun));
    }

    juce::String answer (const juce::String& sql) { return query (database, sql).joinIntoString ("|"); }

    TempFolder temp;
    tracks_db::CollectionDatabase database { temp.file ("main.zindodb") };
};

// The escaping of the smart-list rules: a backslash before every character that is not a letter
// or a digit.
juce::String escaped (const juce::String& value)
{
    juce::String pattern;
    for (auto character : value)
    {
        if (! juce::CharacterFunctions::isLetterOrDigit (character))
            pattern << "\\";
        pattern << juce::String::charToString (character);
    }
    return pattern;
}

const char* const pcreExtension = "/usr/lib/sqlite3/pcre.so";

} // namespace

TEST_F (Regexp, answersWithThePatternFirstAndNullSubjectsMatchAsEmptyText)
{
    struct Case { const char* sql; const char* answer; };
    const Case cases[] = {
        { "SELECT 'Deep House' REGEXP '.*(House).*'", "1" },
        { "SELECT regexp('.*(House).*', 'Deep House')", "1" },
        { "SELECT 'Deep house' REGEXP '.*(House).*'", "1" },     // case is ignored,
        { "SELECT 'CAFÉ' REGEXP '.*(Café).*'", "1" },            // beyond ASCII too (unlike the extension)
        { "SELECT NULL REGEXP '.*(House).*'", "0" },
        { "SELECT NULL NOT REGEXP '.*(House).*'", "1" },         // "does not contain" selects empty fields
        { "SELECT NULL REGEXP '^$'", "1" },
        { "SELECT 'x' REGEXP NULL", "<null>" },
        { "SELECT 'é' REGEXP '^.$'", "1" },                      // one character, not one byte
        { "SELECT '日本 House' REGEXP '^..( House)$'", "1" },
        { "SELECT CAST(x'ff41' AS TEXT) REGEXP 'A'", "1" },      // invalid UTF-8 in a field is no error
        { "SELECT 12 REGEXP '^1'", "1" },                        // numbers as their text
        { "SELECT '8A' REGEXP '^[A-G1-9][bmda#0-2]?[abm]?$'", "1" }, // case is ignored here too
        { "SELECT '8x' REGEXP '^[A-G1-9][bmda#0-2]?[abm]?$'", "0" },
        { "SELECT 'C#m' REGEXP '^[A-G1-9][bmda#0-2]?[abm]?$'", "1" },
        { "SELECT 'A' || char(10) || 'House' REGEXP '^(House).*'", "0" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (answer (juce::String::fromUTF8 (c.sql)), c.answer) << c.sql;
}

TEST_F (Regexp, aBadPatternFailsItsStatementWithPcresMessageAndTheConnectionGoesOn)
{
    EXPECT_EQ (answer ("SELECT 'x' REGEXP '('"), "error: missing closing parenthesis at offset 1");
    EXPECT_EQ (answer ("SELECT 'x' REGEXP CAST(x'28ff' AS TEXT)"), "error: UTF-8 error: illegal byte (0xfe or 0xff) at offset 1");
    EXPECT_TRUE (answer ("SELECT 'x' REGEXP '" + juce::String::repeatedString ("a", 9000) + "'").startsWith ("error: "))
        << "an overlong pattern is refused";

    // A pattern whose matching would take for ever stops at its bound of work (without it, the
    // test's timeout would show the endless match).
    EXPECT_EQ (answer ("SELECT '" + juce::String::repeatedString ("a", 40) + "!' REGEXP '^(a+)+$'"), "error: match limit exceeded");

    EXPECT_EQ (answer ("SELECT 'Deep House' REGEXP '.*(House).*'"), "1");
}

TEST_F (Regexp, extensionLoadingStaysOff)
{
    EXPECT_FALSE (database.exec ("SELECT load_extension('" + juce::String (pcreExtension) + "')"));
    EXPECT_EQ (database.getErrorMessage(), "not authorized");
}

TEST_F (Regexp, moreDistinctPatternsThanTheCacheHoldsStillAnswerRight)
{
    ASSERT_TRUE (database.exec ("CREATE TABLE Pairs (n INTEGER, pattern TEXT, subject TEXT)"));
    ASSERT_TRUE (database.exec ("WITH RECURSIVE k(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM k WHERE n < 199) "
                                "INSERT INTO Pairs SELECT n, '^' || (n % 40) || '$', (n % 40) FROM k"));
    EXPECT_EQ (answer ("SELECT sum(subject REGEXP pattern) FROM Pairs"), "200");
    EXPECT_EQ (answer ("SELECT sum(n % 40 REGEXP '^' || ((n + 1) % 40) || '$') FROM Pairs"), "0");
}

TEST_F (Regexp, answersLikeTheSqlite3PcreExtensionOnTheSmartListPatternForms)
{
    if (! juce::File (pcreExtension).existsAsFile())
        GTEST_SKIP() << "Debian's sqlite3-pcre is not installed";

    // The source is UTF-8; JUCE reads a plain char pointer otherwise.
    const auto utf8 = [] (std::initializer_list<const char*> texts) {
        juce::StringArray list;
        for (auto* text : texts)
            list.add (juce::String::fromUTF8 (text));
        return list;
    };
    const auto values = utf8 ({ "House", "Deep House", "a.b", "  ", "R&B", "(Remix)", "Café", "日本", "Drum'n'Bass",
                                     "c:\\music", "$1", "[x]" });
    juce::StringArray patterns;
    for (const auto& value : values)
    {
        const auto pattern = escaped (value);
        patterns.addArray ({ ".*(" + pattern + ").*", "^(" + pattern + ").*", ".*(" + pattern + ")$" });
    }
    patterns.addArray ({ "^[A-G1-9][bmda#0-2]?[abm]?$", "^[A-G1-9][bmda#0-2]?[abmd]?$" });

    const auto subjects = utf8 ({ "House", "Deep House", "deep house", "Tech House Mix", "House\n", "A\nHouse", "a.b",
                                       "axb", "  ", " ", "R&B", "RnB", "Track (Remix)", "Café del Mar", "日本 House",
                                       "Déep Hоuse", "Drum'n'Bass", "c:\\music\\x", "$1 song", "[x] y", "", "8A", "11B",
                                       "Abm", "C#m", "F#", "12d", "Gb", "A#a", "Ebd" });

    ASSERT_TRUE (database.exec ("CREATE TABLE Corpus (id INTEGER PRIMARY KEY, pattern TEXT, subject TEXT)"));
    database.begin (true);
    for (const auto& pattern : patterns)
    {
        for (const auto& subject : subjects)
        {
            sqlite_wrapper::Statement insert (database, "INSERT INTO Corpus VALUES (NULL, ?, ?)");
            ASSERT_TRUE (database.prepare (insert));
            ASSERT_TRUE (insert.bindText (pattern));
            // An empty text binds NULL, which the extension cannot match at all: a stand-in
            // becomes the empty text below.
            ASSERT_TRUE (insert.bindText (subject.isEmpty() ? juce::String ("\x01") : subject));
            ASSERT_TRUE (insert.step());
        }
    }
    ASSERT_TRUE (database.exec ("UPDATE Corpus SET subject = '' WHERE subject = char(1)"));
    database.commit();

    const juce::String sql ("SELECT id || ':' || (subject REGEXP pattern) FROM Corpus ORDER BY id");
    const auto ours = query (database, sql);
    ASSERT_TRUE (database.close());

    juce::ChildProcess shell;
    // Ours ignores case; the extension is asked to as well.
    const juce::String caseless ("SELECT id || ':' || (subject REGEXP ('(?i)' || pattern)) FROM Corpus ORDER BY id");
    ASSERT_TRUE (shell.start ({ "sqlite3", temp.file ("main.zindodb").getFullPathName(), ".load " + juce::String (pcreExtension), caseless }));
    const auto theirs = juce::StringArray::fromLines (shell.readAllProcessOutput().trimEnd());
    ASSERT_EQ (ours.size(), patterns.size() * subjects.size());
    EXPECT_EQ (ours, theirs);
    int ones = 0;
    for (const auto& line : ours)
        ones += line.endsWith (":1") ? 1 : 0;
    EXPECT_GT (ones, 40) << "a corpus that matches as well as it fails";
    EXPECT_LT (ones, ours.size() - 40);
}

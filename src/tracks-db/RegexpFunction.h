#pragma once

struct sqlite3;

namespace tracks_db
{

/** Registers the SQL function regexp (pattern, subject) on the connection, which gives the
    operator `subject REGEXP pattern` (SQLite puts the pattern first). Patterns are Perl-style,
    ignore case (a smart list's "genre contains house" finds "House"), are compiled in UTF-8
    mode with invalid UTF-8 in subjects tolerated; a NULL subject is matched as the empty text,
    so that "does not contain" rules select tracks whose field is empty (the collection stores empty texts as NULL). The answer is 1 or 0; a NULL
    pattern gives NULL; a pattern that does not compile, or a match that runs past its bounds of
    work, fails the statement with PCRE2's message.

    A pattern that is constant in its statement is compiled once for that statement, however
    many patterns the statement has; other patterns go through the connection's own cache of the
    16 used last, freed with the connection. SQLite calls the function under the connection's
    lock, so the cache needs none of its own. The function is direct-only: a trigger, a view or
    any other object of the file's schema cannot call it (the connection's temporary views,
    which the program makes itself, can). Extension loading is not involved. False when SQLite
    refused the registration. */
bool registerRegexpFunction (sqlite3* connection);

} // namespace tracks_db

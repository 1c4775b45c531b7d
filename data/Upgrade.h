#pragma once

namespace zeltra::db {
class Connection;
class Query;
class Command;
} // namespace zeltra::db

// Brings a database file of any age to the current structure, in two stages.
namespace zeltra::data {

// True when the file holds the tables that every file of the program has had from its first
// version on (the supplied registers and reference lists, the titles and installments): the
// upgrade makes a current file out of any such file, and out of nothing else.
bool temTabelasDoPrograma(db::Connection &connection);

// First stage: probes the file for each structural feature, oldest first, and adds what
// is missing. A probe is a query that fails to open when its table or column is missing;
// its failure is expected and never reported. A failing fix rolls back the transaction
// open at that moment and raises its error; steps committed before stay done.
// Foreign keys are not enforced while it runs (a rebuilt parent table would otherwise
// cascade its implicit deletion to its children); each relationship it adds is checked
// against the rows present.
void runFirstStage(db::Connection &connection, db::Query &probe, db::Command &command);

// Second stage: the steps for files stamped below a version, each in its own transaction,
// decided by the version read before the first of them ("3.8.2.0" gives 3820). A failing
// step is rolled back and its error raised.
void runSecondStage(db::Connection &connection, db::Command &command, int schemaVersion);

} // namespace zeltra::data

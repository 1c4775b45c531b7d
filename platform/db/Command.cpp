/*
 * Runs a no-row statement on its connection, then records the connection's changed-row count.
 */
#include "db/Command.h"

#include "db/Connection.h"

namespace zeltra::db {

void Command::execute()
{
    rowsAffected_ = 0;
    connection_->execute(text_, params_);
    rowsAffected_ = connection_->changes();
}

} // namespace zeltra::db

#include "db/Command.h"

#include "db/Connection.h"

#include <sqlite3.h>

namespace zeltra::db {

void Command::execute()
{
    rowsAffected_ = 0;
    connection_->execute(text_, params_);
    rowsAffected_ = sqlite3_changes(connection_->handle());
}

} // namespace zeltra::db

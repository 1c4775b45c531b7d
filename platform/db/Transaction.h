#pragma once

namespace zeltra::db {

class Connection;

// A transaction for one block of work: begun when made, rolled back when the block is left
// without commit() (an error, an early return), so that no half-done change stays in the file.
// Blocks nest: an inner one is a savepoint of the outer, and rolling it back undoes only its
// own work.
//
// Queries keep the rows they read or wrote inside a block that was rolled back: refresh them.
class Transaction {
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Makes the block's work permanent (for an inner block: part of the outer one).
    void commit();
    bool isActive() const { return active_; }

private:
    void rollback() noexcept;

    Connection &connection_;
    bool nested_;
    bool active_ = true;
};

} // namespace zeltra::db

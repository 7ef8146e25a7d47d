// Running a write that must happen whole and once: the transaction as a callable, retried from its first
// statement when the database certainly did not apply it, and, when the answer to its COMMIT was lost with
// the server, resolved on the next server by the commit token written inside it. The same on one server
// and on a Galera cluster, where a row lock on one node does not stop a writer on another.
#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "db/connection.h"

namespace vp {

// What the runner did, over the whole process (for diagnostics and tests).
struct TransactionTally {
  std::atomic<int> committed{0};
  std::atomic<int> retried{0};         // attempts run again: refused by the cluster, or lost before COMMIT
  std::atomic<int> unknownSaved{0};    // COMMIT's answer lost, found saved on the next server
  std::atomic<int> unknownNotSaved{0};  // COMMIT's answer lost, found not saved (and then run again)
  std::atomic<int> triggerFaults{0};    // a node's broken copy of a table's triggers met: run on the next node
  std::atomic<int> stalled{0};          // a lock wait timed out on a node of a list: run on the next node
  std::atomic<int> endedUnasked{0};     // rolled back by the server without an error to the client, caught
                                        // by the session state a statement answered with
};
TransactionTally& transactionTally();

// How many times a transaction is run at most before the user is told it was refused.
constexpr int kTransactionAttempts = 8;

// Runs `body` between START TRANSACTION and COMMIT on `con`. The body runs its statements on `con`
// and may run again from the start: it keeps nothing of a previous run (its results are assigned, not
// accumulated) and does nothing outside the database that must not happen twice.
// - An exception of the body (a refusal in the user's words, an input error) rolls back and passes on.
// - Refused by the database as a conflict (1213: a deadlock, or a Galera certification failure; nothing
//   was applied), or the connection lost before COMMIT (the server rolled it back): rolled back and run
//   again, on the next server of the list when the server was lost, at most kTransactionAttempts times;
//   then the user's message for a refused write.
// - The connection lost during COMMIT: the outcome is unknown. The runner asks the next server whether
//   the transaction's commit token is there: a fence row with the same token decides it once and for
//   all (the original commit can no longer land after the fence). Saved: done. Not saved: run again.
//   When no server can tell, it says so ("not known"), never guessing.
void runTransaction(Connection& con, const std::function<void()>& body);

// The same for a body that returns a value: the value of the run that was committed.
template <typename F>
auto transact(Connection& con, F&& body) -> std::invoke_result_t<F&> {
  using R = std::invoke_result_t<F&>;
  if constexpr (std::is_void_v<R>) {
    runTransaction(con, [&] { body(); });
  } else {
    std::optional<R> out;
    runTransaction(con, [&] {
      out.reset();
      out.emplace(body());
    });
    return std::move(*out);
  }
}

// For tests: a function the runner calls on this thread right before each COMMIT it sends (to lose a
// server exactly there). Empty: none.
void setBeforeCommitHook(std::function<void()> hook);

// Inside a transaction: claims `key` (e.g. "vagas:HU123") by writing its row in write_claim. Two
// transactions that claim the same key never both commit: on one server the second waits for the first
// (a row lock), on a cluster the second is refused at commit (both wrote the same row) and the runner
// runs it again, so it sees the first's rows. The check-then-write paths take their claim first.
void claimKey(Connection& con, const QString& key);

// Inside a transaction, true when the server is a Galera node with replication on (wsrep_on).
bool onCluster(Connection& con);

}  // namespace vp

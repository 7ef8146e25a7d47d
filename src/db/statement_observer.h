// A watcher of every statement that any connection runs or streams, with its parameters, seen before it
// runs: the screen benchmark replays a screen's statements with it. The program never sets one.
#pragma once

#include <QString>
#include <functional>

namespace vp {

class Params;
using StatementObserver = std::function<void(const QString& sql, const Params& params)>;
// Sets the watcher (an empty one stops watching).
void setStatementObserver(StatementObserver observer);

}  // namespace vp

/*
 * Searches for the W presses that bring a flight to a wanted outcome and writes them as script
 * lines. The search first tabulates the judge's verdict for every step and row, then looks for the
 * cheapest path through that table. A finished plan can be replayed frame by frame under the same
 * rules, or turned into key holds timed at 50 ms a poll.
 */
#include "support/level8_plan.h"

#include <array>
#include <deque>
#include <limits>

namespace test {

using dd::flight::Flight;
using dd::flight::Outcome;

namespace {

// Rows a player can be at: -1 (above the pipe) to 14.
constexpr int ROW_MIN = -1;
// One more than ROWS, because row -1 takes slot 0 and row r sits at r - ROW_MIN.
constexpr int ROW_SPAN = dd::flight::ROWS + 1;

// The field changes only with the mileage, so one flight stepped along the
// columns gives what every cell means on every frame.
std::vector<std::array<Outcome, ROW_SPAN>> outcomes(int debug_mode, int difficulty) {
    // Carried through all columns, so update sees them in flight order; only the row is
    // overwritten before each verdict. Entry s of the result belongs to the start column plus s.
    Flight fl = dd::flight::start(debug_mode);
    std::vector<std::array<Outcome, ROW_SPAN>> out;
    while (fl.col < dd::flight::COLS) {
        dd::flight::update(fl);
        std::array<Outcome, ROW_SPAN> col{};
        for (int r = ROW_MIN; r < dd::flight::ROWS; ++r) {
            fl.row = r;
            col[r - ROW_MIN] = dd::flight::judge(fl, difficulty);
        }
        out.push_back(col);
        fl.col += 1;
    }
    return out;
}

}  // namespace

std::optional<Plan> plan_flight(int debug_mode, int difficulty, Goal goal) {
    const auto table = outcomes(debug_mode, difficulty);
    const int start_col = dd::flight::start(debug_mode).col;
    const int steps = static_cast<int>(table.size());
    // State: step, row, whether W was held at the poll before (a new hold
    // costs one). 0-1 breadth-first search over the cost.
    struct Node {
        int step, row;
        bool w;
    };
    auto index = [&](int step, int row, bool w) {
        // The held flag is the lowest bit, which the walk back relies on. With 16 rows, step 2,
        // row 0, W held gives (2 * 16 + 1) * 2 + 1 = 67.
        return (static_cast<size_t>(step) * ROW_SPAN + static_cast<size_t>(row - ROW_MIN)) * 2 + w;
    };
    const size_t n = static_cast<size_t>(steps) * ROW_SPAN * 2;
    std::vector<int> cost(n, std::numeric_limits<int>::max());
    // n is one past the last index and means "no parent"; only the start state keeps it among the
    // states reached.
    std::vector<size_t> parent(n, n);
    std::deque<Node> q;
    const Node first{0, dd::flight::START_ROW, false};
    cost[index(first.step, first.row, first.w)] = 0;
    q.push_back(first);
    while (!q.empty()) {
        const Node cur = q.front();
        q.pop_front();
        const size_t ci = index(cur.step, cur.row, cur.w);
        const Outcome o = table[static_cast<size_t>(cur.step)][static_cast<size_t>(cur.row - ROW_MIN)];
        if (o != Outcome::none) {
            if (o == goal.outcome && (goal.col < 0 || goal.col == start_col + cur.step)) {
                Plan plan;
                // A state's low bit is the poll that led to it, so this collects the polls last
                // first and the return reverses them.
                for (size_t i = ci; parent[i] != n; i = parent[i]) plan.push_back(i % 2 == 1);
                return Plan(plan.rbegin(), plan.rend());
            }
            // Any outcome ends the flight, so a wrong one is a dead end.
            continue;
        }
        if (cur.step + 1 >= steps) continue;
        for (bool w : {false, true}) {
            Flight fl;
            fl.row = cur.row;
            dd::flight::advance(fl, w);
            if (fl.row < ROW_MIN || fl.row >= dd::flight::ROWS) continue;
            const Node next{cur.step + 1, fl.row, w};
            const size_t ni = index(next.step, next.row, next.w);
            // Holding on is free and only a new press costs: held, held, released, held costs 2.
            const int c = cost[ci] + (w && !cur.w ? 1 : 0);
            if (c >= cost[ni]) continue;
            cost[ni] = c;
            parent[ni] = ci;
            // Free moves go to the front, which keeps the queue ordered by cost; the first goal
            // taken out therefore has the fewest holds.
            if (c == cost[ci])
                q.push_front(next);
            else
                q.push_back(next);
        }
    }
    return std::nullopt;
}

Landing fly(int debug_mode, int difficulty, const Plan& plan) {
    Flight fl = dd::flight::start(debug_mode);
    for (size_t i = 0;; ++i) {
        dd::flight::update(fl);
        const Outcome o = dd::flight::judge(fl, difficulty);
        if (o != Outcome::none || i >= plan.size()) return {o, fl.col, fl.row};
        dd::flight::advance(fl, plan[i]);
    }
}

std::string plan_script(const Plan& plan) {
    std::string s;
    long last_press = 0;
    size_t i = 0;
    auto run_end = [&](size_t from) {
        size_t j = from;
        while (j < plan.size() && plan[j]) ++j;
        return j;
    };
    if (!plan.empty() && plan[0]) {
        const size_t b = run_end(0);
        // Ends halfway between two polls: for b = 3 the hold lasts 125 ms, after poll 2 at 100 and
        // before poll 3 at 150.
        s += "key W hold " + std::to_string(50 * static_cast<long>(b) - 25) + "\n";
        i = b;
    } else {
        s += "key none\n";
    }
    for (; i < plan.size(); ++i) {
        if (!plan[i]) continue;
        const size_t b = run_end(i);
        // For polls 4 and 5 (i = 4, b = 6) the press is at 175 ms and lasts 100, covering 200 and
        // 250 and ending at 275. The script gets the distance from the previous press.
        const long press = 50 * static_cast<long>(i) - 25;
        s += "key W at +" + std::to_string(press - last_press) + " hold " +
             std::to_string(50 * static_cast<long>(b - i)) + "\n";
        last_press = press;
        i = b;
    }
    return s;
}

}  // namespace test

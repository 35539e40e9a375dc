/*
 * Replays the game's announcements and acknowledgements into an expected key-value state, then
 * compares a store with it. Take parks a write in pending_ and folds it into acked_ when the
 * matching ack arrives, while awarded_ grows only by cash gains. Check decides whether the pending
 * commit counts as applied and returns each disagreement as text, leaving the ledger unchanged.
 * StartRun belongs before a run's first line, because cash deltas are measured against acked_.
 */
#include "write_ledger.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <sstream>

namespace bh::crash {
namespace {

constexpr const char* kCash = "Cash";

std::optional<int> Find(const Store& store, const std::string& key) {
    auto it = store.find(key);
    return it == store.end() ? std::nullopt : std::optional<int>(it->second);
}

std::string Text(std::optional<int> value) {
    return value ? std::to_string(*value) : std::string("absent");
}

bool ParsePairs(std::istringstream& words, Values* values) {
    std::string key;
    long long value = 0;
    while (words >> key) {
        // Reading into a long long lets an out-of-range number be rejected instead of altered by
        // the cast; a key without a number fails too.
        if (!(words >> value) || value < INT32_MIN || value > INT32_MAX) return false;
        values->emplace_back(key, int(value));
    }
    // A line without pairs is refused, so an accepted write never leaves pending_ empty.
    return !values->empty();
}

}  // namespace

void WriteLedger::StartRun(const Store& file) {
    acked_ = file;
    pending_.clear();
    awarded_ = Worth(file);
}

// With prices {100, 250}, Cash 30 and Chars1 = 1, this gives 130; a missing key counts as 0.
int WriteLedger::Worth(const Store& store) const {
    int worth = Find(store, kCash).value_or(0);
    for (std::size_t i = 1; i <= prices_.size(); ++i)
        if (Find(store, CharacterKey(int(i))).value_or(0) == 1) worth += prices_[i - 1];
    return worth;
}

bool WriteLedger::OwnsEveryCharacter(const Store& store) const {
    for (std::size_t i = 1; i <= prices_.size(); ++i)
        if (Find(store, CharacterKey(int(i))).value_or(0) != 1) return false;
    return true;
}

int WriteLedger::CashDelta(const Values& values) const {
    for (const auto& [key, value] : values)
        if (key == kCash) return value - Find(acked_, kCash).value_or(0);
    return 0;
}

bool WriteLedger::Take(const std::string& line, std::string* error) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind != "write" && kind != "ack") return true;  // the driver's own output
    Values values;
    if (!ParsePairs(words, &values)) {
        *error = "malformed line from the game: " + line;
        return false;
    }
    if (kind == "write") {
        pending_ = std::move(values);
        return true;
    }
    // Vector comparison is order-sensitive: the ack must repeat the same pairs in the same order.
    if (values != pending_) {
        *error = "acknowledged a commit that was not announced: " + line;
        return false;
    }
    // Must precede the loop that updates acked_, or the delta would always be 0.
    int delta = CashDelta(values);
    lastSpent_ = delta < 0;
    if (delta > 0) {
        awarded_ += delta;
        ++awards_;
    }
    for (const auto& [key, value] : values) {
        if (key.starts_with("Chars") && key != CharacterKey(0) && value == 1) ++purchases_;
        acked_[key] = value;
    }
    pending_.clear();
    ++acks_;
    return true;
}

// The announced commit found in the file (applied) or not at all: every one of its keys agrees.
bool WriteLedger::PendingIs(const Store& file, bool applied) const {
    // True for an empty pending_, hence the separate emptiness test in Check. A key not yet in
    // acked_ must be absent from the file to count as not applied.
    return std::all_of(pending_.begin(), pending_.end(), [&](const auto& change) {
        std::optional<int> want = applied ? change.second : Find(acked_, change.first);
        return Find(file, change.first) == want;
    });
}

std::vector<std::string> WriteLedger::Check(const Store& file) const {
    std::vector<std::string> faults;
    const bool applied = !pending_.empty() && PendingIs(file, true);
    if (!applied && !PendingIs(file, false)) {
        std::string text = "the commit under way is in the file only in part:";
        for (const auto& [key, value] : pending_)
            text +=
                " " + key + " wrote " + std::to_string(value) + " found " + Text(Find(file, key));
        faults.push_back(text);
    }
    Store expected = acked_;
    if (applied)
        for (const auto& [key, value] : pending_)
            expected[key] = value;
    for (const auto& [key, value] : expected)
        if (Find(file, key) != value)
            faults.push_back("acknowledged " + key + " = " + std::to_string(value) +
                             " but the file holds " + Text(Find(file, key)));
    for (const auto& [key, value] : file)
        if (!expected.count(key))
            faults.push_back("the file holds " + key + " = " + std::to_string(value) +
                             ", which was never written");
    // An applied but unacknowledged gain still counts: Cash 100 acknowledged and 150 pending adds
    // 50. Spending adds 0, since the price moves into Worth.
    const int awarded = awarded_ + (applied ? std::max(0, CashDelta(pending_)) : 0);
    if (Worth(file) != awarded)
        faults.push_back("awarded " + std::to_string(awarded) + " but cash + prices paid = " +
                         std::to_string(Worth(file)) + " (cash " + Text(Find(file, kCash)) + ")");
    return faults;
}

}  // namespace bh::crash

#pragma once
// What the game told the crash harness about its saved progress, and the checks of a database
// found after a kill against it. The game reports each commit twice: "write ..." just before it
// and "ack ..." once it is in the file. After a kill the file must hold every acknowledged value,
// plus at most the one commit that was under way, whole or not at all; and the cash must add up:
// everything awarded = the cash + the prices of the characters bought.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bh::crash {

using Values = std::vector<std::pair<std::string, int>>;
using Store = std::map<std::string, int>;

class WriteLedger {
  public:
    // prices[i - 1] is the price of character i (character 0 comes owned).
    explicit WriteLedger(std::vector<int> prices) : prices_(std::move(prices)) {}

    // A new run starts from the file as found: it becomes the acknowledged state.
    void StartRun(const Store& file);
    // One line of the game's output; false with a reason for a line that does not parse.
    bool Take(const std::string& line, std::string* error);
    // The faults of the file found after a kill (empty when it is sound).
    std::vector<std::string> Check(const Store& file) const;

    // Cash plus the prices of the characters owned: what has been awarded, if nothing was lost.
    int Worth(const Store& store) const;
    bool OwnsEveryCharacter(const Store& store) const;
    static std::string CharacterKey(int i) { return "Chars" + std::to_string(i); }

    long Acks() const { return acks_; }
    long Purchases() const { return purchases_; }
    long Awards() const { return awards_; }
    bool LastAckSpentCash() const { return lastSpent_; }

  private:
    int CashDelta(const Values& values) const;
    bool PendingIs(const Store& file, bool applied) const;

    std::vector<int> prices_;
    Store acked_;
    Values pending_;  // the commit announced and not acknowledged yet
    int awarded_ = 0;
    long acks_ = 0, purchases_ = 0, awards_ = 0;
    bool lastSpent_ = false;
};

}  // namespace bh::crash

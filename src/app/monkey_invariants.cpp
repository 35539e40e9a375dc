/*
 * Holds the running game to its rules by keeping a private copy of the stored cash, highest level
 * and ownership and comparing the store with it. Faults come by two ways: a cash writer calls
 * OnCashChange at the moment of the change, which keeps the first fault in broken_, while
 * AfterStep and AfterFrame poll the rest and hand out broken_ first. Start has to run before them,
 * since it takes the starting values and registers the listener. The level and ownership checks
 * adopt whatever they find, so a fault there is not reported again at the next poll.
 */
#include "app/monkey_invariants.h"

#include <algorithm>
#include <charconv>

#include "core/cash_display.h"
#include "core/game_controller.h"
#include "core/static_variables.h"
#include "menus/price_change.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_time.h"
#include "platform/storage/persistent_store.h"
#include "platform/system/log.h"
#include "platform/ui/ui_text.h"
#include "services/ads_mediator.h"
#include "services/saturating_count.h"

namespace bh {
namespace {

using SV = StaticVariables;

// Error lines the game writes on purpose: an ad asked for before it loaded, the shown
// interstitial, the device offline, the analytics client's dependency check, a house-ad click
// with no catalogue. Anything else is a fault.
constexpr const char* kAllowedErrors[] = {
    "Interstitial Not Ready",
    "Interstitial Show",
    "Check internet connection!",
    "InHouse_Ad_Clicked was not sent: the house-ad catalogue holds no ad",
};
constexpr const char* kAllowedErrorStarts[] = {
    "Could not resolve all Firebase dependencies: ",
};
// CountRewards counts the log lines that begin with this text; they are its evidence that a
// rewarded video earned something.
constexpr const char* kRewardEarned = "HandleRewardedAdRewarded event received";

PersistentStore& Store() {
    return PersistentStore::Main();
}

std::string OwnershipKey(int character) {
    return SV::CharPrefs + std::to_string(character);
}

bool InGamePlay() {
    return Engine::Get().ActiveSceneName() == "GamePlay";
}

// The difference is taken in long long because two ints can lie further apart than an int holds:
// -2 to 2147483647 is 2147483649.
std::string Amount(const CashChange& c) {
    return std::to_string(static_cast<long long>(c.after) - c.before) + " (" +
           std::to_string(c.before) + " to " + std::to_string(c.after) + ")";
}

// awardsBefore leaves out the award being judged, since OnCashChange raises the count after the
// check. Level ids start at 1 and the award table at 0, so level 3 reads entry 2.
std::string CheckAward(const CashChange& c, int awardsBefore) {
    if (!InGamePlay()) return "a level award outside GamePlay";
    if (!SV::LevelComplete) return "a level award while the level is not complete";
    if (awardsBefore > 0) return "a second level award in one level";
    const GameController* controller = Engine::Get().FindFirstLive<GameController>();
    const int entry = SV::levelId - 1;
    if (!controller || entry < 0 || entry >= int(controller->LevelAwardCash.size()))
        return "a level award with no award entry for level " + std::to_string(SV::levelId);
    const int award = controller->LevelAwardCash[std::size_t(entry)];
    if (award <= 0)
        return "level " + std::to_string(SV::levelId) + "'s award is " + std::to_string(award) +
               ": a win never leaves the cash lower";
    if (c.after != SaturatingCount::Add(c.before, award))
        return "level " + std::to_string(SV::levelId) + " paid " + Amount(c) + ", its award is " +
               std::to_string(award);
    return "";
}

std::string CheckPurchase(const CashChange& c, bool wasOwned) {
    if (Engine::Get().ActiveSceneName() != "CharachterSelection")
        return "a purchase outside CharachterSelection";
    // Character 0 has no price and cannot be bought: prices are stored from character 1 on, so
    // character 4 reads CharacterPrices[3].
    if (c.item != SV::CharachterId || c.item < 1 || c.item >= MonkeyInvariants::kCharacters)
        return "a purchase of character " + std::to_string(c.item) + " while character " +
               std::to_string(SV::CharachterId) + " is shown";
    if (wasOwned) return "character " + std::to_string(c.item) + " bought though it is owned";
    const PriceChange* prices = nullptr;
    for (PriceChange* p : Engine::Get().AllOf<PriceChange>())
        if (!prices) prices = p;
    if (!prices || c.item - 1 >= int(prices->CharacterPrices.size()))
        return "character " + std::to_string(c.item) + " bought, and it has no price";
    const int price = prices->CharacterPrices[std::size_t(c.item - 1)];
    if (c.before < price)
        return "character " + std::to_string(c.item) + " bought for " + std::to_string(price) +
               " with only " + std::to_string(c.before);
    // The change must be the exact negative of the price: 250 before and a price of 100 must leave
    // 150.
    if (static_cast<long long>(c.after) - c.before != -price)
        return "character " + std::to_string(c.item) + " cost " + Amount(c) + ", its price is " +
               std::to_string(price);
    return "";
}

}  // namespace

// The listener holds this object's address, so it is taken out before the object goes; a later
// cash change would otherwise call into freed memory.
MonkeyInvariants::~MonkeyInvariants() {
    CashLedger::SetListener(nullptr);
}

bool MonkeyInvariants::AllowedError(const std::string& line) {
    for (const char* allowed : kAllowedErrors)
        if (line == allowed) return true;
    for (const char* start : kAllowedErrorStarts)
        if (line.rfind(start, 0) == 0) return true;
    return false;
}

void MonkeyInvariants::Start() {
    cash_ = Store().GetInt(SV::Cash);
    // The starting cash counts as held, so a display still showing it after the first change
    // passes CheckShownCash.
    cashHeld_ = {cash_};
    // An absent key is kept as 0, apart from a stored 1, so that CheckLevels can accept the first
    // write of level 1.
    levels_ = Store().HasKey(SV::LevelPrefs) ? Store().GetInt(SV::LevelPrefs) : 0;
    for (int i = 0; i < kCharacters; ++i)
        owned_[std::size_t(i)] =
            Store().HasKey(OwnershipKey(i)) ? Store().GetInt(OwnershipKey(i)) : -1;
    loadCount_ = Engine::Get().LoadCount();
    // Log lines written before this point belong to neither the error check nor the reward count.
    logSeq_ = rewardSeq_ = Log::NextSeq();
    CashLedger::SetListener([this](const CashChange& c) { OnCashChange(c); });
}

// Walks back from the newest line to the first one older than rewardSeq_, then moves the mark, so
// each line is counted once however often this is called.
void MonkeyInvariants::CountRewards() {
    const auto& lines = Log::Lines();
    for (auto it = lines.rbegin(); it != lines.rend() && it->seq >= rewardSeq_; ++it)
        if (it->text.rfind(kRewardEarned, 0) == 0) ++rewardsEarned_;
    rewardSeq_ = Log::NextSeq();
}

// Runs inside the writer, where the rule of that writer can still be seen.
void MonkeyInvariants::OnCashChange(const CashChange& change) {
    // The check comes before the updates below, as it compares with the cash, award count and
    // ownership from before this change.
    std::string problem = CheckCashWriter(change);
    if (!problem.empty() && broken_.empty())
        broken_ = std::string("cash: ") + CashLedger::ReasonName(change.reason) + ": " + problem;
    if (change.reason == CashReason::LevelAward) {
        ++awardsThisLevel_;
        // Tells the next CheckLevels that a level was won, which is what entitles the stored
        // highest level to rise by one.
        awardSinceCheck_ = true;
        ++levelsWon_[SV::levelId];
    }
    // A win sets a floor for the cash and a purchase removes it. With 120 left by the last win, a
    // pick-up leaving 125 passes and a change leaving 115 is a fault, unless this change already
    // broke another rule.
    if (change.reason == CashReason::Purchase)
        winCash_ = -1;
    else if (winCash_ >= 0 && change.after < winCash_ && problem.empty() && broken_.empty())
        broken_ = std::string("cash: ") + CashLedger::ReasonName(change.reason) + ": it left " +
                  std::to_string(change.after) + ", lower than the " + std::to_string(winCash_) +
                  " the last win left";
    // Set after the comparison above, so an award is itself measured against the floor of the win
    // before it.
    if (change.reason == CashReason::LevelAward) winCash_ = change.after;
    if (change.reason == CashReason::Purchase && change.item >= 0 && change.item < kCharacters)
        bought_[std::size_t(change.item)] = true;
    // The reported value is adopted even when a rule was broken, so that CheckStoredCash does not
    // blame the same change a second time.
    cash_ = change.after;
    cashHeld_.push_back(cash_);
    ++cashChanges_[change.reason];
    ++progressMarks_;
}

std::string MonkeyInvariants::CheckCashWriter(const CashChange& c) {
    // Catches a write that went round the ledger between two reporting writers, which a later poll
    // of the store could no longer tell apart.
    if (c.before != cash_)
        return "the writer found " + std::to_string(c.before) +
               " stored, but the last writer left " + std::to_string(cash_);
    if (c.after < 0) return "it left the cash negative: " + Amount(c);
    switch (c.reason) {
        case CashReason::LevelAward:
            return CheckAward(c, awardsThisLevel_);
        case CashReason::PickUp:
            if (!InGamePlay()) return "a pick-up outside GamePlay";
            if (c.after != SaturatingCount::Add(c.before, kCashPerPickUp))
                return "a pick-up paid " + Amount(c) + " instead of " +
                       std::to_string(kCashPerPickUp);
            return "";
        case CashReason::RewardCollected: {
            // Brings the count up to date first, so a reward line logged since the last call still
            // covers this collection.
            CountRewards();
            const Ads_Mediator* ads = Ads_Mediator::Ads_Mediator_instance.get();
            if (!ads) return "a reward collected with no ad mediator";
            if (c.after != SaturatingCount::Add(c.before, ads->cash_rewardValue))
                return "a reward paid " + Amount(c) + " instead of " +
                       std::to_string(ads->cash_rewardValue);
            // Every collection uses up one earned reward: with 2 earned and 2 collected, a third
            // is refused.
            if (rewardsCollected_ >= rewardsEarned_)
                return "reward " + std::to_string(rewardsCollected_ + 1) + " collected after " +
                       std::to_string(rewardsEarned_) + " rewarded videos earned one";
            rewardsCollected_ += 1;
            return "";
        }
        case CashReason::Purchase:
            // owned_ still holds the ownership seen at the last check, so the purchase's own write
            // to the store does not make the baby look owned already. The range test comes first
            // because it guards the index.
            return CheckPurchase(
                c, c.item >= 0 && c.item < kCharacters && owned_[std::size_t(c.item)] == 1);
        case CashReason::ProgressReset:
            return CheckReset();
    }
    return "an unknown writer";
}

// A reset (behind the parental gate, which random taps can answer now and then) leaves a fresh
// installation's progress: everything the other rules compare with starts again from there.
std::string MonkeyInvariants::CheckReset() {
    // The store is read while the writer reports, so the cash, levels and ownership must all be
    // written before the report.
    if (Store().GetInt(SV::Cash) != 0) return "a progress reset left cash";
    if (Store().GetInt(SV::LevelPrefs) != 1) return "a progress reset left levels unlocked";
    for (int i = 0; i < kCharacters; ++i)
        if (Store().GetInt(OwnershipKey(i)) != (i == 0 ? 1 : 0))
            return "a progress reset left character " + std::to_string(i) + " as it was";
    // Moves the compared values along with the reset. Without this, CheckLevels would report a
    // drop such as 5 to 1, and CheckOwnership the babies that were taken away.
    levels_ = 1;
    for (int i = 0; i < kCharacters; ++i)
        owned_[std::size_t(i)] = i == 0 ? 1 : 0;
    bought_ = {};
    awardsThisLevel_ = 0;
    awardSinceCheck_ = false;
    return "";
}

// Goes by the load count and not the scene's name, so that restarting GamePlay from GamePlay also
// counts as a new level, which may pay its own award.
void MonkeyInvariants::NoteScene() {
    const std::uint64_t loads = Engine::Get().LoadCount();
    if (loads == loadCount_) return;
    loadCount_ = loads;
    awardsThisLevel_ = 0;
    framesUnpaid_ = 0;
    ++progressMarks_;
    const std::string scene = Engine::Get().ActiveSceneName();
    ++scenesEntered_[scene];
    // Set in the character selection, kept through LevelSelection and GamePlay, and cleared by
    // other scenes. CheckGameState demands an owned baby only while it is set, so a GamePlay
    // loaded directly is not held to that rule.
    if (scene == "CharachterSelection") menusChoseBaby_ = true;
    if (scene != "GamePlay" && scene != "LevelSelection" && scene != "CharachterSelection")
        menusChoseBaby_ = false;
}

// OnCashChange keeps cash_ level with every reported change, so a difference here means something
// else wrote the store.
std::string MonkeyInvariants::CheckStoredCash() {
    const int stored = Store().GetInt(SV::Cash);
    if (stored != cash_)
        return "cash: the stored cash changed from " + std::to_string(cash_) + " to " +
               std::to_string(stored) + " with no writer of cash reporting it";
    if (stored < 0) return "cash: the stored cash is negative: " + std::to_string(stored);
    return "";
}

std::string MonkeyInvariants::CheckLevels() {
    const bool has = Store().HasKey(SV::LevelPrefs);
    const int now = has ? Store().GetInt(SV::LevelPrefs) : 0;
    const int was = levels_;
    // The award flag is used up and levels_ moved on before the first return, so one win excuses
    // one rise and a bad value is reported once.
    const bool award = awardSinceCheck_;
    awardSinceCheck_ = false;
    levels_ = now;
    if (now != was) ++progressMarks_;
    if (has && (now < 1 || now > kLevels))
        return "levels: the stored highest level is " + std::to_string(now) + ", not 1 to 10";
    if (now < was)
        return "levels: the stored highest level went down from " + std::to_string(was) + " to " +
               std::to_string(now);
    // Winning the highest unlocked level must open the next: with 4 stored, a win of level 4 must
    // give 5, while a win of level 2 must leave 4. At kLevels there is no next level, so staying
    // there is right.
    const bool wonHighest = award && SV::levelId == was;
    if (now == was + 1 && wonHighest) return "";
    if (now == was && wonHighest && was < kLevels)
        return "levels: level " + std::to_string(was) +
               " was completed as the highest unlocked, and level " + std::to_string(was + 1) +
               " was not unlocked";
    // The first write of level 1 over an absent key is allowed without a win.
    if (now == was || (was == 0 && now == 1)) return "";
    return "levels: the stored highest level rose from " + std::to_string(was) + " to " +
           std::to_string(now) +
           (award ? " after level " + std::to_string(SV::levelId) : " with no level completed");
}

// Stops at the first fault; the characters after it keep their old value and bought flag, so the
// next call still judges them fully.
std::string MonkeyInvariants::CheckOwnership() {
    for (int i = 0; i < kCharacters; ++i) {
        const std::string key = OwnershipKey(i);
        const int now = Store().HasKey(key) ? Store().GetInt(key) : -1;
        int& was = owned_[std::size_t(i)];
        const bool bought = bought_[std::size_t(i)];
        bought_[std::size_t(i)] = false;
        std::string problem;
        // Allowed are absent, 0 and 1. Ownership may begin through a reported purchase, or for
        // character 0 when its key was absent and is first written as 1; once owned, it has to
        // stay so.
        if (now != -1 && now != 0 && now != 1)
            problem = " is stored as " + std::to_string(now);
        else if (was == 1 && now != 1)
            problem = " was owned and is not any more";
        else if (now == 1 && was != 1 && !bought && !(i == 0 && was == -1))
            problem = " became owned without being bought";
        was = now;
        if (!problem.empty()) return "ownership: character " + std::to_string(i) + problem;
    }
    return "";
}

std::string MonkeyInvariants::CheckGameState() const {
    if (!InGamePlay()) return "";
    if (SV::levelId < 1 || SV::levelId > kLevels)
        return "GamePlay runs with levelId " + std::to_string(SV::levelId);
    if (SV::CharachterId < 0 || SV::CharachterId >= kCharacters)
        return "GamePlay runs with CharachterId " + std::to_string(SV::CharachterId);
    if (menusChoseBaby_ && Store().GetInt(OwnershipKey(SV::CharachterId)) != 1)
        return "GamePlay runs with character " + std::to_string(SV::CharachterId) +
               ", which is not owned";
    return "";
}

// Counts frames in a row, and one frame outside the condition sets it back to 0. With kAwardFrames
// at 60 the fault appears on the 61st unpaid frame.
std::string MonkeyInvariants::CheckAwardPaid() {
    framesUnpaid_ =
        InGamePlay() && SV::LevelComplete && awardsThisLevel_ == 0 ? framesUnpaid_ + 1 : 0;
    if (framesUnpaid_ <= kAwardFrames) return "";
    return "award: level " + std::to_string(SV::levelId) + " is complete and paid no award in " +
           std::to_string(kAwardFrames) + " frames";
}

// A display may lag behind the store, so every value held since the last frame is accepted: if the
// cash went 20, 25, 30, each of these passes and 35 does not.
std::string MonkeyInvariants::CheckShownCash() {
    std::vector<Ref<CashDisplay>> live;
    std::string problem;
    for (CashDisplay* d : Engine::Get().AllOf<CashDisplay>()) {
        if (!d->IsActiveAndEnabled() || !d->CashDisp) continue;
        live.emplace_back(d);
        const Text* text = d->Cashtext.get();
        // A display is judged from the second frame it is live, since a new one may not have
        // written its text yet. The loop runs on after a fault so that displays_ still gets the
        // whole list.
        bool seen =
            std::find(displays_.begin(), displays_.end(), Ref<CashDisplay>(d)) != displays_.end();
        if (!text || !seen || !problem.empty()) continue;
        const std::string& shown = text->GetText();
        int value = 0;
        auto [end, ec] = std::from_chars(shown.data(), shown.data() + shown.size(), value);
        // The number has to fill the whole text; an empty text or one like "25x" is a fault.
        bool number = ec == std::errc() && end == shown.data() + shown.size();
        if (!number || std::find(cashHeld_.begin(), cashHeld_.end(), value) == cashHeld_.end())
            problem = "cash: " + text->Owner()->Path() + " shows \"" + shown +
                      "\" while the stored cash is " + std::to_string(cash_);
    }
    displays_ = std::move(live);
    cashHeld_ = {cash_};
    return problem;
}

std::string MonkeyInvariants::CheckLog() {
    const auto& lines = Log::Lines();
    auto it = lines.end();
    // Goes back to the oldest unread line and then reads forward, so the earliest error is the one
    // reported.
    while (it != lines.begin() && std::prev(it)->seq >= logSeq_)
        --it;
    logSeq_ = Log::NextSeq();
    for (; it != lines.end(); ++it)
        if (it->level == LogLevel::Error && !AllowedError(it->text))
            return "an error line the game is not meant to write: " + it->text;
    return "";
}

std::string MonkeyInvariants::Summary() const {
    std::string out = "scenes entered:";
    for (const auto& [scene, count] : scenesEntered_)
        out += " " + scene + " " + std::to_string(count);
    out += "; cash changes:";
    for (const auto& [reason, count] : cashChanges_)
        out += std::string(" ") + CashLedger::ReasonName(reason) + " " + std::to_string(count);
    if (cashChanges_.empty()) out += " none";
    int won = 0;
    std::string which;
    // A repeated level carries its count: level 1 won twice and level 2 once reads "levels
    // completed: 3 (1x2 2)".
    for (const auto& [level, count] : levelsWon_) {
        won += count;
        which += " " + std::to_string(level) + (count > 1 ? "x" + std::to_string(count) : "");
    }
    out += "; levels completed: " + std::to_string(won) +
           (which.empty() ? "" : " (" + which.substr(1) + ")");
    return out;
}

// NoteScene runs first because the other checks rely on its per-level resets. After a fault the
// remaining checks are skipped with their compared values untouched, so what they would find comes
// up in a later call.
std::string MonkeyInvariants::AfterStep() {
    NoteScene();
    std::string problem = std::move(broken_);
    broken_.clear();
    if (problem.empty()) problem = CheckStoredCash();
    if (problem.empty()) problem = CheckLevels();
    if (problem.empty()) problem = CheckOwnership();
    if (problem.empty()) problem = CheckGameState();
    return problem;
}

std::string MonkeyInvariants::AfterFrame() {
    std::string problem = AfterStep();
    if (problem.empty()) problem = CheckAwardPaid();
    if (problem.empty()) problem = CheckShownCash();
    if (problem.empty() && Time::Scale() != 0.0f && Time::Scale() != 1.0f)
        problem = "the time scale is " + std::to_string(Time::Scale());
    // Counted even when a fault is already known, so the number of waiting frames stays true; a
    // frame with no load pending starts it again.
    framesLoadPending_ = Engine::Get().LoadPending() ? framesLoadPending_ + 1 : 0;
    if (problem.empty() && framesLoadPending_ > kLoadFrames)
        problem = "a scene load requested " + std::to_string(kLoadFrames) +
                  " frames ago has not taken effect";
    if (problem.empty()) problem = CheckLog();
    return problem;
}

}  // namespace bh

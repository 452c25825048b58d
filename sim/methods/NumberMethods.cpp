// Numbers: take (yh_qh), release (yh_sf), blacklist (yh_lh) and the SMS of a number (yh_qm).
#include <chrono>
#include <string>
#include <vector>

#include "Methods.h"
#include "base/Text.h"

namespace velquin::sim {

namespace {

using Clock = std::chrono::steady_clock;

// Gives the project only if its printed ID equals the text sent, so "07" does not pass for project
// 7. Each handler here that needs the project goes through this, and nullptr means there is none
// to work with.
const Project* projectOf(const Call& call, const State& state) {
    const std::string id = call.param("id");
    const Project* project = state.catalogue.find(static_cast<int>(text::toInt(id)));
    return project && std::to_string(project->id) == id ? project : nullptr;
}

// An empty filter value lets everything through.
bool matches(const std::string& filter, const std::string& value) {
    return filter.empty() || filter == value;
}

// takeNumber has already checked login, project and balance. The filters and the "already used"
// rule of the random choice do not apply here: a number asked for by name can be taken again.
std::string takeSpecified(NumberPool& pool, const Account& account, const Project& project, const std::string& phone) {
    if (!pool.find(phone)) return gbk("0|该号码不存在或已下线");
    if (pool.blacklisted.count({account.id, project.id, phone})) return gbk("0|该号码已被您拉黑");
    const auto held = pool.held.find(phone);
    // Only another account's holding blocks the request. One's own passes, even under a different
    // project, and is then replaced by a holding for this project.
    if (held != pool.held.end() && held->second.accountId != account.id) return gbk("0|该号码已被其他用户占用");
    // Asking again for a number one holds starts it afresh: a new wait for a new SMS.
    pool.held[phone] = Holding{account.id, project.id, Clock::now(), std::nullopt, false, std::nullopt};
    // The mark outlasts the holding: takeNumber uses it to skip numbers and blacklistNumber to
    // accept them after release.
    pool.used.insert({account.id, project.id, phone});
    return "1|" + phone;
}

std::string takeNumber(const Call& call, State& state) {
    const Account* account = call.account(state);
    if (!account) return gbk("0|用户名或密码错误");
    const Project* project = projectOf(call, state);
    if (!project) return gbk("0|项目不存在");
    // The balance must cover the price, but nothing is taken yet. The charge falls in fetchSms,
    // when an SMS is first delivered.
    if (account->balanceCents < project->priceCents) return gbk("0|余额不足，请充值后再取号");
    NumberPool& pool = state.numbers;
    if (const std::string phone = call.param("phone"); !phone.empty())
        return takeSpecified(pool, *account, *project, phone);

    const std::string carrier = call.param("operator");
    const std::string region = call.param("region");
    const std::string card = call.param("card");
    // Any value but "2", an empty one included, leaves out numbers this account has already used
    // under this project.
    const bool skipUsed = call.param("loop") != "2";
    std::vector<const PoolNumber*> candidates;
    for (const PoolNumber& number : pool.numbers) {
        // The key joins account, project and phone, so a number used or blacklisted under one
        // project can still be offered under another.
        const NumberPool::Use use{account->id, project->id, number.phone};
        // A holding excludes the number whoever has it, this account included; only a request that
        // names the phone can renew one's own.
        if (pool.held.count(number.phone) || pool.blacklisted.count(use) || (skipUsed && pool.used.count(use)))
            continue;
        // Carrier and card are compared as decimal text with the request's values. All three
        // filters must agree, and an empty one agrees with everything.
        if (matches(carrier, std::to_string(number.carrier)) && matches(region, number.region) &&
            matches(card, std::to_string(number.card)))
            candidates.push_back(&number);
    }
    if (candidates.empty()) return gbk("0|暂无符合条件的号码，请稍后再试");
    // Both bounds of the distribution are inclusive, hence size() - 1. The check for an empty list
    // must come first, because 0 - 1 would wrap round to a huge index.
    const PoolNumber& chosen =
        *candidates[std::uniform_int_distribution<std::size_t>(0, candidates.size() - 1)(pool.random)];
    // The holding starts without an SMS and uncharged. Its start time is what fetchSms measures
    // the delay from.
    pool.held[chosen.phone] = Holding{account->id, project->id, Clock::now(), std::nullopt, false, std::nullopt};
    pool.used.insert({account->id, project->id, chosen.phone});
    return "1|" + chosen.phone;
}

// The holding of this user's number under this project, or nullptr.
Holding* holdingOf(const Call& call, State& state, const Account& account) {
    const auto it = state.numbers.held.find(call.param("phone"));
    // Another user's holding is treated like no holding, so callers give the same reply for both.
    if (it == state.numbers.held.end() || it->second.accountId != account.id) return nullptr;
    const Project* project = projectOf(call, state);
    return project && project->id == it->second.projectId ? &it->second : nullptr;
}

std::string releaseNumber(const Call& call, State& state) {
    const Account* account = call.account(state);
    if (!account) return gbk("用户名或密码错误");
    if (!holdingOf(call, state, *account)) return gbk("释放失败，号码不存在或已释放");
    // The holding goes together with any SMS it carried, while the used mark stays. The next
    // random choice therefore skips this number unless loop is "2".
    state.numbers.held.erase(call.param("phone"));
    return gbk("释放成功");
}

// A number can be blacklisted while it is held or after it was used under the project.
std::string blacklistNumber(const Call& call, State& state) {
    const Account* account = call.account(state);
    if (!account) return gbk("用户名或密码错误");
    const Project* project = projectOf(call, state);
    const std::string phone = call.param("phone");
    // Both ways of taking a number record it as used, so this one test covers numbers held now and
    // numbers released earlier.
    if (!project || !state.numbers.used.count({account->id, project->id, phone})) return gbk("拉黑失败，号码不存在");
    // The number is released only if this user holds it under this same project. A holding by
    // someone else, or under another project, is left alone.
    if (holdingOf(call, state, *account)) state.numbers.held.erase(phone);
    state.numbers.blacklisted.insert({account->id, project->id, phone});
    return gbk("拉黑成功");
}

// Field 1 is the number; field 2 the SMS (field 0 "1") or the state of the wait.
std::string fetchSms(const Call& call, State& state) {
    const std::string phone = call.param("phone");
    Account* account = call.account(state);
    if (!account) return "0|" + phone + gbk("|用户名或密码错误");
    const auto it = state.numbers.held.find(phone);
    if (it == state.numbers.held.end() || it->second.accountId != account->id)
        return "0|" + phone + gbk("|号码已释放或不属于您");
    Holding& holding = it->second;
    const Project* project = projectOf(call, state);
    if (!project || project->id != holding.projectId) return "0|" + phone + gbk("|该号码不属于此项目");
    // Send projects leave here, so everything below deals with received SMS only.
    if (project->isSend()) return sendResultReply(state, *account, *project, holding, phone);

    const auto& delay = state.numbers.smsDelay;
    // No timer runs: the SMS is made by the first poll that comes late enough. With a delay of 5
    // seconds, a poll after 3 finds nothing and one after 6 creates it. It is kept in the holding,
    // so later polls return the same text. Without a delay set, none is made here.
    if (!holding.sms && !project->isSend() && delay && Clock::now() - holding.takenAt >= *delay)
        holding.sms = makeSms(*project, state.numbers.random);
    if (!holding.sms) return "0|" + phone + gbk("|没有收到短信");

    // The flag makes the charge happen once per holding. At a price of 10 cents, three polls that
    // return the SMS cost 10 cents and add one received entry, which the records port then lists.
    if (!holding.charged) {
        holding.charged = true;
        account->balanceCents -= project->priceCents;
        state.numbers.received.push_back(
            {account->id, project->id, phone, *holding.sms, project->priceCents, std::chrono::system_clock::now()});
    }
    return "1|" + phone + "|" + *holding.sms;
}

}  // namespace

// The names are those the client sends. The usual order is take, then fetch until the SMS arrives,
// then release or blacklist.
void addNumberMethods(MethodTable& table) {
    table.add("yh_qh", takeNumber);
    table.add("yh_sf", releaseNumber);
    table.add("yh_lh", blacklistNumber);
    table.add("yh_qm", fetchSms);
}

}  // namespace velquin::sim

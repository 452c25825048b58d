// The records port: paged SMS and referral records, withdrawal applications and recharges.
#include <functional>
#include <string>
#include <vector>

#include "Methods.h"
#include "base/Text.h"

namespace velquin::sim {

namespace {

constexpr std::int64_t kPageSize = 30;

// The separators of the reply cannot stand inside a field.
std::string field(std::string_view value) {
    // "|" becomes "/", and both marks lose their last character: "a|b#c+" turns into "a/b#c".
    std::string out = text::replaceAll(value, "|", "/");
    out = text::replaceAll(out, "#c+", "#c");
    return text::replaceAll(out, "#c-", "#c");
}

struct PagedRecord {
    // Points into state.numbers.received, so a PagedRecord is good only while that list stays
    // unchanged. Here it is built and used up within one call.
    const ReceivedSms* sms;
    std::int64_t cents;  // what the record counts towards the total amount
};

// TOTAL|AMOUNT|records of page y (from 1; absent: the first), newest first. Outside the pages: the
// totals without records.
std::string pagedReply(const Call& call, State& state, const std::vector<PagedRecord>& matching) {
    std::int64_t amount = 0;
    // The amount covers all matching records, not just those of the requested page.
    for (const PagedRecord& r : matching) amount += r.cents;
    const std::int64_t page = call.has("y") ? text::toInt(call.param("y")) : 1;
    std::string reply = std::to_string(matching.size()) + "|" + formatMoney(amount) + "|";
    const auto count = static_cast<std::int64_t>(matching.size());
    // The division rounds up: 31 records give (31 + 29) / 30 = 2 pages. With no records there are
    // 0 pages, so even page 1 returns the totals alone.
    if (page < 1 || page > (count + kPageSize - 1) / kPageSize) return reply;
    // i counts from the newest record. With 31 records, page 2 starts at i = 30 and stops there;
    // its index 31 - 1 - 30 = 0 is the oldest record.
    for (std::int64_t i = (page - 1) * kPageSize; i < count && i < page * kPageSize; ++i) {
        // Newest first: the list is oldest first.
        const PagedRecord& r = matching[static_cast<std::size_t>(count - 1 - i)];
        // The project may not be found; the name field is then empty but keeps its place in the
        // record.
        const Project* project = state.catalogue.find(r.sms->projectId);
        // The price field is the record's own cents, not the SMS price, so referral pages show the
        // reward.
        reply += std::to_string(r.sms->projectId) + "#c-" + field(project ? project->name : std::string()) + "#c-" +
                 r.sms->phone + "#c-" + formatMoney(r.cents) + "#c-" + field(r.sms->text) + "#c-" +
                 recordTime(r.sms->at) + "#c+";
    }
    return reply;
}

// The text must equal the whole project ID or the whole phone number; part of a number finds
// nothing. An empty search matches no record, so the reply is zero totals rather than the full
// list.
bool matchesSearch(const ReceivedSms& sms, const std::string& searchText) {
    return !searchText.empty() && (searchText == std::to_string(sms.projectId) || searchText == sms.phone);
}

std::vector<PagedRecord> smsRecordsOf(const State& state, const Account& account,
                                      const std::function<bool(const ReceivedSms&)>& keep) {
    std::vector<PagedRecord> out;
    // The received list is walked in its stored order, oldest first, which pagedReply relies on
    // when it reads from the end.
    for (const ReceivedSms& sms : state.numbers.received)
        if (sms.accountId == account.id && keep(sms)) out.push_back({&sms, sms.priceCents});
    return out;
}

// Every SMS charged to an account that the user referred, rewarded with a share of its price.
std::vector<PagedRecord> referralRecordsOf(State& state, const Account& referrer,
                                           const std::function<bool(const ReceivedSms&)>& keep) {
    std::vector<PagedRecord> out;
    for (const ReceivedSms& sms : state.numbers.received) {
        const Account* user = state.findAccountById(sms.accountId);
        // The reward is worked out per record in whole cents and the fraction is dropped: at 5
        // percent, 30 cents give 150 / 100 = 1, and 10 cents give 50 / 100 = 0. The total is the
        // sum of these rounded rewards.
        if (user && user->referrerId == referrer.id && keep(sms))
            out.push_back({&sms, sms.priceCents * state.records.referralPercent / 100});
    }
    return out;
}

std::string smsRecords(const Call& call, State& state) {
    const Account* account = call.account(state);
    if (!account) return gbk("用户名或密码错误");
    // The same path as the search, with a filter that keeps every record of the account.
    return pagedReply(call, state, smsRecordsOf(state, *account, [](const ReceivedSms&) { return true; }));
}

std::string searchSmsRecords(const Call& call, State& state) {
    const Account* account = call.account(state);
    if (!account) return gbk("用户名或密码错误");
    // The filter captures n by reference. That works because the records are collected before this
    // function returns.
    const std::string n = call.param("n");
    return pagedReply(call, state,
                      smsRecordsOf(state, *account, [&](const ReceivedSms& s) { return matchesSearch(s, n); }));
}

std::string referralRecords(const Call& call, State& state) {
    const Account* account = call.account(state);
    if (!account) return gbk("用户名或密码错误");
    // The records belong to the referred users; this account only decides whose records are
    // collected.
    return pagedReply(call, state, referralRecordsOf(state, *account, [](const ReceivedSms&) { return true; }));
}

std::string searchReferralRecords(const Call& call, State& state) {
    const Account* account = call.account(state);
    if (!account) return gbk("用户名或密码错误");
    const std::string n = call.param("n");
    return pagedReply(call, state,
                      referralRecordsOf(state, *account, [&](const ReceivedSms& s) { return matchesSearch(s, n); }));
}

// Records at ",", fields at "|", oldest first.
std::string withdrawals(const Call& call, State& state) {
    const Account* account = call.account(state);
    if (!account) return gbk("用户名或密码错误");
    // field() does not touch ",", which separates the records here, so it is replaced as well.
    // Otherwise a comma in a name would start a new record.
    const auto clean = [](std::string_view v) { return text::replaceAll(field(v), ",", "/"); };
    std::string reply;
    for (const WithdrawalEntry& w : state.records.withdrawals) {
        if (w.accountId != account->id) continue;
        // A non-empty reply means a record has been written, since even one with empty fields
        // leaves its "|" signs. The separator thus stands only between records.
        if (!reply.empty()) reply += ",";
        reply += clean(w.holderName) + "|" + clean(w.payeeAccount) + "|" + clean(w.amount) + "|" + clean(w.time) + "|" +
                 clean(w.result) + "|" + clean(w.serial);
    }
    return reply;
}

// Records at "|", fields at ",", oldest first.
std::string recharges(const Call& call, State& state) {
    const Account* account = call.account(state);
    if (!account) return gbk("用户名或密码错误");
    // Records and fields swap separators compared with withdrawals(), but the cleaning is the
    // same, as neither "|" nor "," may remain inside a value.
    const auto clean = [](std::string_view v) { return text::replaceAll(field(v), ",", "/"); };
    std::string reply;
    for (const RechargeEntry& r : state.records.recharges) {
        if (r.accountId != account->id) continue;
        if (!reply.empty()) reply += "|";
        reply += clean(r.orderNumber) + "," + clean(r.amount) + "," + clean(r.channel) + "," + clean(r.time) + "," +
                 clean(r.result);
    }
    return reply;
}

}  // namespace

// Each search method has its own name beside the plain one. The first four share pagedReply and
// its format; the last two return all of the account's entries without pages.
void addRecordMethods(MethodTable& table) {
    table.add("yh_mx", smsRecords);
    table.add("yh_mx_s", searchSmsRecords);
    table.add("tj_mx", referralRecords);
    table.add("tj_mx_s", searchReferralRecords);
    table.add("tx_mx", withdrawals);
    table.add("cz_mx", recharges);
}

}  // namespace velquin::sim

// Arbitrary bytes as the replies of the receive and send tabs, the catalogue and the account records: the catalogue
// reader agrees with cutting the space-free body record by record, and every reader keeps to what its reply holds.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/Text.h"
#include "core/NumberReplies.h"
#include "core/PlatformApi.h"
#include "core/ProjectEntry.h"
#include "core/ReceiveRules.h"
#include "core/Records.h"
#include "core/Segment.h"
#include "core/SendRules.h"

namespace {

using namespace velquin;

void check(bool condition) {
    if (!condition) std::abort();
}

// The catalogue read the slow way, with the general cutting rule.
std::vector<std::vector<std::string>> referenceRecords(std::string_view reply, std::size_t minFields) {
    std::vector<std::vector<std::string>> records;
    // Spaces go before the cut, so "#c +" in the reply counts as a record separator here too.
    for (const auto& record : text::cut(text::removeSpaces(reply), "#c+")) {
        auto fields = text::cut(record, "#c-");
        // An empty record cuts into no fields, so it is left out even when `minFields` is 0.
        if (!fields.empty() && fields.size() >= minFields) records.push_back(std::move(fields));
    }
    return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view reply(reinterpret_cast<const char*>(data), size);

    for (const std::size_t minFields : {kFavouriteRecordFields, kListRecordFields}) {
        const auto entries = parseCatalogue(reply, minFields);
        const auto reference = referenceRecords(reply, minFields);
        // Must hold before the loop, which indexes `reference` by the positions of `entries`.
        check(entries.size() == reference.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const auto& fields = reference[i];
            const ProjectEntry& e = entries[i];
            // `fieldCount` is the record's whole count, also past the five fields compared below.
            check(e.fieldCount == fields.size());
            const std::string* got[] = {&e.id, &e.name, &e.price, &e.extra, &e.favouriteFlag};
            // Fields the record lacks must read as empty: with three fields, `extra` and
            // `favouriteFlag` are compared with "".
            for (std::size_t k = 0; k < std::size(got); ++k) check(*got[k] == (k < fields.size() ? fields[k] : ""));
        }
    }
    for (const ProjectSource source : {ProjectSource::favourites, ProjectSource::search}) {
        // Even a reply without a single usable record must give the list something to show.
        check(!projectListing(NumberTab::receive, source, reply).items.empty());
        const ProjectListing send = projectListing(NumberTab::send, source, reply);
        check(!send.items.empty() && send.items.size() <= kMostProjectItems);
        check(send.listed == !send.names.empty());
        // A listing that found no projects may not carry send numbers either.
        check(send.listed || send.sendNumbers.empty());
    }

    const TakeReply take = parseTakeReply(reply);
    // Written as "not taken, or plausible": the number is judged only when the reply counts as a
    // take.
    check(take.kind != TakeReply::Kind::taken || isPlausibleNumber(take.number));
    check(take.kind == TakeReply::Kind::refused || take.message.empty());

    const PollReply poll = parsePollReply(reply);
    const SendResultUpdate sent = sendResultUpdate(poll, 'a');
    // Whatever the poll reply was, the update must set the status, the SMS or both.
    check(sent.status || sent.sms);
    if (poll.kind == PollReply::Kind::arrived) {
        check(poll.sms.find(poll.code) != std::string::npos);  // bytes: the engine reads bytes
        for (const char c : poll.code) check(c >= '0' && c <= '9');
    } else {
        // Bytes that are no arrived SMS may leave no code or text behind for a caller to pick up.
        check(poll.code.empty() && poll.sms.empty());
    }

    check(!provinceOfSegmentReply(reply).empty());
    const api::SignReply sign = api::readSignReply(std::string(reply));
    check(sign.fields == text::cut(reply, "|"));
    // Being a merchant implies an accepted sign-in; an accepted one need not be a merchant.
    check(!sign.isMerchant() || sign.accepted());
    // The balance reader cuts two fields only, and they are what the general rule gives.
    const auto money = api::readBalanceReply(reply);
    // "5|" cuts into one field and gives no balance; "5|3|9" gives 5 and 3, and the third field is
    // ignored.
    check(money.has_value() == (sign.fields.size() >= 2));
    if (money) check(money->balance == sign.fields[0] && money->withdrawable == sign.fields[1]);

    // The account records agree with cutting the reply the slow way.
    const PagedRecords page = parsePagedRecords(reply);
    const auto pieces = text::cut(reply, "|");
    // A page needs three pieces and a total above zero: "2|10|x" is received, while "0|10|x" is
    // not, nor is "2|10|", which cuts into two pieces only.
    check(page.received == (pieces.size() >= 3 && text::toInt(pieces[0]) > 0));
    if (page.received) {
        check(page.total == pieces[0] && page.amount == pieces[1] && page.totalCount > 0);
        check(recordPageCount(page.totalCount) >= 1);
        std::size_t longEnough = 0;
        // Each comparison adds 0 or 1, so this counts the records of six fields or more. Shorter
        // ones are dropped without failing the page, which may thus hold no records at all.
        for (const auto& record : text::cut(pieces[2], "#c+")) longEnough += text::cut(record, "#c-").size() >= 6;
        check(page.records.size() == longEnough);
    } else {
        check(page.records.empty() && page.total.empty());
    }
    const auto withdrawals = parseWithdrawals(reply);
    std::size_t withdrawalCount = 0;
    // Withdrawals put "," between records and "|" between fields; the recharges below have the two
    // the other way round.
    for (const auto& record : text::cut(reply, ",")) withdrawalCount += text::cut(record, "|").size() >= 6;
    check(withdrawals.size() == withdrawalCount);
    const auto recharges = parseRecharges(reply);
    const auto rechargeRecords = text::cut(reply, "|");
    std::vector<std::string> orders;
    // Walked from the back because recharges come out in the reverse of the reply's order: of two
    // full records A and B, `recharges[0]` is B. Records under five fields are skipped and leave
    // no gap.
    for (auto it = rechargeRecords.rbegin(); it != rechargeRecords.rend(); ++it)
        if (const auto f = text::cut(*it, ","); f.size() >= 5) orders.push_back(f[0]);
    check(recharges.size() == orders.size());
    // The order number, a record's first field, is enough to show both the order and which records
    // were kept.
    for (std::size_t i = 0; i < orders.size(); ++i) check(recharges[i].orderNumber == orders[i]);
    return 0;
}

/*
 * Parses the paged message, withdrawal and recharge replies into records. Each reply is cut into
 * records and each record into fields, with separators that differ by reply; records with too few
 * fields are skipped and the rest kept. Fields stay text, and only the page total is also read as
 * a number.
 */
#include "core/Records.h"

#include <utility>

#include "base/Text.h"

namespace velquin {

PagedRecords parsePagedRecords(std::string_view reply) {
    PagedRecords page;
    // Pieces beyond 2 are never read, so none is cut.
    const std::vector<std::string> pieces = text::cut(reply, "|", 3);
    if (pieces.size() < 3) return page;
    const std::int64_t total = text::toInt(pieces[0]);
    // An empty result and an unreadable total both leave received false, so the caller cannot tell
    // them apart by this page.
    if (total <= 0) return page;
    page.received = true;
    page.total = pieces[0];
    page.amount = pieces[1];
    page.totalCount = total;
    for (const std::string& record : text::cut(pieces[2], "#c+")) {
        std::vector<std::string> f = text::cut(record, "#c-", kPagedRecordFields);
        if (f.size() < kPagedRecordFields) continue;
        page.records.push_back(SmsRecord{std::move(f[0]), std::move(f[1]), std::move(f[2]), std::move(f[3]),
                                         std::move(f[4]), std::move(f[5])});
    }
    return page;
}

std::int64_t recordPageCount(std::int64_t total) {
    if (total <= 0) return 0;
    // A remainder adds one page: one record more than a full page gives 2. Adding after the
    // division avoids overflow for huge totals.
    return total / kRecordsPageSize + (total % kRecordsPageSize != 0 ? 1 : 0);
}

std::vector<WithdrawalRecord> parseWithdrawals(std::string_view reply) {
    std::vector<WithdrawalRecord> records;
    for (const std::string& record : text::cut(reply, ",")) {
        std::vector<std::string> f = text::cut(record, "|", kWithdrawalRecordFields);
        if (f.size() < kWithdrawalRecordFields) continue;
        records.push_back(
            WithdrawalRecord{std::move(f[0]), std::move(f[1]), std::move(f[2]), std::move(f[3]), std::move(f[4])});
    }
    return records;
}

std::vector<RechargeRecord> parseRecharges(std::string_view reply) {
    std::vector<RechargeRecord> records;
    const std::vector<std::string> all = text::cut(reply, "|");
    // Walked from the back, so the reply's last recharge comes first; withdrawals keep the reply's
    // order.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        std::vector<std::string> f = text::cut(*it, ",", kRechargeRecordFields);
        if (f.size() < kRechargeRecordFields) continue;
        // Field 2 must be present but is not kept, hence the step from f[1] to f[3].
        records.push_back(RechargeRecord{std::move(f[0]), std::move(f[1]), std::move(f[3]), std::move(f[4])});
    }
    return records;
}

}  // namespace velquin

#pragma once
// The three reply shapes of the account records: a page of SMS or referral records with the totals
// of every matching record, the withdrawal list (records at ",", fields at "|") and the recharge list
// (records at "|", fields at ","). Pure: bytes in, records out.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velquin {

// Records a page holds at most; the page count follows from it.
inline constexpr std::int64_t kRecordsPageSize = 30;

inline constexpr std::size_t kPagedRecordFields = 6;
inline constexpr std::size_t kWithdrawalRecordFields = 6;
inline constexpr std::size_t kRechargeRecordFields = 5;

// One record of yh_mx, yh_mx_s, tj_mx and tj_mx_s.
struct SmsRecord {
    std::string projectId;
    std::string projectName;
    std::string phone;
    std::string price;
    std::string sms;
    std::string time;
};

struct PagedRecords {
    // Piece 0 converts to a number above 0 and pieces 0 to 2 are there: the reply carries records,
    // even when every one of them is then too short to be shown.
    bool received = false;
    std::string total;   // piece 0 as sent
    std::string amount;  // piece 1 as sent
    std::int64_t totalCount = 0;
    std::vector<SmsRecord> records;  // the records of 6 fields or more, in reply order
};

PagedRecords parsePagedRecords(std::string_view reply);

// total / 30 rounded up; 0 for no records. Never overflows, whatever the server claims.
std::int64_t recordPageCount(std::int64_t total);

struct WithdrawalRecord {
    std::string holderName;
    std::string account;
    std::string amount;
    std::string time;
    std::string result;
};

// In reply order; records of fewer than 6 fields are skipped although only 5 are kept.
std::vector<WithdrawalRecord> parseWithdrawals(std::string_view reply);

struct RechargeRecord {
    std::string orderNumber;
    std::string amount;
    std::string time;  // field 3: field 2 is never shown
    std::string result;
};

// In display order, the reply's last record first; records of fewer than 5 fields are skipped.
std::vector<RechargeRecord> parseRecharges(std::string_view reply);

}  // namespace velquin

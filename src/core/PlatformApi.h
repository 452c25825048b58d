#pragma once
// Every platform method, once: a pure builder (typed arguments -> Request, keys in protocol order,
// the method's own time-outs) and a caller that sends it and returns a typed result.
//
// The one rule: pages and workers call these functions and never assemble parameter lists.
//
// Values are inserted as they are given (GBK). Where the protocol sends a text as urlEncodeUtf8,
// the builder takes the raw text and encodes it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ApiClient.h"
#include "core/NumberReplies.h"
#include "core/ProjectEntry.h"
#include "core/Records.h"
#include "core/ServiceEndpoints.h"
#include "core/Session.h"

namespace velquin::api {

struct Request {
    std::string endpoint;  // "host:port" of the service table entry that serves the method
    std::string method;
    Credentials credentials;
    std::vector<ApiParam> params;  // after username and password, in protocol order
    HttpTimeouts timeouts;
};

// Sends request through client (exactly one call). Also the way to send a built request whose
// time-outs a test seam has replaced.
ApiReply send(ApiClient& client, const Request& request);

// A reply that is one sentence: the whole text is what the user is shown; succeeded follows the
// method's own rule ("成功" anywhere for most, an exact text or another word for a few).
struct StatusReply {
    std::string text;
    bool succeeded = false;
};

// ---- account: sign, ZC, xg_mm, xg_zl, xg_aq ----------------------------------------------------------

inline constexpr std::size_t kSignFields = 11;

struct SignReply {
    std::string text;  // the refusal message when not accepted
    std::vector<std::string> fields;
    bool accepted() const { return fields.size() >= kSignFields; }
    // Field 10 is exactly "商户" (card-merchant accounts may not use the client).
    bool isMerchant() const;
};

// What the callers make of a reply body (also what the fuzz targets feed).
SignReply readSignReply(std::string text);

// The credentials are the typed ones, not the session's: sign-in is what sets the session's.
Request signInRequest(const ServiceEndpoints& endpoints, const Credentials& typed);
SignReply signIn(ApiClient& client, const ServiceEndpoints& endpoints, const Credentials& typed);

struct Registration {
    std::string userName;
    std::string password;  // sent twice: the confirmation has already been checked equal to it
    std::string contactQq;
    std::string realName;
    std::string alipayAccount;
    std::string referrerId;
    std::string securityQuestion;
    std::string securityAnswer;
};
// Succeeds only on exactly "注册成功".
Request registerAccountRequest(const ServiceEndpoints& endpoints, const Registration& form);
StatusReply registerAccount(ApiClient& client, const ServiceEndpoints& endpoints, const Registration& form);

Request changePasswordRequest(const Session& session, std::string_view securityAnswer, std::string_view newPassword);
StatusReply changePassword(ApiClient& client, const Session& session, std::string_view securityAnswer,
                           std::string_view newPassword);

struct ProfileChange {
    std::string securityAnswer;
    std::string contactQq;
    std::string realName;
    std::string alipayAccount;
};
Request changeProfileRequest(const Session& session, const ProfileChange& change);
StatusReply changeProfile(ApiClient& client, const Session& session, const ProfileChange& change);

struct SecurityQuestionChange {
    std::string currentAnswer;
    std::string newQuestion;
    std::string newAnswer;
};
Request changeSecurityQuestionRequest(const Session& session, const SecurityQuestionChange& change);
StatusReply changeSecurityQuestion(ApiClient& client, const Session& session, const SecurityQuestionChange& change);

// ---- balance: yh_gx -----------------------------------------------------------------------------------

struct Balance {
    std::string balance;
    std::string withdrawable;
};
// nullopt for a reply of fewer than 2 fields.
std::optional<Balance> readBalanceReply(std::string_view text);
Request balanceRequest(const Session& session);
std::optional<Balance> balance(ApiClient& client, const Session& session);

// ---- numbers: yh_qh, yh_sf, yh_lh, yh_qm, fdx_tj ------------------------------------------------------

struct TakeFilters {
    std::string operatorCode;  // empty for 默认, else "1" 移动, "2" 联通, "3" 电信
    std::string region;        // empty for 默认, else the region's name
    std::string card;          // empty for 默认, else "1" 虚拟, "2" 实卡
    std::string loop = "1";    // "2": numbers already used for the project are offered too
};

// The batch form; the send tab may append a number it asks for.
Request takeNumberRequest(const Session& session, std::string_view projectId, const TakeFilters& filters,
                          std::optional<std::string_view> phone = std::nullopt);
TakeReply takeNumber(ApiClient& client, const Session& session, std::string_view projectId, const TakeFilters& filters,
                     std::optional<std::string_view> phone = std::nullopt);

// The specified-number form (the receive tab's specified take and reuse).
Request takeSpecifiedNumberRequest(const Session& session, std::string_view projectId, std::string_view phone);
TakeReply takeSpecifiedNumber(ApiClient& client, const Session& session, std::string_view projectId,
                              std::string_view phone);

Request releaseNumberRequest(const Session& session, std::string_view projectId, std::string_view phone);
StatusReply releaseNumber(ApiClient& client, const Session& session, std::string_view projectId,
                          std::string_view phone);

Request blacklistNumberRequest(const Session& session, std::string_view projectId, std::string_view phone);
StatusReply blacklistNumber(ApiClient& client, const Session& session, std::string_view projectId,
                            std::string_view phone);

// Both the receive poller and the send-result worker read this reply.
Request pollSmsRequest(const Session& session, std::string_view projectId, std::string_view phone);
PollReply pollSms(ApiClient& client, const Session& session, std::string_view projectId, std::string_view phone);

struct SmsSubmission {
    std::string projectId;
    std::string sendNumber;
    std::string phone;
    std::string content;  // as typed; each line break goes out as "\r\n"
};
// Five-second time-outs. The reply is free text, shown whole and never parsed.
Request submitSmsRequest(const Session& session, const SmsSubmission& submission);
ApiReply submitSms(ApiClient& client, const Session& session, const SmsSubmission& submission);

// ---- catalogue: liebiao_xm, xiangmu_ysc, xiangmu_shouchan, xiangmu_qxsc, sq_dx -----------------------

// An empty search text lists every project. Records of 5 fields or more.
Request listProjectsRequest(const Session& session, std::string_view searchText);
CatalogueRecords listProjects(ApiClient& client, const Session& session, std::string_view searchText);

enum class FavouritesForm {
    plain,
    sendTab,  // adds "l=1"; what it selects is the server's business
};
// Records of 3 fields or more, in reply order.
Request listFavouritesRequest(const Session& session, FavouritesForm form = FavouritesForm::plain);
CatalogueRecords listFavourites(ApiClient& client, const Session& session, FavouritesForm form = FavouritesForm::plain);

// The three values travel joined by "#c-" inside the one id parameter.
Request addFavouriteRequest(const Session& session, std::string_view id, std::string_view name, std::string_view price);
StatusReply addFavourite(ApiClient& client, const Session& session, std::string_view id, std::string_view name,
                         std::string_view price);

Request removeFavouriteRequest(const Session& session, std::string_view id);
StatusReply removeFavourite(ApiClient& client, const Session& session, std::string_view id);

// Succeed only on exactly "审核中".
Request applyReceiveProjectRequest(const Session& session, std::string_view name, std::string_view smsTemplate);
StatusReply applyReceiveProject(ApiClient& client, const Session& session, std::string_view name,
                                std::string_view smsTemplate);
Request applySendProjectRequest(const Session& session, std::string_view name, std::string_view sendNumbers);
StatusReply applySendProject(ApiClient& client, const Session& session, std::string_view name,
                             std::string_view sendNumbers);

// ---- docking: yh_zs_lb, yh_zs_jr, yh_zs_sc, yh_zs_fhzt, yh_zs_gk_lb ------------------------------------
// The list replies are handed over whole: the pages parse them with parseDockingList (core/DockingEntry.h) off
// the window thread where the list is large.

Request dockingListRequest(const Session& session);
ApiReply dockingList(ApiClient& client, const Session& session);

Request joinDockingRequest(const Session& session, std::string_view code);
StatusReply joinDocking(ApiClient& client, const Session& session, std::string_view code);

Request deleteDockingRequest(const Session& session, std::string_view code);
StatusReply deleteDocking(ApiClient& client, const Session& session, std::string_view code);

// Pause and resume are the same request: the server flips the entry.
Request toggleDockingRequest(const Session& session, std::string_view code);
StatusReply toggleDocking(ApiClient& client, const Session& session, std::string_view code);

Request publicDockingListRequest(const Session& session);
ApiReply publicDockingList(ApiClient& client, const Session& session);

// ---- records: yh_mx, yh_mx_s, tj_mx, tj_mx_s, tx_mx, cz_mx -----------------------------------------
// page: nullopt sends no "y" (the server answers with the first page); the search text goes as it is.

Request smsRecordsRequest(const Session& session, std::optional<std::int64_t> page = std::nullopt);
PagedRecords smsRecords(ApiClient& client, const Session& session, std::optional<std::int64_t> page = std::nullopt);

Request searchSmsRecordsRequest(const Session& session, std::string_view searchText,
                                std::optional<std::int64_t> page = std::nullopt);
PagedRecords searchSmsRecords(ApiClient& client, const Session& session, std::string_view searchText,
                              std::optional<std::int64_t> page = std::nullopt);

Request referralRecordsRequest(const Session& session, std::optional<std::int64_t> page = std::nullopt);
PagedRecords referralRecords(ApiClient& client, const Session& session,
                             std::optional<std::int64_t> page = std::nullopt);

Request searchReferralRecordsRequest(const Session& session, std::string_view searchText,
                                     std::optional<std::int64_t> page = std::nullopt);
PagedRecords searchReferralRecords(ApiClient& client, const Session& session, std::string_view searchText,
                                   std::optional<std::int64_t> page = std::nullopt);

Request withdrawalRecordsRequest(const Session& session);
std::vector<WithdrawalRecord> withdrawalRecords(ApiClient& client, const Session& session);

Request rechargeRecordsRequest(const Session& session);
// The reply's last record first.
std::vector<RechargeRecord> rechargeRecords(ApiClient& client, const Session& session);

// ---- money: cx, sc, cz_tj, tj -------------------------------------------------------------------------

// Holder name and account; readTransferAccountReply (core/Recharge.h) reads it.
Request transferAccountRequest(const Session& session);
ApiReply transferAccount(ApiClient& client, const Session& session);

// The amount as typed. The body is raw bytes: a picture, or a message after 0xFF 0x7B 0xE7
// (readQrReply in core/Recharge.h tells them apart).
Request qrRechargeRequest(const Session& session, std::string_view amount);
std::string qrRecharge(ApiClient& client, const Session& session, std::string_view amount);

// Shown to the user whatever it says.
Request submitTradeNumberRequest(const Session& session, std::string_view tradeNumber);
ApiReply submitTradeNumber(ApiClient& client, const Session& session, std::string_view tradeNumber);

// The amount as typed. Accepted when the reply holds "处理中".
Request withdrawRequest(const Session& session, std::string_view amount);
StatusReply withdraw(ApiClient& client, const Session& session, std::string_view amount);

// ---- the update host: plain files beside the platform's services --------------------------------
// "http://" + the update host + "/yh.txt": the version it announces.
std::string versionFileUrl(const Session& session);
// "/ky.zip": the update package.
std::string updatePackageUrl(const Session& session);
// "/ky.zip.sig": the package's signed version and signature.
std::string updateSignatureUrl(const Session& session);

}  // namespace velquin::api

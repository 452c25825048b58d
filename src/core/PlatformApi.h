#pragma once
// Every platform method, once: a pure builder (typed arguments -> Request, keys in protocol order,
// the method's own time-outs) and a call of PlatformClient (at the end) that sends it and returns a
// typed result.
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

#include "core/Account.h"
#include "core/ApiClient.h"
#include "core/Deployment.h"
#include "core/NumberReplies.h"
#include "core/ProjectEntry.h"
#include "core/Records.h"
#include "core/ServerContact.h"
#include "core/ServiceEndpoints.h"

namespace velquin {
class PlatformClient;
}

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

// The credentials are the typed ones, not the account's: sign-in is what sets the account's.
Request signInRequest(const ServiceEndpoints& endpoints, const Credentials& typed);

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

Request changePasswordRequest(const PlatformClient& platform, std::string_view securityAnswer,
                              std::string_view newPassword);

struct ProfileChange {
    std::string securityAnswer;
    std::string contactQq;
    std::string realName;
    std::string alipayAccount;
};
Request changeProfileRequest(const PlatformClient& platform, const ProfileChange& change);

struct SecurityQuestionChange {
    std::string currentAnswer;
    std::string newQuestion;
    std::string newAnswer;
};
Request changeSecurityQuestionRequest(const PlatformClient& platform, const SecurityQuestionChange& change);

// ---- balance: yh_gx -----------------------------------------------------------------------------------

struct Balance {
    std::string balance;
    std::string withdrawable;
};
// nullopt for a reply of fewer than 2 fields.
std::optional<Balance> readBalanceReply(std::string_view text);
Request balanceRequest(const PlatformClient& platform);

// ---- numbers: yh_qh, yh_sf, yh_lh, yh_qm, fdx_tj ------------------------------------------------------

struct TakeFilters {
    std::string operatorCode;  // empty for 默认, else "1" 移动, "2" 联通, "3" 电信
    std::string region;        // empty for 默认, else the region's name
    std::string card;          // empty for 默认, else "1" 虚拟, "2" 实卡
    std::string loop = "1";    // "2": numbers already used for the project are offered too
};

// The batch form; the send tab may append a number it asks for.
Request takeNumberRequest(const PlatformClient& platform, std::string_view projectId, const TakeFilters& filters,
                          std::optional<std::string_view> phone = std::nullopt);

// The specified-number form (the receive tab's specified take and reuse).
Request takeSpecifiedNumberRequest(const PlatformClient& platform, std::string_view projectId, std::string_view phone);

Request releaseNumberRequest(const PlatformClient& platform, std::string_view projectId, std::string_view phone);

Request blacklistNumberRequest(const PlatformClient& platform, std::string_view projectId, std::string_view phone);

// Both the receive poller and the send-result worker read this reply.
Request pollSmsRequest(const PlatformClient& platform, std::string_view projectId, std::string_view phone);

struct SmsSubmission {
    std::string projectId;
    std::string sendNumber;
    std::string phone;
    std::string content;  // as typed; each line break goes out as "\r\n"
};
// Five-second time-outs. The reply is free text, shown whole and never parsed.
Request submitSmsRequest(const PlatformClient& platform, const SmsSubmission& submission);

// ---- catalogue: liebiao_xm, xiangmu_ysc, xiangmu_shouchan, xiangmu_qxsc, sq_dx -----------------------

// An empty search text lists every project. Records of 5 fields or more.
Request listProjectsRequest(const PlatformClient& platform, std::string_view searchText);

enum class FavouritesForm {
    plain,
    sendTab,  // adds "l=1"; what it selects is the server's business
};
// Records of 3 fields or more, in reply order.
Request listFavouritesRequest(const PlatformClient& platform, FavouritesForm form = FavouritesForm::plain);

// The three values travel joined by "#c-" inside the one id parameter.
Request addFavouriteRequest(const PlatformClient& platform, std::string_view id, std::string_view name,
                            std::string_view price);

Request removeFavouriteRequest(const PlatformClient& platform, std::string_view id);

// Succeed only on exactly "审核中".
Request applyReceiveProjectRequest(const PlatformClient& platform, std::string_view name, std::string_view smsTemplate);
Request applySendProjectRequest(const PlatformClient& platform, std::string_view name, std::string_view sendNumbers);

// ---- docking: yh_zs_lb, yh_zs_jr, yh_zs_sc, yh_zs_fhzt, yh_zs_gk_lb ------------------------------------
// The list replies are handed over whole: the pages parse them with parseDockingList (core/DockingEntry.h) off
// the window thread where the list is large.

Request dockingListRequest(const PlatformClient& platform);

Request joinDockingRequest(const PlatformClient& platform, std::string_view code);

Request deleteDockingRequest(const PlatformClient& platform, std::string_view code);

// Pause and resume are the same request: the server flips the entry.
Request toggleDockingRequest(const PlatformClient& platform, std::string_view code);

Request publicDockingListRequest(const PlatformClient& platform);

// ---- records: yh_mx, yh_mx_s, tj_mx, tj_mx_s, tx_mx, cz_mx -----------------------------------------
// page: nullopt sends no "y" (the server answers with the first page); the search text goes as it is.

Request smsRecordsRequest(const PlatformClient& platform, std::optional<std::int64_t> page = std::nullopt);

Request searchSmsRecordsRequest(const PlatformClient& platform, std::string_view searchText,
                                std::optional<std::int64_t> page = std::nullopt);

Request referralRecordsRequest(const PlatformClient& platform, std::optional<std::int64_t> page = std::nullopt);

Request searchReferralRecordsRequest(const PlatformClient& platform, std::string_view searchText,
                                     std::optional<std::int64_t> page = std::nullopt);

Request withdrawalRecordsRequest(const PlatformClient& platform);

Request rechargeRecordsRequest(const PlatformClient& platform);
// The reply's last record first.

// ---- money: cx, sc, cz_tj, tj -------------------------------------------------------------------------

// Holder name and account; readTransferAccountReply (core/Recharge.h) reads it.
Request transferAccountRequest(const PlatformClient& platform);

// The amount as typed. The body is raw bytes: a picture, or a message after 0xFF 0x7B 0xE7
// (readQrReply in core/Recharge.h tells them apart).
Request qrRechargeRequest(const PlatformClient& platform, std::string_view amount);

// Shown to the user whatever it says.
Request submitTradeNumberRequest(const PlatformClient& platform, std::string_view tradeNumber);

// The amount as typed. Accepted when the reply holds "处理中".
Request withdrawRequest(const PlatformClient& platform, std::string_view amount);

// ---- the update host: plain files beside the platform's services --------------------------------
// "http://" + the update host + "/yh.txt": the version it announces.
std::string versionFileUrl(const Deployment& deployment);
// "/ky.zip": the update package.
std::string updatePackageUrl(const Deployment& deployment);
// "/ky.zip.sig": the package's signed version and signature.
std::string updateSignatureUrl(const Deployment& deployment);

}  // namespace velquin::api

namespace velquin {

// The platform as one signed-in user sees it: the deployment's endpoints and the account's credentials,
// and every call of the protocol made with them. Holds references; the app keeps both alive. Each call
// goes through the caller's own ApiClient (its connection and its stop token).
class PlatformClient final {
public:
    PlatformClient(const Deployment& deployment, const Account& account)
        : m_deployment(deployment), m_account(account) {}
    PlatformClient(const PlatformClient&) = delete;
    PlatformClient& operator=(const PlatformClient&) = delete;

    const Deployment& deployment() const { return m_deployment; }
    const ServiceEndpoints& endpoints() const { return m_deployment.endpoints; }
    const Account& account() const { return m_account; }
    Credentials credentials() const { return m_account.credentials(); }
    // Hears whether each exchange of every call below got a reply.
    ServerContact& contact() const { return m_contact; }

    api::SignReply signIn(ApiClient& client, const Credentials& typed) const;
    api::StatusReply registerAccount(ApiClient& client, const api::Registration& form) const;
    api::StatusReply changePassword(ApiClient& client, std::string_view securityAnswer,
                                    std::string_view newPassword) const;
    api::StatusReply changeProfile(ApiClient& client, const api::ProfileChange& change) const;
    api::StatusReply changeSecurityQuestion(ApiClient& client, const api::SecurityQuestionChange& change) const;
    std::optional<api::Balance> balance(ApiClient& client) const;
    TakeReply takeNumber(ApiClient& client, std::string_view projectId, const api::TakeFilters& filters,
                         std::optional<std::string_view> phone = std::nullopt) const;
    TakeReply takeSpecifiedNumber(ApiClient& client, std::string_view projectId, std::string_view phone) const;
    api::StatusReply releaseNumber(ApiClient& client, std::string_view projectId, std::string_view phone) const;
    api::StatusReply blacklistNumber(ApiClient& client, std::string_view projectId, std::string_view phone) const;
    PollReply pollSms(ApiClient& client, std::string_view projectId, std::string_view phone) const;
    ApiReply submitSms(ApiClient& client, const api::SmsSubmission& submission) const;
    CatalogueRecords listProjects(ApiClient& client, std::string_view searchText) const;
    CatalogueRecords listFavourites(ApiClient& client, api::FavouritesForm form = api::FavouritesForm::plain) const;
    api::StatusReply addFavourite(ApiClient& client, std::string_view id, std::string_view name,
                                  std::string_view price) const;
    api::StatusReply removeFavourite(ApiClient& client, std::string_view id) const;
    api::StatusReply applyReceiveProject(ApiClient& client, std::string_view name, std::string_view smsTemplate) const;
    api::StatusReply applySendProject(ApiClient& client, std::string_view name, std::string_view sendNumbers) const;
    ApiReply dockingList(ApiClient& client) const;
    api::StatusReply joinDocking(ApiClient& client, std::string_view code) const;
    api::StatusReply deleteDocking(ApiClient& client, std::string_view code) const;
    api::StatusReply toggleDocking(ApiClient& client, std::string_view code) const;
    ApiReply publicDockingList(ApiClient& client) const;
    PagedRecords smsRecords(ApiClient& client, std::optional<std::int64_t> page = std::nullopt) const;
    PagedRecords searchSmsRecords(ApiClient& client, std::string_view searchText,
                                  std::optional<std::int64_t> page = std::nullopt) const;
    PagedRecords referralRecords(ApiClient& client, std::optional<std::int64_t> page = std::nullopt) const;
    PagedRecords searchReferralRecords(ApiClient& client, std::string_view searchText,
                                       std::optional<std::int64_t> page = std::nullopt) const;
    std::vector<WithdrawalRecord> withdrawalRecords(ApiClient& client) const;
    std::vector<RechargeRecord> rechargeRecords(ApiClient& client) const;
    ApiReply transferAccount(ApiClient& client) const;
    std::string qrRecharge(ApiClient& client, std::string_view amount) const;
    ApiReply submitTradeNumber(ApiClient& client, std::string_view tradeNumber) const;
    api::StatusReply withdraw(ApiClient& client, std::string_view amount) const;

private:
    ApiReply exchange(ApiClient& client, const api::Request& request) const;

    const Deployment& m_deployment;
    const Account& m_account;
    mutable ServerContact m_contact;
};

}  // namespace velquin

#include "core/PlatformApi.h"

#include <chrono>

#include "base/Text.h"
#include "core/SendRules.h"
#include "core/UrlEncode.h"

namespace velquin::api {

namespace {

Request request(std::string_view endpoint, std::string_view method, Credentials credentials,
                std::vector<ApiParam> params = {}) {
    return Request{std::string(endpoint), std::string(method), std::move(credentials), std::move(params), {}};
}

Request userRequest(const std::string& endpoint, std::string_view method, const Session& session,
                    std::vector<ApiParam> params = {}) {
    return request(endpoint, method, session.credentials(), std::move(params));
}

ApiParam plain(std::string_view key, std::string_view value) {
    return ApiParam{std::string(key), std::string(value)};
}

ApiParam encoded(std::string_view key, std::string_view gbkValue) {
    return ApiParam{std::string(key), urlEncodeUtf8(gbkValue), true};
}

std::vector<ApiParam> pageParams(std::vector<ApiParam> params, std::optional<std::int64_t> page) {
    if (page) params.push_back(plain("y", std::to_string(*page)));
    return params;
}

StatusReply succeedsOnSuccessWord(ApiReply reply) {
    const bool ok = reply.succeeded();
    return {std::move(reply.text), ok};
}

StatusReply succeedsOnExactly(ApiReply reply, std::string_view utf8Text) {
    const bool ok = reply.text == gbk(utf8Text);
    return {std::move(reply.text), ok};
}

StatusReply succeedsWhenHolding(ApiReply reply, std::string_view utf8Word) {
    const bool ok = text::contains(reply.text, gbk(utf8Word));
    return {std::move(reply.text), ok};
}

}  // namespace

ApiReply send(ApiClient& client, const Request& r) {
    return client.call(r.endpoint, r.method, r.credentials, r.params, r.timeouts);
}

// ---- account --------------------------------------------------------------------------------------------

bool SignReply::isMerchant() const {
    return accepted() && fields[10] == gbk("商户");
}

Request signInRequest(const ServiceEndpoints& endpoints, const Credentials& typed) {
    return request(endpoints.accountEndpoint, "sign", typed);
}

SignReply readSignReply(std::string text) {
    std::vector<std::string> fields = text::cut(text, "|");
    return {std::move(text), std::move(fields)};
}

SignReply signIn(ApiClient& client, const ServiceEndpoints& endpoints, const Credentials& typed) {
    return readSignReply(send(client, signInRequest(endpoints, typed)).text);
}

Request registerAccountRequest(const ServiceEndpoints& endpoints, const Registration& form) {
    return request(endpoints.accountEndpoint, "ZC", {form.userName, form.password},
                   {
                       plain("password1", form.password),
                       plain("QQ", form.contactQq),
                       encoded("Fullname", form.realName),
                       plain("account", form.alipayAccount),
                       plain("Referee", form.referrerId),
                       encoded("problem", form.securityQuestion),
                       encoded("Answer", form.securityAnswer),
                       plain("type", "1"),
                   });
}

StatusReply registerAccount(ApiClient& client, const ServiceEndpoints& endpoints, const Registration& form) {
    return succeedsOnExactly(send(client, registerAccountRequest(endpoints, form)), "注册成功");
}

Request changePasswordRequest(const Session& session, std::string_view securityAnswer, std::string_view newPassword) {
    return userRequest(session.endpoints.accountEndpoint, "xg_mm", session,
                       {plain("w", securityAnswer), plain("p", newPassword)});
}

StatusReply changePassword(ApiClient& client, const Session& session, std::string_view securityAnswer,
                           std::string_view newPassword) {
    return succeedsOnSuccessWord(send(client, changePasswordRequest(session, securityAnswer, newPassword)));
}

Request changeProfileRequest(const Session& session, const ProfileChange& change) {
    return userRequest(session.endpoints.accountEndpoint, "xg_zl", session,
                       {plain("w", change.securityAnswer), plain("q", change.contactQq), plain("z", change.realName),
                        plain("f", change.alipayAccount)});
}

StatusReply changeProfile(ApiClient& client, const Session& session, const ProfileChange& change) {
    return succeedsOnSuccessWord(send(client, changeProfileRequest(session, change)));
}

Request changeSecurityQuestionRequest(const Session& session, const SecurityQuestionChange& change) {
    return userRequest(
        session.endpoints.accountEndpoint, "xg_aq", session,
        {plain("w", change.currentAnswer), plain("xt", change.newQuestion), plain("w1", change.newAnswer)});
}

StatusReply changeSecurityQuestion(ApiClient& client, const Session& session, const SecurityQuestionChange& change) {
    return succeedsOnSuccessWord(send(client, changeSecurityQuestionRequest(session, change)));
}

// ---- balance --------------------------------------------------------------------------------------------

Request balanceRequest(const Session& session) {
    return userRequest(session.endpoints.userEndpoint, "yh_gx", session);
}

std::optional<Balance> readBalanceReply(std::string_view text) {
    // Only the two leading fields: a reply of two million separators costs nothing more.
    auto fields = text::cut(text, "|", 2);
    if (fields.size() < 2) return std::nullopt;
    return Balance{std::move(fields[0]), std::move(fields[1])};
}

std::optional<Balance> balance(ApiClient& client, const Session& session) {
    return readBalanceReply(send(client, balanceRequest(session)).text);
}

// ---- numbers --------------------------------------------------------------------------------------------

Request takeNumberRequest(const Session& session, std::string_view projectId, const TakeFilters& filters,
                          std::optional<std::string_view> phone) {
    std::vector<ApiParam> params{plain("id", projectId), plain("operator", filters.operatorCode),
                                 plain("region", filters.region), plain("card", filters.card),
                                 plain("loop", filters.loop)};
    if (phone) params.push_back(plain("phone", *phone));
    return userRequest(session.endpoints.takeNumberEndpoint, "yh_qh", session, std::move(params));
}

TakeReply takeNumber(ApiClient& client, const Session& session, std::string_view projectId, const TakeFilters& filters,
                     std::optional<std::string_view> phone) {
    return parseTakeReply(send(client, takeNumberRequest(session, projectId, filters, phone)).text);
}

Request takeSpecifiedNumberRequest(const Session& session, std::string_view projectId, std::string_view phone) {
    return userRequest(session.endpoints.takeNumberEndpoint, "yh_qh", session,
                       {plain("id", projectId), plain("phone", phone)});
}

TakeReply takeSpecifiedNumber(ApiClient& client, const Session& session, std::string_view projectId,
                              std::string_view phone) {
    return parseTakeReply(send(client, takeSpecifiedNumberRequest(session, projectId, phone)).text);
}

Request releaseNumberRequest(const Session& session, std::string_view projectId, std::string_view phone) {
    return userRequest(session.endpoints.releaseEndpoint, "yh_sf", session,
                       {plain("id", projectId), plain("phone", phone)});
}

StatusReply releaseNumber(ApiClient& client, const Session& session, std::string_view projectId,
                          std::string_view phone) {
    return succeedsOnSuccessWord(send(client, releaseNumberRequest(session, projectId, phone)));
}

Request blacklistNumberRequest(const Session& session, std::string_view projectId, std::string_view phone) {
    return userRequest(session.endpoints.releaseEndpoint, "yh_lh", session,
                       {plain("id", projectId), plain("phone", phone)});
}

StatusReply blacklistNumber(ApiClient& client, const Session& session, std::string_view projectId,
                            std::string_view phone) {
    return succeedsOnSuccessWord(send(client, blacklistNumberRequest(session, projectId, phone)));
}

Request pollSmsRequest(const Session& session, std::string_view projectId, std::string_view phone) {
    return userRequest(session.endpoints.pollEndpoint, "yh_qm", session,
                       {plain("id", projectId), plain("phone", phone)});
}

PollReply pollSms(ApiClient& client, const Session& session, std::string_view projectId, std::string_view phone) {
    return parsePollReply(send(client, pollSmsRequest(session, projectId, phone)).text);
}

Request submitSmsRequest(const Session& session, const SmsSubmission& submission) {
    Request r = userRequest(session.endpoints.sendSmsEndpoint, "fdx_tj", session,
                            {plain("id", submission.projectId), plain("send", submission.sendNumber),
                             plain("phone", submission.phone), plain("content", contentWithCrLf(submission.content))});
    r.timeouts = HttpTimeouts::all(std::chrono::milliseconds(5000));
    return r;
}

ApiReply submitSms(ApiClient& client, const Session& session, const SmsSubmission& submission) {
    return send(client, submitSmsRequest(session, submission));
}

// ---- catalogue ------------------------------------------------------------------------------------------

Request listProjectsRequest(const Session& session, std::string_view searchText) {
    return userRequest(session.endpoints.projectEndpoint, "liebiao_xm", session,
                       {plain("lx", "1"), plain("ss", searchText)});
}

CatalogueRecords listProjects(ApiClient& client, const Session& session, std::string_view searchText) {
    return CatalogueRecords(send(client, listProjectsRequest(session, searchText)).text, kListRecordFields);
}

Request listFavouritesRequest(const Session& session, FavouritesForm form) {
    std::vector<ApiParam> params;
    if (form == FavouritesForm::sendTab) params.push_back(plain("l", "1"));
    return userRequest(session.endpoints.projectEndpoint, "xiangmu_ysc", session, std::move(params));
}

CatalogueRecords listFavourites(ApiClient& client, const Session& session, FavouritesForm form) {
    return CatalogueRecords(send(client, listFavouritesRequest(session, form)).text, kFavouriteRecordFields);
}

Request addFavouriteRequest(const Session& session, std::string_view id, std::string_view name,
                            std::string_view price) {
    const std::string joined = std::string(id) + "#c-" + std::string(name) + "#c-" + std::string(price);
    return userRequest(session.endpoints.projectEndpoint, "xiangmu_shouchan", session, {plain("id", joined)});
}

StatusReply addFavourite(ApiClient& client, const Session& session, std::string_view id, std::string_view name,
                         std::string_view price) {
    return succeedsOnSuccessWord(send(client, addFavouriteRequest(session, id, name, price)));
}

Request removeFavouriteRequest(const Session& session, std::string_view id) {
    return userRequest(session.endpoints.projectEndpoint, "xiangmu_qxsc", session, {plain("id", id)});
}

StatusReply removeFavourite(ApiClient& client, const Session& session, std::string_view id) {
    return succeedsOnSuccessWord(send(client, removeFavouriteRequest(session, id)));
}

Request applyReceiveProjectRequest(const Session& session, std::string_view name, std::string_view smsTemplate) {
    return userRequest(session.endpoints.projectEndpoint, "sq_dx", session,
                       {encoded("m", name), encoded("dx", smsTemplate), plain("l", "1")});
}

StatusReply applyReceiveProject(ApiClient& client, const Session& session, std::string_view name,
                                std::string_view smsTemplate) {
    return succeedsOnExactly(send(client, applyReceiveProjectRequest(session, name, smsTemplate)), "审核中");
}

Request applySendProjectRequest(const Session& session, std::string_view name, std::string_view sendNumbers) {
    return userRequest(session.endpoints.projectEndpoint, "sq_dx", session,
                       {encoded("m", name), encoded("hm", sendNumbers), plain("l", "2")});
}

StatusReply applySendProject(ApiClient& client, const Session& session, std::string_view name,
                             std::string_view sendNumbers) {
    return succeedsOnExactly(send(client, applySendProjectRequest(session, name, sendNumbers)), "审核中");
}

// ---- docking --------------------------------------------------------------------------------------------

Request dockingListRequest(const Session& session) {
    return userRequest(session.endpoints.userEndpoint, "yh_zs_lb", session);
}

ApiReply dockingList(ApiClient& client, const Session& session) {
    return send(client, dockingListRequest(session));
}

Request joinDockingRequest(const Session& session, std::string_view code) {
    return userRequest(session.endpoints.userEndpoint, "yh_zs_jr", session, {plain("d", code)});
}

StatusReply joinDocking(ApiClient& client, const Session& session, std::string_view code) {
    return succeedsOnSuccessWord(send(client, joinDockingRequest(session, code)));
}

Request deleteDockingRequest(const Session& session, std::string_view code) {
    return userRequest(session.endpoints.userEndpoint, "yh_zs_sc", session, {plain("d", code)});
}

StatusReply deleteDocking(ApiClient& client, const Session& session, std::string_view code) {
    return succeedsOnSuccessWord(send(client, deleteDockingRequest(session, code)));
}

Request toggleDockingRequest(const Session& session, std::string_view code) {
    return userRequest(session.endpoints.userEndpoint, "yh_zs_fhzt", session, {plain("d", code)});
}

StatusReply toggleDocking(ApiClient& client, const Session& session, std::string_view code) {
    return succeedsOnSuccessWord(send(client, toggleDockingRequest(session, code)));
}

Request publicDockingListRequest(const Session& session) {
    return userRequest(session.endpoints.userEndpoint, "yh_zs_gk_lb", session);
}

ApiReply publicDockingList(ApiClient& client, const Session& session) {
    return send(client, publicDockingListRequest(session));
}

// ---- records --------------------------------------------------------------------------------------------

Request smsRecordsRequest(const Session& session, std::optional<std::int64_t> page) {
    return userRequest(session.endpoints.recordsEndpoint, "yh_mx", session, pageParams({}, page));
}

PagedRecords smsRecords(ApiClient& client, const Session& session, std::optional<std::int64_t> page) {
    return parsePagedRecords(send(client, smsRecordsRequest(session, page)).text);
}

Request searchSmsRecordsRequest(const Session& session, std::string_view searchText, std::optional<std::int64_t> page) {
    return userRequest(session.endpoints.recordsEndpoint, "yh_mx_s", session,
                       pageParams({plain("n", searchText)}, page));
}

PagedRecords searchSmsRecords(ApiClient& client, const Session& session, std::string_view searchText,
                              std::optional<std::int64_t> page) {
    return parsePagedRecords(send(client, searchSmsRecordsRequest(session, searchText, page)).text);
}

Request referralRecordsRequest(const Session& session, std::optional<std::int64_t> page) {
    return userRequest(session.endpoints.recordsEndpoint, "tj_mx", session, pageParams({}, page));
}

PagedRecords referralRecords(ApiClient& client, const Session& session, std::optional<std::int64_t> page) {
    return parsePagedRecords(send(client, referralRecordsRequest(session, page)).text);
}

Request searchReferralRecordsRequest(const Session& session, std::string_view searchText,
                                     std::optional<std::int64_t> page) {
    return userRequest(session.endpoints.recordsEndpoint, "tj_mx_s", session,
                       pageParams({plain("n", searchText)}, page));
}

PagedRecords searchReferralRecords(ApiClient& client, const Session& session, std::string_view searchText,
                                   std::optional<std::int64_t> page) {
    return parsePagedRecords(send(client, searchReferralRecordsRequest(session, searchText, page)).text);
}

Request withdrawalRecordsRequest(const Session& session) {
    return userRequest(session.endpoints.recordsEndpoint, "tx_mx", session);
}

std::vector<WithdrawalRecord> withdrawalRecords(ApiClient& client, const Session& session) {
    return parseWithdrawals(send(client, withdrawalRecordsRequest(session)).text);
}

Request rechargeRecordsRequest(const Session& session) {
    return userRequest(session.endpoints.recordsEndpoint, "cz_mx", session);
}

std::vector<RechargeRecord> rechargeRecords(ApiClient& client, const Session& session) {
    return parseRecharges(send(client, rechargeRecordsRequest(session)).text);
}

// ---- money ----------------------------------------------------------------------------------------------

Request transferAccountRequest(const Session& session) {
    return userRequest(session.endpoints.rechargeEndpoint, "cx", session);
}

ApiReply transferAccount(ApiClient& client, const Session& session) {
    return send(client, transferAccountRequest(session));
}

Request qrRechargeRequest(const Session& session, std::string_view amount) {
    return userRequest(session.endpoints.rechargeEndpoint, "sc", session, {plain("j", amount)});
}

std::string qrRecharge(ApiClient& client, const Session& session, std::string_view amount) {
    return send(client, qrRechargeRequest(session, amount)).text;
}

// The poll entry, not the withdraw one, although both name the same port.
Request submitTradeNumberRequest(const Session& session, std::string_view tradeNumber) {
    return userRequest(session.endpoints.pollEndpoint, "cz_tj", session, {plain("d", tradeNumber)});
}

ApiReply submitTradeNumber(ApiClient& client, const Session& session, std::string_view tradeNumber) {
    return send(client, submitTradeNumberRequest(session, tradeNumber));
}

Request withdrawRequest(const Session& session, std::string_view amount) {
    return userRequest(session.endpoints.withdrawEndpoint, "tj", session, {plain("j", amount)});
}

StatusReply withdraw(ApiClient& client, const Session& session, std::string_view amount) {
    return succeedsWhenHolding(send(client, withdrawRequest(session, amount)), "处理中");
}

std::string versionFileUrl(const Session& session) {
    return "http://" + session.updateHost + "/yh.txt";
}

std::string updatePackageUrl(const Session& session) {
    return "http://" + session.updateHost + "/ky.zip";
}

std::string updateSignatureUrl(const Session& session) {
    return "http://" + session.updateHost + "/ky.zip.sig";
}

}  // namespace velquin::api

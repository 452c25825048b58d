/*
 * Turns typed calls into requests of the platform's protocol, sends them and turns the GBK replies
 * into typed results. A pure builder makes the Request, and the matching PlatformClient call
 * passes it through exchange, which makes one client call and notes in the shared m_contact
 * whether the server answered. The reply text then goes to a parser, to one of the
 * succeedsOn/succeedsWhen helpers, or back to the caller whole. Builders take endpoint and
 * credentials from the platform, except sign-in and registration, which carry what the user typed.
 * Nothing here changes the Account. The update-host functions only compose URLs and send nothing.
 */
#include "core/PlatformApi.h"

#include <chrono>

#include "base/Text.h"
#include "core/SendRules.h"
#include "core/UrlEncode.h"

namespace velquin {

using namespace api;

namespace {

// Copies the endpoint and method into owned strings, so the Request can outlive the views it was
// built from. The trailing {} leaves the time-outs at their defaults; a method that needs others
// overwrites them afterwards, as submitSmsRequest does.
Request request(std::string_view endpoint, std::string_view method, Credentials credentials,
                std::vector<ApiParam> params = {}) {
    return Request{std::string(endpoint), std::string(method), std::move(credentials), std::move(params), {}};
}

// The credentials are read when the request is built, not when it is sent, so a Request kept
// across a change of account still carries the earlier ones.
Request userRequest(const std::string& endpoint, std::string_view method, const PlatformClient& platform,
                    std::vector<ApiParam> params = {}) {
    return request(endpoint, method, platform.credentials(), std::move(params));
}

ApiParam plain(std::string_view key, std::string_view value) {
    return ApiParam{std::string(key), std::string(value)};
}

// Does the encoding itself, so callers must pass raw GBK text; text that is already encoded would
// be encoded twice. Which keys use this and which use plain is fixed per method by the protocol.
ApiParam encoded(std::string_view key, std::string_view gbkValue) {
    return ApiParam{std::string(key), urlEncodeUtf8(gbkValue), true};
}

// Appends "y" last, after whatever the method already sends. Page 3 adds y=3, while nullopt adds
// nothing; a page of 0 is still a value and goes out as y=0.
std::vector<ApiParam> pageParams(std::vector<ApiParam> params, std::optional<std::int64_t> page) {
    if (page) params.push_back(plain("y", std::to_string(*page)));
    return params;
}

StatusReply succeedsOnSuccessWord(ApiReply reply) {
    // The verdict must be taken before the next line moves the text out of the reply; the other
    // two helpers keep the same order.
    const bool ok = reply.succeeded();
    return {std::move(reply.text), ok};
}

// For methods where a reply may contain the expected words and still not mean success. The literal
// is UTF-8 and the reply GBK, so it is converted before comparing. Nothing is trimmed: against
// "审核中", a reply of "审核中" succeeds, but one with an extra full stop or line break does not.
StatusReply succeedsOnExactly(ApiReply reply, std::string_view utf8Text) {
    const bool ok = reply.text == gbk(utf8Text);
    return {std::move(reply.text), ok};
}

// Looser than succeedsOnExactly: the word may stand anywhere in the reply, with other text around
// it.
StatusReply succeedsWhenHolding(ApiReply reply, std::string_view utf8Word) {
    const bool ok = text::contains(reply.text, gbk(utf8Word));
    return {std::move(reply.text), ok};
}

}  // namespace

ApiReply api::send(ApiClient& client, const Request& r) {
    return client.call(r.endpoint, r.method, r.credentials, r.params, r.timeouts);
}

// Every call of PlatformClient passes through here, so this is the one place that feeds m_contact.
// It is const because the calls are; m_contact is mutable for that reason.
ApiReply PlatformClient::exchange(ApiClient& client, const Request& r) const {
    // The send must come first: lastExchange() describes the client's latest call, so reading it
    // earlier would report on the previous one.
    ApiReply reply = send(client, r);
    // A stopped exchange says nothing about the server.
    if (client.lastExchange() != Exchange::stopped) m_contact.record(client.lastExchange() == Exchange::answered);
    return reply;
}

// ---- account --------------------------------------------------------------------------------------------

bool api::SignReply::isMerchant() const {
    // accepted() guards the index: it requires at least 11 fields, so fields[10] exists. A refusal
    // with fewer fields gives false without touching the vector.
    return accepted() && fields[10] == gbk("商户");
}

// Takes only the endpoints rather than a PlatformClient, because the account's credentials are not
// yet the ones to sign in with.
Request api::signInRequest(const ServiceEndpoints& endpoints, const Credentials& typed) {
    return request(endpoints.accountEndpoint, "sign", typed);
}

SignReply api::readSignReply(std::string text) {
    // Cut before the text is moved in the next line. Folding both into one braced return would
    // move the text first and leave nothing to cut.
    std::vector<std::string> fields = text::cut(text, "|");
    return {std::move(text), std::move(fields)};
}

// Only reports the reply. Storing the typed credentials in the Account after an accepted sign-in
// is up to the caller; until then the other calls keep using what the Account holds.
SignReply PlatformClient::signIn(ApiClient& client, const Credentials& typed) const {
    return readSignReply(exchange(client, signInRequest(endpoints(), typed)).text);
}

// The new user's name and password travel as the request's credentials, and the password again as
// password1. The real name, question and answer are the free texts sent encoded; the remaining
// values go out as given.
Request api::registerAccountRequest(const ServiceEndpoints& endpoints, const Registration& form) {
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

// Uses the exact rule, so a longer sentence that merely contains "成功" is not taken for a completed
// registration.
StatusReply PlatformClient::registerAccount(ApiClient& client, const Registration& form) const {
    return succeedsOnExactly(exchange(client, registerAccountRequest(endpoints(), form)), "注册成功");
}

// Authenticates with the account's current password and sends the new one as "p". The Account is
// not updated on success, so later requests carry the old password until the caller changes it.
Request api::changePasswordRequest(const PlatformClient& platform, std::string_view securityAnswer,
                                   std::string_view newPassword) {
    return userRequest(platform.endpoints().accountEndpoint, "xg_mm", platform,
                       {plain("w", securityAnswer), plain("p", newPassword)});
}

StatusReply PlatformClient::changePassword(ApiClient& client, std::string_view securityAnswer,
                                           std::string_view newPassword) const {
    return succeedsOnSuccessWord(exchange(client, api::changePasswordRequest(*this, securityAnswer, newPassword)));
}

// The real name goes out plain here, while registerAccountRequest sends it encoded; the two
// methods differ on the wire, so their parameter lists are not interchangeable.
Request api::changeProfileRequest(const PlatformClient& platform, const ProfileChange& change) {
    return userRequest(platform.endpoints().accountEndpoint, "xg_zl", platform,
                       {plain("w", change.securityAnswer), plain("q", change.contactQq), plain("z", change.realName),
                        plain("f", change.alipayAccount)});
}

StatusReply PlatformClient::changeProfile(ApiClient& client, const ProfileChange& change) const {
    return succeedsOnSuccessWord(exchange(client, api::changeProfileRequest(*this, change)));
}

// "w" is the answer to the question now in force, as in the other two change requests; "w1" is the
// answer that goes with the new question in "xt".
Request api::changeSecurityQuestionRequest(const PlatformClient& platform, const SecurityQuestionChange& change) {
    return userRequest(
        platform.endpoints().accountEndpoint, "xg_aq", platform,
        {plain("w", change.currentAnswer), plain("xt", change.newQuestion), plain("w1", change.newAnswer)});
}

StatusReply PlatformClient::changeSecurityQuestion(ApiClient& client, const SecurityQuestionChange& change) const {
    return succeedsOnSuccessWord(exchange(client, api::changeSecurityQuestionRequest(*this, change)));
}

// ---- balance --------------------------------------------------------------------------------------------

Request api::balanceRequest(const PlatformClient& platform) {
    return userRequest(platform.endpoints().userEndpoint, "yh_gx", platform);
}

std::optional<Balance> api::readBalanceReply(std::string_view text) {
    // Only the two leading fields: a reply of two million separators costs nothing more.
    auto fields = text::cut(text, "|", 2);
    // Checked before indexing, because a refusal sentence without a separator does not give two
    // fields. The fields are not checked to be numbers: "12.50|3.00" gives balance "12.50" and
    // withdrawable "3.00" as text, and "a|b" would pass just the same.
    if (fields.size() < 2) return std::nullopt;
    return Balance{std::move(fields[0]), std::move(fields[1])};
}

// nullopt does not tell why there is no balance; contact() tells whether the server was reached at
// all.
std::optional<Balance> PlatformClient::balance(ApiClient& client) const {
    return readBalanceReply(exchange(client, api::balanceRequest(*this)).text);
}

// ---- numbers --------------------------------------------------------------------------------------------

Request api::takeNumberRequest(const PlatformClient& platform, std::string_view projectId, const TakeFilters& filters,
                               std::optional<std::string_view> phone) {
    // The four filters are sent even when empty, since an empty value is how a filter says
    // "default". Only the phone is left out when not given.
    std::vector<ApiParam> params{plain("id", projectId), plain("operator", filters.operatorCode),
                                 plain("region", filters.region), plain("card", filters.card),
                                 plain("loop", filters.loop)};
    // Tests whether a number was given, not whether it has text: an empty string_view still sends
    // an empty "phone".
    if (phone) params.push_back(plain("phone", *phone));
    return userRequest(platform.endpoints().takeNumberEndpoint, "yh_qh", platform, std::move(params));
}

TakeReply PlatformClient::takeNumber(ApiClient& client, std::string_view projectId, const TakeFilters& filters,
                                     std::optional<std::string_view> phone) const {
    return parseTakeReply(exchange(client, api::takeNumberRequest(*this, projectId, filters, phone)).text);
}

// Same endpoint and method as takeNumberRequest, but without any filter keys. Calling that builder
// with a phone is therefore not equivalent, as it would add operator, region, card and loop.
Request api::takeSpecifiedNumberRequest(const PlatformClient& platform, std::string_view projectId,
                                        std::string_view phone) {
    return userRequest(platform.endpoints().takeNumberEndpoint, "yh_qh", platform,
                       {plain("id", projectId), plain("phone", phone)});
}

// Returns the same TakeReply as the batch form, through the same parser, so callers can handle
// both results alike.
TakeReply PlatformClient::takeSpecifiedNumber(ApiClient& client, std::string_view projectId,
                                              std::string_view phone) const {
    return parseTakeReply(exchange(client, api::takeSpecifiedNumberRequest(*this, projectId, phone)).text);
}

// Differs from blacklistNumberRequest only in the method name; both go to the release endpoint
// with the same two parameters, so mixing up the names would not show in the parameter list.
Request api::releaseNumberRequest(const PlatformClient& platform, std::string_view projectId, std::string_view phone) {
    return userRequest(platform.endpoints().releaseEndpoint, "yh_sf", platform,
                       {plain("id", projectId), plain("phone", phone)});
}

StatusReply PlatformClient::releaseNumber(ApiClient& client, std::string_view projectId, std::string_view phone) const {
    return succeedsOnSuccessWord(exchange(client, api::releaseNumberRequest(*this, projectId, phone)));
}

Request api::blacklistNumberRequest(const PlatformClient& platform, std::string_view projectId,
                                    std::string_view phone) {
    return userRequest(platform.endpoints().releaseEndpoint, "yh_lh", platform,
                       {plain("id", projectId), plain("phone", phone)});
}

StatusReply PlatformClient::blacklistNumber(ApiClient& client, std::string_view projectId,
                                            std::string_view phone) const {
    return succeedsOnSuccessWord(exchange(client, api::blacklistNumberRequest(*this, projectId, phone)));
}

Request api::pollSmsRequest(const PlatformClient& platform, std::string_view projectId, std::string_view phone) {
    return userRequest(platform.endpoints().pollEndpoint, "yh_qm", platform,
                       {plain("id", projectId), plain("phone", phone)});
}

// One poll, one reply. Repeating it, and the pause between polls, is left to the calling worker.
PollReply PlatformClient::pollSms(ApiClient& client, std::string_view projectId, std::string_view phone) const {
    return parsePollReply(exchange(client, api::pollSmsRequest(*this, projectId, phone)).text);
}

// The content has its line breaks normalised first, so "a" and "b" on two lines go out as "a\r\nb"
// whichever break was typed.
Request api::submitSmsRequest(const PlatformClient& platform, const SmsSubmission& submission) {
    Request r = userRequest(platform.endpoints().sendSmsEndpoint, "fdx_tj", platform,
                            {plain("id", submission.projectId), plain("send", submission.sendNumber),
                             plain("phone", submission.phone), plain("content", contentWithCrLf(submission.content))});
    // Set after userRequest, which fills in the default time-outs. All of them become 5000 ms, for
    // this method alone.
    r.timeouts = HttpTimeouts::all(std::chrono::milliseconds(5000));
    return r;
}

// Hands back the whole ApiReply with no verdict on the text. A time-out does not prove that the
// server missed the submission, so sending again may submit the same message twice.
ApiReply PlatformClient::submitSms(ApiClient& client, const SmsSubmission& submission) const {
    return exchange(client, api::submitSmsRequest(*this, submission));
}

// ---- catalogue ------------------------------------------------------------------------------------------

Request api::listProjectsRequest(const PlatformClient& platform, std::string_view searchText) {
    return userRequest(platform.endpoints().projectEndpoint, "liebiao_xm", platform,
                       {plain("lx", "1"), plain("ss", searchText)});
}

// kListRecordFields tells CatalogueRecords the record size for this reply; favourites have shorter
// records and pass their own constant, so the two must not be swapped.
CatalogueRecords PlatformClient::listProjects(ApiClient& client, std::string_view searchText) const {
    return CatalogueRecords(exchange(client, api::listProjectsRequest(*this, searchText)).text, kListRecordFields);
}

Request api::listFavouritesRequest(const PlatformClient& platform, FavouritesForm form) {
    std::vector<ApiParam> params;
    // The plain form sends no "l" at all rather than some other value.
    if (form == FavouritesForm::sendTab) params.push_back(plain("l", "1"));
    return userRequest(platform.endpoints().projectEndpoint, "xiangmu_ysc", platform, std::move(params));
}

CatalogueRecords PlatformClient::listFavourites(ApiClient& client, FavouritesForm form) const {
    return CatalogueRecords(exchange(client, api::listFavouritesRequest(*this, form)).text, kFavouriteRecordFields);
}

Request api::addFavouriteRequest(const PlatformClient& platform, std::string_view id, std::string_view name,
                                 std::string_view price) {
    // Joined in the order id, name, price: 12, Foo and 0.5 become "12#c-Foo#c-0.5".
    // removeFavouriteRequest, by contrast, sends the bare id under the same key.
    const std::string joined = std::string(id) + "#c-" + std::string(name) + "#c-" + std::string(price);
    return userRequest(platform.endpoints().projectEndpoint, "xiangmu_shouchan", platform, {plain("id", joined)});
}

StatusReply PlatformClient::addFavourite(ApiClient& client, std::string_view id, std::string_view name,
                                         std::string_view price) const {
    return succeedsOnSuccessWord(exchange(client, api::addFavouriteRequest(*this, id, name, price)));
}

Request api::removeFavouriteRequest(const PlatformClient& platform, std::string_view id) {
    return userRequest(platform.endpoints().projectEndpoint, "xiangmu_qxsc", platform, {plain("id", id)});
}

StatusReply PlatformClient::removeFavourite(ApiClient& client, std::string_view id) const {
    return succeedsOnSuccessWord(exchange(client, api::removeFavouriteRequest(*this, id)));
}

// Shares the method sq_dx with applySendProjectRequest. "l" tells them apart, 1 here and 2 there,
// and the second text changes key with it: "dx" for the template, "hm" for the send numbers.
Request api::applyReceiveProjectRequest(const PlatformClient& platform, std::string_view name,
                                        std::string_view smsTemplate) {
    return userRequest(platform.endpoints().projectEndpoint, "sq_dx", platform,
                       {encoded("m", name), encoded("dx", smsTemplate), plain("l", "1")});
}

// Success means the application is under review ("审核中"), not that the project is already usable.
StatusReply PlatformClient::applyReceiveProject(ApiClient& client, std::string_view name,
                                                std::string_view smsTemplate) const {
    return succeedsOnExactly(exchange(client, api::applyReceiveProjectRequest(*this, name, smsTemplate)), "审核中");
}

Request api::applySendProjectRequest(const PlatformClient& platform, std::string_view name,
                                     std::string_view sendNumbers) {
    return userRequest(platform.endpoints().projectEndpoint, "sq_dx", platform,
                       {encoded("m", name), encoded("hm", sendNumbers), plain("l", "2")});
}

// Follows the same exact rule as applyReceiveProject, since both applications are answered by the
// same method.
StatusReply PlatformClient::applySendProject(ApiClient& client, std::string_view name,
                                             std::string_view sendNumbers) const {
    return succeedsOnExactly(exchange(client, api::applySendProjectRequest(*this, name, sendNumbers)), "审核中");
}

// ---- docking --------------------------------------------------------------------------------------------

Request api::dockingListRequest(const PlatformClient& platform) {
    return userRequest(platform.endpoints().userEndpoint, "yh_zs_lb", platform);
}

// Returned unparsed, like publicDockingList, so the caller chooses the thread on which a large
// list is parsed.
ApiReply PlatformClient::dockingList(ApiClient& client) const {
    return exchange(client, api::dockingListRequest(*this));
}

Request api::joinDockingRequest(const PlatformClient& platform, std::string_view code) {
    return userRequest(platform.endpoints().userEndpoint, "yh_zs_jr", platform, {plain("d", code)});
}

StatusReply PlatformClient::joinDocking(ApiClient& client, std::string_view code) const {
    return succeedsOnSuccessWord(exchange(client, api::joinDockingRequest(*this, code)));
}

Request api::deleteDockingRequest(const PlatformClient& platform, std::string_view code) {
    return userRequest(platform.endpoints().userEndpoint, "yh_zs_sc", platform, {plain("d", code)});
}

StatusReply PlatformClient::deleteDocking(ApiClient& client, std::string_view code) const {
    return succeedsOnSuccessWord(exchange(client, api::deleteDockingRequest(*this, code)));
}

// The request does not say which state is wanted. Sending it twice puts the entry back where it
// was, so a retry after a lost reply can undo the first call.
Request api::toggleDockingRequest(const PlatformClient& platform, std::string_view code) {
    return userRequest(platform.endpoints().userEndpoint, "yh_zs_fhzt", platform, {plain("d", code)});
}

StatusReply PlatformClient::toggleDocking(ApiClient& client, std::string_view code) const {
    return succeedsOnSuccessWord(exchange(client, api::toggleDockingRequest(*this, code)));
}

Request api::publicDockingListRequest(const PlatformClient& platform) {
    return userRequest(platform.endpoints().userEndpoint, "yh_zs_gk_lb", platform);
}

ApiReply PlatformClient::publicDockingList(ApiClient& client) const {
    return exchange(client, api::publicDockingListRequest(*this));
}

// ---- records --------------------------------------------------------------------------------------------

Request api::smsRecordsRequest(const PlatformClient& platform, std::optional<std::int64_t> page) {
    return userRequest(platform.endpoints().recordsEndpoint, "yh_mx", platform, pageParams({}, page));
}

PagedRecords PlatformClient::smsRecords(ApiClient& client, std::optional<std::int64_t> page) const {
    return parsePagedRecords(exchange(client, api::smsRecordsRequest(*this, page)).text);
}

// A separate method, yh_mx_s, not yh_mx with an extra key. The search text comes first and the
// page after it; keep passing the same text when turning pages, as no search is remembered here.
Request api::searchSmsRecordsRequest(const PlatformClient& platform, std::string_view searchText,
                                     std::optional<std::int64_t> page) {
    return userRequest(platform.endpoints().recordsEndpoint, "yh_mx_s", platform,
                       pageParams({plain("n", searchText)}, page));
}

PagedRecords PlatformClient::searchSmsRecords(ApiClient& client, std::string_view searchText,
                                              std::optional<std::int64_t> page) const {
    return parsePagedRecords(exchange(client, api::searchSmsRecordsRequest(*this, searchText, page)).text);
}

// Same shape as smsRecordsRequest and the same reply parser, with only the method name differing.
Request api::referralRecordsRequest(const PlatformClient& platform, std::optional<std::int64_t> page) {
    return userRequest(platform.endpoints().recordsEndpoint, "tj_mx", platform, pageParams({}, page));
}

PagedRecords PlatformClient::referralRecords(ApiClient& client, std::optional<std::int64_t> page) const {
    return parsePagedRecords(exchange(client, api::referralRecordsRequest(*this, page)).text);
}

// Mirrors searchSmsRecordsRequest for referrals: "n" holds the text, then "y" if a page is given.
Request api::searchReferralRecordsRequest(const PlatformClient& platform, std::string_view searchText,
                                          std::optional<std::int64_t> page) {
    return userRequest(platform.endpoints().recordsEndpoint, "tj_mx_s", platform,
                       pageParams({plain("n", searchText)}, page));
}

PagedRecords PlatformClient::searchReferralRecords(ApiClient& client, std::string_view searchText,
                                                   std::optional<std::int64_t> page) const {
    return parsePagedRecords(exchange(client, api::searchReferralRecordsRequest(*this, searchText, page)).text);
}

// Takes no page, unlike the SMS and referral records; neither does rechargeRecordsRequest. Both
// replies are parsed into a complete vector.
Request api::withdrawalRecordsRequest(const PlatformClient& platform) {
    return userRequest(platform.endpoints().recordsEndpoint, "tx_mx", platform);
}

std::vector<WithdrawalRecord> PlatformClient::withdrawalRecords(ApiClient& client) const {
    return parseWithdrawals(exchange(client, api::withdrawalRecordsRequest(*this)).text);
}

Request api::rechargeRecordsRequest(const PlatformClient& platform) {
    return userRequest(platform.endpoints().recordsEndpoint, "cz_mx", platform);
}

std::vector<RechargeRecord> PlatformClient::rechargeRecords(ApiClient& client) const {
    return parseRecharges(exchange(client, api::rechargeRecordsRequest(*this)).text);
}

// ---- money ----------------------------------------------------------------------------------------------

Request api::transferAccountRequest(const PlatformClient& platform) {
    return userRequest(platform.endpoints().rechargeEndpoint, "cx", platform);
}

ApiReply PlatformClient::transferAccount(ApiClient& client) const {
    return exchange(client, api::transferAccountRequest(*this));
}

// Shares the recharge endpoint with transferAccountRequest; the amount is passed on as text, with
// no parsing or rounding.
Request api::qrRechargeRequest(const PlatformClient& platform, std::string_view amount) {
    return userRequest(platform.endpoints().rechargeEndpoint, "sc", platform, {plain("j", amount)});
}

// Returns the body untouched because it may be picture bytes. It can hold zero bytes, so use its
// size and do not treat it as a C string or convert it as GBK before it is known to be a message.
std::string PlatformClient::qrRecharge(ApiClient& client, std::string_view amount) const {
    return exchange(client, api::qrRechargeRequest(*this, amount)).text;
}

// The poll entry, not the withdraw one, although both name the same port.
Request api::submitTradeNumberRequest(const PlatformClient& platform, std::string_view tradeNumber) {
    return userRequest(platform.endpoints().pollEndpoint, "cz_tj", platform, {plain("d", tradeNumber)});
}

ApiReply PlatformClient::submitTradeNumber(ApiClient& client, std::string_view tradeNumber) const {
    return exchange(client, api::submitTradeNumberRequest(*this, tradeNumber));
}

Request api::withdrawRequest(const PlatformClient& platform, std::string_view amount) {
    return userRequest(platform.endpoints().withdrawEndpoint, "tj", platform, {plain("j", amount)});
}

// Judged by "处理中" because acceptance means the withdrawal is being processed, not finished. The
// general "成功" rule would turn down such a reply.
StatusReply PlatformClient::withdraw(ApiClient& client, std::string_view amount) const {
    return succeedsWhenHolding(exchange(client, api::withdrawRequest(*this, amount)), "处理中");
}

std::string api::versionFileUrl(const Deployment& deployment) {
    return "http://" + deployment.updateHost + "/yh.txt";
}

std::string api::updatePackageUrl(const Deployment& deployment) {
    return "http://" + deployment.updateHost + "/ky.zip";
}

// Built from the same host as updatePackageUrl, and the name is the package's plus ".sig";
// renaming one means renaming the other.
std::string api::updateSignatureUrl(const Deployment& deployment) {
    return "http://" + deployment.updateHost + "/ky.zip.sig";
}

}  // namespace velquin

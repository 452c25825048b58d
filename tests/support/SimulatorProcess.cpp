/*
 * Runs the simulator as a child program and steers it with one blocking HTTP request per call to
 * its control port on 127.0.0.1. start and restart differ only in the port arguments they choose;
 * both end in launch, which adds the setup's options and reads the ports back from the report the
 * process hands over. The control method addresses the control port stored there, so a launch has
 * to succeed before the other calls can reach anything. A command that is not answered with 200 is
 * mostly recorded as a test failure while the caller carries on; deliverSms and decideSend return
 * the outcome instead.
 */
#include "support/SimulatorProcess.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/Config.h"
#include "core/Ini.h"
#include "core/UrlEncode.h"
#include "support/TestSupport.h"

namespace velquin::test {

namespace {

// Goes on to a later section of the same name when the first lacks the key, and gives -1 when none
// has it. A value that does not start with a number comes out of atoi as 0, so callers have to
// test for a positive port, not just for -1.
int portIn(const std::string& ini, const char* section, const char* key) {
    for (const auto& s : ini::parse(ini)) {
        if (s.name != section) continue;
        if (const std::string* v = s.find(key)) return std::atoi(v->c_str());
    }
    return -1;
}

// Splits at the last colon: "localhost:8443" gives 8443, a host without a colon gives -1.
int portOfHost(const std::string& host) {
    const auto colon = host.rfind(':');
    return colon == std::string::npos ? -1 : std::atoi(host.c_str() + colon + 1);
}

// libcurl may call this several times for one body, so it appends. It has to return the full byte
// count: any other number makes libcurl abort the transfer.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

std::string query(const std::string& value) {
    return urlEncodeUtf8(value);
}

}  // namespace

bool SimulatorProcess::start(std::string* error) {
    return launch({"--free-ports"}, error);
}

// Works from the ports the last successful launch stored, so there has to have been one. A service
// on port 18001 is asked for as "--port account=18001". The arguments are complete before launch
// overwrites those fields with the new report.
bool SimulatorProcess::restart(std::string* error) {
    const std::pair<const char*, int> services[] = {{"account", m_ports.account},   {"project", m_ports.project},
                                                    {"user", m_ports.user},         {"take_number", m_ports.takeNumber},
                                                    {"release", m_ports.release},   {"poll", m_ports.poll},
                                                    {"records", m_ports.records},   {"send_sms", m_ports.sendSms},
                                                    {"withdraw", m_ports.withdraw}, {"recharge", m_ports.recharge}};
    std::vector<std::string> args{"--control-port", std::to_string(m_controlPort)};
    // -1 means the last report named no update host; the option is then left out. The segment port
    // below follows the same rule.
    if (m_updatePort > 0) args.insert(args.end(), {"--update-port", std::to_string(m_updatePort)});
    for (const auto& [key, port] : services)
        args.insert(args.end(), {"--port", std::string(key) + "=" + std::to_string(port)});
    if (m_segmentPort > 0) args.insert(args.end(), {"--segment-port", std::to_string(m_segmentPort)});
    return launch(std::move(args), error);
}

// Shared end of start and restart; ports holds just the arguments that differ between them. When
// the process does not start, the stored ports are left as they were, so restart can be tried
// again with the same ones.
bool SimulatorProcess::launch(std::vector<std::string> ports, std::string* error) {
    std::vector<std::string> args{"--seed", VELQUIN_SIM_SEED};
    args.insert(args.end(), ports.begin(), ports.end());
    // Tests whether a delay was given, not its value: a delay of 0 is still passed on, and only an
    // absent one leaves the seed's. For the catalogue size below, 0 itself means "not given".
    if (m_setup.smsDelaySeconds) args.insert(args.end(), {"--sms-delay", std::to_string(*m_setup.smsDelaySeconds)});
    if (m_setup.sendResultDelaySeconds)
        args.insert(args.end(), {"--send-delay", std::to_string(*m_setup.sendResultDelaySeconds)});
    if (!m_setup.updateDir.empty()) args.insert(args.end(), {"--update-dir", nativePath(m_setup.updateDir)});
    if (m_setup.catalogueSize > 0) args.insert(args.end(), {"--catalogue-size", std::to_string(m_setup.catalogueSize)});
    if (!m_setup.segmentCertDir.empty())
        args.insert(args.end(), {"--segment-cert-dir", nativePath(m_setup.segmentCertDir)});
    const auto report = m_process.start(VELQUIN_SIM_EXE, args, error);
    if (!report) return false;
    m_portsIni = *report;
    const Config config = Config::parse(m_portsIni);
    m_ports = config.ports;
    m_controlPort = portIn(m_portsIni, "sim", "control_port");
    m_updatePort = config.updateHost.empty() ? -1 : portOfHost(config.updateHost);
    m_segmentPort = config.segmentHost.empty() ? -1 : portOfHost(config.segmentHost);
    // Catches both a missing key (-1) and an unreadable number (0). The program is already running
    // here, so it is ended before the failure is returned.
    if (m_controlPort <= 0) {
        if (error) *error = "no control port in the report: " + m_portsIni;
        m_process.end();
        return false;
    }
    return true;
}

// Does nothing when the program is not running, so the destructor may call it after an explicit
// stop.
void SimulatorProcess::stop() {
    if (!m_process.running()) return;
    // Under Wine the program cannot be waited for: its ports tell when it has gone. Where it was waited
    // for, asking its port again could reach another test's simulator that has the port now.
    if (m_process.end()) return;
    // Status 0 means that no exchange took place, which is what a closed port gives. The failure
    // is recorded rather than thrown, as this also runs from the destructor.
    EXPECT_TRUE(waitFor([this] { return control("GET", "/control/health").status == 0; }, std::chrono::seconds(10)))
        << "the simulator still answers";
}

// Uses a fresh curl handle for each request, so no option carries over from one call to the next.
// The body is sent for POST only; with another verb it is ignored. Without a completed exchange
// the status stays 0, though reply.body may already hold part of an answer.
SimulatorProcess::Reply SimulatorProcess::control(const char* verb, const std::string& target,
                                                  const std::string& body) const {
    Reply reply;
    CURL* curl = curl_easy_init();
    if (!curl) return reply;
    const std::string url = "http://127.0.0.1:" + std::to_string(m_controlPort) + target;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Replaces only the verb in the request line. That is enough for GET and DELETE; POST also
    // needs the options below to send its body.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, verb);
    // Bytes, not a form: the server would read a form body as parameters (and refuse a large one).
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/octet-stream");
    if (std::string_view(verb) == "POST") {
        // libcurl keeps this pointer without copying the bytes, so body has to live until the
        // transfer is over. The explicit size lets the body contain zero bytes and be empty.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    // Keeps the request off a proxy that the environment may name, which could not reach this
    // machine's loopback address.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    // An HTTP error such as 404 is still CURLE_OK here and shows in the status; a refused
    // connection or a timeout leaves it at 0.
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_easy_cleanup(curl);
    // The handle refers to this list without owning it, so it is freed after the transfer, whether
    // or not the verb used it.
    curl_slist_free_all(headers);
    return reply;
}

// Records a failure without ending the test, and puts the reply's body in the message because it
// may tell why the command was refused.
void SimulatorProcess::expectOk(const char* verb, const std::string& target, const std::string& body) const {
    const Reply reply = control(verb, target, body);
    EXPECT_EQ(reply.status, 200) << verb << " " << target << ": " << reply.body;
}

std::string SimulatorProcess::requestLog() const {
    const Reply reply = control("GET", "/control/requests");
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply.body;
}

void SimulatorProcess::clearRequests() const {
    expectOk("DELETE", "/control/requests");
}

void SimulatorProcess::reset() const {
    expectOk("POST", "/control/reset");
}

// The reply travels as the request body, so its GBK bytes arrive unchanged; only the method name
// goes through the URL encoding.
void SimulatorProcess::setNextReply(const std::string& method, const std::string& gbkBytes) const {
    expectOk("POST", "/control/next-reply?method=" + query(method), gbkBytes);
}

// An absent count leaves the parameter out altogether, while a count of 0 is sent as "&count=0".
void SimulatorProcess::setFault(const std::string& method, const std::string& mode, std::optional<int> count) const {
    std::string target = "/control/fault?method=" + query(method) + "&mode=" + query(mode);
    if (count) target += "&count=" + std::to_string(*count);
    expectOk("POST", target);
}

void SimulatorProcess::clearFaults(const std::string& method) const {
    expectOk("DELETE", "/control/fault?method=" + query(method));
}

void SimulatorProcess::setPackageFault(const std::string& mode) const {
    expectOk("POST", "/control/package-fault?mode=" + query(mode));
}

// A refusal and a lost connection both give false, and neither is recorded as a failure: the
// caller has to check the result.
bool SimulatorProcess::deliverSms(const std::string& phone, const std::string& gbkText) const {
    return control("POST", "/control/deliver?phone=" + query(phone), gbkText).status == 200;
}

void SimulatorProcess::clearNextReplies(const std::string& method) const {
    expectOk("DELETE", "/control/next-reply?method=" + query(method));
}

// The body is the bare number, so "3" gives 3. Text that is no number gives 0.
int SimulatorProcess::stalledReplies() const {
    const Reply reply = control("GET", "/control/stalled");
    EXPECT_EQ(reply.status, 200) << reply.body;
    return std::atoi(reply.body.c_str());
}

// Any value other than truncate and stall is sent as "none".
void SimulatorProcess::setPackageFault(sim::PackageFault fault) const {
    setPackageFault(fault == sim::PackageFault::truncate ? "truncate"
                    : fault == sim::PackageFault::stall  ? "stall"
                                                         : "none");
}

sim::StateView SimulatorProcess::state() const {
    const Reply reply = control("GET", "/control/state");
    EXPECT_EQ(reply.status, 200) << reply.body;
    return sim::parseStateView(reply.body);
}

// The ID returned is what addReceivedSms takes as accountId; hold takes the account's name
// instead.
int SimulatorProcess::addAccount(const std::string& name, const std::string& password) const {
    const Reply reply = control("POST", "/control/account?name=" + query(name) + "&password=" + query(password));
    EXPECT_EQ(reply.status, 200) << reply.body;
    return std::atoi(reply.body.c_str());
}

void SimulatorProcess::hold(const std::string& phone, const std::string& account, int project, bool used) const {
    expectOk("POST", "/control/hold?phone=" + query(phone) + "&account=" + query(account) +
                         "&project=" + std::to_string(project) + (used ? "&used=1" : ""));
}

// The numbers and the phone go in the URL, the text in the body to keep its GBK bytes. The amount
// is in whole cents: 150 stands for 1.50.
void SimulatorProcess::addReceivedSms(int accountId, int project, const std::string& phone, const std::string& gbkText,
                                      std::int64_t cents, int secondsAgo) const {
    expectOk("POST",
             "/control/received?account=" + std::to_string(accountId) + "&project=" + std::to_string(project) +
                 "&phone=" + query(phone) + "&cents=" + std::to_string(cents) +
                 "&seconds_ago=" + std::to_string(secondsAgo),
             gbkText);
}

// Splits before decoding, so an encoded line break inside an entry does not cut it in two.
std::vector<std::string> SimulatorProcess::segmentLookups() const {
    const Reply reply = control("GET", "/control/segment/lookups");
    EXPECT_EQ(reply.status, 200) << reply.body;
    std::vector<std::string> tels;
    std::size_t start = 0;
    // For "138\n139\n" end is 3 and then 7, giving "138" and "139"; the search from 8 finds
    // nothing and ends the loop. A last line without its line break is not returned.
    for (std::size_t end; (end = reply.body.find('\n', start)) != std::string::npos; start = end + 1)
        tels.push_back(percentDecode(std::string_view(reply.body).substr(start, end - start)));
    return tels;
}

void SimulatorProcess::clearSegmentLookups() const {
    expectOk("DELETE", "/control/segment/lookups");
}

void SimulatorProcess::holdSegmentLookups(bool held) const {
    expectOk("POST", std::string("/control/segment/hold?on=") + (held ? "1" : "0"));
}

int SimulatorProcess::heldSegmentLookups() const {
    const Reply reply = control("GET", "/control/segment/held");
    EXPECT_EQ(reply.status, 200) << reply.body;
    return std::atoi(reply.body.c_str());
}

// Unlike setFault, names no method: the fault applies to the segment service as a whole.
void SimulatorProcess::setSegmentFault(sim::Fault fault, std::optional<int> count) const {
    std::string target = "/control/segment/fault?mode=" + std::string(sim::faultName(fault));
    if (count) target += "&count=" + std::to_string(*count);
    expectOk("POST", target);
}

void SimulatorProcess::clearSegmentFault() const {
    expectOk("DELETE", "/control/segment/fault");
}

// Like deliverSms, returns false both for a refusal and for no exchange, and records nothing
// itself.
bool SimulatorProcess::decideSend(const std::string& phone, bool succeeded) const {
    return control("POST",
                   "/control/send-result?phone=" + query(phone) + "&outcome=" + (succeeded ? "success" : "failure"))
               .status == 200;
}

}  // namespace velquin::test

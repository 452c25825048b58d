/*
 * Writes the request log and the state view as lines of tab-separated fields and reads both back;
 * it also writes the ports file. Fields are escaped one by one when written, and the readers split
 * on line breaks and tabs before decoding, so an escaped separator inside a value cannot break a
 * row. Writer and reader of a row must agree on field order and count.
 */
#include "ControlFormat.h"

#include "Services.h"
#include "base/Text.h"
#include "core/UrlEncode.h"

namespace velquin::sim {

namespace {

// Gives one part more than there are separators, so "a,,b" yields "a", "" and "b", and empty text
// yields one empty part. The parts are views into the caller's bytes, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const auto at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

}  // namespace

// Escaping "%" itself keeps decoding unambiguous: "5 %" becomes "5%20%25".
std::string escapeLogField(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        // Where char is signed, a GBK byte such as 0xB0 would be negative, failing the range test
        // and indexing kHex out of bounds.
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b >= 0x7F || c == '%') {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

std::string formatRequestLog(const std::vector<LoggedRequest>& requests) {
    std::string out;
    for (const auto& request : requests) {
        out += std::to_string(request.port);
        out += '\t' + escapeLogField(request.method);
        out += '\t' + escapeLogField(request.rawPath);
        for (const auto& [key, value] : request.params) out += '\t' + escapeLogField(key) + '=' + escapeLogField(value);
        out += '\n';
    }
    return out;
}

// Blank lines, such as the one after the final line break, and lines with fewer than three fields
// are skipped. A request without parameters has exactly three.
std::vector<LoggedRequest> parseRequestLog(std::string_view text) {
    std::vector<LoggedRequest> requests;
    for (const std::string_view line : split(text, '\n')) {
        if (line.empty()) continue;
        const auto fields = split(line, '\t');
        if (fields.size() < 3) continue;
        LoggedRequest request;
        request.port = static_cast<int>(text::toInt(fields[0]));
        request.method = percentDecode(fields[1]);
        request.rawPath = percentDecode(fields[2]);
        for (std::size_t i = 3; i < fields.size(); ++i) {
            // Only the first "=" separates, so "a=b=c" gives key "a" and value "b=c". Without one,
            // the whole field is the key and the value is empty.
            const auto eq = fields[i].find('=');
            request.params.emplace_back(
                percentDecode(fields[i].substr(0, eq)),
                eq == std::string_view::npos ? std::string() : percentDecode(fields[i].substr(eq + 1)));
        }
        requests.push_back(std::move(request));
    }
    return requests;
}

std::string formatPortsIni(const ServicePorts& ports, int controlPort, int updatePort) {
    std::string out = "[server]\naddress=127.0.0.1\n";
    for (const Service service : kAllServices) {
        out += std::string(serviceKey(service)) + "_port=" + std::to_string(portOf(ports, service)) + "\n";
    }
    out += "\n[sim]\ncontrol_port=" + std::to_string(controlPort) + "\n";
    if (updatePort > 0) out += "\n[update]\nhost=127.0.0.1:" + std::to_string(updatePort) + "\n";
    return out;
}

}  // namespace velquin::sim

namespace velquin::sim {

namespace {

// The kind is written as it stands, so it must hold no tab or line break; the fields are escaped.
std::string line(std::string_view kind, const std::vector<std::string>& fields) {
    std::string out(kind);
    for (const auto& f : fields) out += '\t' + escapeLogField(f);
    return out + '\n';
}

std::string joined(const std::vector<int>& ids) {
    std::string out;
    for (const int id : ids) out += (out.empty() ? "" : ",") + std::to_string(id);
    return out;
}

}  // namespace

// The pointer is into accounts and lasts until that vector changes. The name is compared byte for
// byte, so it must be GBK.
const StateView::Account* StateView::findAccount(std::string_view name) const {
    for (const auto& a : accounts)
        if (a.name == name) return &a;
    return nullptr;
}

const StateView::Number* StateView::findNumber(std::string_view phone) const {
    for (const auto& n : numbers)
        if (n.phone == phone) return &n;
    return nullptr;
}

// Looks up with find, as operator[] would add an entry and cannot be used on a const map. An
// account without an entry gives an empty list.
std::vector<int> StateView::favouritesOf(int accountId) const {
    const auto found = favourites.find(accountId);
    return found == favourites.end() ? std::vector<int>{} : found->second;
}

// A field added, removed or moved here needs the same change in parseStateView, which goes by
// position and drops a row whose field count differs.
std::string formatStateView(const StateView& state) {
    using std::to_string;
    std::string out;
    for (const auto& a : state.accounts)
        out += line("account",
                    {to_string(a.id), a.name, a.password, to_string(a.balanceCents), to_string(a.withdrawableCents),
                     a.securityQuestion, a.securityAnswer, a.contactQq, a.realName, a.alipay});
    for (const auto& n : state.numbers)
        out += line("number", {n.phone, to_string(n.carrier), n.region, to_string(n.card)});
    for (const auto& [phone, h] : state.held)
        out += line("held", {phone, to_string(h.accountId), to_string(h.projectId), h.charged ? "1" : "0"});
    for (const auto& [account, ids] : state.favourites) out += line("favourites", {to_string(account), joined(ids)});
    for (const auto& w : state.withdrawals)
        out += line("withdrawal", {to_string(w.accountId), to_string(w.cents), w.status});
    out += line("counts", {to_string(state.projects), to_string(state.applications), to_string(state.receivedSms)});
    return out;
}

// Rows may come in any order, since the kind picks the branch; unknown kinds are ignored. Repeated
// held rows for a phone replace each other, while repeated favourites rows for an account add up.
StateView parseStateView(std::string_view text) {
    StateView state;
    const auto number = [](std::string_view f) { return text::toInt(f); };
    for (const std::string_view row : split(text, '\n')) {
        auto raw = split(row, '\t');
        std::vector<std::string> f;
        // Starts at 1 to leave out the kind, so f[0] is the first field after it. raw[0] exists
        // even for an empty row, because split returns at least one part.
        for (std::size_t i = 1; i < raw.size(); ++i) f.push_back(percentDecode(raw[i]));
        const std::string_view kind = raw[0];
        if (kind == "account" && f.size() == 10) {
            state.accounts.push_back(
                {static_cast<int>(number(f[0])), f[1], f[2], number(f[3]), number(f[4]), f[5], f[6], f[7], f[8], f[9]});
        } else if (kind == "number" && f.size() == 4) {
            state.numbers.push_back({f[0], static_cast<int>(number(f[1])), f[2], static_cast<int>(number(f[3]))});
        } else if (kind == "held" && f.size() == 4) {
            state.held[f[0]] = {static_cast<int>(number(f[1])), static_cast<int>(number(f[2])), f[3] == "1"};
        } else if (kind == "favourites" && f.size() == 2) {
            auto& ids = state.favourites[static_cast<int>(number(f[0]))];
            // An account with an empty list is written as an empty field, which split turns into
            // one empty part. Skipping it avoids a false project ID, while the account keeps its
            // empty entry.
            for (const auto id : split(f[1], ','))
                if (!id.empty()) ids.push_back(static_cast<int>(number(id)));
        } else if (kind == "withdrawal" && f.size() == 3) {
            state.withdrawals.push_back({static_cast<int>(number(f[0])), number(f[1]), f[2]});
        } else if (kind == "counts" && f.size() == 3) {
            state.projects = static_cast<std::size_t>(number(f[0]));
            state.applications = static_cast<std::size_t>(number(f[1]));
            state.receivedSms = static_cast<std::size_t>(number(f[2]));
        }
    }
    return state;
}

}  // namespace velquin::sim

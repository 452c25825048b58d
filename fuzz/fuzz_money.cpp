// Arbitrary bytes as the replies of the recharge window and as typed amounts: the QR reply is either
// the whole body as a picture or one marker-free message from inside it, the transfer account is the
// first two fields, and no amount text makes the minimum check misbehave.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/Text.h"
#include "core/Recharge.h"

namespace {

using namespace velquin;

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);

    const QrReply qr = readQrReply(std::string(body));
    const std::size_t marker = body.find(kQrMessageMarker);
    if (marker == std::string_view::npos) {
        check(!qr.message && qr.picture == body);
    } else {
        check(qr.message && qr.picture.empty());
        check(qr.message->find(kQrMessageMarker) == std::string::npos);
        check(body.substr(marker + kQrMessageMarker.size()).starts_with(*qr.message));
    }

    const auto account = readTransferAccountReply(body);
    const auto fields = text::cut(body, "|");
    check(account.has_value() == (fields.size() >= 2));
    if (account) check(account->holderName == fields[0] && account->account == fields[1]);

    const double amount = amountValue(body);
    check(std::isfinite(amount));
    check(!reachesMinimumAmount(body) || amount >= 9.99);
    return 0;
}

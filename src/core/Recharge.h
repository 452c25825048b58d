#pragma once
// The replies and the amount rule of recharging and withdrawing: what cx and sc answer, and when a
// typed amount reaches the platform's minimum.
#include <optional>
#include <string>
#include <string_view>

namespace velquin {

// The Alipay account to transfer to, as cx names it.
struct TransferAccount {
    std::string holderName;
    std::string account;
};

// Field 0 the holder, field 1 the account; nullopt for a reply of fewer than 2 fields.
std::optional<TransferAccount> readTransferAccountReply(std::string_view text);

// What the sc body carries: a picture (the whole body), or a message after the marker.
struct QrReply {
    std::optional<std::string> message;  // the bytes after the first marker, up to the next one
    std::string picture;                 // the whole body when there is no marker; empty otherwise
};

inline constexpr std::string_view kQrMessageMarker{"\xFF\x7B\xE7", 3};

QrReply readQrReply(std::string body);

inline constexpr double kMinimumAmount = 10;

// The typed amount as a number: leading decimal text (spaces before it skipped), 0 when there is
// none or it is not finite.
double amountValue(std::string_view typed);
// Held in single precision and compared with a tolerance of 1e-7, so "10" and "10.0" pass and 9.99 not.
bool reachesMinimumAmount(std::string_view typed);

}  // namespace velquin

#pragma once
// The form checks of the password, profile and security-question windows, in their order. Texts are
// GBK with their spaces already removed; lengths are bytes. Each gives the message of the first
// failing check (UTF-8), or nothing.
#include <optional>
#include <string_view>

namespace velquin::account {

std::optional<std::string_view> passwordChangeError(std::string_view answer, std::string_view newPassword,
                                                    std::string_view confirmation);
std::optional<std::string_view> profileChangeError(std::string_view answer, std::string_view contactQq,
                                                   std::string_view realName, std::string_view alipayAccount);
std::optional<std::string_view> securityChangeError(std::string_view currentAnswer, std::string_view newAnswer);

}  // namespace velquin::account

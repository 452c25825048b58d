#pragma once
// The checks of the sign-in and registration forms, in their order. Texts are GBK; lengths are bytes,
// so a Chinese character counts two. Each returns the message of the first failing check (UTF-8).
#include <optional>
#include <string>
#include <string_view>

namespace velquin::login {

// Digits, the letters a to z (A to Z taken as a to z), "@" and ".": nothing else, byte by byte.
bool userNameCharactersAllowed(std::string_view userName);

std::optional<std::string_view> signInFormError(std::string_view userName, std::string_view password);

struct RegistrationForm {
    std::string userName;
    std::string password;
    std::string confirmation;
    std::string securityAnswer;
    std::string referrerId;
    std::string contactQq;
    std::string realName;
    std::string alipayAccount;
};

std::optional<std::string_view> registrationFormError(const RegistrationForm& form);

}  // namespace velquin::login

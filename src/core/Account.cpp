#include "core/Account.h"

namespace velquin {

bool Account::applySignReply(const std::vector<std::string>& fields) {
    if (fields.size() < 11) return false;
    balance = fields[0];
    withdrawable = fields[1];
    securityQuestion = fields[4];
    contactQq = fields[5];
    realName = fields[6];
    alipayAccount = fields[7];
    announcement = fields[8];
    serviceQq = fields[9];
    return true;
}

}  // namespace velquin

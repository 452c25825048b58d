// Methods of the user port: the balance refresh (the docking methods are in DockingMethods.cpp).
#include <string>

#include "Methods.h"
#include "base/Text.h"

namespace velquin::sim {

namespace {

std::string balance(const Call& call, State& state) {
    const Account* account = call.account(state);
    if (!account) return gbk("用户名或密码错误");
    return formatMoney(account->balanceCents) + "|" + formatMoney(account->withdrawableCents);
}

}  // namespace

void addUserMethods(MethodTable& table) {
    table.add("yh_gx", balance);
}

}  // namespace velquin::sim

#pragma once
// Method handlers. Each platform method is one small function: it reads the decoded parameters, works
// on the locked State and returns the reply text (GBK). Register new ones in Methods.cpp.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "State.h"
#include "WireRequest.h"

namespace velquin::sim {

struct Call {
    int port = 0;
    std::string method;
    Params params;

    // The first value of key; empty when the client did not send it.
    std::string param(std::string_view key) const;
    bool has(std::string_view key) const { return findParam(params, key) != nullptr; }
    // The signed-in account of this request (username + password), or nullptr.
    Account* account(State& state) const { return state.authenticate(param("username"), param("password")); }
};

using Handler = std::function<std::string(const Call&, State&)>;

class MethodTable {
public:
    // method must be one the service table knows; it is served on that service's port only.
    void add(std::string method, Handler handler);
    const Handler* find(std::string_view method) const;

private:
    std::map<std::string, Handler, std::less<>> m_handlers;
};

// All handlers the simulator has.
MethodTable builtinMethods();

// One function per group of methods, each in its own file under methods/.
void addAccountMethods(MethodTable& table);
void addUserMethods(MethodTable& table);
void addCatalogueMethods(MethodTable& table);
void addNumberMethods(MethodTable& table);
void addDockingMethods(MethodTable& table);
void addRecordMethods(MethodTable& table);
void addSendMethods(MethodTable& table);

// yh_qm for a held number of a send project: the state of the send submitted for it.
std::string sendResultReply(State& state, Account& account, const Project& project, Holding& holding,
                            const std::string& phone);
// Decides the send of held number phone now; false when no text was submitted for it.
bool decideSendNow(State& state, std::string_view phone, bool succeeded);
void addMoneyMethods(MethodTable& table);

}  // namespace velquin::sim

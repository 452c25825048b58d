/*
 * Maps method names to handlers, filled by letting each group of methods register its own through
 * add.
 */
#include "Methods.h"

#include <stdexcept>

#include "Services.h"

namespace velquin::sim {

std::string Call::param(std::string_view key) const {
    const std::string* value = findParam(params, key);
    return value ? *value : std::string();
}

// An unknown method throws at registration, before it could be looked up; adding a name twice
// keeps the later handler.
void MethodTable::add(std::string method, Handler handler) {
    if (!serviceOfMethod(method)) throw std::logic_error("no service serves the method " + method);
    m_handlers[std::move(method)] = std::move(handler);
}

// The pointer refers into the table, so it must not outlive it.
const Handler* MethodTable::find(std::string_view method) const {
    const auto it = m_handlers.find(method);
    return it == m_handlers.end() ? nullptr : &it->second;
}

MethodTable builtinMethods() {
    MethodTable table;
    addAccountMethods(table);
    addUserMethods(table);
    addCatalogueMethods(table);
    addNumberMethods(table);
    addDockingMethods(table);
    addRecordMethods(table);
    addSendMethods(table);
    addMoneyMethods(table);
    return table;
}

}  // namespace velquin::sim

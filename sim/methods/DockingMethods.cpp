// Exclusive docking on the user port: the user's entries, the public list, join by code, delete,
// and the pause/resume flip (one request for both directions).
#include <algorithm>
#include <string>

#include "Methods.h"
#include "base/Text.h"

namespace velquin::sim {

namespace {

// One text for each handler below, so a failed login reads the same whichever method was called.
std::string refusedCredentials() {
    return gbk("用户名或密码错误");
}

std::string list(const Call& call, State& state) {
    const Account* account = call.account(state);
    if (!account) return refusedCredentials();
    std::string reply;
    for (const auto& entry : state.docking.joinedBy(account->id)) {
        // A joined entry keeps only the code and its active flag; the details come from the offer
        // on each call. An entry whose offer is not found is left out of the reply but stays
        // stored.
        const DockingOffer* offer = state.docking.find(entry.code);
        if (offer) reply += Docking::record(*offer, entry.active) + "#c+";
    }
    return reply;
}

std::string publicList(const Call& call, State& state) {
    // The account serves only as a login check: the list is the same for each user. As no joined
    // entry is involved, the records are written as active.
    if (!call.account(state)) return refusedCredentials();
    std::string reply;
    for (const auto& offer : state.docking.offers)
        if (offer.listedPublicly) reply += Docking::record(offer, true) + "#c+";
    return reply;
}

std::string join(const Call& call, State& state) {
    const Account* account = call.account(state);
    if (!account) return refusedCredentials();
    const std::string code = call.param("d");
    // The code needs at least 13 bytes. A shorter one is reported as a format error before any
    // lookup.
    if (code.size() <= 12) return gbk("对接码格式错误");
    // The offer need not be listed publicly: knowing its code is enough to join.
    if (!state.docking.find(code)) return gbk("对接码不存在或已失效");
    auto& joined = state.docking.joinedBy(account->id);
    // This keeps one entry per code and user, so the first match in findJoined is the only one.
    if (std::any_of(joined.begin(), joined.end(), [&](const JoinedDocking& j) { return j.code == code; }))
        return gbk("您已加入该专属对接，请勿重复加入");
    // A new entry starts active; flip() can pause it later.
    joined.push_back({code, true});
    return gbk("加入专属对接成功");
}

// The pointer leads into the stored list. Use it before entries are added or removed, since either
// may leave it dangling.
JoinedDocking* findJoined(State& state, int accountId, const std::string& code) {
    auto& joined = state.docking.joinedBy(accountId);
    const auto it = std::find_if(joined.begin(), joined.end(), [&](const JoinedDocking& j) { return j.code == code; });
    return it == joined.end() ? nullptr : &*it;
}

std::string remove(const Call& call, State& state) {
    const Account* account = call.account(state);
    if (!account) return refusedCredentials();
    const std::string code = call.param("d");
    // Checking first lets an unknown code get its own reply. Only the user's entry is erased; the
    // offer stays, so the code can be joined again.
    if (!findJoined(state, account->id, code)) return gbk("没有找到该专属对接");
    std::erase_if(state.docking.joinedBy(account->id), [&](const JoinedDocking& j) { return j.code == code; });
    return gbk("删除专属对接成功");
}

std::string flip(const Call& call, State& state) {
    const Account* account = call.account(state);
    if (!account) return refusedCredentials();
    JoinedDocking* entry = findJoined(state, account->id, call.param("d"));
    if (!entry) return gbk("没有找到该专属对接");
    // The request does not say which direction is meant, so sending it twice restores the first
    // state. The reply is chosen from the new value: an active entry becomes paused and the pause
    // text is returned.
    entry->active = !entry->active;
    return entry->active ? gbk("恢复对接成功") : gbk("暂停对接成功");
}

}  // namespace

// These names are the request contract; flip serves both pause and resume under a single one.
void addDockingMethods(MethodTable& table) {
    table.add("yh_zs_lb", list);
    table.add("yh_zs_gk_lb", publicList);
    table.add("yh_zs_jr", join);
    table.add("yh_zs_sc", remove);
    table.add("yh_zs_fhzt", flip);
}

}  // namespace velquin::sim

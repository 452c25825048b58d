/*
 * Builds the lookup address, fetches it through the shared client with its own timeouts and cuts
 * the province out of the reply text. A reply without a match ends as the unknown text, so callers
 * always get something to show.
 */
#include "core/Segment.h"

#include "base/Text.h"
#include "core/ApiClient.h"
#include "platform/RegexEngine.h"

namespace velquin {

std::string segmentLookupUrl(std::string_view host, std::string_view number) {
    return "https://" + std::string(host) + "/cc/json/mobile_tel_segment.htm?tel=" + std::string(number);
}

HttpTimeouts segmentTimeouts() {
    return HttpTimeouts::all(std::chrono::milliseconds(5000));
}

const std::string& unknownProvince() {
    static const std::string unknown = gbk("未知");
    return unknown;
}

std::string provinceOfSegmentReply(std::string_view reply) {
    RegexEngine regex;
    // The lazy group stops at the first "'," after the name; a greedy one would run on to the
    // last.
    regex.create("province:'(.*?)',", reply);
    std::string province = regex.submatchValue(1, 1);
    return province.empty() ? unknownProvince() : province;
}

std::string lookUpProvince(ApiClient& client, std::string_view host, std::string_view number) {
    return provinceOfSegmentReply(client.fetch(segmentLookupUrl(host, number), segmentTimeouts()));
}

}  // namespace velquin

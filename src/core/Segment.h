#pragma once
// The public phone-segment lookup: the home province of a mobile number, over HTTPS.
#include <string>
#include <string_view>

#include "platform/HttpTransport.h"

namespace velquin {

class ApiClient;

// "https://" + host + "/cc/json/mobile_tel_segment.htm?tel=" + number.
std::string segmentLookupUrl(std::string_view host, std::string_view number);

// Five seconds for each phase, shorter than the platform's.
HttpTimeouts segmentTimeouts();

// The text between "province:'" and the next "'," of the reply; "未知" when there is none or it is
// empty (GBK).
std::string provinceOfSegmentReply(std::string_view reply);

const std::string& unknownProvince();  // "未知"

// One lookup through client; "未知" on any failure.
std::string lookUpProvince(ApiClient& client, std::string_view host, std::string_view number);

}  // namespace velquin

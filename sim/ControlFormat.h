#pragma once
// Texts of the control interface. The request log is one line per request, fields separated by tabs:
//   port TAB method TAB rawPath [TAB key=value]...
// Every field has its bytes below 0x21, above 0x7E and "%" written as %XX (upper-case hex), so a line
// never holds a tab or line break of its own; decode each field once to get the bytes back (params GBK).
#include <string>
#include <string_view>
#include <vector>

#include "WireRequest.h"
#include "core/ServiceEndpoints.h"

namespace velquin::sim {

std::string escapeLogField(std::string_view bytes);
std::string formatRequestLog(const std::vector<LoggedRequest>& requests);
std::vector<LoggedRequest> parseRequestLog(std::string_view text);

// updatePort <= 0: no [update] section.
std::string formatPortsIni(const ServicePorts& ports, int controlPort, int updatePort = -1);

}  // namespace velquin::sim

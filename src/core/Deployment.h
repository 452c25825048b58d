#pragma once
// Where this installation of the client talks to and what it shows of its operator: built once from the
// configuration before any window, never changed afterwards, so every thread reads it without locks.
#include <string>

#include "core/Config.h"
#include "core/ServiceEndpoints.h"
#include "core/Version.h"

namespace velquin {

struct Deployment {
    std::string clientVersion = kVersion;
    std::string serverAddress;  // GBK
    ServiceEndpoints endpoints;
    std::string updateHost;       // GBK, "host[:port]"
    std::string updatePublicKey;  // base64 Ed25519
    std::string settingsRoot;     // the folder of the settings tree
    std::string segmentHost;      // GBK
    std::string segmentCaFile;
    std::string serviceQq;  // UTF-8, as configured: the window titles name it
    std::string forumUrl;   // UTF-8

    static Deployment fromConfig(const Config& config);
};

}  // namespace velquin

/*
 * Copies the configuration into the form the running client uses, with the hosts in GBK and the
 * settings folder resolved.
 */
#include "core/Deployment.h"

namespace velquin {

Deployment Deployment::fromConfig(const Config& config) {
    Deployment d;
    d.serverAddress = config.serverAddressGbk();
    // Built from the GBK address, so the line above has to come first.
    d.endpoints = ServiceEndpoints::build(d.serverAddress, config.ports);
    d.updateHost = config.updateHostGbk();
    d.updatePublicKey = config.updatePublicKey;
    d.settingsRoot = config.settingsRootPath().string();
    d.segmentHost = config.segmentHostGbk();
    d.segmentCaFile = config.segmentCaFile;
    d.serviceQq = config.serviceQq;
    d.forumUrl = config.forumUrl;
    return d;
}

}  // namespace velquin

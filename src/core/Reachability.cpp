/*
 * Sends one request to each host at the same time and notes for each whether the exchange was
 * answered; the replies themselves are ignored.
 */
#include "core/Reachability.h"

#include <thread>

#include "core/ApiClient.h"
#include "core/Deployment.h"
#include "core/PlatformApi.h"

namespace velquin {

Reachability tryHosts(const Config& config, const HttpTimeouts& timeouts, std::stop_token stop) {
    const Deployment deployment = Deployment::fromConfig(config);
    Reachability result;
    {
        // The enclosing block joins this thread before result is returned, so its references stay
        // valid. Each side has its own client and writes its own field, so no lock is needed.
        std::jthread update([&] {
            ApiClient client({}, stop);
            client.fetch(api::versionFileUrl(deployment), timeouts);
            result.updateHost = client.lastExchange() == Exchange::answered;
        });
        api::Request sign = api::signInRequest(deployment.endpoints, Credentials{});
        sign.timeouts = timeouts;
        ApiClient client({}, stop);
        api::send(client, sign);
        result.server = client.lastExchange() == Exchange::answered;
    }
    return result;
}

}  // namespace velquin

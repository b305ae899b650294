#pragma once

#include "client_address.h"
#include "ocr/page_reader.h"
#include "redis_client.h"
#include "session_store.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace scanvo::gateway {

struct Limits {
    std::uint64_t maxUploadBytes = 64ull << 20; // the client uploads full-size PNG
    std::uint64_t maxFormFieldBytes = 4096;     // any text field
    std::uint64_t maxPixels = 100'000'000;      // width × height, read before decoding
    // Memory for decoding and reading pictures, all workers together (0: half of this
    // machine's memory). Each worker decodes into its share; larger pictures are scaled down.
    std::uint64_t decodeMemoryBytes = 0;
    std::size_t queueCapacity = 64;              // jobs waiting for a worker
    std::chrono::milliseconds queueWait{60'000}; // longest wait for a worker
    std::chrono::milliseconds recognition{120'000};
    std::size_t maxInstallations = 100'000;
    // An installation whose last conversion started this recently is never forgotten to make
    // room for a new one (nor is one with a pending upload or a conversion running).
    std::chrono::seconds installationInUseAfterConversion{24 * 3600};
    // Per client address (an IPv4 address, an IPv6 /64): new identities from ServerStatus,
    // conversions started, bytes written to the spool. Past them: 429 with Retry-After.
    Allowance newInstallationsPerAddress{60, std::chrono::seconds(3600)};
    Allowance conversionsPerAddress{60, std::chrono::seconds(600)};
    Allowance uploadBytesPerAddress{256ull << 20, std::chrono::seconds(600)};
    std::size_t maxAddresses = 100'000; // addresses whose budgets are kept
    std::size_t maxPendingUploadsPerInstallation = 4;
    std::uint64_t maxSpoolBytes = 2ull << 30;
    // An upload not converted by then is deleted: the app converts right after uploading.
    std::chrono::seconds uploadMaxAge{300};
    unsigned connectionLimit = 512;
    // Connections at once from one client address (0: no limit). Behind a proxy every client
    // shares the proxy's address: there the proxy keeps this limit, and this one is 0.
    unsigned perIpConnectionLimit = 32;
    std::chrono::seconds connectionTimeout{30}; // idle time
    // Receiving one request, from its headers to the end of its body, however slowly it comes.
    std::chrono::seconds requestTimeLimit{300};
    std::size_t connectionMemoryLimit = 64 * 1024; // request line and headers must fit in it
    std::chrono::milliseconds allowedClockSkew{5 * 60 * 1000};
};

struct GatewayConfig {
    std::string listenHost = "127.0.0.1";
    unsigned listenPort = 8088;
    std::string publicOrigin; // empty: the address the gateway listens on
    std::string signingKey;
    std::string clientToken;
    std::string dataDir;
    std::string startupDataFile; // empty: <dataDir>/startup.json
    std::string spoolDir;
    unsigned workers = 0; // 0: one per core
    unsigned httpThreads = 4;
    std::string tlsCertFile;
    std::string tlsKeyFile;
    bool maintenance = false;
    std::string maintenanceStatus = "Maintenance";
    std::string translateUrl; // overrides the startup data's "TranslateUrl" when set
    // Where installations, cooldowns and pending uploads are kept: "memory" (this process) or
    // "redis" (shared by every gateway that names the same Redis and the same spool folder).
    std::string store = "memory";
    RedisEndpoint redis;
    // The proxies whose X-Forwarded-For header names the client for the per-address budgets
    // (empty: the header is never read, the peer is the client).
    TrustedProxies trustedProxies;
    Limits limits;
    // Read with the rest of the file, so that a bad "ocr" member stops the start with its name
    // instead of ending the process later from inside a recognition worker.
    ocr::ReaderOptions ocr;

    bool tls() const { return !tlsCertFile.empty(); }
};

// Reads the configuration from the file and the command line (flags win over the file).
// Errors are clear messages for the operator; `helpText` is set when --help was asked.
struct ConfigResult {
    GatewayConfig config;
    std::string error;
    bool helpRequested = false;
};
ConfigResult loadConfig(const std::vector<std::string>& arguments);
std::string usageText();

bool isLoopbackHost(const std::string& host);

// The numeric address to listen on for a host name that resolved to `resolved` (numeric
// addresses): a name is taken only when every address it stands for is loopback, IPv4 first.
// Empty, with `error` set, otherwise.
std::string loopbackAddressOfName(const std::string& name, const std::vector<std::string>& resolved,
                                  std::string& error);

} // namespace scanvo::gateway

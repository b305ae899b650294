#include "gateway_config.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace scanvo::gateway {

namespace {

struct Flag {
    const char* name;
    const char* argument;
    const char* help;
};

constexpr Flag flags[] = {
    {"--config", "FILE", "configuration file (JSON); the flags below win over it"},
    {"--listen", "HOST:PORT",
     "address to listen on (default 127.0.0.1:8088; a host name must resolve to loopback alone; port 0 takes "
     "a free one)"},
    {"--signing-key-file", "FILE", "file holding the request signing key"},
    {"--client-token-file", "FILE", "file holding the client token"},
    {"--data-dir", "DIR", "startup data, pictures and icons"},
    {"--spool-dir", "DIR", "where uploads wait for their conversion"},
    {"--workers", "N", "recognition workers (default: one per core)"},
    {"--tls-cert", "FILE", "PEM certificate: serve HTTPS"},
    {"--tls-key", "FILE", "PEM private key of that certificate"},
    {"--store", "memory|redis", "where installations and uploads are kept (default memory)"},
    {"--redis", "ADDRESS", "Redis for --store redis: HOST:PORT or unix:PATH"},
    {"--redis-password-file", "FILE", "file holding the Redis password"},
    {"--help", nullptr, "this text"},
};

bool readTextFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return true;
}

// A secret file holds the value on its first line; surrounding white space is not part of it.
bool readSecretFile(const std::string& path, std::string& out) {
    std::string text;
    if (!readTextFile(path, text))
        return false;
    const auto end = text.find_first_of("\r\n");
    text = text.substr(0, end);
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    out = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    return true;
}

bool parseListen(const std::string& text, std::string& host, unsigned& port) {
    std::string portText;
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':')
            return false;
        host = text.substr(1, close - 1);
        portText = text.substr(close + 2);
    } else {
        const auto colon = text.rfind(':');
        if (colon == std::string::npos)
            return false;
        host = text.substr(0, colon);
        portText = text.substr(colon + 1);
    }
    if (host.empty() || portText.empty() || portText.size() > 5 ||
        portText.find_first_not_of("0123456789") != std::string::npos)
        return false;
    port = static_cast<unsigned>(std::stoul(portText));
    return port <= 65535;
}

bool parseRedisAddress(const std::string& text, RedisEndpoint& endpoint) {
    if (text.rfind("unix:", 0) == 0 || text.rfind('/', 0) == 0) {
        endpoint.socketPath = text.substr(text.front() == '/' ? 0 : 5);
        endpoint.host.clear();
        return !endpoint.socketPath.empty();
    }
    endpoint.socketPath.clear();
    return parseListen(text, endpoint.host, endpoint.port) && endpoint.port > 0;
}

bool printableAscii(const std::string& text) {
    for (const char c : text)
        if (c < 0x20 || c > 0x7e)
            return false;
    return !text.empty();
}

template <typename T>
void take(const nlohmann::json& object, const char* key, T& target) {
    if (object.contains(key))
        target = object.at(key).get<T>();
}

template <typename Duration>
void takeDuration(const nlohmann::json& object, const char* key, Duration& target) {
    if (object.contains(key))
        target = Duration(object.at(key).get<long long>());
}

// {"amount": N, "periodSeconds": S}; an amount of 0 lifts the limit.
void takeAllowance(const nlohmann::json& object, const char* key, Allowance& target) {
    if (!object.contains(key))
        return;
    const nlohmann::json& value = object.at(key);
    if (!value.is_object())
        throw std::runtime_error(std::string("\"") + key +
                                 "\" must be {\"amount\": N, \"periodSeconds\": S}");
    take(value, "amount", target.amount);
    takeDuration(value, "periodSeconds", target.period);
    if (target.amount > 0 && target.period.count() <= 0)
        throw std::runtime_error(std::string("\"") + key + "\": \"periodSeconds\" must be above 0");
}

void applyFile(const nlohmann::json& file, GatewayConfig& config, std::string& keyFile,
               std::string& tokenFile, std::string& redisPasswordFile) {
    if (file.contains("listen")) {
        if (!parseListen(file.at("listen").get<std::string>(), config.listenHost, config.listenPort))
            throw std::runtime_error("\"listen\" must be HOST:PORT");
    }
    take(file, "publicOrigin", config.publicOrigin);
    take(file, "signingKey", config.signingKey);
    take(file, "clientToken", config.clientToken);
    take(file, "signingKeyFile", keyFile);
    take(file, "clientTokenFile", tokenFile);
    take(file, "dataDir", config.dataDir);
    take(file, "startupDataFile", config.startupDataFile);
    take(file, "spoolDir", config.spoolDir);
    take(file, "workers", config.workers);
    take(file, "httpThreads", config.httpThreads);
    take(file, "tlsCert", config.tlsCertFile);
    take(file, "tlsKey", config.tlsKeyFile);
    take(file, "maintenance", config.maintenance);
    take(file, "maintenanceStatus", config.maintenanceStatus);
    take(file, "translateUrl", config.translateUrl);
    take(file, "store", config.store);
    if (file.contains("redis")) {
        const auto& redis = file.at("redis");
        if (redis.contains("address") &&
            !parseRedisAddress(redis.at("address").get<std::string>(), config.redis))
            throw std::runtime_error("\"redis\".\"address\" must be HOST:PORT or unix:PATH");
        take(redis, "passwordFile", redisPasswordFile);
        takeDuration(redis, "timeoutMs", config.redis.timeout);
    }
    if (file.contains("trustedProxies")) {
        const nlohmann::json& list = file.at("trustedProxies");
        if (!list.is_array())
            throw std::runtime_error("\"trustedProxies\" must be a list of addresses or prefixes");
        config.trustedProxies = TrustedProxies::parse(list.get<std::vector<std::string>>());
    }
    if (file.contains("ocr"))
        config.ocr = ocr::ReaderOptions::fromJson(file.at("ocr"));
    if (file.contains("limits")) {
        const auto& l = file.at("limits");
        Limits& limits = config.limits;
        take(l, "maxUploadBytes", limits.maxUploadBytes);
        take(l, "maxFormFieldBytes", limits.maxFormFieldBytes);
        take(l, "maxPixels", limits.maxPixels);
        take(l, "decodeMemoryBytes", limits.decodeMemoryBytes);
        take(l, "queueCapacity", limits.queueCapacity);
        takeDuration(l, "queueWaitMs", limits.queueWait);
        takeDuration(l, "recognitionMs", limits.recognition);
        take(l, "maxInstallations", limits.maxInstallations);
        takeDuration(l, "installationInUseAfterConversionSeconds", limits.installationInUseAfterConversion);
        takeAllowance(l, "newInstallationsPerAddress", limits.newInstallationsPerAddress);
        takeAllowance(l, "conversionsPerAddress", limits.conversionsPerAddress);
        takeAllowance(l, "uploadBytesPerAddress", limits.uploadBytesPerAddress);
        take(l, "maxAddresses", limits.maxAddresses);
        take(l, "maxPendingUploadsPerInstallation", limits.maxPendingUploadsPerInstallation);
        take(l, "maxSpoolBytes", limits.maxSpoolBytes);
        takeDuration(l, "uploadMaxAgeSeconds", limits.uploadMaxAge);
        take(l, "connectionLimit", limits.connectionLimit);
        take(l, "perIpConnectionLimit", limits.perIpConnectionLimit);
        takeDuration(l, "connectionTimeoutSeconds", limits.connectionTimeout);
        takeDuration(l, "requestTimeLimitSeconds", limits.requestTimeLimit);
        take(l, "connectionMemoryLimit", limits.connectionMemoryLimit);
        takeDuration(l, "allowedClockSkewMs", limits.allowedClockSkew);
    }
}

} // namespace

namespace {

void usageLine(std::ostringstream& out, std::string left, const std::string& help) {
    left.resize(std::max<std::size_t>(left.size() + 2, 44), ' ');
    out << left << help << '\n';
}

std::string allowanceText(const Allowance& allowance) {
    return "{\"amount\": " + std::to_string(allowance.amount) +
           ", \"periodSeconds\": " + std::to_string(allowance.period.count()) + "}";
}

// The members of "limits" with their defaults, so that the help never drifts from the code.
void limitsUsage(std::ostringstream& out) {
    const Limits d;
    const auto line = [&](const char* key, const std::string& value, const char* help) {
        usageLine(out, std::string("  ") + key + " = " + value, help);
    };
    out << "\nLimits (the \"limits\" object of the configuration file; defaults shown):\n";
    line("maxUploadBytes", std::to_string(d.maxUploadBytes), "largest upload");
    line("maxFormFieldBytes", std::to_string(d.maxFormFieldBytes), "largest text field");
    line("maxPixels", std::to_string(d.maxPixels), "largest picture, width x height");
    line("decodeMemoryBytes", "0", "memory for decoding, all workers together (0: half of this machine's)");
    line("queueCapacity", std::to_string(d.queueCapacity), "conversions waiting for a worker");
    line("queueWaitMs", std::to_string(d.queueWait.count()), "longest wait for a worker");
    line("recognitionMs", std::to_string(d.recognition.count()), "longest recognition");
    line("maxInstallations", std::to_string(d.maxInstallations), "installations kept");
    line("installationInUseAfterConversionSeconds",
         std::to_string(d.installationInUseAfterConversion.count()),
         "an installation that converted this recently is kept");
    line("maxPendingUploadsPerInstallation", std::to_string(d.maxPendingUploadsPerInstallation),
         "unconverted uploads per installation");
    line("maxSpoolBytes", std::to_string(d.maxSpoolBytes), "all uploads waiting together");
    line("uploadMaxAgeSeconds", std::to_string(d.uploadMaxAge.count()),
         "an unconverted upload is deleted after");
    line("connectionLimit", std::to_string(d.connectionLimit), "connections at once");
    line("perIpConnectionLimit", std::to_string(d.perIpConnectionLimit),
         "connections at once from one address (0: no limit)");
    line("connectionTimeoutSeconds", std::to_string(d.connectionTimeout.count()),
         "idle connection closed after");
    line("requestTimeLimitSeconds", std::to_string(d.requestTimeLimit.count()),
         "receiving one request, however slowly, ends after");
    line("connectionMemoryLimit", std::to_string(d.connectionMemoryLimit), "request line and headers");
    line("allowedClockSkewMs", std::to_string(d.allowedClockSkew.count()),
         "signed timestamp may be this far off");
    out << "  Per client address (IPv4 address, IPv6 /64; amount 0: no limit), answered 429 past them:\n";
    line("newInstallationsPerAddress", allowanceText(d.newInstallationsPerAddress),
         "ServerStatus calls that make a new identity");
    line("conversionsPerAddress", allowanceText(d.conversionsPerAddress), "conversions started");
    line("uploadBytesPerAddress", allowanceText(d.uploadBytesPerAddress), "bytes written to the spool");
    line("maxAddresses", std::to_string(d.maxAddresses), "addresses whose budgets are kept");
    out << "  Behind proxies, the top-level \"trustedProxies\" (default []) lists their addresses or "
           "prefixes\n"
           "  (\"10.0.0.0/8\"): from them alone X-Forwarded-For names the client these budgets are kept "
           "for.\n";
}

} // namespace

std::string usageText() {
    std::ostringstream out;
    out << "Usage: scanvo-gateway [--config FILE] [options]\n\nOptions:\n";
    for (const Flag& flag : flags)
        usageLine(out,
                  std::string("  ") + flag.name + (flag.argument ? std::string(" ") + flag.argument : ""),
                  flag.help);
    limitsUsage(out);
    return out.str();
}

bool isLoopbackHost(const std::string& host) {
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

std::string loopbackAddressOfName(const std::string& name, const std::vector<std::string>& resolved,
                                  std::string& error) {
    const auto outside = std::find_if(resolved.begin(), resolved.end(),
                                      [](const std::string& address) { return !isLoopbackHost(address); });
    if (resolved.empty() || outside != resolved.end()) {
        error = "cannot listen on '" + name + "': " +
                (resolved.empty() ? std::string("the name does not resolve")
                                  : "it resolves to " + *outside + ", not to loopback alone") +
                "; give a numeric address, for example 127.0.0.1:8088";
        return {};
    }
    const auto v4 = std::find_if(resolved.begin(), resolved.end(), [](const std::string& address) {
        return address.find(':') == std::string::npos;
    });
    return v4 != resolved.end() ? *v4 : resolved.front();
}

namespace {

// The numeric addresses a host name stands for (from the hosts file or the resolver).
std::vector<std::string> resolveName(const std::string& name) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::vector<std::string> addresses;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0)
        return addresses;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        const void* address =
            entry->ai_family == AF_INET
                ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(entry->ai_addr)->sin_addr)
                : static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(entry->ai_addr)->sin6_addr);
        if ((entry->ai_family == AF_INET || entry->ai_family == AF_INET6) &&
            inet_ntop(entry->ai_family, address, text, sizeof text))
            addresses.emplace_back(text);
    }
    ::freeaddrinfo(found);
    return addresses;
}

bool isNumericAddress(const std::string& host) {
    in6_addr buffer{};
    return inet_pton(AF_INET, host.c_str(), &buffer) == 1 || inet_pton(AF_INET6, host.c_str(), &buffer) == 1;
}

} // namespace

ConfigResult loadConfig(const std::vector<std::string>& arguments) {
    ConfigResult result;
    GatewayConfig& config = result.config;
    std::map<std::string, std::string> given;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        const Flag* flag = nullptr;
        for (const Flag& f : flags)
            if (arg == f.name)
                flag = &f;
        if (!flag) {
            result.error = "unknown option '" + arg + "' (see --help)";
            return result;
        }
        if (!flag->argument) {
            result.helpRequested = true;
            return result;
        }
        if (i + 1 >= arguments.size()) {
            result.error = std::string(flag->name) + " needs " + flag->argument;
            return result;
        }
        given[arg] = arguments[++i];
    }

    std::string keyFile;
    std::string tokenFile;
    std::string redisPasswordFile;
    bool redisAddressGiven = false;
    if (given.count("--config")) {
        std::string text;
        if (!readTextFile(given["--config"], text)) {
            result.error = "cannot read the configuration file " + given["--config"];
            return result;
        }
        try {
            const nlohmann::json file = nlohmann::json::parse(text);
            redisAddressGiven = file.contains("redis") && file.at("redis").contains("address");
            applyFile(file, config, keyFile, tokenFile, redisPasswordFile);
        } catch (const std::exception& e) {
            result.error = "configuration file " + given["--config"] + ": " + e.what();
            return result;
        }
    }
    if (given.count("--listen") && !parseListen(given["--listen"], config.listenHost, config.listenPort)) {
        result.error = "--listen needs HOST:PORT, for example 127.0.0.1:8088";
        return result;
    }
    if (given.count("--signing-key-file"))
        keyFile = given["--signing-key-file"];
    if (given.count("--client-token-file"))
        tokenFile = given["--client-token-file"];
    if (given.count("--data-dir"))
        config.dataDir = given["--data-dir"];
    if (given.count("--spool-dir"))
        config.spoolDir = given["--spool-dir"];
    if (given.count("--tls-cert"))
        config.tlsCertFile = given["--tls-cert"];
    if (given.count("--tls-key"))
        config.tlsKeyFile = given["--tls-key"];
    if (given.count("--store"))
        config.store = given["--store"];
    if (given.count("--redis")) {
        if (!parseRedisAddress(given["--redis"], config.redis)) {
            result.error = "--redis needs HOST:PORT or unix:PATH";
            return result;
        }
        redisAddressGiven = true;
    }
    if (given.count("--redis-password-file"))
        redisPasswordFile = given["--redis-password-file"];
    if (given.count("--workers")) {
        const std::string& n = given["--workers"];
        if (n.empty() || n.size() > 4 || n.find_first_not_of("0123456789") != std::string::npos) {
            result.error = "--workers needs a number";
            return result;
        }
        config.workers = static_cast<unsigned>(std::stoul(n));
    }

    if (!keyFile.empty() && !readSecretFile(keyFile, config.signingKey)) {
        result.error = "cannot read the signing key file " + keyFile;
        return result;
    }
    if (!tokenFile.empty() && !readSecretFile(tokenFile, config.clientToken)) {
        result.error = "cannot read the client token file " + tokenFile;
        return result;
    }
    if (!printableAscii(config.signingKey)) {
        result.error =
            "no signing key: give --signing-key-file FILE (or \"signingKey\" in the configuration)";
        return result;
    }
    if (!printableAscii(config.clientToken)) {
        result.error =
            "no client token: give --client-token-file FILE (or \"clientToken\" in the configuration)";
        return result;
    }
    if (!isNumericAddress(config.listenHost)) {
        std::string error;
        const std::string name = config.listenHost;
        config.listenHost = loopbackAddressOfName(name, resolveName(name), error);
        if (config.listenHost.empty()) {
            result.error = error;
            return result;
        }
    }
    if (config.store != "memory" && config.store != "redis") {
        result.error = "the store is \"memory\" or \"redis\", not \"" + config.store + "\"";
        return result;
    }
    if (config.store == "redis" && !redisAddressGiven) {
        result.error = "--store redis needs the address of Redis: --redis HOST:PORT or --redis unix:PATH";
        return result;
    }
    if (!redisPasswordFile.empty() && !readSecretFile(redisPasswordFile, config.redis.password)) {
        result.error = "cannot read the Redis password file " + redisPasswordFile;
        return result;
    }
    if (config.tlsCertFile.empty() != config.tlsKeyFile.empty()) {
        result.error = "HTTPS needs both --tls-cert and --tls-key";
        return result;
    }
    if (!config.tls() && !isLoopbackHost(config.listenHost)) {
        result.error = "refusing to serve plain HTTP on " + config.listenHost +
                       ": signatures and tokens would cross the network in the clear; give --tls-cert and "
                       "--tls-key, or listen on a loopback address";
        return result;
    }
    if (config.dataDir.empty())
        config.dataDir = SCANVO_GATEWAY_DEFAULT_DATA_DIR;
    if (config.workers == 0)
        config.workers = std::max(1u, std::thread::hardware_concurrency());
    if (config.limits.decodeMemoryBytes == 0) {
        const long pages = ::sysconf(_SC_PHYS_PAGES);
        const long pageSize = ::sysconf(_SC_PAGESIZE);
        config.limits.decodeMemoryBytes =
            pages > 0 && pageSize > 0
                ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) / 2
                : 2ull << 30;
    }
    return result;
}

} // namespace scanvo::gateway

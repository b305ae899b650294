// scanvo-gateway: the reference server of the app's gateway protocol, with real OCR.
#include "gateway_config.h"
#include "gateway_service.h"
#include "http_server.h"
#include "memory_session_store.h"
#include "ocr_pool.h"
#include "redis_session_store.h"
#include "spool_folder.h"
#include "startup_data.h"
#include "static_files.h"

#include <leptonica/allheaders.h>
#include <sodium.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <pthread.h>

using namespace scanvo::gateway;

namespace {

int fail(const std::string& message) {
    std::cerr << "scanvo-gateway: " << message << std::endl;
    return 1;
}

std::string originOf(const GatewayConfig& config, unsigned port) {
    const bool v6 = config.listenHost.find(':') != std::string::npos;
    return std::string(config.tls() ? "https://" : "http://") + (v6 ? "[" : "") + config.listenHost +
           (v6 ? "]" : "") + ":" + std::to_string(port);
}

// A private spool folder when none is configured; removed again at exit.
std::string makeTemporarySpool() {
    std::string pattern = (std::filesystem::temp_directory_path() / "scanvo-gateway-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

} // namespace

int main(int argc, char** argv) {
    // Signals are taken by the main thread alone: block them before any thread starts.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    // Each recognition stays on its own worker's thread.
    ::setenv("OMP_THREAD_LIMIT", "1", 1);

    ConfigResult loaded = loadConfig(std::vector<std::string>(argv + 1, argv + argc));
    if (loaded.helpRequested) {
        std::cout << usageText();
        return 0;
    }
    if (!loaded.error.empty())
        return fail(loaded.error);
    GatewayConfig config = std::move(loaded.config);
    if (sodium_init() < 0)
        return fail("libsodium could not be initialised");
    setMsgSeverity(L_SEVERITY_NONE); // a picture we cannot read is an answer, not a log line

    bool temporarySpool = false;
    if (config.spoolDir.empty()) {
        config.spoolDir = makeTemporarySpool();
        temporarySpool = true;
        if (config.spoolDir.empty())
            return fail("cannot create a temporary spool folder; give --spool-dir DIR");
    }

    ListeningSocket socket;
    std::string error;
    if (!socket.open(config.listenHost, config.listenPort, error))
        return fail(error);
    const std::string origin = originOf(config, socket.port());
    if (config.publicOrigin.empty())
        config.publicOrigin = origin;

    std::optional<StartupData> startupData;
    try {
        startupData = StartupData::load(config.startupDataFile.empty() ? config.dataDir + "/startup.json"
                                                                       : config.startupDataFile,
                                        config.publicOrigin, config.translateUrl);
    } catch (const std::exception& e) {
        return fail(e.what());
    }

    const bool sharedStore = config.store == "redis";
    // With a shared store the spool folder is shared too: any gateway converts any upload.
    SpoolFolder spool(config.spoolDir, config.limits.maxSpoolBytes, sharedStore);
    if (!spool.open(error))
        return fail(error);

    OcrPool ocr({config.workers, config.limits.queueCapacity, config.limits.queueWait,
                 config.limits.recognition, config.limits.maxPixels, config.limits.decodeMemoryBytes,
                 config.ocr});
    if (!ocr.start(error))
        return fail(error);

    std::unique_ptr<SessionStore> sessions;
    if (sharedStore) {
        RedisSessionStore::Options options;
        options.maxInstallations = config.limits.maxInstallations;
        options.maxPendingUploads = config.limits.maxPendingUploadsPerInstallation;
        options.recentConversion = config.limits.installationInUseAfterConversion;
        options.conversionLease =
            config.limits.queueWait + config.limits.recognition + std::chrono::seconds(60);
        sessions = std::make_unique<RedisSessionStore>(config.redis, options);
        const std::string reason = sessions->unreachableReason();
        if (!reason.empty())
            std::cerr << "scanvo-gateway: starting without the store, " << reason
                      << "; requests get 503 until it answers" << std::endl;
    } else {
        sessions = std::make_unique<MemorySessionStore>(MemorySessionStore::Bounds{
            config.limits.maxInstallations, config.limits.maxPendingUploadsPerInstallation,
            config.limits.installationInUseAfterConversion, config.limits.maxAddresses});
    }
    GatewayService service(config, *sessions, spool, ocr, *startupData);
    StaticFiles files(config.dataDir + "/static");
    HttpServer server(config, service, files);
    if (!server.start(socket.release(), error))
        return fail(error);

    std::cout << "scanvo-gateway listening on " << origin << std::endl;
    std::cerr << "scanvo-gateway: " << config.workers << " recognition worker(s), spool " << config.spoolDir
              << (sharedStore ? " (shared), store Redis at " + config.redis.describe() : std::string())
              << ", " << (config.limits.decodeMemoryBytes >> 20) << " MiB for decoding: pictures over "
              << ocr.pixelsPerWorker() / 1'000'000 << " Mpx are scaled down while decoded" << std::endl;

    // Wait for SIGINT or SIGTERM; sweep stale uploads meanwhile, often enough that none stays
    // much past its age (a quarter of it, between a second and a minute).
    const auto sweepEvery = std::clamp<std::chrono::seconds>(
        config.limits.uploadMaxAge / 4, std::chrono::seconds(1), std::chrono::seconds(60));
    for (;;) {
        const timespec interval{static_cast<time_t>(sweepEvery.count()), 0};
        const int received = sigtimedwait(&signals, nullptr, &interval);
        if (received == SIGINT || received == SIGTERM)
            break;
        service.sweep();
    }
    std::cerr << "scanvo-gateway: stopping, finishing the requests under way" << std::endl;
    server.shutdown(config.limits.queueWait + config.limits.recognition, ocr);
    ocr.stop();
    if (temporarySpool)
        std::filesystem::remove_all(config.spoolDir);
    std::cerr << "scanvo-gateway: stopped" << std::endl;
    return 0;
}

#pragma once

#include "platform/url_launcher.h"

#include <QList>

namespace scanvo::test {

// A URL launcher that opens nothing and records every address it was asked to open.
class RecordingUrlLauncher : public UrlLauncher {
public:
    struct Launch {
        QUrl url;
        LaunchMode mode;
    };

    bool launch(const QUrl& url, LaunchMode mode) override {
        launches.append({url, mode});
        return answer;
    }

    QList<Launch> launches;
    bool answer = true; // what launch() reports
};

} // namespace scanvo::test

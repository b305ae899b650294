#pragma once

#include <QString>
#include <QStringList>

namespace scanvo {

// The build's settings, read at start from INI files: data/settings.ini beside the library,
// then the per-user file, then the file that SCANVO_SETTINGS names; a key in a later file
// overrides the earlier ones. Keys are named exactly as the members.
struct Settings {
    QString gatewayOrigin;
    QString signingKey;
    QString clientToken;
    QString websiteUrl;
    QString telegramChannelUrl;
    QString telegramBotUrl;
    QString instagramUrl;
    QString xUrl;
    QString linkedinUrl;
    QString googlePlayUrl;

    // The files read by `forRun()`, in reading order (missing ones are skipped).
    static QStringList standardFiles();
    // Reads the files in order; a file that is missing or unreadable adds nothing.
    static Settings load(const QStringList& files);

    // The settings of a run: loaded from the standard files, with one diagnostic line for
    // each problem that stops gateway requests (missing secret, refused origin). The
    // composition root reads them once, into the application context.
    static Settings forRun();

    // What stops gateway requests with these settings, one sentence per problem.
    QStringList gatewayProblems() const;
    // Why a gateway origin is refused, or an empty text when it is acceptable: https, or
    // plain http to a loopback host only; scheme, host and port with nothing after them.
    static QString originProblem(const QString& origin);
};

// "localhost" or a loopback address: a host on this machine.
bool isLoopbackHost(const QString& host);

} // namespace scanvo

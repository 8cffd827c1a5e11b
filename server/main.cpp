// vexlo-store-server: the reference store service the client talks to.
#include "server/StoreServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QHostInfo>
#include <QStandardPaths>
#include <QUrl>
#include <cstdio>
#include <sys/stat.h>

namespace {

QHostAddress resolveHost(const QString &text)
{
    QHostAddress address;
    if (address.setAddress(text))
        return address;
    if (text == QLatin1String("localhost"))
        return QHostAddress::LocalHost;
    const QHostInfo info = QHostInfo::fromName(text);
    return info.addresses().isEmpty() ? QHostAddress() : info.addresses().first();
}

// The public address without a trailing slash, or empty when it is not a plain http(s) address.
QString publicUrl(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty() || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty())
        return {};
    QString result = url.toString(QUrl::FullyEncoded);
    while (result.endsWith(QLatin1Char('/')))
        result.chop(1);
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    // The data folder holds password and session hashes: what the service writes is for its own user alone.
    ::umask(S_IRWXG | S_IRWXO);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vexlo-store-server"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The Vexlo store service: catalogue, accounts, sponsorship orders and wallpapers over HTTP/JSON.\n"
        "Demo accounts: sponsor@vexlo.test / vexlo-sponsor and member@vexlo.test / vexlo-member."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption hostOption(QStringLiteral("host"),
                                        QStringLiteral("Address to listen on (default 127.0.0.1)."),
                                        QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port to listen on (default 4812; 0 picks a free one)."),
                                        QStringLiteral("port"), QStringLiteral("4812"));
    const QString defaultDir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    const QCommandLineOption dataOption(
        QStringLiteral("data-dir"),
        QStringLiteral("Folder for the database and generated images (default %1).").arg(defaultDir),
        QStringLiteral("folder"), defaultDir);
    const QCommandLineOption publicOption(
        QStringLiteral("public-url"),
        QStringLiteral("Address clients and phones reach the service at, used in payment page and QR addresses "
                       "(default http://<host>:<port>)."),
        QStringLiteral("url"));
    const QCommandLineOption idleOption(QStringLiteral("idle-timeout"),
                                        QStringLiteral("Seconds before an idle connection is closed (default 30)."),
                                        QStringLiteral("seconds"), QStringLiteral("30"));
    const QCommandLineOption requestOption(
        QStringLiteral("request-timeout"),
        QStringLiteral("Seconds a client has to send a request's headers, and again its body (default 10)."),
        QStringLiteral("seconds"), QStringLiteral("10"));
    const QCommandLineOption databaseOption(
        QStringLiteral("database"),
        QStringLiteral("The database: sqlite:PATH (default: store.sqlite in the data folder) or "
                       "postgresql://user[:password]@host[:port]/dbname, shared by any number of instances."),
        QStringLiteral("url"));
    const QCommandLineOption proxyOption(
        QStringLiteral("trusted-proxy"),
        QStringLiteral("Address of a balancer in front of the service (repeatable); for its requests the client "
                       "is the address it adds to X-Forwarded-For."),
        QStringLiteral("address"));
    parser.addOptions(
        {hostOption, portOption, dataOption, databaseOption, publicOption, proxyOption, idleOption, requestOption});
    parser.process(app);

    StoreServer::Options options;
    options.host = resolveHost(parser.value(hostOption));
    if (options.host.isNull()) {
        std::fprintf(stderr, "vexlo-store-server: unknown host %s\n", qPrintable(parser.value(hostOption)));
        return 2;
    }
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "vexlo-store-server: invalid port %s\n", qPrintable(parser.value(portOption)));
        return 2;
    }
    options.port = quint16(port);
    options.dataDir = parser.value(dataOption);
    if (parser.isSet(databaseOption)) {
        QString error;
        options.database = DatabaseLocation::parse(parser.value(databaseOption), &error);
        if (!options.database) {
            std::fprintf(stderr, "vexlo-store-server: --database: %s\n", qPrintable(error));
            return 2;
        }
    }
    for (const QString &proxy : parser.values(proxyOption)) {
        const QHostAddress address(proxy);
        if (address.isNull()) {
            std::fprintf(stderr, "vexlo-store-server: --trusted-proxy needs an IP address: %s\n", qPrintable(proxy));
            return 2;
        }
        options.trustedProxies << address;
    }
    if (parser.isSet(publicOption)) {
        options.publicUrl = publicUrl(parser.value(publicOption));
        if (options.publicUrl.isEmpty()) {
            std::fprintf(stderr, "vexlo-store-server: --public-url needs an http or https address without query: %s\n",
                         qPrintable(parser.value(publicOption)));
            return 2;
        }
    }
    for (const auto &[option, target] :
         {std::pair{&idleOption, &options.limits.idleMs}, std::pair{&requestOption, &options.limits.requestMs}}) {
        bool ok = false;
        const double seconds = parser.value(*option).toDouble(&ok);
        if (!ok || seconds <= 0 || seconds > 3600) {
            std::fprintf(stderr, "vexlo-store-server: invalid time-out %s\n", qPrintable(parser.value(*option)));
            return 2;
        }
        *target = int(seconds * 1000);
    }

    StoreServer server;
    QString error;
    if (!server.start(options, &error)) {
        std::fprintf(stderr, "vexlo-store-server: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("vexlo-store-server listening on http://%s:%u (data: %s; database: %s)\n",
                qPrintable(options.host.toString()), unsigned(server.port()),
                qPrintable(QDir::toNativeSeparators(options.dataDir)), qPrintable(server.databaseDisplay()));
    std::fflush(stdout);
    return app.exec();
}

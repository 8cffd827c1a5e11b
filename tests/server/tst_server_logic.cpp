// The store service's own rules, in-process: migrations, the seeded catalogue, sponsorship arithmetic, session
// cookies, the sign-in throttle, request-head framing and the generated images.
#include "server/Auth.h"
#include "server/Database.h"
#include "server/Http.h"
#include "server/Images.h"
#include "server/Migrations.h"
#include "server/Records.h"
#include "server/RequestHead.h"
#include "server/SeedData.h"

#include "screens/components/GlyphMap.h"

#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

using namespace Qt::StringLiterals;

constexpr qint64 kNever = std::numeric_limits<qint64>::min();

class ServerLogicTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    Database m_db; // opened once: seeding hashes two passwords

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(Auth::initCrypto());
        QVERIFY(m_dir.isValid());
        QString error;
        QVERIFY2(m_db.open(m_dir.filePath(u"store.sqlite"_s), &error), qPrintable(error));
    }

    // Reopening applies nothing twice; a database a newer service migrated is not ready, and refused.
    void migrations()
    {
        const QString path = m_dir.filePath(u"store.sqlite"_s);
        const int apps = m_db.scalar(u"SELECT COUNT(*) FROM apps"_s).toInt();
        QCOMPARE(m_db.schemaVersion(), latestSchemaVersion());
        QString error;
        {
            Database again;
            QVERIFY2(again.open(path, &error), qPrintable(error));
            QCOMPARE(again.scalar(u"SELECT COUNT(*) FROM apps"_s).toInt(), apps);
            QCOMPARE(again.scalar(u"SELECT COUNT(*) FROM users"_s).toInt(), 2);
            QVERIFY(again.ready());
            again.run(u"INSERT INTO schema_migrations (version, applied_at) VALUES (?, ?)"_s,
                      {latestSchemaVersion() + 1, 0});
            QVERIFY(!again.ready());
        }
        Database newer;
        QVERIFY(!newer.open(path, &error));
        QVERIFY(error.contains(u"newer"_s));
        m_db.run(u"DELETE FROM schema_migrations WHERE version > ?"_s, {latestSchemaVersion()});
    }

    void seededCatalogueUsesKnownVocabulary()
    {
        QSqlQuery glyphs = m_db.run(u"SELECT glyph FROM categories UNION SELECT glyph FROM apps"_s);
        while (glyphs.next())
            QVERIFY2(GlyphMap::symbol(glyphs.value(0).toString()) != u"app.dashed"_s,
                     qPrintable(glyphs.value(0).toString()));
        static const QRegularExpression hex(u"^#[0-9A-Fa-f]{6}$"_s);
        QSqlQuery accents =
            m_db.run(u"SELECT accent FROM categories UNION SELECT accent FROM apps UNION SELECT accent2 FROM apps"_s);
        while (accents.next())
            QVERIFY2(hex.match(accents.value(0).toString()).hasMatch(), qPrintable(accents.value(0).toString()));
        // Every app's downloads fit the client's integer, and every app has reviews, versions and links.
        QCOMPARE(m_db.scalar(u"SELECT COUNT(*) FROM apps WHERE downloads > 2147483647"_s).toInt(), 0);
        const QString without =
            u"SELECT COUNT(*) FROM apps a WHERE NOT EXISTS (SELECT 1 FROM %1 x WHERE x.app_id = a.id)"_s;
        for (const QString &table : {u"reviews"_s, u"app_versions"_s, u"netdisk_links"_s, u"related_apps"_s})
            QCOMPARE(m_db.scalar(without.arg(table)).toInt(), 0);
    }

    void sponsorship_data()
    {
        QTest::addColumn<qint64>("untilOffset"); // the end before, relative to now; kNever: never sponsored
        QTest::addColumn<int>("days"); // 0: not extended
        QTest::addColumn<int>("daysLeft");
        QTest::addColumn<bool>("forever");
        QTest::newRow("never sponsored") << kNever << 30 << 30 << false;
        QTest::newRow("lapsed starts from now") << qint64(-10 * 86400) << 90 << 90 << false;
        QTest::newRow("active adds on top") << qint64(5 * 86400) << 30 << 35 << false;
        QTest::newRow("36500 days is forever") << kNever << 36500 << 36500 << true;
        QTest::newRow("a second left rounds up to a day") << qint64(1) << 0 << 1 << false;
        QTest::newRow("ending now has lapsed") << qint64(0) << 0 << 0 << false;
    }

    void sponsorship()
    {
        QFETCH(qint64, untilOffset);
        QFETCH(int, days);
        QFETCH(int, daysLeft);
        QFETCH(bool, forever);
        const qint64 now = 1'800'000'000;
        m_db.run(u"UPDATE users SET sponsor_until = ?, sponsor_forever = 0 WHERE id = 2"_s,
                 {untilOffset == kNever ? QVariant(QMetaType::fromType<qlonglong>()) : QVariant(now + untilOffset)});
        Accounts accounts(m_db);
        if (days > 0)
            QVERIFY(accounts.extendSponsorship(2, days, now));
        const auto member = accounts.byId(2);
        QVERIFY(member);
        QCOMPARE(member->sponsorActive(now), daysLeft > 0);
        QCOMPARE(member->daysLeft(now), daysLeft);
        QCOMPARE(member->forever, forever);
        const QJsonObject json = member->toJson(now);
        QCOMPARE(json.contains(u"expiresAt"_s), daysLeft > 0 && !forever); // a lapsed one has no end date to show
        QCOMPARE(json.value(u"role"_s).toString(), daysLeft > 0 ? u"sponsor"_s : u"member"_s);
    }

    void passwordsAndSessions()
    {
        const QString hash = Auth::hashPassword(u"秘密 password"_s);
        QVERIFY(Auth::verifyPassword(hash, u"秘密 password"_s));
        QVERIFY(!Auth::verifyPassword(hash, u"秘密 passwor"_s));
        QVERIFY(!Auth::verifyPassword(QString(), QString()));

        // Two sessions at the same instant differ; their form and storage are checked through the service.
        Accounts accounts(m_db);
        QVERIFY(accounts.createSession(1, 1'800'000'000) != accounts.createSession(1, 1'800'000'000));
    }

    void throttleCountsOneMinutePerKey()
    {
        LoginThrottle throttle(m_db, u"pair"_s);
        LoginThrottle other(m_db, u"client"_s);
        const QString key = u"a@b.c 127.0.0.1"_s;
        for (int i = 0; i < LoginThrottle::kMaxFailures; ++i)
            QVERIFY(throttle.attempt(key, 100 + i));
        QVERIFY(!throttle.attempt(key, 105));
        QVERIFY(throttle.attempt(u"other@b.c 127.0.0.1"_s, 105));
        QVERIFY(other.attempt(key, 105)); // another scope counts apart
        QVERIFY(!throttle.attempt(key, 159)); // the first failure is still inside the minute; refusals do not count
        const auto late = throttle.attempt(key, 160); // and now it is not
        QVERIFY(late);
        QVERIFY(!throttle.attempt(key, 160));
        throttle.forgive(*late);
        QVERIFY(throttle.attempt(key, 160));
        throttle.clear(key);
        for (int i = 0; i < LoginThrottle::kMaxFailures; ++i)
            QVERIFY(throttle.attempt(key, 161));
    }

    void databaseLocations_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("display"); // empty: refused
        QTest::addColumn<QString>("options");
        QTest::newRow("sqlite") << u"sqlite:/srv/store.sqlite"_s << u"sqlite:/srv/store.sqlite"_s << QString();
        QTest::newRow("sqlite without a path") << u"sqlite:"_s << QString() << QString();
        QTest::newRow("postgresql, password hidden")
            << u"postgresql://vexlo:s%40cret@db.example:6543/store"_s << u"postgresql://vexlo@db.example:6543/store"_s
            << u"connect_timeout=5"_s;
        QTest::newRow("postgres, default port, libpq options")
            << u"postgres://vexlo@10.0.0.5/store?sslmode=require&connect_timeout=2"_s
            << u"postgresql://vexlo@10.0.0.5:5432/store"_s << u"sslmode=require;connect_timeout=2"_s;
        QTest::newRow("option smuggling another")
            << u"postgresql://u@h/db?sslmode=disable%20host=evil"_s << QString() << QString();
        QTest::newRow("no database name") << u"postgresql://vexlo@localhost/"_s << QString() << QString();
        QTest::newRow("no user") << u"postgresql://localhost/store"_s << QString() << QString();
        QTest::newRow("other scheme") << u"mysql://vexlo@localhost/store"_s << QString() << QString();
    }

    void databaseLocations()
    {
        QFETCH(QString, text);
        QFETCH(QString, display);
        QFETCH(QString, options);
        QString error;
        const auto location = DatabaseLocation::parse(text, &error);
        QCOMPARE(location ? location->display() : QString(), display);
        QCOMPARE(error.isEmpty(), bool(location));
        if (location && location->engine == DatabaseLocation::Engine::postgres) {
            QCOMPARE(location->options, options);
            QVERIFY(!error.contains(u"cret"_s));
        }
    }

    void requestHeadFraming_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("status"); // 200: accepted, 0: incomplete, otherwise the refusal
        QTest::addColumn<qint64>("length");
        QTest::addColumn<bool>("keepAlive");
        const QByteArray get = "GET /api/store/home HTTP/1.1\r\nHost: a\r\n";
        const QByteArray post = "POST /api/auth/login HTTP/1.1\r\nHost: a\r\n";
        const auto accepted = [](const char *name, const QByteArray &head, qint64 length = 0, bool keepAlive = true) {
            QTest::newRow(name) << head << 200 << length << keepAlive;
        };
        const auto refused = [](const QByteArray &name, const QByteArray &head, int status) {
            QTest::newRow(name.constData()) << head << status << qint64(0) << true;
        };
        QByteArray fields;
        for (int i = 1; i < 100; ++i) // with Host, 100 fields
            fields += "X-" + QByteArray::number(i) + ": v\r\n";

        accepted("GET", get + "\r\n");
        accepted("body at the cap, stray CRLF before", "\r\n" + post + "Content-Length: 16384\r\n\r\n", 16384);
        accepted("Connection: close", get + "Connection: keep-alive, close\r\n\r\n", 0, false);
        accepted("HTTP/1.0", "GET / HTTP/1.0\r\n\r\n", 0, false);
        accepted("100 fields", get + fields + "\r\n");
        QTest::newRow("unfinished") << get + "Content-Len" << 0 << qint64(0) << true;
        refused("101 fields", get + fields + "X: v\r\n\r\n", 431);
        refused("body over the cap", post + "Content-Length: 16385\r\n\r\n", 413);
        for (const QByteArray &length : {"-1"_ba, "abc"_ba, "1, 2"_ba, "18446744073709551615"_ba, "+5"_ba, ""_ba})
            refused("Content-Length \"" + length + '"', post + "Content-Length: " + length + "\r\n\r\n", 400);
        refused("repeated Content-Length", post + "Content-Length: 2\r\ncontent-length: 2\r\n\r\n", 400);
        refused("chunked", post + "Transfer-Encoding: chunked\r\n\r\n", 411);
        refused("chunked and a length", post + "Transfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n", 400);
        refused("no Host", "GET / HTTP/1.1\r\n\r\n"_ba, 400);
        refused("two Hosts", get + "Host: b\r\n\r\n", 400);
        refused("bare LF", "GET / HTTP/1.1\nHost: a\n\n"_ba, 400);
        refused("folded field", get + "X: a\r\n b\r\n\r\n", 400);
        refused("space before colon", get + "Content-Length : 5\r\n\r\n", 400);
        refused("NUL in a value", get + "X: a\0b\r\n\r\n"_ba, 400);
        accepted("absolute target, scheme in capitals", "GET HTTP://a:1?q HTTP/1.1\r\nHost: a\r\n\r\n");
        refused("absolute target without a host", "GET http:///x HTTP/1.1\r\nHost: a\r\n\r\n"_ba, 400);
        refused("relative target", "GET a/b HTTP/1.1\r\nHost: a\r\n\r\n"_ba, 400);
        refused("GET *", "GET * HTTP/1.1\r\nHost: a\r\n\r\n"_ba, 400);
        refused("unknown method", "BREW /pot HTTP/1.1\r\nHost: a\r\n\r\n"_ba, 501);
        refused("HTTP/2.0", "GET / HTTP/2.0\r\nHost: a\r\n\r\n"_ba, 505);
        refused("Expect other than 100-continue", get + "Expect: 200-ok\r\n\r\n", 417);
    }

    void requestHeadFraming()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, status);
        QFETCH(qint64, length);
        QFETCH(bool, keepAlive);
        using enum RequestHead::Outcome;
        const RequestHead parsed = parseRequestHead(head + "next request");
        QCOMPARE(int(parsed.outcome), int(status == 200 ? accepted : status == 0 ? incomplete : refused));
        if (status == 200) {
            QCOMPARE(parsed.headLength, head.size());
            QCOMPARE(parsed.contentLength, length);
            QCOMPARE(parsed.keepAlive, keepAlive);
        } else if (status != 0) {
            QCOMPARE(parsed.status, status);
        }
    }

    // Cached bodies get per-request members put in front; the result must stay one valid object.
    void prependedMembersKeepValidJson()
    {
        for (const auto &[cached, expected] :
             {std::pair{"{}"_ba, R"({"member":1})"_ba},
              std::pair{R"({"b":[1,{"c":2}]})"_ba, R"({"member":1,"b":[1,{"c":2}]})"_ba}}) {
            QCOMPARE(Http::json(cached, QJsonObject{{u"member"_s, 1}}).data(), expected);
            QCOMPARE(Http::json(cached).data(), cached);
        }
    }

    // The payment QR code is a PNG; wallpaper files are generated once, at their size.
    void generatedImages()
    {
        const QImage qr = QImage::fromData(Images::qrPng("http://127.0.0.1:4812/pay/VX1"), "PNG");
        QVERIFY(!qr.isNull());
        QCOMPARE(qr.width(), qr.height());
        QCOMPARE(qr.pixelColor(0, 0), QColor(Qt::white)); // quiet zone

        Catalogue catalogue(m_db);
        const auto wallpaper = catalogue.wallpaper(u"aurora"_s);
        QVERIFY(wallpaper);
        const QString folder = m_dir.filePath(u"wallpapers"_s);
        const QString thumb = Images::ensureWallpaper(folder, *wallpaper, Images::WallpaperSize::full, true);
        QCOMPARE(QFileInfo(thumb).fileName(), u"aurora-5k-thumb.jpg"_s);
        QCOMPARE(QImage(thumb).size(), Images::kThumbSize);
        const QDateTime written = QFileInfo(thumb).lastModified();
        QTest::qWait(20);
        QCOMPARE(Images::ensureWallpaper(folder, *wallpaper, Images::WallpaperSize::full, true), thumb);
        QCOMPARE(QFileInfo(thumb).lastModified(), written);
    }
};

QTEST_GUILESS_MAIN(ServerLogicTest)
#include "tst_server_logic.moc"

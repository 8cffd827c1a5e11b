#include "server/Database.h"

#include "server/Logging.h"
#include "server/Migrations.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlError>
#include <QUrl>
#include <QUrlQuery>

namespace {
QAtomicInt s_connectionCounter;

// Any number, as long as every instance of the service uses the same one.
constexpr int kMigrationLock = 48120001;

const QString kLocationHelp = QStringLiteral("use sqlite:PATH or postgresql://user[:password]@host[:port]/dbname");

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// libpq options from the address's query ("?sslmode=require&connect_timeout=3"), as "key=value;..." for QPSQL.
std::optional<QString> postgresOptions(const QUrlQuery &query)
{
    static const QRegularExpression key(QStringLiteral("^[a-z_]+$"));
    static const QRegularExpression value(QStringLiteral("^[A-Za-z0-9_.:/-]+$"));
    QStringList options;
    bool timeout = false;
    for (const auto &[name, text] : query.queryItems(QUrl::FullyDecoded)) {
        if (!key.match(name).hasMatch() || !value.match(text).hasMatch())
            return std::nullopt;
        timeout = timeout || name == QLatin1String("connect_timeout");
        options << name + QLatin1Char('=') + text;
    }
    // An unreachable server must not hold the service's one thread for long.
    if (!timeout)
        options << QStringLiteral("connect_timeout=5");
    return options.join(QLatin1Char(';'));
}

} // namespace

std::optional<DatabaseLocation> DatabaseLocation::parse(const QString &text, QString *error)
{
    if (text.startsWith(QLatin1String("sqlite:"))) {
        if (text.size() == 7) {
            fail(error, QStringLiteral("no SQLite file named: ") + kLocationHelp);
            return std::nullopt;
        }
        return sqliteFile(text.mid(7));
    }
    const QUrl url(text, QUrl::StrictMode);
    DatabaseLocation location;
    location.engine = Engine::postgres;
    location.host = url.host();
    location.port = url.port(5432);
    location.user = url.userName(QUrl::FullyDecoded);
    location.password = url.password(QUrl::FullyDecoded);
    location.name = url.path(QUrl::FullyDecoded).mid(1);
    const auto options = postgresOptions(QUrlQuery(url));
    if (!url.isValid() || (url.scheme() != QLatin1String("postgresql") && url.scheme() != QLatin1String("postgres")) ||
        location.host.isEmpty() || location.user.isEmpty() || location.name.isEmpty() ||
        location.name.contains(QLatin1Char('/')) || url.hasFragment() || !options) {
        fail(error, QStringLiteral("not a database address (%1): %2").arg(kLocationHelp, url.toDisplayString()));
        return std::nullopt;
    }
    location.options = *options;
    return location;
}

DatabaseLocation DatabaseLocation::sqliteFile(const QString &path)
{
    DatabaseLocation location;
    location.path = path;
    return location;
}

QString DatabaseLocation::display() const
{
    if (engine == Engine::sqlite)
        return QStringLiteral("sqlite:") + path;
    return QStringLiteral("postgresql://%1@%2:%3/%4").arg(user, host).arg(port).arg(name);
}

Database::Database()
    : m_connectionName(QStringLiteral("vexlo-store-%1").arg(s_connectionCounter.fetchAndAddRelaxed(1)))
{ }

Database::~Database()
{
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

bool Database::open(const DatabaseLocation &location, QString *error)
{
    m_engine = location.engine;
    if (m_engine == Engine::sqlite) {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        m_db.setDatabaseName(location.path);
    } else {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
            return fail(error, QStringLiteral("Qt's PostgreSQL driver is not installed (Debian: libqt6sql6-psql)"));
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
        m_db.setHostName(location.host);
        m_db.setPort(location.port);
        m_db.setUserName(location.user);
        m_db.setPassword(location.password);
        m_db.setDatabaseName(location.name);
        m_db.setConnectOptions(location.options);
    }
    if (!m_db.open())
        return fail(error, location.display() + QStringLiteral(": ") + m_db.lastError().text());
    return migrate(error);
}

bool Database::migrate(QString *error)
{
    // Instances starting together on one server take turns, so that each step still runs exactly once.
    const bool shared = m_engine == Engine::postgres;
    if (shared && !run(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(kMigrationLock)).isActive())
        return fail(error, m_lastError);
    const bool migrated = applyMigrations(*this, error);
    if (shared)
        run(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(kMigrationLock));
    return migrated;
}

bool Database::ready()
{
    const auto version = [this] {
        QSqlQuery q = run(QStringLiteral("SELECT MAX(version) FROM schema_migrations"));
        return q.isActive() && q.next() ? q.value(0).toInt() : -1;
    };
    int current = version();
    if (current < 0 && m_engine == Engine::postgres) {
        // The server restarted or the connection was cut: every later statement would fail the same way.
        m_db.close();
        if (m_db.open())
            current = version();
    }
    return current == latestSchemaVersion();
}

QString Database::jsonArrayElements(const QString &column) const
{
    if (m_engine == Engine::postgres)
        return QStringLiteral("json_array_elements_text(CAST(%1 AS json)) AS t(value)").arg(column);
    return QStringLiteral("json_each(%1) t").arg(column);
}

QString Database::containsPattern(const QString &text)
{
    QString escaped;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped.toLower() + QLatin1Char('%');
}

QSqlQuery Database::run(const QString &sql, const QVariantList &params)
{
    QSqlQuery query(m_db);
    // PostgreSQL's driver streams forward-only results, which a second statement on the connection would cut off.
    query.setForwardOnly(m_engine == Engine::sqlite);
    // PostgreSQL cannot prepare DDL: statements without parameters run as they are.
    const bool prepared = params.isEmpty() || query.prepare(sql);
    if (prepared) {
        for (const QVariant &value : params)
            query.addBindValue(value);
        if (params.isEmpty() ? query.exec(sql) : query.exec())
            return query;
    }
    m_lastError = query.lastError().text();
    qCWarning(lcServer, "sql failed: %s: %s", qPrintable(sql), qPrintable(m_lastError));
    return query;
}

QVariant Database::scalar(const QString &sql, const QVariantList &params)
{
    QSqlQuery query = run(sql, params);
    if (query.isActive() && query.next())
        return query.value(0);
    return {};
}

bool Database::transaction()
{
    return m_db.transaction();
}
bool Database::commit()
{
    return m_db.commit();
}
void Database::rollback()
{
    m_db.rollback();
}

int Database::schemaVersion()
{
    if (!m_db.tables().contains(QStringLiteral("schema_migrations")))
        return 0;
    return scalar(QStringLiteral("SELECT MAX(version) FROM schema_migrations")).toInt();
}

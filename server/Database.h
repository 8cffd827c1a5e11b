#pragma once
// The service's SQL connection, to an SQLite file or a PostgreSQL server: opens it, runs the versioned migrations
// and offers small helpers for parameterised statements. Only portable SQL goes through here; the few places where
// the engines differ ask for their fragment.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

// Where the data lives: "sqlite:PATH" or "postgresql://user[:password]@host[:port]/dbname[?libpq options]".
struct DatabaseLocation
{
    enum class Engine { sqlite, postgres };
    Engine engine = Engine::sqlite;
    QString path; // SQLite file
    QString host, user, password, name, options;
    int port = 5432;

    // Empty with a message in *error when the text names no database this service can use.
    static std::optional<DatabaseLocation> parse(const QString &text, QString *error);
    static DatabaseLocation sqliteFile(const QString &path);
    [[nodiscard]] QString display() const; // without the password
};

class Database
{
public:
    using Engine = DatabaseLocation::Engine;

    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens the database, applies pending migrations. Returns false with a message on failure.
    bool open(const DatabaseLocation &location, QString *error);
    bool open(const QString &sqliteFile, QString *error)
    {
        return open(DatabaseLocation::sqliteFile(sqliteFile), error);
    }

    // Reachable and at this server's schema version; reconnects once when the connection was lost.
    [[nodiscard]] bool ready();

    // Runs one statement with positional "?" parameters; asserts nothing, reports through lastError().
    QSqlQuery run(const QString &sql, const QVariantList &params = {});
    // First column of the first row, or an invalid QVariant.
    QVariant scalar(const QString &sql, const QVariantList &params = {});

    bool transaction();
    bool commit();
    void rollback();

    [[nodiscard]] int schemaVersion();
    [[nodiscard]] Engine engine() const { return m_engine; }
    // A FROM item listing the text elements of a JSON array column as rows of t.value.
    [[nodiscard]] QString jsonArrayElements(const QString &column) const;
    // A pattern for `LIKE ? ESCAPE '\\'` (kLikeEscaped) matching the lower-cased text anywhere, its pattern
    // characters taken literally.
    static QString containsPattern(const QString &text);
    static inline const QString kLikeEscaped = QStringLiteral(" LIKE ? ESCAPE '\\'");
    [[nodiscard]] QString lastError() const { return m_lastError; }
    [[nodiscard]] QSqlDatabase &connection() { return m_db; }

private:
    bool migrate(QString *error);

    QString m_connectionName;
    Engine m_engine = Engine::sqlite;
    QSqlDatabase m_db;
    QString m_lastError;
};

// Commits on commit(); rolls back when it goes out of scope uncommitted.
class Transaction
{
public:
    explicit Transaction(Database &db)
        : m_db(db)
    {
        m_open = m_db.transaction();
    }
    ~Transaction()
    {
        if (m_open)
            m_db.rollback();
    }
    bool commit()
    {
        if (!m_open)
            return false;
        m_open = false;
        return m_db.commit();
    }

private:
    Database &m_db;
    bool m_open = false;
};

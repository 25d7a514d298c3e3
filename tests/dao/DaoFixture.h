#pragma once

#include "dao/Database.h"

#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>

inline std::string printable(QString s)
{
    s.replace(QLatin1Char('\n'), QStringLiteral("\\n")).replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return s.toStdString();
}
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << printable(s) << '"';
}
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '[' << printable(l.join(QStringLiteral("; "))) << ']';
}

// Runs in another time zone for the lifetime of the object.
struct ScopedZone {
    QByteArray saved = qgetenv("TZ");
    bool had = qEnvironmentVariableIsSet("TZ");
    explicit ScopedZone(const char *zone)
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedZone()
    {
        if (had)
            qputenv("TZ", saved);
        else
            qunsetenv("TZ");
        tzset();
    }
};

// A new database in a temporary folder for each test, with helpers to build small tables.
class DaoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_db = dao::Database::create(path());
    }

    QString path(const QString &name = QStringLiteral("test.mdb")) const { return m_dir.filePath(name); }
    dao::Database &db() { return *m_db; }

    testkit::TestClock clock;

    struct F {
        QString name;
        int type = dao::dbText;
        int size = 0;
        QString defaultValue = QString();
        int attributes = 0;
        bool allowZeroLength = true;
        bool required = false;
    };

    void table(const QString &name, const std::vector<F> &fields, const QString &primaryKey = {})
    {
        dao::TableDef t = db().createTableDef(name);
        for (const F &f : fields) {
            dao::Field field = t.createField(f.name, f.type, f.size);
            if (!f.defaultValue.isNull())
                field.setDefaultValue(f.defaultValue);
            field.setAttributes(f.attributes);
            field.setAllowZeroLength(f.allowZeroLength);
            field.setRequired(f.required);
            t.fields().append(field);
        }
        db().tableDefs().append(t);
        if (!primaryKey.isEmpty())
            db().execute(QStringLiteral("CREATE INDEX PrimaryKey ON %1 (%2) WITH PRIMARY").arg(name, primaryKey));
    }

    // Runs a query and gives its rows as text, one line per row, values joined by '|'.
    QStringList rows(const QString &sql, const QVariantList &params = {})
    {
        auto rs = db().openRecordset(sql, params);
        QStringList out;
        while (!rs->eof()) {
            QStringList values;
            for (int i = 0; i < rs->fieldCount(); ++i) {
                const QVariant v = rs->value(i);
                if (v.isNull())
                    values << QStringLiteral("NULL");
                else if (v.typeId() == QMetaType::QDateTime)
                    values << v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                else if (v.metaType() == QMetaType::fromType<Currency>())
                    values << v.value<Currency>().toString();
                else if (v.typeId() == QMetaType::Double)
                    values << QString::number(v.toDouble(), 'g', m_realDigits);
                else
                    values << v.toString();
            }
            out << values.join(QLatin1Char('|'));
            rs->moveNext();
        }
        return out;
    }

    QVariant scalar(const QString &sql, const QVariantList &params = {})
    {
        auto rs = db().openRecordset(sql, params);
        if (rs->eof())
            return QVariant();
        return rs->value(0);
    }

    // The engine's error number of a call, 0 when it succeeds.
    static int errorOf(const std::function<void()> &fn)
    {
        try {
            fn();
        } catch (const AppError &e) {
            return e.number();
        }
        return 0;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<dao::Database> m_db;
    int m_realDigits = 12;  // digits of a real in rows()
};

// A second process that takes hold of the file (take says whether it could) and keeps it until
// this object goes; letGo runs in that process before it ends.
class HoldingProcess {
public:
    explicit HoldingProcess(const std::function<bool()> &take, const std::function<void()> &letGo = {})
    {
        if (pipe(m_ready) != 0 || pipe(m_release) != 0)
            return;
        m_child = testkit::forkChild([&] {
            char c = 0;
            try {
                c = take() ? 1 : 0;
            } catch (...) {
            }
            (void)!::write(m_ready[1], &c, 1);
            if (c) {
                (void)!::read(m_release[0], &c, 1);
                if (letGo)
                    letGo();
            }
            return 0;
        });
        // Only the child writes here: a child that ended before it wrote reads as the end.
        ::close(m_ready[1]);
        m_ready[1] = -1;
        char c = 0;
        m_holding = m_child > 0 && ::read(m_ready[0], &c, 1) == 1 && c == 1;
    }
    ~HoldingProcess()
    {
        const char c = 0;
        (void)!::write(m_release[1], &c, 1);
        if (m_child > 0) {
            // Let go, the holder ends at once; one still running after this long hangs.
            const std::optional<int> ended = testkit::reapChild(m_child, 120000);
            EXPECT_TRUE(ended.has_value()) << "the holder did not end";
            if (ended) {
                EXPECT_TRUE(testkit::childExitedWith(*ended, 0)) << "the holder";
            }
        }
        for (int fd : {m_ready[0], m_ready[1], m_release[0], m_release[1]})
            if (fd >= 0)
                ::close(fd);
    }
    bool holding() const { return m_holding; }

private:
    int m_ready[2] = {-1, -1};
    int m_release[2] = {-1, -1};
    pid_t m_child = -1;
    bool m_holding = false;
};

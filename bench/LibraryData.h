#pragma once

// The database of a benchmark that reads through the business library.
#include "ftora700/clsApplication.h"

#include "dao/Database.h"
#include "dao/schema/NewDatabase.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantList>

#include <memory>

// Creates a new program database at path, inserts rows rows in one transaction (insert
// bound to row(i) for i from 0), then opens the library on it.
template <class Row>
std::unique_ptr<clsApplication> OpenNewDatabase(const QString &path, const QString &insert, int rows, Row row)
{
    dao::schema::createNewDatabase(path);
    {
        auto db = dao::Database::open(path, dao::OpenMode::Exclusive);
        dao::Transaction tx(*db);
        for (int i = 0; i < rows; ++i)
            db->execute(insert, row(i));
        tx.commit();
    }
    auto app = std::make_unique<clsApplication>();
    app->Initialize(path);
    return app;
}

// A new program database holding rows events over about eight years from 2020 ("Event number i",
// five states, up to 400 guests): the events the query, search and calendar benchmarks read.
inline std::unique_ptr<clsApplication> OpenEventsDatabase(const QString &path, int rows)
{
    return OpenNewDatabase(path,
                           QStringLiteral("INSERT INTO Events (EventName, EventDate, Status, EstCount) "
                                          "VALUES (?, ?, ?, ?)"),
                           rows, [](int i) {
                               return QVariantList{QStringLiteral("Event number %1").arg(i),
                                                   QDateTime(QDate(2020, 1, 1).addDays(i % 3000), QTime(0, 0)), i % 5,
                                                   i % 400};
                           });
}

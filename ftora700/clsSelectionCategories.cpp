#include "ftora700/clsSelectionCategories.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/RecordIO.h"
#include "ftora700/Session.h"
#include "ftora700/clsBrokenRules.h"

#include "dao/Database.h"
#include "dao/Recordset.h"

#include <QRegularExpression>

using ftora::FieldKind;

namespace {
bool isTopLetter(const QString &key)
{
    return key.size() == 1 && key.at(0) >= QLatin1Char('a') && key.at(0) <= QLatin1Char('e');
}
} // namespace

clsSelectionCategory::clsSelectionCategory()
    : clsRecord(QStringLiteral("ItemCategories"), QStringLiteral("NodeID"), QStringLiteral("category"),
                QStringLiteral("Selections"))
{
    defineFields({
        {QStringLiteral("NodeID"), FieldKind::Long, 0, QStringLiteral("category number")},
        {QStringLiteral("ParentKey"), FieldKind::Text, 50, QStringLiteral("parent category")},
        {QStringLiteral("Key"), FieldKind::Text, 50, QStringLiteral("category code")},
        {QStringLiteral("Description"), FieldKind::Text, 50, QStringLiteral("description")},
    });
    markCreated();
}

void clsSelectionCategory::Load(const QString &categoryCode, int level)
{
    m_level = level;
    const qint64 node = ftora::guardEngine(QStringLiteral("Reading the category"), [&] {
        auto rs = ftora::database().openRecordset(QStringLiteral("SELECT [NodeID] FROM [ItemCategories] WHERE [Key] = ?"),
                                                  {categoryCode});
        return rs->eof() ? qint64(0) : rs->value(0).toLongLong();
    });
    if (node == 0)
        ftora::raise(ftora::kErrNotFound,
                     QStringLiteral("The category \"%1\" does not exist; it may have been deleted.").arg(categoryCode.left(50)),
                     QStringLiteral("clsSelectionCategory"));
    loadRecord(node);
}

void clsSelectionCategory::addRules(clsBrokenRules &rules) const
{
    clsRecord::addRules(rules);
    rules.Assert(Description().trimmed().isEmpty(), QStringLiteral("Description"),
                 QStringLiteral("The category needs a description."));
    if (IsNew()) {
        // The five top-level categories are fixed; new ones are sub-categories of them.
        rules.Assert(!isTopLetter(ParentKey()), QStringLiteral("ParentKey"),
                     QStringLiteral("A new category must belong to one of the categories a to e."));
    }
}

void clsSelectionCategory::storeRecord(dao::Database &db)
{
    if (IsNew()) {
        const QString letter = ParentKey();
        auto rs = db.openRecordset(QStringLiteral("SELECT [Key] FROM [ItemCategories]"));
        const QRegularExpression numbered(QStringLiteral("^%1(\\d{1,9})$").arg(QRegularExpression::escape(letter)),
                                          QRegularExpression::CaseInsensitiveOption);
        qint64 highest = 0;
        for (; !rs->eof(); rs->moveNext()) {
            const auto m = numbered.match(rs->value(0).toString());
            if (m.hasMatch())
                highest = std::max(highest, m.captured(1).toLongLong());
        }
        setText(QStringLiteral("Key"), letter + QString::number(highest + 1));
    }
    clsRecord::storeRecord(db);
}

void clsSelectionCategories::Load()
{
    Clear();
    dao::Database &db = ftora::database();
    ftora::guardEngine(QStringLiteral("Reading the categories"), [&] {
        clsSelectionCategory probe;
        auto rs = db.openRecordset(QStringLiteral("SELECT %1 FROM [ItemCategories] ORDER BY [NodeID]")
                                       .arg(ftora::columnList(probe.store())));
        std::vector<std::shared_ptr<clsSelectionCategory>> top, sub;
        for (; !rs->eof(); rs->moveNext()) {
            auto c = std::make_shared<clsSelectionCategory>();
            ftora::readRow(*rs, c->store());
            c->markStored();
            (isTopLetter(c->CategoryCode()) || c->ParentKey() == QLatin1String("H") ? top : sub).push_back(c);
        }
        std::stable_sort(top.begin(), top.end(),
                         [](const auto &a, const auto &b) { return a->CategoryCode() < b->CategoryCode(); });
        std::stable_sort(sub.begin(), sub.end(),
                         [](const auto &a, const auto &b) { return a->ParentKey() < b->ParentKey(); });
        for (const auto &c : top)
            Add(c, ftora::recordKey(c->RecordKey()));
        for (const auto &c : sub)
            Add(c, ftora::recordKey(c->RecordKey()));
    });
}

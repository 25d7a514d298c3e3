/*
 * Defines, reads, checks and keys the menu-item categories held in ItemCategories. A
 * clsSelectionCategory is looked up by its text key, and Load turns that into the NodeID number
 * that loadRecord needs. Before a save, addRules checks the description and, for a new category or
 * one moved to another parent, whether the parent is a top-level category. storeRecord then gives
 * a new category its key just before the base class writes the row. clsSelectionCategories reads
 * every row once and adds the top-level ones before the sub-categories.
 */
#include "ftora700/clsSelectionCategories.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/RecordIO.h"
#include "ftora700/Session.h"
#include "ftora700/clsBrokenRules.h"

#include "dao/Database.h"
#include "dao/Recordset.h"

#include <QSet>

using ftora::FieldKind;

clsSelectionCategory::clsSelectionCategory()
    : clsRecord(QStringLiteral("ItemCategories"), QStringLiteral("NodeID"), QStringLiteral("category"),
                QStringLiteral("Selections"))
{
    // Each text field is 50 wide, which is why addRules treats any parent longer than 50
    // characters as invalid.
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
    // The level is stored before the lookup, so it is kept even when the category turns out not to
    // exist.
    m_level = level;
    const qint64 node = ftora::guardEngine(QStringLiteral("Reading the category"), [&] {
        auto rs = ftora::database().openRecordset(
            QStringLiteral("SELECT [NodeID] FROM [ItemCategories] WHERE [Key] = ?"), {categoryCode});
        return rs->eof() ? qint64(0) : rs->value(0).toLongLong();
    });
    // A NodeID of 0 is treated the same as no row found; the code is cut to 50 characters for the
    // message.
    if (node == 0)
        ftora::raise(
            ftora::kErrNotFound,
            QStringLiteral("The category \"%1\" does not exist; it may have been deleted.").arg(categoryCode.left(50)),
            QStringLiteral("clsSelectionCategory"));
    loadRecord(node);
}

void clsSelectionCategory::addRules(clsBrokenRules &rules) const
{
    clsRecord::addRules(rules);
    rules.Assert(Description().trimmed().isEmpty(), QStringLiteral("Description"),
                 QStringLiteral("The category needs a description."));
    // The top-level categories are fixed; a new category, or one given another parent,
    // hangs under one of them.
    const QString parent = ParentKey();
    // A stored category whose parent is unchanged skips the query, so an existing top-level
    // category with parent "H" still passes.
    if (!IsNew() && parent == storedValues().value(QStringLiteral("ParentKey")).toString())
        return;
    const bool topLevel = ftora::guardEngine(QStringLiteral("Checking the category"), [&] {
        auto rs = ftora::database().openRecordset(
            QStringLiteral("SELECT Count(*) AS [N] FROM [ItemCategories] WHERE [Key] = ? AND [ParentKey] = 'H'"),
            {parent});
        return !rs->eof() && rs->value(0).toInt() > 0;
    });
    // Assert records the rule when its condition is true. For example, parent "a" with a row Key
    // "a", ParentKey "H" sets topLevel, the condition is false and no rule is added; an empty
    // parent breaks the rule.
    rules.Assert(parent.isEmpty() || parent.size() > 50 || !topLevel, QStringLiteral("ParentKey"),
                 QStringLiteral("A new category must belong to one of the categories a to e."));
}

void clsSelectionCategory::storeRecord(dao::Database &db)
{
    if (IsNew()) {
        // The parent's letter and the lowest number free among the keys (compared without
        // regard to case); the letter with "z" is the manual entry of the pick lists.
        const QString letter = ParentKey();
        auto rs = db.openRecordset(QStringLiteral("SELECT [Key] FROM [ItemCategories]"));
        QSet<QString> taken;
        for (; !rs->eof(); rs->moveNext())
            taken.insert(rs->value(0).toString().toLower());
        // For example, with letter "a" and keys "a1", "A2" and "a3" stored, n climbs to 4 and the
        // key becomes "a4".
        qint64 n = 1;
        while (taken.contains((letter + QString::number(n)).toLower()))
            ++n;
        setText(QStringLiteral("Key"), letter + QString::number(n));
    }
    clsRecord::storeRecord(db);
}

void clsSelectionCategories::Load()
{
    Clear();
    dao::Database &db = ftora::database();
    ftora::guardEngine(QStringLiteral("Reading the categories"), [&] {
        clsSelectionCategory probe;
        auto rs = db.openRecordset(
            QStringLiteral("SELECT %1 FROM [ItemCategories] ORDER BY [NodeID]").arg(ftora::columnList(probe.store())));
        std::vector<std::shared_ptr<clsSelectionCategory>> top, sub;
        for (; !rs->eof(); rs->moveNext()) {
            auto c = std::make_shared<clsSelectionCategory>();
            ftora::readRow(*rs, c->store());
            c->markStored();
            (c->ParentKey() == QLatin1String("H") ? top : sub).push_back(c);
        }
        // The rows arrive in NodeID order, so stable_sort keeps ties, such as two equal
        // descriptions, in NodeID order.
        std::stable_sort(top.begin(), top.end(), [](const auto &a, const auto &b) {
            return a->CategoryCode().compare(b->CategoryCode(), Qt::CaseInsensitive) < 0;
        });
        std::stable_sort(sub.begin(), sub.end(), [](const auto &a, const auto &b) {
            return a->Description().compare(b->Description(), Qt::CaseInsensitive) < 0;
        });
        for (const auto &c : top)
            Add(c, ftora::recordKey(c->RecordKey()));
        for (const auto &c : sub)
            Add(c, ftora::recordKey(c->RecordKey()));
    });
}

/*
 * Loads, edits and saves the codes of one lookup-list type from SystemCodes, with SystemCodeTypes
 * deciding whether users may change them. Each clsSystemCode keeps three sets of values: the live
 * ones, the confirmed ones from the last ApplyEdit or load, and the stored ones the database
 * holds. A BeginEdit snapshot can also be taken, and CancelEdit returns to it. Each code points
 * back to its list through m_owner, which it uses for uniqueness checks and to detach itself on
 * Delete; stored codes that are detached wait in m_deleted. Save checks rights and rules, then
 * deletes, checks for duplicates, inserts and updates inside one write-locked transaction, and
 * only afterwards marks every code as stored.
 */
#include "ftora700/clsSystemCodes.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/RecordIO.h"
#include "ftora700/Session.h"

#include "dao/Database.h"

namespace {

// The fields of a code a save writes (the code itself is its key within the type).
ftora::FieldStore codeStore(const clsSystemCode::Values &v)
{
    // Both fields have width 0; the same layout serves the new values and the expected stored
    // values of a checked write.
    ftora::FieldStore store({{QStringLiteral("Value"), ftora::FieldKind::Text, 0, {}},
                             {QStringLiteral("Description"), ftora::FieldKind::Text, 0, {}}});
    store.set(QStringLiteral("Value"), v.value);
    store.set(QStringLiteral("Description"), v.description);
    return store;
}

ftora::FieldValues storedValues(const clsSystemCode::Values &v)
{
    // Passed as the values the row must still hold, so that a write can report a row another
    // program changed.
    return codeStore(v).values();
}

}  // namespace

// ---- clsSystemCode --------------------------------------------------------------------

void clsSystemCode::setCode(const QString &code)
{
    // A code counts as stored once it has a nonzero id. Setting the same code again, or any code
    // on a new item, passes.
    if (!IsNew() && code != m_code)
        ftora::raise(ftora::kErrInvalidArgument, QStringLiteral("The code of a stored system code cannot be changed."));
    m_code = code;
}

bool clsSystemCode::IsDirty() const
{
    // Compared with m_stored rather than m_confirmed, so changes not yet confirmed by ApplyEdit
    // also make the code dirty.
    return IsNew() || !(current() == m_stored);
}

void clsSystemCode::restore(const Values &v)
{
    m_code = v.code;
    m_value = v.value;
    m_description = v.description;
}

void clsSystemCode::BeginEdit()
{
    // Only the first BeginEdit takes a snapshot; later calls keep it until ApplyEdit or CancelEdit
    // clears it.
    if (!m_editStart)
        m_editStart = current();
}

std::shared_ptr<clsBrokenRules> clsSystemCode::BrokenRules() const
{
    auto rules = std::make_shared<clsBrokenRules>();
    const QString code = m_code.trimmed();
    // Emptiness and length of the code are judged after trimming; for the value, emptiness is
    // judged trimmed but length untrimmed.
    rules->Assert(code.isEmpty(), QStringLiteral("Code"), QStringLiteral("Please enter a code."));
    rules->Assert(code.size() > kMaxCode, QStringLiteral("Code"),
                  QStringLiteral("The code can have at most %1 characters.").arg(kMaxCode));
    // The uniqueness checks need an owner; a code with no list skips them. The code itself is
    // excluded from the comparison.
    rules->Assert(!code.isEmpty() && m_owner && m_owner->codeTaken(code, this), QStringLiteral("Code"),
                  QStringLiteral("The code \"%1\" is in the list already.").arg(code));
    rules->Assert(m_value.trimmed().isEmpty(), QStringLiteral("Value"), QStringLiteral("Please enter a value."));
    rules->Assert(!m_value.trimmed().isEmpty() && m_owner && m_owner->valueTaken(m_value, this),
                  QStringLiteral("Value"),
                  QStringLiteral("The value \"%1\" is in the list already.").arg(m_value.trimmed()));
    rules->Assert(m_value.size() > kMaxValue, QStringLiteral("Value"),
                  QStringLiteral("The value can have at most %1 characters.").arg(kMaxValue));
    rules->Assert(m_description.size() > kMaxDescription, QStringLiteral("Description"),
                  QStringLiteral("The description can have at most %1 characters.").arg(kMaxDescription));
    m_rules = rules;
    return rules;
}

void clsSystemCode::ApplyEdit()
{
    const auto rules = BrokenRules();
    // Only the first broken rule is reported; Item counts from 1.
    if (rules->Count() > 0)
        throw AppError(AppError::kBrokenRules,
                       QStringLiteral("The system code cannot be saved: %1").arg(rules->Item(1)->Description()),
                       QStringLiteral("clsSystemCode"));
    m_code = m_code.trimmed();
    // The trimmed code is what gets confirmed; clearing the snapshot lets the next BeginEdit take
    // a fresh one.
    m_confirmed = current();
    m_editStart.reset();
}

void clsSystemCode::CancelEdit()
{
    // For example, a code loaded with value "X" that goes through BeginEdit and setValue("Y") is
    // back at "X" after CancelEdit.
    restore(m_editStart ? *m_editStart : m_confirmed);
    m_editStart.reset();
}

void clsSystemCode::Delete()
{
    if (m_owner) {
        // A locked type raises here, before the flag is set, so a refused delete leaves the code
        // untouched.
        m_owner->checkChangeable();
        m_owner->detach(this);
    }
    m_deleted = true;
}

// ---- clsSystemCodes -------------------------------------------------------------------

clsSystemCodes::~clsSystemCodes()
{
    // Codes can outlive the list through their shared pointers, so those still owned by it lose
    // the back-pointer.
    for (const auto &c : *this)
        if (c->m_owner == this)
            c->m_owner = nullptr;
}

bool clsSystemCodes::Load(const QString &type)
{
    dao::Database &db = ftora::database();
    return ftora::guardEngine(QStringLiteral("Reading the system codes"), [&] {
        Clear();
        m_deleted.clear();
        m_type = type.trimmed();
        // The description falls back to the type text when no type row exists or its description
        // is empty.
        m_typeDescription = m_type;
        auto trs = db.openRecordset(
            QStringLiteral("SELECT [Type], [Description], [UserModify] FROM [SystemCodeTypes] WHERE [Type] = ?"),
            {m_type});
        const bool known = !trs->eof();
        m_known = known;
        // An unknown type stays changeable here, but Save still refuses to write its codes.
        m_userModify = true;
        if (known) {
            m_type = trs->value(0).toString();
            if (!trs->value(1).toString().isEmpty())
                m_typeDescription = trs->value(1).toString();
            m_userModify = trs->value(2).toInt() != 0;
        }
        auto rs = db.openRecordset(QStringLiteral("SELECT [SystemCodeId], [Code], [Value], [Description] "
                                                  "FROM [SystemCodes] WHERE [Type] = ? ORDER BY [SystemCodeId]"),
                                   {m_type});
        for (; !rs->eof(); rs->moveNext()) {
            auto c = std::make_shared<clsSystemCode>();
            c->m_id = rs->value(0).toLongLong();
            c->m_type = m_type;
            c->m_code = rs->value(1).toString();
            c->m_value = rs->value(2).toString();
            c->m_description = rs->value(3).toString();
            c->m_confirmed = c->m_stored = c->current();
            c->m_owner = this;
            // Two stored rows with the same code: the later one stays reachable by position.
            ftora::Collection<clsSystemCode>::Add(c, Exists(c->m_code) ? QString() : c->m_code);
        }
        // Codes found under a type with no type row still load and make this return true.
        return known || Count() > 0;
    });
}

std::shared_ptr<clsSystemCode> clsSystemCodes::NewItem()
{
    auto c = std::make_shared<clsSystemCode>();
    c->m_type = m_type;
    // The owner is set before Add so that BrokenRules can already check uniqueness against the
    // list.
    c->m_owner = this;
    return c;
}

void clsSystemCodes::checkChangeable() const
{
    if (!m_userModify)
        ftora::raise(ftora::kErrNotChangeable,
                     QStringLiteral("The codes of the type \"%1\" cannot be changed: the program relies on them.")
                         .arg(m_typeDescription),
                     QStringLiteral("clsSystemCodes"));
}

void clsSystemCodes::Add(const std::shared_ptr<clsSystemCode> &code)
{
    checkChangeable();
    // Positions count from 1 and 0 means not in the list, so a positive position rejects a second
    // Add of the same code.
    if (!code || !code->IsNew() || PositionOf(code.get()) > 0)
        ftora::raise(ftora::kErrInvalidArgument, QStringLiteral("Only a new system code can be added to the list."));
    const QString key = code->Code().trimmed();
    if (key.isEmpty())
        ftora::raise(ftora::kErrInvalidArgument, QStringLiteral("Please enter a code."));
    if (codeTaken(key, code.get()))
        ftora::raise(ftora::kErrKeyExists, QStringLiteral("The code \"%1\" is in the list already.").arg(key));
    code->m_type = m_type;
    code->m_owner = this;
    // Clears the deleted flag so that a code removed earlier can be added again as long as it is
    // still new.
    code->m_deleted = false;
    ftora::Collection<clsSystemCode>::Add(code, key);
}

void clsSystemCodes::Remove(const QString &code)
{
    Item(code)->Delete();
}

void clsSystemCodes::detach(clsSystemCode *code)
{
    const int pos = PositionOf(code);
    if (pos == 0)
        return;
    // The shared pointer keeps the code alive across the Remove; a new code is simply dropped,
    // since it has no row.
    const auto keep = Item(pos);
    ftora::Collection<clsSystemCode>::Remove(pos);
    if (!keep->IsNew())
        m_deleted.append(keep);
}

bool clsSystemCodes::codeTaken(const QString &code, const clsSystemCode *except) const
{
    // Both sides are trimmed and compared regardless of case, so "ABC " matches "abc".
    for (const auto &c : *this)
        if (c.get() != except && c->Code().trimmed().compare(code.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool clsSystemCodes::valueTaken(const QString &value, const clsSystemCode *except) const
{
    for (const auto &c : *this)
        if (c.get() != except && c->Value().trimmed().compare(value.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool clsSystemCodes::IsDirty() const
{
    // Pending deletions alone make the list dirty, even when every remaining code is unchanged.
    if (!m_deleted.isEmpty())
        return true;
    for (const auto &c : *this)
        if (c->IsDirty())
            return true;
    return false;
}

std::shared_ptr<clsBrokenRules> clsSystemCodes::BrokenRules() const
{
    // Reset on each call, so a list whose codes are all valid yields an empty set.
    m_rules = std::make_shared<clsBrokenRules>();
    for (const auto &c : *this) {
        auto rules = c->BrokenRules();
        if (rules->Count() > 0) {
            m_rules = rules;
            break;
        }
    }
    return m_rules;
}

void clsSystemCodes::Save()
{
    ftora::requireSysAdmin(QStringLiteral("change the system codes"));
    // The change check comes first, so Save on an unchanged list of a locked type passes without
    // error.
    if (IsDirty())
        checkChangeable();
    if (IsDirty() && !m_known)
        ftora::raise(ftora::kErrNotFound,
                     QStringLiteral("There is no code type \"%1\"; its codes cannot be saved.").arg(m_type),
                     QStringLiteral("clsSystemCodes"));
    const auto rules = BrokenRules();
    if (rules->Count() > 0)
        throw AppError(AppError::kBrokenRules,
                       QStringLiteral("The system codes cannot be saved: %1").arg(rules->Item(1)->Description()),
                       QStringLiteral("clsSystemCodes"));
    dao::Database &db = ftora::database();
    QList<std::pair<clsSystemCode *, qint64>> newIds;
    ftora::guardEngine(QStringLiteral("Saving the system codes"), [&] {
        dao::Transaction t(db, dao::Transaction::TakeWriteLock);
        // The type's flag as the database holds it now.
        auto trs =
            db.openRecordset(QStringLiteral("SELECT [UserModify] FROM [SystemCodeTypes] WHERE [Type] = ?"), {m_type});
        // The flag is read again under the write lock because it may have been cleared since Load;
        // only a dirty list is refused.
        if (IsDirty() && !trs->eof() && trs->value(0).toInt() == 0) {
            m_userModify = false;
            checkChangeable();
        }
        // Deletions run first, so a code or value freed by a deleted row can be reused by a new
        // code in the same save.
        for (const auto &c : m_deleted)
            if (ftora::deleteChecked(db, QStringLiteral("SystemCodes"), QStringLiteral("SystemCodeId"), c->m_id,
                                     codeStore(c->m_stored), storedValues(c->m_stored))
                == ftora::WriteOutcome::Changed)
                ftora::raiseChangedMeanwhile(QStringLiteral("system code"), QStringLiteral("clsSystemCodes"));
        for (const auto &c : *this) {
            if (c->IsNew() || c->IsDirty()) {
                // Another program may have stored the same code or value meanwhile.
                auto dup = db.openRecordset(
                    QStringLiteral("SELECT [Code], [Value] FROM [SystemCodes] WHERE [Type] = ? AND [SystemCodeId] <> ? "
                                   "AND ([Code] = ? OR [Value] = ?)"),
                    {m_type, c->m_id, c->m_code.trimmed(), c->m_value.trimmed()});
                if (!dup->eof())
                    ftora::raise(ftora::kErrDuplicate,
                                 QStringLiteral("The code \"%1\" or the value \"%2\" is in the list already.")
                                     .arg(c->m_code.trimmed(), c->m_value.trimmed()),
                                 QStringLiteral("clsSystemCodes"));
            }
            if (c->IsNew()) {
                // The code is written trimmed while the value and description are written as
                // entered.
                db.execute(QStringLiteral("INSERT INTO [SystemCodes] ([Type], [Code], [Value], [Description]) "
                                          "VALUES (?, ?, ?, ?)"),
                           {m_type, c->m_code.trimmed(), c->m_value, c->m_description});
                // New ids are collected here and set on the codes only after the transaction
                // block, so no code gets an id inside it.
                newIds.append({c.get(), db.lastAutoNumber()});
            } else if (c->IsDirty()) {
                const auto outcome =
                    ftora::updateChecked(db, QStringLiteral("SystemCodes"), QStringLiteral("SystemCodeId"), c->m_id,
                                         codeStore(c->current()), storedValues(c->m_stored));
                // Changed means the row no longer holds the stored values; Gone means the row no
                // longer exists.
                if (outcome == ftora::WriteOutcome::Changed)
                    ftora::raiseChangedMeanwhile(QStringLiteral("system code"), QStringLiteral("clsSystemCodes"));
                if (outcome == ftora::WriteOutcome::Gone)
                    ftora::raise(ftora::kErrDeletedMeanwhile,
                                 QStringLiteral("The code \"%1\" was deleted by another user. Your changes cannot "
                                                "be saved.")
                                     .arg(c->m_code),
                                 QStringLiteral("clsSystemCodes"));
            }
        }
        t.commit();
    });
    for (const auto &[code, id] : newIds)
        code->m_id = id;
    for (const auto &c : *this) {
        c->m_code = c->m_code.trimmed();
        // All three value sets now agree, so every code reads as clean and CancelEdit returns to
        // the saved values.
        c->m_stored = c->m_confirmed = c->current();
    }
    m_deleted.clear();
}

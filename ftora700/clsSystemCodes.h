#pragma once

#include "ftora700/clsBrokenRules.h"
#include "ftora700/clsCollection.h"

#include <QString>

#include <memory>
#include <optional>

class clsSystemCodes;

// One code of a lookup list. Changes are confirmed with ApplyEdit (which checks the rules)
// or dropped with CancelEdit; the list's Save writes them.
class clsSystemCode {
public:
    static constexpr int kMaxCode = 25;
    static constexpr int kMaxValue = 25;
    static constexpr int kMaxDescription = 50;

    QString Type() const { return m_type; }
    QString Code() const { return m_code; }
    // The code of a stored code is its key and cannot change.
    void setCode(const QString &code);
    QString Value() const { return m_value; }
    void setValue(const QString &value) { m_value = value; }
    QString Description() const { return m_description; }
    void setDescription(const QString &description) { m_description = description; }

    bool IsNew() const { return m_id == 0; }
    bool IsDirty() const;
    bool IsDeleted() const { return m_deleted; }

    void BeginEdit();
    // Checks the rules (445 with BrokenRules when broken) and confirms the values.
    void ApplyEdit();
    // Back to the values of BeginEdit, or to the last confirmed ones.
    void CancelEdit();
    std::shared_ptr<clsBrokenRules> BrokenRules() const;
    // Takes the code out of its list; the list's Save deletes it from the database.
    void Delete();

    // The values of a code (for the list's save).
    struct Values {
        QString code, value, description;
        bool operator==(const Values &) const = default;
    };

private:
    friend class clsSystemCodes;
    Values current() const { return {m_code, m_value, m_description}; }
    void restore(const Values &v);

    qint64 m_id = 0;
    QString m_type;
    QString m_code, m_value, m_description;
    Values m_confirmed;  // what ApplyEdit last accepted (or what was loaded)
    Values m_stored;  // what the database holds
    std::optional<Values> m_editStart;
    bool m_deleted = false;
    clsSystemCodes *m_owner = nullptr;
    mutable std::shared_ptr<clsBrokenRules> m_rules;  // kept so a range-for over it is safe
};

// The codes of one type, keyed by code text. Add and Delete change the list at once; Save
// (system administrators only) writes the whole type in one transaction.
class clsSystemCodes : public ftora::Collection<clsSystemCode> {
public:
    clsSystemCodes() = default;
    ~clsSystemCodes();
    clsSystemCodes(const clsSystemCodes &) = delete;
    clsSystemCodes &operator=(const clsSystemCodes &) = delete;

    // Reads the codes of the type; True when the type exists. The type keeps the spelling
    // of the list of code types, however it was asked for.
    bool Load(const QString &type);
    QString CodeType() const { return m_type; }
    // False for a type whose codes users may not change (the library's own rules use
    // them): Add, Delete and Save are refused.
    bool UserModify() const { return m_userModify; }
    QString TypeDescription() const { return m_typeDescription; }
    // A new code of this type, not yet in the list.
    std::shared_ptr<clsSystemCode> NewItem();
    // Adds a new code (after its ApplyEdit) under its code text.
    void Add(const std::shared_ptr<clsSystemCode> &code);
    void Remove(const QString &code);
    bool IsDirty() const;
    // The broken rules of the first code that breaks one (empty when all are valid).
    std::shared_ptr<clsBrokenRules> BrokenRules() const;
    void Save();

private:
    friend class clsSystemCode;
    void detach(clsSystemCode *code);
    // True when another code of the list has that code text.
    bool codeTaken(const QString &code, const clsSystemCode *except) const;
    // True when another code of the list shows that value.
    bool valueTaken(const QString &value, const clsSystemCode *except) const;
    void checkChangeable() const;

    QString m_type;
    QString m_typeDescription;
    bool m_known = false;
    bool m_userModify = true;
    QList<std::shared_ptr<clsSystemCode>> m_deleted;
    mutable std::shared_ptr<clsBrokenRules> m_rules;
};

#pragma once

#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>

#include <cstdint>

// A property bag: the named values a control saves and loads, in the order it
// wrote them. Controls use it late-bound (Read/Write by name), so a bag made by
// the host works with a control from any library.
namespace com {

class PropertyBag : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The stored value, or def when the bag has none.
    Q_INVOKABLE QVariant Read(const QString &name, const QVariant &def = {}) const;
    Q_INVOKABLE void Write(const QString &name, const QVariant &value);
    Q_INVOKABLE bool Contains(const QString &name) const;
    Q_INVOKABLE QStringList Names() const;
    Q_INVOKABLE void Clear() { m_values.clear(); }

private:
    QList<QPair<QString, QVariant>> m_values;
};

// One exchange with a bag: loading reads every value (a missing one gives the
// default), saving writes every value that differs from its default. The bag
// is reached through late-bound calls. The version stamp goes first.
class PropExchange {
public:
    PropExchange(QObject *bag, bool loading) : m_bag(bag), m_loading(loading) {}
    bool isLoading() const { return m_loading; }

    // Saves the stamp, or loads the saved one (the current version when none was saved).
    std::uint32_t version(std::uint32_t current);
    void exchange(const char *name, bool &value, bool def);
    void exchange(const char *name, int &value, int def);
    void exchange(const char *name, std::uint32_t &value, std::uint32_t def);
    void exchange(const char *name, QString &value, const QString &def);
    // Values of other types (fonts, pictures) through a variant.
    void exchange(const char *name, QVariant &value, const QVariant &def);

private:
    QVariant read(const char *name, const QVariant &def);
    void write(const char *name, const QVariant &value);
    QObject *m_bag;
    bool m_loading;
};

}  // namespace com

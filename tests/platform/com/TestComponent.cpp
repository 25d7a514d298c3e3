// A component library for the registry tests.
#include "platform/com/ComponentLibrary.h"

#include <QObject>
#include <QString>

// Caption defaults to "Hello", and Greet returns the caption, ", " and the name, so Greet("Ann")
// gives "Hello, Ann".
class Greeter : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
public:
    using QObject::QObject;
    QString caption() const { return m_caption; }
    void setCaption(const QString &c) { m_caption = c; }
    Q_INVOKABLE QString Greet(const QString &name) const { return m_caption + QStringLiteral(", ") + name; }

private:
    QString m_caption = QStringLiteral("Hello");
};

// Exported with C linkage so its name is not mangled. It builds a Greeter owned by parent only for
// the exact name "Greeter" and returns nullptr for any other name.
extern "C" Q_DECL_EXPORT QObject *FeastoraCreateObject(const char *className, QObject *parent)
{
    if (QString::fromUtf8(className) == QLatin1String("Greeter"))
        return new Greeter(parent);
    return nullptr;
}

#include "TestComponent.moc"

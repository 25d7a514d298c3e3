#pragma once

#include <QApplication>

namespace ui {

// The program's QApplication. Its notify() is the last net under every event:
// an exception that escapes a handler is reported through the run time's error
// reporter (vb::setErrorReporter) and the event is dropped, so nothing a user
// does ends the program.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // The name failures are reported under: the receiver's window name and the
    // receiver's name joined by a point ("frmMain.cmdOK"), or what there is of them.
    static QString procedureNameFor(const QObject *receiver);
};

}  // namespace ui
